/*
 * Builds a report model from a print job, then either prints all its pages or moves it into a
 * preview dialog tracked by a QPointer.
 */
#include "pays/screens/report_view.h"

#include "platform/report/print_com.h"
#include "platform/report/print_job_report.h"
#include "storage/storage.h"
#include "util/interaction.h"

namespace pays {

bool ReportView::show(const report::PrintJob& job, const QString& what_do, QWidget* parent) {
    const std::filesystem::path folder = storage::os_path(storage::context().program_folder());
    // Stored before the build, so last_job() returns this job even when the build fails.
    last_job_ = job;
    auto model = report::build_report(job, folder);
    if (!model.ok()) {
        util::interaction().ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    if (what_do.compare(QStringLiteral("PRINT"), Qt::CaseInsensitive) == 0) {
        return report::print_model(*model, 1, int(model->pages.size()));
    }
    // The QPointer becomes null once its dialog is destroyed, so deleting a vanished preview does
    // nothing.
    delete preview_.data();
    preview_ = new report::PreviewDialog(std::move(*model), parent);
    if (modal_) {
        preview_->exec();
        delete preview_.data();
    } else {
        preview_->show();
    }
    return true;
}

}  // namespace pays
