// `tidvarn-admin verify`: checks a table and its structural index, and says what is wrong in
// sentences a person can act on.
//
// The table: its header parses; the record count in the header agrees with the file's size, and
// nothing but one end-of-file byte follows the last whole record; every record's deleted flag is
// blank or '*'; every memo pointer lies inside the memo file and its memo is whole. The index:
// every tag, as verify_cdx_index checks it (pages, order, every record under the key its
// expression gives, FOR respected, the free list).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/xbase/status.h"

namespace admin {

// The faults found; empty when the table and its index are sound. An error Status only when the
// check itself could not run (the file cannot be opened). `not_checked`, when given, receives
// what could not be checked (a tag whose key expression names fields the table lacks), which is
// no fault.
xbase::Result<std::vector<std::string>> verify_table(
    const std::string& path, std::vector<std::string>* not_checked = nullptr);

// Runs verify_table and prints the report: "PATH: sound" and exit code 0, or one fault per line
// and exit code 1 (also when the file could not be checked at all); then a line
// "  not checked: ..." for each thing not checked, which leaves the exit code as it is.
int run_verify(const std::string& path, std::ostream& out, std::ostream& err);

// The report run_verify prints for a table that could be checked.
void print_verify_report(const std::string& path, const std::vector<std::string>& faults,
                         const std::vector<std::string>& not_checked, std::ostream& out);

}  // namespace admin
