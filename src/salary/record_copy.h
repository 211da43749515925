// The memory copy a salary editor starts from (the header editor on CREWLS, the line editor on
// CREWLIST): the record being edited with its notes, or a blank record of the table for a new
// one. The editors take it from here and never open the tables themselves.
#pragma once

#include <string>

#include "platform/xbase/workspace.h"

namespace salary {

struct RecordCopy {
    xbase::MemoryRecord memory;  // one value per field
    bool found = false;          // the record `code` is there
    std::string rem;             // its notes (a memo field, not in the copy)
};

// The record `code` of `table` (order `tag`) in the year folder `year` when `editing`, else (or
// when it is not there) a blank record of the table.
RecordCopy record_copy(const std::string& table, const std::string& tag, const std::string& code,
                       const std::string& year, bool editing);

}  // namespace salary
