/*
 * Reads registers for the seaman's documents, either a field of the record a table stands on or
 * one found by seeking a code. Shown texts are trimmed and turned into UTF-8, while codes stay as
 * raw bytes. A blank code, an unopened table and a missing key all give an empty text.
 */
#include "docs/seaman_tables.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"

namespace docs {

std::string text_of(xbase::Table& table, std::string_view field) {
    return util::tables_code_page().to_utf8(util::trim(storage::field_text(table, field)));
}

std::string russian_names(xbase::Table& seaman) {
    return text_of(seaman, "famr") + " " + text_of(seaman, "givr") + " " + text_of(seaman, "fam2r");
}

std::string date_text(xbase::Date d) {
    return d.empty() ? std::string() : d.to_dmy();
}

std::string lookup(const std::string& logical, const std::string& tag, const std::string& code,
                   std::string_view field) {
    if (util::blank(code)) return {};
    storage::TableHandle t(logical, tag, storage::TableHandle::kOwnHandle);
    if (!t || !storage::seek_key(*t, code)) return {};
    return text_of(*t, field);
}

std::string stored_field(const std::string& logical, const std::string& tag,
                         const std::string& code, std::string_view field) {
    if (util::blank(code)) return {};
    storage::TableHandle t(logical, tag, storage::TableHandle::kOwnHandle);
    if (!t || !storage::seek_key(*t, code)) return {};
    return storage::field_text(*t, field);
}

xbase::Status with_undo(xbase::Status fault, bool undone, std::string_view what) {
    // The kind stays that of the first fault. With the message "disk full", undone false and what
    // "removing the new note", the text is "disk full; removing the new note failed too".
    if (undone) return fault;
    return xbase::Status(fault.kind(), fault.message() + "; " + std::string(what) + " failed too");
}

std::string number_text(long long n, size_t width) {
    return util::right_aligned(std::to_string(n), width);
}

}  // namespace docs
