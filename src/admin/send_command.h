// tidvarn-admin send: the payment report file of a vessel's account, as the Payments screen's
// Send writes it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// send DIR --vessel NAME --year Y [--from D --till D] [--section P|D] [--kind O|F|C|ALL]
// [--currency base|national] [--balance] [--album] --out FILE.SND; dates YYYY-MM-DD. The period
// is the whole year unless given; the deposit section lists the owner's entries, in the national
// currency unless --currency base. Exit status 0, 1 on an error (one line on `err`), 2 on a
// wrong command line.
int run_send(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
