// The payments report through the report writer: a print job (pays/print_job.h) previewed or
// printed, as the print button of the shared print class does with its line buffer.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/report/preview_dialog.h"
#include "platform/report/print_lines.h"

namespace pays {

class ReportView {
  public:
    // "PRINT": prints every page on the user's report printer; "VIEW": shows the preview (and
    // waits for it to close unless the preview is not modal). False when the report could not be
    // built or printed (said through the Interaction).
    bool show(const report::PrintJob& job, const QString& what_do, QWidget* parent);

    // The preview shown last, while it is open.
    report::PreviewDialog* preview() const { return preview_; }
    // Whether a preview waits for the user to close it (false in tests).
    void set_modal_preview(bool modal) { modal_ = modal; }
    bool modal_preview() const { return modal_; }
    // The job shown or printed last.
    const report::PrintJob& last_job() const { return last_job_; }

  private:
    QPointer<report::PreviewDialog> preview_;
    bool modal_ = true;
    report::PrintJob last_job_;
};

}  // namespace pays
