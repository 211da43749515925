/*
 * Holds a catalogue table open in a free work area for the lifetime of an OpenTable, and reads its
 * fields with default values in place of errors. A failed open leaves area_ at 0, which table()
 * reports as nullptr, so callers must test the object before passing its table to the readers or
 * to seek.
 */
#include "pays/tables.h"

#include "storage/storage.h"

namespace pays {

OpenTable::OpenTable(const std::string& logical_name, const std::string& year,
                     const std::string& tag) {
    const std::string stored = storage::opn_basa("?" + logical_name, {}, false, std::nullopt, false,
                                                 year.empty() ? std::nullopt : std::optional(year));
    if (stored.empty()) return;
    xbase::Workspace& workspace = storage::context().workspace();
    const int area = workspace.lowest_free_area(storage::kFirstArea);
    auto opened = workspace.open(area, storage::os_path(stored).string(), xbase::OpenOptions{},
                                 "W" + std::to_string(area), true);
    if (!opened.ok()) return;
    area_ = area;
    alias_ = opened.value();
    // An order that cannot be set counts as a failed open, so no caller seeks in the wrong order.
    if (!tag.empty() && !table()->set_order(tag).ok()) {
        (void)workspace.close(area_);
        area_ = 0;
    }
}

OpenTable::~OpenTable() {
    if (area_ != 0) (void)storage::context().workspace().close(area_);
}

xbase::Table* OpenTable::table() const {
    return area_ == 0 ? nullptr : storage::context().workspace().table(area_);
}

std::string text_of(xbase::Table& t, const char* field) {
    auto v = t.get(field);
    return v.ok() ? v->text() : std::string();
}

xbase::Decimal number_of(xbase::Table& t, const char* field) {
    auto v = t.get(field);
    return v.ok() && v->number() ? *v->number() : xbase::Decimal();
}

xbase::Date date_of(xbase::Table& t, const char* field) {
    auto v = t.get(field);
    return v.ok() ? v->date() : xbase::Date();
}

bool seek(xbase::Table& t, const std::string& key) {
    auto found = t.seek(xbase::ExprValue::Char(key));
    return found.ok() && *found;
}

std::string padded(std::string bytes, size_t width) {
    // Width 4 turns "AB" into "AB" plus two blanks; width 1 cuts it to "A".
    bytes.resize(width, ' ');
    return bytes;
}

std::string trimmed(std::string bytes) {
    // For empty or all-blank input the search gives npos, and npos + 1 wraps to 0, so everything
    // is erased.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return bytes;
}

}  // namespace pays
