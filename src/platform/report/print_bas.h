// print_bas: the line buffer of a printout over a table whose records are the report's lines.
// Screens set the kind and group of the lines that follow with new_pnam and append lines with
// new_plist, or empty the table and append to it directly. The table is made with line_layout()
// by the layer above (the screens' scratch table, letter "P" and NAME_TMP, in the temporary
// folder); PrintBas only writes and reads it.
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

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace report {

class PrintBas {
  public:
    // The fields of a line table, as the table above lists them.
    static std::vector<xbase::FieldSpec> line_layout();

    // `table` has the line layout, is open for writing and outlives the PrintBas.
    explicit PrintBas(xbase::Table& table) : table_(&table) {}
    virtual ~PrintBas() = default;
    PrintBas(const PrintBas&) = delete;
    PrintBas& operator=(const PrintBas&) = delete;

    // The line table.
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
    xbase::Status put_argument(int position, const xbase::Value& value);

    xbase::Table* table_;
    std::string kind_;
    int group_ = 0;
};

}  // namespace report
