/*
 * Fetches one salary record as a copy in memory, falling back to the table's blank record when
 * there is none to edit.
 */
#include "salary/record_copy.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"

namespace salary {

RecordCopy record_copy(const std::string& table, const std::string& tag, const std::string& code,
                       const std::string& year, bool editing) {
    RecordCopy copy;
    storage::TableHandle handle(table, tag, storage::TableHandle::kOwnHandle, year);
    if (!handle) return copy;
    xbase::Table& t = *handle;
    // The tag also names the key field, so `tag` serves both the seek and the check that the
    // record found has exactly this code.
    copy.found = editing && storage::seek_key(t, code) && storage::field_text(t, tag) == code;
    if (!copy.found) {
        // Past the last record: the blank record of the table's layout.
        if (!t.go_bottom().ok() || !t.skip(1).ok()) return copy;
    }
    if (auto record = xbase::MemoryRecord::scatter(t); record.ok()) copy.memory = *record;
    if (copy.found) copy.rem = storage::field_text(t, "rem");
    return copy;
}

}  // namespace salary
