/*
 * Takes a printout held in memory to pages without a line table. The job's strings become the same
 * ReportData that table records are read into, so pagination and PDF writing are shared with the
 * screens' path. Errors from the layout, the pagination or the writer are passed back to the
 * caller.
 */
#include "platform/report/print_job_report.h"

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "platform/report/render.h"

namespace report {

namespace {

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

ReportData report_data(const PrintJob& job) {
    ReportData data;
    for (const auto& [name, value] : job.header) data.header.insert(utf8(name), utf8(value));
    data.lines.reserve(job.lines.size());
    for (const PrintLine& in : job.lines) {
        ReportLine line;
        line.id = utf8(in.id);
        // id and grp go in first, so a job field of the same name replaces the cell, while line.id
        // keeps the kind.
        line.fields.insert("id", Cell{line.id, std::nullopt});
        line.fields.insert("grp", Cell{QString::number(in.grp), xbase::Decimal(in.grp)});
        for (const auto& [name, value] : in.fields)
            line.fields.insert(utf8(name).toLower(), Cell{utf8(value.text), value.number});
        data.lines.push_back(std::move(line));
    }
    return data;
}

xbase::Result<PageModel> build_report(const PrintJob& job,
                                      const std::filesystem::path& program_folder) {
    // The layout is loaded first, so a failure there returns before any line is converted.
    auto layout = load_layout(utf8(job.layout), program_folder);
    if (!layout.ok()) return layout.status();
    return paginate(*layout, report_data(job));
}

xbase::Status write_report_pdf(const PrintJob& job, const std::filesystem::path& program_folder,
                               const QString& pdf) {
    auto model = build_report(job, program_folder);
    if (!model.ok()) return model.status();
    return write_pdf(*model, pdf);
}

}  // namespace report
