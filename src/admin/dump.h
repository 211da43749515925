// `tidvarn-admin dump`: a table as CSV (RFC 4180), for people and for checks.
//
// Header row: _recno,_deleted, then the field names as stored (hidden system fields left out).
// One row per record in record order, or in the order of a tag (then only the records the tag
// holds): the record number, "*" for a deleted record, then each value — C without trailing
// blanks; N, F, I, Y, B as decimal text at the field's decimals (empty when blank); D as
// YYYY-MM-DD (empty when empty); L as T or F (empty when unknown); T as YYYY-MM-DD HH:MM:SS.mmm;
// memo text as is; a picture or binary memo as "<N bytes>"; a memo that cannot be read as
// "<memo error: why>" (the dump goes on, and fails at the end naming the first such field). Text
// is decoded from the code page named, else the one the table's language-driver byte names, else
// windows-1251. A table whose memo file is missing is refused before anything is written.
#pragma once

#include <ostream>
#include <string>

#include "platform/xbase/status.h"

namespace admin {

struct DumpOptions {
    std::string codepage;  // empty: by the table's language-driver byte
    std::string tag;       // empty: record order
    // The fields that hold record codes (as the catalogue knows them for the table's file) are
    // written as the hex of their bytes ("0f0f0f1c"), blank ones as nothing.
    bool codes_hex = false;
};

xbase::Status dump_table(const std::string& path, const DumpOptions& options, std::ostream& out);

}  // namespace admin
