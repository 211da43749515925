/*
 * Copies the program folder and the user's report printer into the report writer's settings,
 * starting from the current ones so that the other settings are kept.
 */
#include "app/screens/report_folder.h"

#include "app/settings.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"

namespace app {

void sync_report_settings(const RunState& state) {
    const std::string program = storage::context().program_folder();
    report::ReportSettings reports = report::report_settings();
    // An empty program folder stays an empty path and is not converted.
    reports.program_folder = program.empty() ? std::filesystem::path() : storage::os_path(program);
    reports.usr_prn_rep = QString::fromStdString(report_printer(state));
    report::set_report_settings(std::move(reports));
}

}  // namespace app
