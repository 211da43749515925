/*
 * Shows a picture held as raw file bytes in a small fixed label, and reads such bytes from disk
 * after checking that they decode as an image.
 */
#include "refs/screens/editors/seaman_photo.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include "platform/xbase/fpt.h"

namespace refs {

namespace {
constexpr int kFrameWidth = 120;
constexpr int kFrameHeight = 150;
}  // namespace

SeamanPhoto::SeamanPhoto(QWidget* parent) : QLabel(parent) {
    setFixedSize(kFrameWidth, kFrameHeight);
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
}

// The label is cleared on failure, so the previous person's picture does not stay on view.
void SeamanPhoto::set_picture(const std::string& bytes) {
    QImage image;
    has_picture_ = !bytes.empty() &&
                   image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                      static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
    if (!has_picture_) {
        clear();
        return;
    }
    // The frame's border is excluded and proportions are kept: if 118 by 148 remains inside, a 600
    // by 600 picture becomes 118 by 118.
    const QSize inside = contentsRect().size();
    setPixmap(
        QPixmap::fromImage(image.scaled(inside, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

PhotoFile read_photo_file(const QString& path) {
    PhotoFile read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    // Checked before reading, so a file beyond the memo limit is not loaded into memory.
    if (file.size() > static_cast<qint64>(xbase::kMaxMemoBytes)) {
        read.error = QStringLiteral("The picture file is too large: ") + path;
        return read;
    }
    const QByteArray contents = file.readAll();
    // readAll reports no failure itself, so the file's error state has to be asked.
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        return read;
    }
    // Only what the card can show is stored: a file of another kind would leave an empty frame.
    if (QImage::fromData(contents).isNull()) {
        read.error = QStringLiteral("Not a picture file: ") + path;
        return read;
    }
    // The file's own bytes are kept, not a re-encoded image.
    read.bytes.assign(contents.constData(), static_cast<size_t>(contents.size()));
    return read;
}

}  // namespace refs
