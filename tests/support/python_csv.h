// Reads a CSV file the program wrote with Python's csv module (as a spreadsheet user's script
// would): the rows as cells, the byte-order mark taken off. Empty when Python cannot read it.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace testing_support {

inline std::vector<std::vector<std::string>> read_csv_with_python(const std::string& path) {
    const auto read = run_command(
        "python3 -c 'import csv,sys\n"
        "rows = csv.reader(open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\"))\n"
        "sys.stdout.write(\"\\x1e\".join(\"\\x1f\".join(r) for r in rows))' '" +
        path + "'");
    std::vector<std::vector<std::string>> rows;
    if (read.exit_code != 0 || read.out.empty()) return rows;
    rows.emplace_back(1);
    for (char c : read.out) {
        if (c == '\x1e')
            rows.emplace_back(1);
        else if (c == '\x1f')
            rows.back().emplace_back();
        else
            rows.back().back() += c;
    }
    return rows;
}

}  // namespace testing_support
