// tidvarn-admin accept-list: accepts a salary list as the header editor's OK does, without a
// window: the acceptance date, the accepted amount and the rate, and the list's entry posted into
// the payments ledger of the acceptance year.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// accept-list DIR --year Y --vessel NAME (--month M | --from D) [--type O|F|D] --date D
// --amount A [--roe R] [--base A]; dates YYYY-MM-DD, amounts with a decimal point or comma. The
// list is the vessel's calendar list of month M, or its period list from D, of that type in
// year Y. One line on `out`: vessel TAB list code (hex) TAB period TAB amount TAB currency TAB
// rate TAB base amount TAB entry code (hex). Exit status 0, 1 on an error (one line on `err`), 2
// on a wrong command line.
int run_accept_list(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
