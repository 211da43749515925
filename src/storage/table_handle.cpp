/*
 * Ties one open work area to an object's lifetime and runs locks and appends on the table in it.
 * The constructor opens the table and has no result to report failure with: area_ stays 0, table()
 * then gives null and the methods that return bool answer false.
 */
#include "storage/table_handle.h"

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
    // When the usual alias is already in use, or another mode is asked for, the table gets a
    // separate area under a name such as W14, so whatever holds the usual alias keeps its own
    // position and order.
    if (mode == Mode::kUsual && !workspace.area_of(entry->alias())) {
        alias_ = opn_basa(logical_name, {}, false, std::nullopt, false, folder_year);
        if (auto area = workspace.area_of(alias_); area && !alias_.empty()) area_ = *area;
    } else {
        const std::string stored =
            opn_basa("?" + logical_name, {}, false, std::nullopt, false, folder_year);
        if (stored.empty()) return;
        const int area = workspace.lowest_free_area(kFirstArea);
        auto opened = workspace.open(area, os_path(stored).string(), xbase::OpenOptions{},
                                     "W" + std::to_string(area), true);
        if (!opened.ok()) return;
        area_ = area;
        alias_ = opened.value();
        // The file is opened here directly and not by opn_basa, so the first tag has to be made
        // the order by hand.
        if (!entry->tags.empty()) (void)table()->set_order(entry->tags.front().name);
    }
    // A table left in the wrong order would make key searches miss, so a failed order closes the
    // handle instead.
    if (!order.empty() && table() && !table()->set_order(order).ok()) close();
}

TableHandle::~TableHandle() {
    close();
}

void TableHandle::close() {
    if (area_ != 0) (void)context().workspace().close(area_);
    area_ = 0;
    alias_.clear();
}

xbase::Table* TableHandle::table() const {
    return area_ == 0 ? nullptr : context().workspace().table(area_);
}

bool TableHandle::append() {
    xbase::Table* t = table();
    if (!t) return false;
    const uint32_t before = t->record_count();
    (void)add_rec(0, alias_);
    // The result of add_rec is not used; a changed record count and a current record show that the
    // append worked.
    return t->record_count() != before && !t->eof();
}

bool TableHandle::lock() {
    return table() && rec_lock(0, alias_);
}

bool TableHandle::unlock() {
    return table() && rec_unlock(alias_);
}

// Runs a step that takes the table's locks for a piece of work, waiting as a table lock does.
bool TableHandle::wait_as_table_lock(xbase::Status (xbase::Table::*step)()) {
    xbase::Table* t = table();
    if (!t) return false;
    const xbase::Status st =
        run_with_err_lock([t, step](bool) { return (t->*step)(); }, Operation::kLockTable, 0,
                          [t] { return stored_name(t->path()); });
    end_waiting();
    return st.ok();
}

bool TableHandle::hold_index() {
    return wait_as_table_lock(&xbase::Table::hold_index);
}

bool TableHandle::release_index() {
    xbase::Table* t = table();
    return t && t->release_index().ok();
}

bool TableHandle::begin_appends() {
    return wait_as_table_lock(&xbase::Table::begin_appends);
}

bool TableHandle::end_appends() {
    xbase::Table* t = table();
    return t && t->end_appends().ok();
}

bool TableHandle::drop_appends() {
    xbase::Table* t = table();
    if (t) t->drop_appends();
    // No status is taken from drop_appends, so true only means that a table was open.
    return t != nullptr;
}

}  // namespace storage
