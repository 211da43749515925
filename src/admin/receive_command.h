// tidvarn-admin receive: reads a payment report file as the Payments screen's Receive does and
// prints its header values and rows. Nothing of the installation changes; the extracted table
// lives in its temporary folder only while the command runs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// receive DIR FILE.SND [--csv]. A file whose tag names either payments layout is accepted. The
// text form: the layout, the eight header values as "name: value", then one row a line (payment,
// date, debit, credit, balance, account). With --csv: "name,value" lines for the header values,
// a blank line, then the rows as CSV with a heading. Exit status 0, 1 when the file is refused or
// unreadable (one line on `err` with the reason), 2 on a wrong command line.
int run_receive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
