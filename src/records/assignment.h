// A crew assignment: one SHIPCREW record, a seaman signed on a vessel in a rank for a period.
// The crew screen and its editor, the salary list generation and the overview read it here.
#pragma once

#include <string>

#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/table.h"

namespace records {

struct Assignment {
    std::string kod_scr;  // raw bytes, as stored
    std::string vessel;   // as stored, padded
    std::string kod_man;
    std::string position;
    xbase::Date dat_from;
    xbase::Date dat_till;   // empty: no end
    xbase::Decimal bonus;   // the personal bonus, whole units
    xbase::Decimal factor;  // the wage factor, "9.999"
    xbase::Decimal rating;  // kept as it is
    bool archives = false;  // kept as it is
    std::string rem;        // the notes (memo)
};

// Whether the notes (a memo, one more read a record) are read with the assignment.
enum class Notes { kRead, kSkipped };

// The assignment at the table's current record; `rem` stays empty when the notes are skipped.
Assignment read_assignment(xbase::Table& shipcrew, Notes notes = Notes::kRead);

}  // namespace records
