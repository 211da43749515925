/*
 * Opens catalogue tables for the crew logic and reads their fields without passing errors on. An
 * OpenTable takes one of two ways in, depending on whether the table's alias is already in use in
 * the shared workspace, and ends up either holding a work area or empty, so callers must test the
 * handle before using it. The readers work on the current record, so the seek or skip before them
 * decides what they return; past the end of the table they give the same empty values as for an
 * unreadable field.
 */
#include "crew/tables.h"

#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/opening.h"

namespace crew {

OpenTable::OpenTable(std::string_view logical, std::string_view tag) {
    xbase::Workspace& workspace = storage::context().workspace();
    const storage::CatalogueEntry* entry = storage::find_entry(logical);
    if (!entry) return;
    if (!workspace.area_of(entry->alias())) {
        const std::string alias = storage::opn_basa(logical);
        if (auto area = workspace.area_of(alias); area && !alias.empty()) {
            area_ = *area;
            alias_ = alias;
        }
    } else {
        // Here the result of opn_basa serves as the path for opening the file a second time, not
        // as an alias as above.
        const std::string stored = storage::opn_basa("?" + std::string(logical));
        if (stored.empty()) return;
        const int area = workspace.lowest_free_area(storage::kFirstArea);
        auto opened = workspace.open(area, storage::os_path(stored).string(), xbase::OpenOptions{},
                                     "W" + std::to_string(area), true);
        if (!opened.ok()) return;
        area_ = area;
        alias_ = opened.value();
        if (!entry->tags.empty()) (void)table()->set_order(entry->tags.front().name);
    }
    // A table without the requested order is closed again, since seeks in another order would miss
    // their keys. The handle is then empty, and area 0 keeps the destructor from closing the area
    // a second time.
    if (table() && !tag.empty() && !table()->set_order(tag).ok()) {
        (void)workspace.close(area_);
        area_ = 0;
        alias_.clear();
    }
}

OpenTable::~OpenTable() {
    if (area_ != 0) (void)storage::context().workspace().close(area_);
}

xbase::Table* OpenTable::table() const {
    return area_ == 0 ? nullptr : storage::context().workspace().table(area_);
}

bool seek(xbase::Table& table, std::string_view key) {
    xbase::Result<bool> found = table.seek(xbase::ExprValue::Char(std::string(key)));
    return found.ok() && *found;
}

std::string field_text(xbase::Table& table, std::string_view field) {
    if (table.eof()) return {};
    xbase::Result<xbase::Value> v = table.get(field);
    return v.ok() && v->kind() == xbase::Value::Kind::kText ? v->text() : std::string();
}

std::string field_trimmed(xbase::Table& table, std::string_view field) {
    return rtrim(field_text(table, field));
}

xbase::Decimal field_number(xbase::Table& table, std::string_view field) {
    if (table.eof()) return {};
    xbase::Result<xbase::Value> v = table.get(field);
    if (!v.ok() || !v->number() || !v->number()->valid()) return {};
    return *v->number();
}

xbase::Date field_date(xbase::Table& table, std::string_view field) {
    if (table.eof()) return {};
    xbase::Result<xbase::Value> v = table.get(field);
    return v.ok() ? v->date() : xbase::Date{};
}

bool field_logical(xbase::Table& table, std::string_view field) {
    if (table.eof()) return false;
    xbase::Result<xbase::Value> v = table.get(field);
    return v.ok() && v->logical().value_or(false);
}

std::string rtrim(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string alltrim(std::string_view text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return rtrim(text.substr(begin));
}

// Counts bytes, not characters: at width 4, "AB" gets two blanks and "ABCDE" becomes "ABCD".
std::string pad(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

}  // namespace crew
