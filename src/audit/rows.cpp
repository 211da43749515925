/*
 * Turns table records into comparable text and compares two such snapshots into audit rows.
 * shown_fields takes a snapshot of the current record, with a name and a text per field; diff
 * takes the snapshots from before and after a change and makes rows for the fields whose text
 * differs. The storage catalogue helps twice: it tells which fields hold record codes, shown as
 * hex, and which field identifies the record itself.
 */
#include "audit/rows.h"

#include <sodium.h>

#include <array>
#include <cctype>
#include <map>

#include "storage/catalogue.h"
#include "util/text.h"

namespace audit {
namespace {

// The order must match the enumerators of Kind, because kind_name and kind_of convert between a
// value and its position here.
constexpr std::array<std::string_view, 5> kKindNames = {"add", "change", "delete", "accept",
                                                        "post"};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string hex_of(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Taking the bytes as unsigned keeps the index within the 16 digits: byte 0xAF gives 10 and
    // 15, so "af".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A memo's length and the first 16 bytes of its BLAKE2b digest, in hex; empty for no memo.
std::string memo_shown(std::string_view text) {
    if (text.empty()) return {};
    // The library is started once, at the first memo that is not empty; if that fails, the text
    // carries the length alone.
    static const bool ready = sodium_init() >= 0;
    if (!ready) return std::to_string(text.size()) + " bytes";
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (unsigned char c : digest) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return std::to_string(text.size()) + " bytes, " + hex;
}

std::string field_shown(xbase::Table& table, std::string_view logical, int index,
                        const xbase::FieldDef& f) {
    if (f.is_memo()) {
        auto value = table.get(index);
        return value.ok() ? memo_shown(value->text()) : std::string();
    }
    // Character, logical and numeric fields are read straight from the record's bytes by offset
    // and width; dates and memos go through the table's own conversion.
    const std::string_view bytes = table.record_bytes().substr(f.offset, f.width);
    switch (f.type) {
        case xbase::FieldType::kDate: {
            auto value = table.get(index);
            return value.ok() && !value->date().empty() ? value->date().to_dmy() : std::string();
        }
        case xbase::FieldType::kChar:
            if (storage::holds_record_code(logical, f.name)) {
                // Codes are bytes and not text, so trimming them as text could lose part of one;
                // hex keeps them whole.
                return util::blank(bytes) ? std::string() : hex_of(bytes);
            }
            return util::trim_right(bytes);
        case xbase::FieldType::kLogical: {
            const std::string t = util::trim(bytes);
            // The spellings of a logical come down to one letter, so a change from Y to T makes no
            // row.
            if (t == "T" || t == "t" || t == "Y" || t == "y") return "T";
            if (t == "F" || t == "f" || t == "N" || t == "n") return "F";
            return {};
        }
        case xbase::FieldType::kNumeric:
        case xbase::FieldType::kFloat:
            return util::trim(bytes);
        default: {
            auto value = table.get(index);
            if (!value.ok()) return {};
            if (value->kind() == xbase::Value::Kind::kNumber)
                return value->number() ? value->number()->to_string() : std::string();
            return util::trim_right(value->text());
        }
    }
}

}  // namespace

std::string first_key_field(std::string_view logical);

std::string_view kind_name(Kind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

std::optional<Kind> kind_of(std::string_view name) {
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == name) return static_cast<Kind>(i);
    }
    return std::nullopt;
}

Shown shown_fields(xbase::Table& table, std::string_view logical) {
    Shown shown;
    const xbase::FieldList& fields = table.fields();
    shown.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const xbase::FieldDef& f = fields[i];
        // `i` still counts the skipped fields, since field_shown needs the field's index in the
        // table.
        if (f.flags & 0x01) continue;  // a hidden system field
        shown.emplace_back(lower(f.name), field_shown(table, logical, static_cast<int>(i), f));
    }
    return shown;
}

std::string code_field(std::string_view logical) {
    // Asked for every record changed: the catalogue's answer is kept per table.
    static std::map<std::string, std::string, std::less<>> known;
    // An empty answer is kept too, so a table without a key field is looked up in the catalogue
    // once.
    if (auto it = known.find(logical); it != known.end()) return it->second;
    return known.emplace(std::string(logical), first_key_field(logical)).first->second;
}

std::string first_key_field(std::string_view logical) {
    const storage::CatalogueEntry* entry = storage::find_entry(logical);
    if (!entry || entry->tags.empty()) return {};
    const std::string& key = entry->tags.front().key;
    size_t end = 0;
    // The name ends at the first character that is no letter, digit or underscore: the key
    // "KOD_TYP+NUMB" gives "kod_typ".
    while (end < key.size() &&
           (std::isalnum(static_cast<unsigned char>(key[end])) || key[end] == '_'))
        ++end;
    return lower(key.substr(0, end));
}

std::string record_code(xbase::Table& table, std::string_view logical) {
    const std::string field = code_field(logical);
    if (field.empty()) return {};
    const std::optional<int> index = table.field_index(field);
    if (!index) return {};
    const xbase::FieldDef& f = table.fields()[*index];
    if (f.type != xbase::FieldType::kChar) return {};
    return util::trim_right(table.record_bytes().substr(f.offset, f.width));
}

std::string shown_code(std::string_view logical, std::string_view code) {
    const std::string field = code_field(logical);
    if (!field.empty() && storage::holds_record_code(logical, field)) return hex_of(code);
    return util::trim_right(code);
}

std::vector<Row> diff(std::string_view logical, const std::string& code, const Shown& before,
                      const Shown& after, Kind kind) {
    std::vector<Row> rows;
    auto row = [&](const std::string& field, const std::string& old_value,
                   const std::string& new_value) {
        Row r;
        r.table = std::string(logical);
        r.code = code;
        r.field = field;
        r.old_value = old_value;
        r.new_value = new_value;
        r.kind = kind;
        rows.push_back(std::move(r));
    };
    // The walk follows `after`, for a delete too, so `after` must list the fields even when the
    // record is gone.
    for (size_t i = 0; i < after.size(); ++i) {
        const std::string& field = after[i].first;
        const std::string* old_value = nullptr;
        // Snapshots with the same field list line up by position, so the search by name runs just
        // when the lists differ. A field that `before` lacks counts as empty.
        if (i < before.size() && before[i].first == field) {
            old_value = &before[i].second;
        } else {
            for (const auto& [name, value] : before)
                if (name == field) old_value = &value;
        }
        const std::string empty;
        // An add compares against empty, whatever `before` holds: "7" gives a row from empty to
        // "7", and an empty field gives none. A change from "5" to "7" gives one row with both
        // values.
        const std::string& was = kind == Kind::kAdd || !old_value ? empty : *old_value;
        const std::string& now = kind == Kind::kDelete ? empty : after[i].second;
        if (kind == Kind::kDelete) {
            if (old_value && !old_value->empty()) row(field, *old_value, empty);
        } else if (was != now) {
            row(field, was, now);
        }
    }
    return rows;
}

}  // namespace audit
