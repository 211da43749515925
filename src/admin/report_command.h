// tidvarn-admin report: a printout of the program rendered without a window into a PDF file,
// through the same fill functions as the screens' print buttons.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace report {
struct PrintJob;
}
namespace pays {
struct ReceivedReport;
}

namespace admin {

// report LAYOUT DIR --vessel NAME [--year Y] [--period DATE] [--list CODE] [--date DATE]
// [--lang en|ru] [--days N] [--voyages N] [--roe X] [--from DATE --till DATE] --pdf FILE; dates
// YYYY-MM-DD, CODE the hex of the record code's bytes. LAYOUT is STAFF, WAGELIST, CREWLIST,
// SALARY (the family SALARY1 ... SALARY5), PAYMENTS or PAYMENT2 (the payments page of --year over
// --from to --till). Writes one line on `out` (the layout printed and the pages). Exit
// status 0; 1 on an error (one line on `err`: an unknown layout or vessel, no such list, a build
// without the screens); 2 on a wrong command line.
int run_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A print job or a received payment report (in the layout of its tag) as the PDF file `pdf`:
// the line of run_report on `out`, 0; 1 with one line on `err` when it cannot be printed.
int print_job_pdf(const report::PrintJob& job, const std::string& pdf, std::ostream& out,
                  std::ostream& err);
int print_received_pdf(const pays::ReceivedReport& received, const std::string& pdf,
                       std::ostream& out, std::ostream& err);

}  // namespace admin
