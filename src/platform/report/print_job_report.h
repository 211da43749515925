// A PrintJob (print_lines.h) through the report writer: its lines as report data, its pages by
// its layout, and a PDF of them.
#pragma once

#include <QString>

#include <filesystem>

#include "platform/report/page_model.h"
#include "platform/report/print_lines.h"
#include "platform/report/report_data.h"
#include "platform/xbase/status.h"

namespace report {

ReportData report_data(const PrintJob& job);

// The job's pages by its layout: the program folder's file of that name, else the built-in one.
xbase::Result<PageModel> build_report(const PrintJob& job,
                                      const std::filesystem::path& program_folder);

// The job's pages as a PDF file.
xbase::Status write_report_pdf(const PrintJob& job, const std::filesystem::path& program_folder,
                               const QString& pdf);

}  // namespace report
