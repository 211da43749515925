/*
 * Opens a catalogue table for one operation, and reads and pads field values for the wages code.
 * The constructor finds or opens the table, sets its order and notes whether that worked; seek,
 * append and lock then test this state through operator bool, so a failed open makes them return
 * false. The field readers work on whichever record is current, so a caller positions the table
 * first and reads afterwards.
 */
#include "wages/tables.h"

#include "storage/storage.h"

namespace wages {

OpenTable::OpenTable(std::string_view logical_name, std::string_view tag) : logical_(logical_name) {
    xbase::Workspace& workspace = storage::context().workspace();
    const storage::CatalogueEntry* entry = storage::find_entry(logical_name);
    if (!entry) return;
    if (!workspace.area_of(entry->alias())) {
        alias_ = storage::opn_basa(logical_name);
        if (auto area = workspace.area_of(alias_); area && !alias_.empty()) area_ = *area;
    } else {
        // With "?" in front, the result is used as a stored path to open, not as an alias. An
        // empty one leaves area_ at 0, so the handle tests false.
        const std::string stored = storage::opn_basa("?" + std::string(logical_name));
        if (stored.empty()) return;
        const int area = workspace.lowest_free_area(storage::kFirstArea);
        auto opened = workspace.open(area, storage::os_path(stored).string(), xbase::OpenOptions{},
                                     "W" + std::to_string(area), true);
        if (!opened.ok()) return;
        area_ = area;
        alias_ = opened.value();
    }
    if (xbase::Table* t = table()) ordered_ = t->set_order(tag).ok();
}

OpenTable::~OpenTable() {
    // Area 0 marks a table that was not opened here, so there is nothing to close.
    if (area_ != 0) (void)storage::context().workspace().close(area_);
}

xbase::Table* OpenTable::table() const {
    return area_ == 0 ? nullptr : storage::context().workspace().table(area_);
}

bool OpenTable::seek(const std::string& key) {
    if (!*this) return false;
    auto found = table()->seek(xbase::ExprValue::Char(key));
    return found.ok() && *found;
}

bool OpenTable::append() {
    if (!*this) return false;
    const uint32_t before = table()->record_count();
    storage::add_rec(0, alias_);
    // A cancelled append leaves the table where it was: no other record may be overwritten.
    return table()->record_count() != before && !table()->eof();
}

bool OpenTable::lock() {
    return *this && storage::rec_lock(0, alias_);
}

void OpenTable::unlock() {
    storage::rec_unlock(alias_);
}

std::string field_text(xbase::Table& table, std::string_view field) {
    auto value = table.get(field);
    return value.ok() ? value->text() : std::string{};
}

xbase::Decimal field_number(xbase::Table& table, std::string_view field) {
    auto value = table.get(field);
    if (!value.ok() || !value->number() || !value->number()->valid()) return {};
    return *value->number();
}

int field_int(xbase::Table& table, std::string_view field) {
    return static_cast<int>(field_number(table, field).truncated().numerator());
}

bool field_mark(xbase::Table& table, std::string_view field) {
    auto value = table.get(field);
    // An unreadable field and one without a logical value both count as false.
    return value.ok() && value->logical().value_or(false);
}

std::string rtrim(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return std::string(bytes);
}

std::string alltrim(std::string_view bytes) {
    while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
    return rtrim(bytes);
}

std::string fit(std::string_view bytes, size_t width) {
    // For width 4, substr cuts "ABCDE" to "ABCD", and resize pads "AB" with two blanks.
    std::string out(bytes.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string right(std::string_view bytes, size_t width) {
    // Unlike fit, this does not cut: a longer value comes back whole and exceeds `width`.
    if (bytes.size() >= width) return std::string(bytes);
    return std::string(width - bytes.size(), ' ') + std::string(bytes);
}

}  // namespace wages
