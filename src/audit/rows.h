// The rows of the audit trail and how a record's fields are shown in them.
//
// A field's value is written as the screens show it: text without its trailing blanks (bytes in
// the table's code page, converted at the screen), dates as dd.mm.yyyy, numbers as stored, logical
// fields as "T" or "F", fields of record codes as the hex of their bytes, and memo and picture
// fields as their length and digest ("120 bytes, 5f0c..."), never their text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/table.h"

namespace audit {

enum class Kind { kAdd, kChange, kDelete, kAccept, kPost };

// "add", "change", "delete", "accept", "post"; and back (nullopt for another text).
std::string_view kind_name(Kind kind);
std::optional<Kind> kind_of(std::string_view name);

struct Row {
    xbase::Date date;
    std::string time;  // hh:mm:ss
    std::string user;
    std::string table;  // logical name ("SEAMANS", "CREWLS")
    std::string code;   // the record's code as stored (raw bytes)
    std::string field;  // lower case
    std::string old_value;
    std::string new_value;
    Kind kind = Kind::kChange;

    friend bool operator==(const Row&, const Row&) = default;
};

// One record's fields as shown: (field name in lower case, shown value), in the table's order.
using Shown = std::vector<std::pair<std::string, std::string>>;

// The current record of `table` (the catalogue table `logical`) as shown.
Shown shown_fields(xbase::Table& table, std::string_view logical);

// The code a record of `logical` is known by in the trail: the first field of the catalogue's
// first tag (kod_man of a seaman, shipname of a vessel, kod_crls of a salary list), as stored.
std::string record_code(xbase::Table& table, std::string_view logical);
// That field's name; empty for a table without tags.
std::string code_field(std::string_view logical);

// The rows of one record's change: every field that differs (`kind` change, accept or post), every
// field with a value of an added record (old value empty) or of a deleted one (new value empty).
// Date, time and user are left for the writer.
std::vector<Row> diff(std::string_view logical, const std::string& code, const Shown& before,
                      const Shown& after, Kind kind);

// The code as the trail's readers show it: hex of its bytes when it is a record code (four raw
// bytes), else its text without trailing blanks.
std::string shown_code(std::string_view logical, std::string_view code);

}  // namespace audit
