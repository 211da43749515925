// A printout as the logic of a screen makes it, without Qt: the layout's name, the header values
// for the layout's {placeholders} and the lines, each a kind, a group and its fields by the names
// of the print_bas line table (text, name, kod, amo, text1 ... text10). Texts are UTF-8.
//
// Each subsystem's logic library has one function per printout that fills a PrintJob (what
// do_rep puts into its print_bas); the screens' print buttons and `tidvarn-admin report` both
// hand it to the report writer (print_job_report.h), so the two print the same lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/decimal.h"

namespace report {

struct PrintValue {
    std::string text;
    std::optional<xbase::Decimal> number;  // a number prints with the column's decimals
};

struct PrintLine {
    std::string id;  // the line kind ("ALT_DET")
    int grp = 0;     // the group of new_pnam
    std::map<std::string, PrintValue> fields;

    PrintLine& set(const std::string& field, std::string text) {
        fields[field] = PrintValue{std::move(text), std::nullopt};
        return *this;
    }
    PrintLine& set(const std::string& field, const xbase::Decimal& number) {
        fields[field] = PrintValue{number.to_string(2), number};
        return *this;
    }
};

struct PrintJob {
    std::string layout;  // "STAFF", "SALARY3" ...
    std::map<std::string, std::string> header;
    std::vector<PrintLine> lines;
};

// The field that new_plist's argument `position` (1 to 11) fills: 1 text, 2 name, 3 kod, 4 amo,
// 5 text1 ... 11 text7.
inline std::string plist_field(int position) {
    static const char* const kFields[] = {"text", "name", "kod", "amo"};
    if (position >= 1 && position <= 4) return kFields[position - 1];
    return "text" + std::to_string(position - 4);
}

}  // namespace report
