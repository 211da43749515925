// tidvarn-admin report EXPIRY: the documents expiry overview as a PDF (layout "EXPIRY") or CSV,
// through the same function as the Documents Expiry window, for a weekly mail.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

bool is_expiry_layout(const std::string& layout);

// report EXPIRY DIR [--vessel NAME] [--days N | --until DATE] [--lang en|ru]
// (--pdf FILE | --csv FILE). Writes one line on `out`: the layout and the pages (PDF) or the
// rows (CSV). Exit status 0; 1 on an error (one line on `err`); 2 on a wrong command line.
int run_expiry_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
