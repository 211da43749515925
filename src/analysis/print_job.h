// do_rep of the Analysis screen without its window: the report's lines in the layout of its kind
// ("SAL_REP", "SEAM_REP", "PAYS_REP") with the heading values, and the same lines as CSV. The
// screen's print and preview buttons and `tidvarn-admin report SAL_REP|SEAM_REP|PAYS_REP` both
// print this.
#pragma once

#include <ostream>
#include <string>

#include "analysis/reports.h"
#include "platform/report/print_lines.h"
#include "util/codepage.h"

namespace analysis {

enum class ReportKind { kSalary, kSeaman, kPayments };
// "SAL_REP", "SEAM_REP", "PAYS_REP".
std::string layout_of(ReportKind kind);

// The heading values do_rep fills (table bytes): the listed vessels' names and Russian names
// joined by ", ", the chosen owner's Russian name, the seaman's names.
struct Heading {
    std::string ves_all;
    std::string ves_allr;
    std::string ownnamer;
    std::string seamname;   // family and given name
    std::string seamnamer;  // Russian family name, given name and patronymic
};
Heading report_heading(const AnalysisQuery& query, const References& refs);

// The print job: each report line with its arguments in the line table's fields (new_plist's
// places; amounts as numbers in amo, trimmed texts elsewhere, memo line ends as line breaks).
// Header values: ves_all, ves_allr, ownnamer, seamname, seamnamer, from, till, period
// ("from - till"), mcur, cur (SPR_cur), rub (SPR_rub), and the report's totals (total,
// base_total, national_total, credit_total). Texts in UTF-8 from the code page `page`.
report::PrintJob analysis_print(ReportKind kind, const Report& report, const AnalysisQuery& query,
                                const Heading& heading, const util::CodePage& page);

// The report's lines as CSV in UTF-8 with a byte-order mark: a head row "kind,grp,text,name,kod,
// amo,text1,...,text7", then one row per line; amounts trimmed (a dot before the decimals), the
// dates of the detail lines as YYYY-MM-DD, a payment item's code as the hex of its bytes.
void write_csv(const Report& report, const util::CodePage& page, std::ostream& out);

}  // namespace analysis
