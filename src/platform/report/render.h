// Drawing a page model on a paged device: one path for printer, preview and PDF. Positions are
// millimetres from the paper's corner, so the device is used full-page (no margins of its own).
#pragma once

#include <QPagedPaintDevice>
#include <QString>

#include "platform/report/page_model.h"
#include "platform/xbase/status.h"

class QPrinter;

namespace report {

// Pages `first` to `last` (1-based, inclusive, clamped to the model) on the device, which must
// already have the model's page layout. False when the painter could not start or finish.
bool render_pages(const PageModel& model, QPagedPaintDevice& device, int first, int last);
inline bool render_pages(const PageModel& model, QPagedPaintDevice& device) {
    return render_pages(model, device, 1, int(model.pages.size()));
}

// Writes pages `first` to `last` to a PDF file, whole: an error (with the system's reason) leaves
// no file, and a file of that name stays as it was.
[[nodiscard]] xbase::Status write_pdf(const PageModel& model, const QString& path, int first,
                                      int last);
inline xbase::Status write_pdf(const PageModel& model, const QString& path) {
    return write_pdf(model, path, 1, int(model.pages.size()));
}

// Sets the printer to the model's paper, full page.
void prepare_printer(const PageModel& model, QPrinter& printer);
// Prints pages `first` to `last` on the printer.
xbase::Status print_pages(const PageModel& model, QPrinter& printer, int first, int last);

}  // namespace report
