/*
 * Writes one table as CSV in a single forward pass. dump_table settles the code page, the memo
 * file and the order first, then writes the heading and gives each record to write_row, which
 * formats a value with format_value and quotes it with write_csv_field. An unreadable memo is only
 * noted in MemoFaults and turns into an error after the last record. A failure in another field
 * stops the dump at once, and what was written before it stays in the stream.
 */
#include "admin/dump.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/record_codes.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin {
namespace {

using xbase::FieldDef;
using xbase::FieldType;
using xbase::Value;

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe".
void write_csv_field(std::ostream& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

std::string iso_date(const xbase::Date& d) {
    if (d.empty()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return buf;
}

// The flag test does not look at the type, so a field that is no memo can also answer true;
// format_value asks is_memo() first.
bool is_binary_memo(const FieldDef& f) {
    return f.type == FieldType::kPicture || f.type == FieldType::kGeneral ||
           f.type == FieldType::kBlob || (f.flags & 0x04) != 0;
}

std::string format_value(const FieldDef& f, const Value& v, const util::CodePage& cp) {
    switch (v.kind()) {
        case Value::Kind::kText: {
            if (f.is_memo()) {
                // An empty binary memo falls through and gives an empty cell, not "<0 bytes>".
                if (is_binary_memo(f) && !v.text().empty())
                    return "<" + std::to_string(v.text().size()) + " bytes>";
                return cp.to_utf8(v.text());
            }
            // Padding is cut from the stored bytes before decoding. Memo text, returned above,
            // keeps its trailing blanks.
            std::string_view t = v.text();
            while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
            return cp.to_utf8(t);
        }
        case Value::Kind::kNumber: {
            if (!v.number()) return {};
            // Currency gets four decimals whatever the field's own count says; a double is printed
            // without this count.
            int decimals = f.type == FieldType::kCurrency ? 4 : f.decimals;
            if (f.type == FieldType::kDouble) return v.number()->to_string();
            return v.number()->to_string(decimals);
        }
        case Value::Kind::kDate:
            return iso_date(v.date());
        case Value::Kind::kLogical:
            return v.logical() ? (*v.logical() ? "T" : "F") : "";
        case Value::Kind::kDateTime: {
            if (v.date().empty()) return {};
            // 45296007 ms gives 12 hours, 34 minutes, 56 seconds and 7 ms, written as "
            // 12:34:56.007".
            int ms = v.millis();
            char buf[32];
            std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                          ms / 1000 % 60, ms % 1000);
            return iso_date(v.date()) + buf;
        }
    }
    return {};
}

// Memo fields that could not be read: the dump goes on and reports them at the end.
struct MemoFaults {
    size_t count = 0;
    std::string first;  // "record 2, field NOTES"
};

xbase::Status write_row(xbase::Table& table, const util::CodePage& cp,
                        const std::vector<bool>& code_fields, std::ostream& out,
                        MemoFaults& faults) {
    out << table.recno() << ',' << (table.deleted() ? "*" : "");
    const auto& fields = table.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The heading in dump_table skips the same hidden fields, which keeps the columns in line.
        // The index still counts them, as code_fields does.
        if (fields[i].is_hidden()) continue;
        auto v = table.get(static_cast<int>(i));
        out << ',';
        if (!v) {
            if (!fields[i].is_memo()) return v.status();
            // The count is raised at every fault, but the place is kept only when it was still 0.
            if (faults.count++ == 0)
                faults.first =
                    "record " + std::to_string(table.recno()) + ", field " + fields[i].name;
            write_csv_field(out, "<memo error: " + v.status().message() + ">");
            continue;
        }
        if (code_fields[i]) {
            // Hex digits need no quoting. text() is fit here because dump_table marks character
            // fields only.
            out << storage::code_hex(util::trim_right(v->text()));
            continue;
        }
        write_csv_field(out, format_value(fields[i], *v, cp));
    }
    out << "\r\n";
    return {};
}

// The code page the caller names, else the one the table's language-driver byte names, else
// windows-1251 (the default of every table; many are marked 0).
xbase::Result<const util::CodePage*> code_page_for(const xbase::Table& table,
                                                   const std::string& named) {
    if (!named.empty()) return util::find_code_page(named);
    auto marked = util::code_page_of_mark(table.codepage_mark());
    if (!marked)
        return xbase::Status{marked.status().kind(),
                             table.path() + ": " + marked.status().message()};
    // A lookup can succeed and still give a null pointer; only then does windows-1251 apply. A
    // failed lookup was returned above.
    return *marked ? *marked : &util::windows1251();
}

}  // namespace

xbase::Status dump_table(const std::string& path, const DumpOptions& options, std::ostream& out) {
    // A wrong code page name is reported before the table is opened.
    if (!options.codepage.empty()) {
        auto named = util::find_code_page(options.codepage);
        if (!named) return named.status();
    }
    xbase::OpenOptions open_options;
    open_options.read_only = true;
    // Only the order of a tag needs the index, so a plain dump leaves it alone.
    open_options.skip_index = options.tag.empty();
    auto table = xbase::Table::open(path, open_options);
    if (!table) return table.status();
    xbase::Table& t = **table;
    // Without this the deleted records would not come up, and the "*" column would stay empty.
    t.set_show_deleted(true);
    auto cp = code_page_for(t, options.codepage);
    if (!cp) return cp.status();
    if (t.memo_missing()) {
        return {xbase::ErrorKind::kNotFound,
                xbase::sibling_path(t.path(), ".fpt") + ": the memo file of the table is missing"};
    }
    if (!options.tag.empty()) XB_RETURN_IF_ERROR(t.set_order(options.tag));

    out << "_recno,_deleted";
    for (const auto& f : t.fields()) {
        if (f.is_hidden()) continue;
        out << ',';
        write_csv_field(out, f.name);
    }
    out << "\r\n";

    // With --codes hex, the fields of record codes by the catalogue's entry of this file.
    std::vector<bool> code_fields(t.fields().size(), false);
    const std::string file_name = std::filesystem::path(path).filename().string();
    const storage::CatalogueEntry* entry = storage::find_entry_by_file(file_name);
    // The counter table is recognised by its file name when the catalogue has no entry for it. The
    // folder plays no part.
    const std::string logical =
        entry                                                                    ? entry->name
        : util::equal_ignoring_ascii_case(file_name, storage::kCounterTableFile) ? "ACC_INF"
                                                                                 : "";
    // The loop condition includes the option, so without it every flag stays false.
    for (size_t i = 0; options.codes_hex && i < code_fields.size(); ++i) {
        code_fields[i] = t.fields()[i].type == FieldType::kChar &&
                         storage::holds_record_code(logical, t.fields()[i].name);
    }

    XB_RETURN_IF_ERROR(t.go_top());
    MemoFaults faults;
    while (!t.eof()) {
        XB_RETURN_IF_ERROR(write_row(t, **cp, code_fields, out, faults));
        XB_RETURN_IF_ERROR(t.skip(1));
    }
    // Checked after the last record, so the CSV is complete even when the command fails.
    if (faults.count > 0) {
        return {xbase::ErrorKind::kCorrupt,
                t.path() + ": " + std::to_string(faults.count) +
                    (faults.count == 1 ? " memo field" : " memo fields") +
                    " could not be read (the first: " + faults.first + ")"};
    }
    return {};
}

}  // namespace admin
