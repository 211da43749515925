/*
 * Builds the pages of a print job and sends them either to the printer or into a preview dialog.
 * The job is remembered before the build, so it can be read back even when the build fails and
 * nothing is shown. Both outputs start from the same page model.
 */
#include "app/shared/report_output.h"

#include "platform/report/print_com.h"
#include "platform/report/print_job_report.h"
#include "storage/storage.h"
#include "util/interaction.h"

namespace app {

std::filesystem::path report_layout_folder() {
    const std::string program = storage::context().program_folder();
    return program.empty() ? std::filesystem::path() : storage::os_path(program);
}

bool ReportOutput::show(const report::PrintJob& job, const QString& what_do, QWidget* parent,
                        const PageRange& range) {
    last_job_ = job;
    auto model = report::build_report(job, report_layout_folder());
    if (!model.ok()) {
        util::interaction().ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    const int pages = int(model->pages.size());
    if (what_do.compare(QStringLiteral("PRINT"), Qt::CaseInsensitive) == 0) {
        const auto [first, last] = range ? range(pages) : std::pair<int, int>{1, pages};
        return report::print_model(*model, first, last);
    }
    // The pointer is null once a dialog has deleted itself on closing, so this delete removes just
    // a preview that is still there.
    delete preview_.data();
    preview_ = new report::PreviewDialog(std::move(*model), parent);
    if (modal_) {
        preview_->exec();
        delete preview_.data();
    } else {
        preview_->setAttribute(Qt::WA_DeleteOnClose);
        preview_->show();
    }
    return true;
}

}  // namespace app
