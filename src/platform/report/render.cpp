/*
 * Draws the pages of a page model through a QPainter, with one drawing loop shared by the PDF file
 * and the printer. render_pages opens the painter on the device and lets a PageDrawer visit the
 * primitives page by page, turning millimetres into device dots. The page layout and zero margins
 * must be set before render_pages starts the painter, which write_pdf and print_pages see to. A
 * failed render comes back to them as false, and they turn it into a kIo status.
 */
#include "platform/report/render.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "util/version.h"
#include "util/whole_file.h"

namespace report {
namespace {

class PageDrawer {
  public:
    PageDrawer(QPainter& painter, double dots_per_mm) : painter_(painter), scale_(dots_per_mm) {}

    void operator()(const TextBox& box) const {
        QFont font(box.font.family);
        font.setPointSizeF(box.font.size_pt);
        font.setBold(box.font.bold);
        font.setItalic(box.font.italic);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        for (qsizetype i = 0; i < box.lines.size(); ++i) {
            QRectF line(box.rect_mm.left() * scale_, (box.rect_mm.top() + i * box.line_mm) * scale_,
                        box.rect_mm.width() * scale_, box.line_mm * scale_);
            painter_.drawText(line,
                              int(box.align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                              box.lines[i]);
        }
    }

    void operator()(const Rule& rule) const {
        QPen pen(Qt::black);
        pen.setWidthF(rule.width_mm * scale_);
        painter_.setPen(pen);
        painter_.drawLine(rule.from_mm * scale_, rule.to_mm * scale_);
    }

  private:
    QPainter& painter_;
    double scale_;
};

}  // namespace

bool render_pages(const PageModel& model, QPagedPaintDevice& device, int first, int last) {
    // Out-of-range pages are clamped: 0 to 99 on a three-page model draws 1 to 3.
    first = std::max(first, 1);
    last = std::min(last, int(model.pages.size()));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // At 1200 dpi this is about 47.24 dots per mm; the horizontal resolution scales both axes.
    double dots_per_mm = device.logicalDpiX() / 25.4;
    PageDrawer draw(painter, dots_per_mm);
    for (int n = first; n <= last; ++n) {
        // The painter's begin has already opened the first page, so a new one is asked for only
        // from the second on.
        if (n > first) device.newPage();
        for (const Primitive& item : model.pages[size_t(n - 1)].items) std::visit(draw, item);
    }
    return painter.end();
}

xbase::Status write_pdf(const PageModel& model, const QString& path, int first, int last) {
    // The document is made in memory and then written whole (beside, synced, renamed), so a full
    // disk or a stop during the write never leaves a PDF cut short under the name.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool rendered = false;
    {
        // The writer lives in its own block so that it is gone before the buffer it writes to is
        // closed and read.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QString::fromStdString(util::product_and_version()));
        writer.setPageLayout(model.page_layout);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        rendered = render_pages(model, writer, first, last);
    }
    buffer.close();
    if (!rendered || buffer.data().isEmpty())
        return xbase::Status(xbase::ErrorKind::kIo, path.toStdString() + ": cannot make the PDF");
    const QByteArray& bytes = buffer.data();
    return util::write_file_whole(std::filesystem::path(path.toStdString()),
                                  std::string_view(bytes.constData(), size_t(bytes.size())));
}

void prepare_printer(const PageModel& model, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(model.page_layout);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

xbase::Status print_pages(const PageModel& model, QPrinter& printer, int first, int last) {
    prepare_printer(model, printer);
    if (!render_pages(model, printer, first, last)) {
        return xbase::Status(xbase::ErrorKind::kIo,
                             "printer " + printer.printerName().toStdString() + ": cannot print");
    }
    return xbase::Status::Ok();
}

}  // namespace report
