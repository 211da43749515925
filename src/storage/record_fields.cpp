/*
 * Reads the current record's fields and turns a failed read into an empty value, so callers cannot
 * tell a missing field from a blank one.
 */
#include "storage/record_fields.h"

#include "util/text.h"

namespace storage {

std::string field_text(xbase::Table& table, std::string_view field) {
    xbase::Result<xbase::Value> value = table.get(field);
    return value.ok() ? value->text() : std::string();
}

std::string field_trimmed(xbase::Table& table, std::string_view field) {
    return util::trim_right(field_text(table, field));
}

xbase::Decimal field_number(xbase::Table& table, std::string_view field) {
    xbase::Result<xbase::Value> value = table.get(field);
    // Three cases give zero: a failed read, a value that holds no number, and a number that is not
    // valid.
    if (!value.ok() || !value->number() || !value->number()->valid()) return {};
    return *value->number();
}

int field_whole(xbase::Table& table, std::string_view field) {
    // After truncation the numerator is the whole number itself, so 12.75 gives 12.
    return static_cast<int>(field_number(table, field).truncated().numerator());
}

xbase::Date field_date(xbase::Table& table, std::string_view field) {
    xbase::Result<xbase::Value> value = table.get(field);
    return value.ok() ? value->date() : xbase::Date();
}

bool field_logical(xbase::Table& table, std::string_view field) {
    xbase::Result<xbase::Value> value = table.get(field);
    // A logical field with no value set counts as false.
    return value.ok() && value->logical().value_or(false);
}

bool seek_key(xbase::Table& table, std::string_view key) {
    xbase::Result<bool> found = table.seek(xbase::ExprValue::Char(std::string(key)));
    return found.ok() && *found;
}

}  // namespace storage
