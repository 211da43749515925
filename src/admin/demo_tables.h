// What the demo writers share: field values made from the demo's literals (texts written in
// UTF-8 here, stored in the tables' code page), and the tables of the installation being
// written, opened exclusively while a writer reads or fills them.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin::demo {

// One record to write: field name and value.
using Fields = std::vector<std::pair<const char*, xbase::Value>>;

inline xbase::Value text(std::string_view utf8) {
    return xbase::Value::Text(util::windows1251().from_utf8(utf8));
}
// A record code: bytes as they are.
inline xbase::Value code(std::string bytes) {
    return xbase::Value::Text(std::move(bytes));
}
inline xbase::Value number(std::string_view digits) {
    return xbase::Value::Number(xbase::Decimal::parse(digits));
}
inline xbase::Value number(int n) {
    return xbase::Value::Number(xbase::Decimal::fraction(n, 1));
}
inline xbase::Value logical(bool b) {
    return xbase::Value::Logical(b);
}
inline xbase::Value date(xbase::Date d) {
    return xbase::Value::OfDate(d);
}

// The file of the catalogue table `logical` in the installation folder `dir`: a year table in
// the folder of `year`, a table of the program folder in `dir`, the others in its CLASS.
inline xbase::Result<std::filesystem::path> table_file(const std::filesystem::path& dir,
                                                       const std::string& year,
                                                       std::string_view logical) {
    const storage::CatalogueEntry* entry = storage::find_entry(logical);
    if (!entry) return xbase::Status(xbase::ErrorKind::kNotFound, std::string(logical));
    const std::filesystem::path folder = entry->folder == storage::Folder::kYear ? dir / year
                                         : entry->folder == storage::Folder::kProgram
                                             ? dir
                                             : dir / "CLASS";
    return folder / entry->file;
}

inline xbase::Result<std::unique_ptr<xbase::Table>> open_exclusive(
    const std::filesystem::path& file) {
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    return xbase::Table::open(file.string(), exclusive);
}

// Appends the rows to the table `file` and closes it.
inline xbase::Status append_rows(const std::filesystem::path& file,
                                 const std::vector<Fields>& rows) {
    auto table = open_exclusive(file);
    if (!table.ok()) return table.status();
    for (const Fields& row : rows) {
        XB_RETURN_IF_ERROR((*table)->append_blank());
        for (const auto& [name, value] : row) XB_RETURN_IF_ERROR((*table)->put(name, value));
    }
    return (*table)->close();
}

// Appends the rows to the catalogue table `logical` of the installation `dir` and closes it.
inline xbase::Status fill_table(const std::filesystem::path& dir, const std::string& year,
                                std::string_view logical, const std::vector<Fields>& rows) {
    auto file = table_file(dir, year, logical);
    if (!file.ok()) return file.status();
    return append_rows(*file, rows);
}

// The codes of a register by their names (UTF-8, trailing blanks removed), over every record.
inline xbase::Result<std::map<std::string, std::string>> codes_by_name(
    const std::filesystem::path& file, const char* name_field, const char* code_field) {
    auto table = open_exclusive(file);
    if (!table.ok()) return table.status();
    std::map<std::string, std::string> out;
    for (xbase::Status st = (*table)->go_top(); !(*table)->eof(); st = (*table)->skip(1)) {
        XB_RETURN_IF_ERROR(st);
        auto name = (*table)->get(name_field);
        auto code = (*table)->get(code_field);
        if (!name.ok() || !code.ok()) return name.ok() ? code.status() : name.status();
        out[util::windows1251().to_utf8(util::trim_right(name->text()))] = code->text();
    }
    XB_RETURN_IF_ERROR((*table)->close());
    return out;
}

}  // namespace admin::demo
