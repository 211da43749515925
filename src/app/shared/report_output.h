// The one print path of the screens: a print job the logic made (platform/report/print_lines.h)
// becomes pages by its layout (a layout file of the program folder overrides the built-in one),
// and the pages go to the user's report printer or into the preview. Every print and preview
// button of the screens goes through a ReportOutput.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/report/preview_dialog.h"
#include "platform/report/print_lines.h"

namespace app {

// The folder where the report writer looks for layout files: the program folder of the
// installation as an operating-system path; empty (the built-in layouts only) when none is set.
std::filesystem::path report_layout_folder();

// The pages "PRINT" prints from a report of `page_count` pages (1-based, inclusive).
using PageRange = std::function<std::pair<int, int>(int page_count)>;

class ReportOutput {
  public:
    // `what_do` "PRINT": prints the pages `range` gives (every page without one) on the user's
    // report printer; "VIEW": shows the preview, which waits for the user to close it unless the
    // preview is not modal. False when the report could not be built or printed (said through
    // the Interaction, the editor or screen stays as it was).
    bool show(const report::PrintJob& job, const QString& what_do, QWidget* parent,
              const PageRange& range = {});

    // The preview shown last, while it is open.
    report::PreviewDialog* preview() const { return preview_; }
    // Whether a preview waits for the user to close it (false in tests and beside a screen
    // that stays usable).
    void set_modal_preview(bool modal) { modal_ = modal; }
    bool modal_preview() const { return modal_; }
    // The job shown or printed last.
    const report::PrintJob& last_job() const { return last_job_; }

  private:
    QPointer<report::PreviewDialog> preview_;
    bool modal_ = true;
    report::PrintJob last_job_;
};

}  // namespace app
