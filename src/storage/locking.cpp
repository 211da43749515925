/*
 * Locks, unlocks and appends records for callers that name a table by its alias, and locks the
 * selected table as a whole. The lock and append calls reset meswin, run the engine call with
 * err_lock behind it, and clear the waiting message at the end. The change trail is told of a
 * newly locked or appended record before the caller fills it, and rec_unlock later writes the
 * change and reports it, so fields must be put between the two. D_REC follows that path on the DEL
 * table.
 */
#include "storage/locking.h"

#include "platform/xbase/table.h"
#include "storage/change_trail.h"
#include "storage/conflicts.h"
#include "storage/context.h"
#include "storage/opening.h"
#include "util/interaction.h"

namespace storage {
namespace {

using util::interaction;

constexpr const char* kWaitingRecord = "Waiting Record ... Waiting Record ...";

bool refused(const xbase::Status& st) {
    return !st.ok() && st.kind() == xbase::ErrorKind::kRecordInUse;
}

// One lock request: the engine tries a refused lock once more within it.
xbase::Status request_lock(xbase::Table& table) {
    xbase::Status st = table.lock_current();
    if (refused(st)) st = table.lock_current();
    return st;
}

// Waits for a record held by another workstation, without a limit: a refusal is not an error
// here, only other faults go to err_lock.
bool lock_waiting(xbase::Table& table, const FileNameOf& name) {
    bool shown = false;
    for (;;) {
        bool was_refused = false;
        const xbase::Status st = run_with_err_lock(
            [&](bool) {
                xbase::Status s = request_lock(table);
                was_refused = refused(s);
                // Passed off as Ok so that run_with_err_lock returns at once instead of handing
                // 109 to err_lock; was_refused carries the real outcome out of the lambda.
                return was_refused ? xbase::Status::Ok() : s;
            },
            Operation::kLockRecord, 0, name);
        if (!was_refused) {
            if (shown) interaction().clear_wait_window();
            // Here the record is either locked or failed with another fault that the user gave up
            // on; the status tells which.
            return st.ok();
        }
        std::optional<int> key;
        if (!shown) {
            shown = true;
            key = interaction().wait_window(kWaitingRecord, util::WaitMode::kTimeout, 2000);
        } else {
            key = interaction().wait_key(2000);
        }
        // Any key but Esc is dropped for a second, short pause, so a round lasts up to 2200 ms and
        // Esc counts in either part.
        if (key != util::kKeyEsc) key = interaction().wait_key(200);
        if (key == util::kKeyEsc) ask_quit();
    }
}

xbase::Table* table_of(std::string_view ali) {
    const std::optional<int> area = area_of(ali);
    return area ? context().workspace().table(*area) : nullptr;
}

}  // namespace

bool rec_lock(int wwait, std::string_view ali_bas) {
    StorageContext& ctx = context();
    ctx.meswin = false;
    xbase::Workspace& ws = ctx.workspace();
    const std::optional<int> area = area_of(ali_bas);
    if (!area || !ws.used(*area)) return false;
    // The caller's selected area is put back below whether or not the lock was won.
    const int selected = ws.selected();
    ws.select(*area);
    xbase::Table& table = *ws.table(*area);
    bool locked = false;
    // Must be read before locking: a record already locked may have been changed since, so its
    // present values are not the state before the change and the trail is not told again.
    const bool held_before = !table.eof() && table.record_locked(table.recno());
    if (!table.eof()) {
        const FileNameOf name = [&table] { return stored_name(table.path()); };
        if (wwait > 0) {
            locked = run_with_err_lock([&](bool) { return table.lock_current(); },
                                       Operation::kLockRecord, wwait, name)
                         .ok();
        } else {
            locked = lock_waiting(table, name);
        }
    }
    end_waiting();
    if (locked && !held_before && change_trail()) change_trail()->before_change(table, false);
    ws.select(selected);
    return locked;
}

bool rec_unlock(std::string_view ali) {
    xbase::Table* table = table_of(ali);
    if (!table) return false;
    return unlock_current_told(*table).ok();
}

bool fil_lock(int wwait) {
    StorageContext& ctx = context();
    ctx.meswin = false;
    xbase::Table* table = ctx.workspace().selected_table();
    if (!table) return false;
    // A negative wait counts as 0, with which err_lock keeps retrying a conflict until the lock is
    // won or the user quits.
    const xbase::Status st =
        run_with_err_lock([&](bool) { return table->lock_table(); }, Operation::kLockTable,
                          wwait > 0 ? wwait : 0, [table] { return stored_name(table->path()); });
    end_waiting();
    return st.ok();
}

xbase::Status append_record(int wwait, std::string_view ali) {
    StorageContext& ctx = context();
    ctx.meswin = false;
    xbase::Table* table = table_of(ali);
    if (!table) {
        return {xbase::ErrorKind::kNotFound, "the table " + std::string(ali) + " is not open"};
    }
    const xbase::Status st =
        run_with_err_lock([&](bool) { return table->append_blank(); }, Operation::kAppend,
                          wwait > 0 ? wwait : 0, [table] { return stored_name(table->path()); });
    end_waiting();
    if (st.ok() && !table->eof() && change_trail()) change_trail()->before_change(*table, true);
    return st;
}

bool add_rec(int wwait, std::string_view ali) {
    // True whatever came of it: its callers look at the table's count and position, and a
    // failure was shown by err_lock. Code that wants the cause calls append_record.
    [[maybe_unused]] const xbase::Status appended = append_record(wwait, ali);
    return true;
}

void D_REC(std::string_view nam) {
    xbase::Workspace& ws = context().workspace();
    const int selected = ws.selected();
    const int area = ws.highest_free_area();
    const std::string alias = opn_basa("DEL", std::to_string(area), false, std::nullopt, true);
    if (!alias.empty()) {
        xbase::Table& del = *ws.table(alias);
        std::string key(nam);
        // The key is brought to the field's width for the seek: with d_name 10 wide, "SEAMANS"
        // gets three trailing spaces.
        if (auto field = del.field_index("d_name")) key.resize(del.fields()[*field].width, ' ');
        auto found = del.seek(xbase::ExprValue::Char(key));
        // The note asks the next pack to run; a note that cannot be written leaves it unasked,
        // and the reason was shown by the lock or append that failed.
        bool locked = false;
        if (found.ok() && *found) {
            locked = rec_lock(0, alias);
        } else if (append_record(0, alias).ok()) {
            locked =
                rec_lock(0, alias) && del.put("d_name", xbase::Value::Text(std::string(nam))).ok();
        }
        // The pending change is dropped here because the unlock below would write it.
        if (locked && !del.put("d_del", xbase::Value::Logical(true)).ok()) del.discard_change();
        rec_unlock(alias);
        // The area is closed only if the table stands in the one picked above; under this alias in
        // another area it stays open.
        if (ws.alias_of(area) == alias) (void)ws.close(area);
    }
    ws.select(selected);
}

}  // namespace storage
