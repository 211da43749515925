#include "platform/report/report_job.h"

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"

namespace report {

xbase::Result<PageModel> build_report(const QString& filrep, PrintBas& lines,
                                      const QHash<QString, QString>& header) {
    const ReportSettings& settings = report_settings();
    std::filesystem::path folder = settings.program_folder;
    if (folder.empty() && !storage::context().program_folder().empty())
        folder = storage::os_path(storage::context().program_folder());
    auto layout = load_layout(filrep, folder);
    if (!layout.ok()) return layout.status();
    ReportData data;
    data.header = header;
    auto read = read_lines(lines.table(), *settings.code_page);
    if (!read.ok()) return read.status();
    data.lines = std::move(*read);
    return paginate(*layout, data);
}

}  // namespace report
