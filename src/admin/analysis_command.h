// tidvarn-admin report SAL_REP|SEAM_REP|PAYS_REP: the Analysis screen's reports over a period
// and a choice of vessels, through the same functions as its START and print buttons.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// SAL_REP, SEAM_REP or PAYS_REP, in any case.
bool is_analysis_layout(const std::string& layout);

// report SAL_REP|SEAM_REP|PAYS_REP DIR --from D --till D [--vessel NAME ...] [--owner NAME]
// [--seaman NAME] [--kind O|F|D|ALL] [--brief] [--currency base|national|all]
// [--side O|F|C|ALL] (--pdf FILE | --csv FILE). The vessels are listed as the screen lists them
// (the last named on top); --owner names a company, --seaman a seaman by family and given name
// (or by family name alone when it is unique). Writes one line on `out`: the layout and the
// pages (PDF) or lines (CSV). Exit status 0; 1 on an error (one line on `err`); 2 on a wrong
// command line.
int run_analysis_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
