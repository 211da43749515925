// Catalogue tables opened for one operation and the field reading the crew logic does on them.
//
// A table is opened through opn_basa under its alias; when another screen already has that alias,
// the table gets a handle of its own ("W" + area), so that the other screen's order, filter and
// position stay as they were. Either way it is closed when the handle goes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/table.h"

namespace crew {

class OpenTable {
  public:
    // Opens the catalogue table `logical` and, when `tag` is given, sets that order.
    explicit OpenTable(std::string_view logical, std::string_view tag = {});
    ~OpenTable();
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    xbase::Table* table() const;
    const std::string& alias() const { return alias_; }
    explicit operator bool() const { return table() != nullptr; }
    xbase::Table* operator->() const { return table(); }
    xbase::Table& operator*() const { return *table(); }

  private:
    std::string alias_;
    int area_ = 0;
};

// Seeks `key` (bytes) in the table's current order; false when not found or on a fault.
bool seek(xbase::Table& table, std::string_view key);

// Field values of the current record. A field that is missing or unreadable gives the empty
// value of its kind: "", 0, the empty date, false.
std::string field_text(xbase::Table& table, std::string_view field);     // bytes as stored
std::string field_trimmed(xbase::Table& table, std::string_view field);  // right blanks removed
xbase::Decimal field_number(xbase::Table& table, std::string_view field);
xbase::Date field_date(xbase::Table& table, std::string_view field);
bool field_logical(xbase::Table& table, std::string_view field);

// Blanks removed at the right / at both ends.
std::string rtrim(std::string_view text);
std::string alltrim(std::string_view text);
// `text` cut or padded with blanks to `width` bytes, as a C field key holds it.
std::string pad(std::string_view text, size_t width);

}  // namespace crew
