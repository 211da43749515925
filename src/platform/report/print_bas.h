// print_bas: the line buffer of a printout, a scratch table in the temporary folder whose records
// are the report's lines. Screens set the kind and group of the lines that follow with new_pnam
// and append lines with new_plist, or empty the table and append to it directly.
//
// The line table:
//   field   type     new_plist argument
//   id      C(10)    (the kind set by new_pnam)
//   grp     N(2)     (the group set by new_pnam: 10, 20, 30 or 90)
//   text    M        1st: a text of any length
//   name    C(60)    2nd
//   kod     C(20)    3rd
//   amo     N(15,2)  4th
//   text1   C(100)   5th, text2 6th ... text7 11th; text8 to text10 are filled directly
//
// Values are table bytes in the settings' code page (PrintBas::text() converts UTF-8 text).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace report {

class PrintBas {
  public:
    static xbase::Result<std::unique_ptr<PrintBas>> create();
    ~PrintBas();
    PrintBas(const PrintBas&) = delete;
    PrintBas& operator=(const PrintBas&) = delete;

    // The alias of the line table (its file's base name).
    const std::string& ali() const { return alias_; }
    const std::string& path() const { return path_; }
    xbase::Table& table() { return *table_; }

    void new_pnam(std::string kind, int group);
    // Appends one line from up to 11 arguments placed as the table above says. Numbers given to
    // text fields are written with their decimals, dates as day.month.year; text given to amo is
    // read as a number.
    xbase::Status new_plist(const std::vector<xbase::Value>& args);
    // Empties the line table.
    xbase::Status zap();

    // UTF-8 text as table bytes of the settings' code page.
    static xbase::Value text(std::string_view utf8);

    static constexpr int kMaxArguments = 11;

  private:
    PrintBas() = default;
    xbase::Status put_argument(int position, const xbase::Value& value);

    std::string path_;
    std::string alias_;
    std::unique_ptr<xbase::Table> table_;
    std::string kind_;
    int group_ = 0;
};

// The file name of a new scratch table in `folder`. Kept in one place so that it can follow the
// storage layer's naming of temporary tables.
std::string scratch_table_path(const std::string& folder);

}  // namespace report
