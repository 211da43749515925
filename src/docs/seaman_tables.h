// Small readers of the registers the seaman's documents are filled from, as UTF-8 texts: a
// field of the current record, a name looked up by its code, a date as its text.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/date.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"

namespace docs {

// The field's bytes, trimmed, in UTF-8.
std::string text_of(xbase::Table& table, std::string_view field);
// The seaman's Russian names of the current SEAMANS record: famr, givr and fam2r, each trimmed,
// joined by blanks.
std::string russian_names(xbase::Table& seaman);
// dd.mm.yyyy; empty for the empty date.
std::string date_text(xbase::Date d);
// The field `field` (trimmed, UTF-8) of the record of `logical` whose key in `tag` is `code`;
// empty when there is none.
std::string lookup(const std::string& logical, const std::string& tag, const std::string& code,
                   std::string_view field);
// The same field as stored (bytes, untrimmed): a code kept in a record.
std::string stored_field(const std::string& logical, const std::string& tag,
                         const std::string& code, std::string_view field);
// A write's fault, and when undoing it failed too (a half-written record marked deleted again,
// its lock let go), that as well: "<fault>; <what> failed too".
xbase::Status with_undo(xbase::Status fault, bool undone, std::string_view what);
// A whole number right-aligned in `width` characters, as STR() writes it.
std::string number_text(long long n, size_t width);

}  // namespace docs
