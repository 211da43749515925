/*
 * Copies the record the table stands on into an Assignment; there is no seek here, so the caller
 * positions the table first.
 */
#include "records/assignment.h"

#include "storage/record_fields.h"

namespace records {

Assignment read_assignment(xbase::Table& t, Notes notes) {
    Assignment a;
    a.kod_scr = storage::field_text(t, "kod_scr");
    a.vessel = storage::field_text(t, "vessel");
    a.kod_man = storage::field_text(t, "kod_man");
    a.position = storage::field_text(t, "position");
    a.dat_from = storage::field_date(t, "dat_from");
    a.dat_till = storage::field_date(t, "dat_till");
    a.bonus = storage::field_number(t, "bonus");
    a.factor = storage::field_number(t, "factor");
    a.rating = storage::field_number(t, "rating");
    a.archives = storage::field_logical(t, "archives");
    // Skipped notes and blank notes both leave `rem` empty, so the caller must remember which it
    // asked for.
    if (notes == Notes::kRead) a.rem = storage::field_text(t, "rem");
    return a;
}

}  // namespace records
