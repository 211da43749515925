/*
 * Runs a screen's report from layout to pages, using the folder and code page in the current
 * settings. The layout is loaded before any record is read, and the first step to fail ends the
 * run with its status.
 */
#include "platform/report/report_job.h"

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "platform/report/report_settings.h"

namespace report {

xbase::Result<PageModel> build_report(const QString& filrep, PrintBas& lines,
                                      const QHash<QString, QString>& header) {
    const ReportSettings& settings = report_settings();
    auto layout = load_layout(filrep, settings.program_folder);
    if (!layout.ok()) return layout.status();
    ReportData data;
    data.header = header;
    auto read = read_lines(lines.table(), *settings.code_page);
    if (!read.ok()) return read.status();
    data.lines = std::move(*read);
    return paginate(*layout, data);
}

}  // namespace report
