// The AUDIT table of the reference folder: appending the rows of one change and reading them back.
#pragma once

#include <string>
#include <vector>

#include "audit/rows.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"

namespace audit {

// Appends `rows` to AUDIT (made when missing) as one write: all of them or none. A header lock
// held by another workstation is waited for up to `wait_ms`.
[[nodiscard]] xbase::Status append_rows(const std::vector<Row>& rows, int wait_ms = 5000);
// The same into the AUDIT file at `path` (an operating-system path, as audit_file() gives it):
// for a writer that finds the file once and appends to it many times.
[[nodiscard]] xbase::Status append_rows_to(const std::string& path, const std::vector<Row>& rows,
                                           int wait_ms = 5000);
// The same into AUDIT opened by the caller (shared).
[[nodiscard]] xbase::Status append_rows_into(xbase::Table& audit, const std::vector<Row>& rows,
                                             int wait_ms = 5000);
// The operating-system path of AUDIT in the reference folder, made when missing; the cause when
// it cannot be made.
[[nodiscard]] xbase::Result<std::string> audit_file();

// What the readers choose; empty members choose everything.
struct Filter {
    std::string table;  // logical name, any case
    std::string code;   // the record's code as stored (needs `table`)
    std::string field;  // any case
    std::string user;   // any case
    xbase::Date from;   // the first day, or empty
    xbase::Date till;   // the last day, or empty
};

// The rows `filter` chooses, newest first. A reference folder without AUDIT has none.
[[nodiscard]] xbase::Result<std::vector<Row>> read_rows(const Filter& filter);

// The fields AUDIT's rows were changed in for one record (for the window's filter), sorted.
std::vector<std::string> fields_of(const std::vector<Row>& rows);

}  // namespace audit
