// Reading the current record of a catalogue table and finding a record by its key, as the
// subsystems' logic does. A field that is missing or cannot be read gives the empty value of its
// kind: "", 0, the empty date, false. At end of file the record is the blank one (text fields
// hold blanks), as in every xBase program.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/table.h"

namespace storage {

// The bytes as stored, padded with blanks to the field's width.
std::string field_text(xbase::Table& table, std::string_view field);
// The bytes without their trailing blanks.
std::string field_trimmed(xbase::Table& table, std::string_view field);
// A number field; zero when it is blank.
xbase::Decimal field_number(xbase::Table& table, std::string_view field);
// The whole part of a number field.
int field_whole(xbase::Table& table, std::string_view field);
xbase::Date field_date(xbase::Table& table, std::string_view field);
bool field_logical(xbase::Table& table, std::string_view field);

// Seeks `key` (bytes) in the table's current order; a leading part of the order's key is enough.
// True when a record was found; false when none was, or on a fault.
bool seek_key(xbase::Table& table, std::string_view key);

}  // namespace storage
