/*
 * Ties one open table to the life of an object: the constructor claims a work area, the methods
 * act on the table in it, and the destructor closes it. Construction reports no error, so a failed
 * open shows only as a handle that tests false. The shared state is the area number and alias,
 * with area 0 meaning closed. Steps that may wait for other users go through the locking helpers,
 * and the change trail, when there is one, is told about appended records and batches. Batched
 * appends run from begin_appends to end_appends or drop_appends, the sequence append_whole wraps
 * for one record.
 */
#include "storage/table_handle.h"

#include "storage/change_trail.h"
#include "storage/conflicts.h"
#include "storage/storage.h"

namespace storage {

TableHandle::TableHandle(const std::string& logical_name, Mode mode)
    : TableHandle(logical_name, std::string(), mode) {}

TableHandle::TableHandle(const std::string& logical_name, const std::string& order, Mode mode,
                         const std::string& year) {
    xbase::Workspace& workspace = context().workspace();
    const CatalogueEntry* entry = find_entry(logical_name);
    if (!entry) return;
    const std::optional<std::string> folder_year =
        year.empty() ? std::nullopt : std::optional<std::string>(year);
    // A usual open whose alias is already in use falls to the second branch, just as kOwnHandle
    // does, so the area already open keeps its order and position.
    if (mode == Mode::kUsual && !workspace.area_of(entry->alias())) {
        alias_ = opn_basa(logical_name, {}, false, std::nullopt, false, folder_year);
        if (auto area = workspace.area_of(alias_); area && !alias_.empty()) area_ = *area;
    } else {
        const std::string stored =
            opn_basa("?" + logical_name, {}, false, std::nullopt, false, folder_year);
        if (stored.empty()) return;
        // The area number makes the alias unique: if area 14 is the lowest free one, the alias
        // asked for is "W14".
        const int area = workspace.lowest_free_area(kFirstArea);
        auto opened = workspace.open(area, os_path(stored).string(), xbase::OpenOptions{},
                                     "W" + std::to_string(area), true);
        if (!opened.ok()) return;
        area_ = area;
        alias_ = opened.value();
        // A failure here is ignored and the handle stays open, unlike the caller's own `order`
        // below, whose failure closes it.
        if (!entry->tags.empty()) (void)table()->set_order(entry->tags.front().name);
    }
    if (!order.empty() && table() && !table()->set_order(order).ok()) close();
}

TableHandle::~TableHandle() {
    close();
}

void TableHandle::close() {
    // Resetting both members makes a second call do nothing, so the destructor may follow an
    // earlier close.
    if (area_ != 0) (void)context().workspace().close(area_);
    area_ = 0;
    alias_.clear();
}

xbase::Table* TableHandle::table() const {
    return area_ == 0 ? nullptr : context().workspace().table(area_);
}

std::string TableHandle::name() const {
    xbase::Table* t = table();
    return t ? stored_name(t->path()) : alias_;
}

xbase::Status TableHandle::closed() const {
    return {xbase::ErrorKind::kNotFound, "the table " + alias_ + " is not open"};
}

xbase::Status TableHandle::append() {
    xbase::Table* t = table();
    if (!t) return closed();
    context().meswin = false;
    const xbase::Status st =
        run_with_err_lock([t](bool) { return t->append_blank(); }, Operation::kAppend, 0,
                          [t] { return stored_name(t->path()); });
    end_waiting();
    if (!st.ok()) return st;
    // An ok status alone does not prove a record was added. Being at the end of file means there
    // is none to fill, so it becomes an error before the trail is told.
    if (t->eof()) return {xbase::ErrorKind::kRecordInUse, name() + ": no record could be added"};
    if (change_trail()) change_trail()->before_change(*t, true);
    return st;
}

xbase::Status TableHandle::lock() {
    xbase::Table* t = table();
    if (!t) return closed();
    if (t->eof()) return {xbase::ErrorKind::kNotFound, name() + ": there is no record to lock"};
    // rec_lock tells the change trail.
    if (!rec_lock(0, alias_)) {
        return {xbase::ErrorKind::kRecordInUse,
                name() + ": record " + std::to_string(t->recno()) + " could not be locked"};
    }
    return {};
}

xbase::Status TableHandle::unlock() {
    xbase::Table* t = table();
    if (!t) return closed();
    return unlock_current_told(*t);
}

// Runs a step that takes the table's locks for a piece of work, waiting as a table lock does.
xbase::Status TableHandle::wait_as_table_lock(xbase::Status (xbase::Table::*step)()) {
    // Taking the step as a member pointer lets hold_index and begin_appends share one way of
    // waiting.
    xbase::Table* t = table();
    if (!t) return closed();
    context().meswin = false;
    const xbase::Status st =
        run_with_err_lock([t, step](bool) { return (t->*step)(); }, Operation::kLockTable, 0,
                          [t] { return stored_name(t->path()); });
    end_waiting();
    return st;
}

xbase::Status TableHandle::hold_index() {
    return wait_as_table_lock(&xbase::Table::hold_index);
}

xbase::Status TableHandle::release_index() {
    xbase::Table* t = table();
    return t ? t->release_index() : closed();
}

xbase::Status TableHandle::begin_appends() {
    const xbase::Status st = wait_as_table_lock(&xbase::Table::begin_appends);
    // Checking the status first also guards the dereference, since a closed handle returns an
    // error here.
    if (st.ok() && change_trail()) change_trail()->batch_begun(*table());
    return st;
}

xbase::Status TableHandle::end_appends() {
    xbase::Table* t = table();
    if (!t) return closed();
    // The current record is one of the batch, filled but never unlocked (append_whole): the
    // trail takes its values now and writes them with the batch's.
    if (change_trail() && !t->eof()) change_trail()->after_write(*t);
    const xbase::Status st = t->end_appends();
    // The trail hears of a failed end too, with false, so its batch does not stay open.
    if (change_trail()) change_trail()->batch_ended(*t, st.ok());
    return st;
}

void TableHandle::drop_appends() {
    xbase::Table* t = table();
    if (!t) return;
    t->drop_appends();
    if (change_trail()) change_trail()->batch_ended(*t, false);
}

xbase::Status append_whole(TableHandle& table,
                           const std::function<xbase::Status(xbase::Table&)>& fill) {
    // If this fails, no batch has begun and nothing is dropped. After it, the first failure skips
    // the remaining steps, drops the batch and is the status returned: when `fill` fails,
    // end_appends never runs.
    XB_RETURN_IF_ERROR(table.begin_appends());
    xbase::Status st = table.append();
    if (st.ok()) st = fill(*table);
    if (st.ok()) st = table.end_appends();
    if (!st.ok()) table.drop_appends();
    return st;
}

}  // namespace storage
