// tidvarn-admin salary-lists: the month-end salary lists of an installation.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// salary-lists DIR --year Y (--month M | --from D --till D) [--vessel NAME] [--type O|F|D]
// [--nvoy N] [--ndaily N]; dates YYYY-MM-DD. One line a list on `out`:
// vessel TAB code (hex) TAB created|exists TAB lines TAB amount. Exit status 0, 1 on an error
// (one line on `err`), 2 on a wrong command line.
int run_salary_lists(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
