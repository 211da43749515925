// Settings of the report writer, set by the application from its settings; tests set their own.
#pragma once

#include <QString>

#include <filesystem>

#include "util/codepage.h"

namespace report {

struct ReportSettings {
    // Where a layout file overrides the built-in one (the application gives its program folder);
    // empty: the built-in layouts only.
    std::filesystem::path program_folder;
    // The user's report printer; "DEFAULT" is the system's default printer.
    QString usr_prn_rep = "DEFAULT";
    // When set, printing writes this PDF file instead of using a printer.
    QString print_to_pdf;
    // The code page of the scratch tables' bytes.
    const util::CodePage* code_page = &util::windows1251();
};

const ReportSettings& report_settings();
void set_report_settings(ReportSettings settings);

}  // namespace report
