// CSV as the program writes it for spreadsheet programs: UTF-8 with a byte-order mark (so that
// they read Cyrillic right), cells separated by commas, quoted when they hold a comma, a quote or
// a line break, lines ended by CR LF.
#pragma once

#include <string>
#include <vector>

namespace util {

using CsvRow = std::vector<std::string>;  // UTF-8 cells

// One cell, quoted when it must be.
std::string csv_cell(const std::string& utf8);
// The whole file: the byte-order mark, then each row.
std::string csv_document(const std::vector<CsvRow>& rows);

}  // namespace util
