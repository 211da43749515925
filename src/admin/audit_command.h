// tidvarn-admin audit: the history of changes of an installation as CSV, through the same reader
// as the History of changes window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// audit DIR [--table NAME] [--code CODE] [--field NAME] [--from D --till D] [--user NAME].
// Writes the rows on `out` (UTF-8 with a byte-order mark, a header line, dates YYYY-MM-DD,
// codes of record-code families as hex). Exit status 0; 1 on an error (one line on `err`); 2 on
// a wrong command line.
int run_audit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
