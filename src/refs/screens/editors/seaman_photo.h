// The seaman's photo on the card: the picture held in the record's `photo` field, shown scaled
// into a fixed frame and never edited there; and the reading of a picture file for it.
#pragma once

#include <QLabel>
#include <QString>
#include <string>

namespace refs {

class SeamanPhoto : public QLabel {
    Q_OBJECT
  public:
    explicit SeamanPhoto(QWidget* parent = nullptr);
    // Shows the picture of `bytes` (a picture file's contents); empty or unreadable bytes show an
    // empty frame.
    void set_picture(const std::string& bytes);
    bool has_picture() const { return has_picture_; }

  private:
    bool has_picture_ = false;
};

// The contents of a picture file, or the text of the error that kept it from being read.
struct PhotoFile {
    std::string bytes;
    QString error;  // empty when the file was read
};
PhotoFile read_photo_file(const QString& path);

}  // namespace refs
