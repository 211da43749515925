// The two printouts of a salary list: the rows of the printed list (one per line, the first four
// distinct item types as columns, further items in the row's text) with its layout "SALARY1" ...
// "SALARY5", and what the Word salary list is filled with (bookmarks in their order, the
// eight-cell rows of its table, the date in words). Lines come in the order of the list's tag:
// rank number, then seaman.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/date.h"
#include "records/language.h"
#include "util/codepage.h"

namespace salary {

// One row of the print table (its character fields, as UTF-8).
struct PrintRow {
    std::string id = "SAL_DET";
    std::string text;                   // further items between "*** " and " ***", then the notes
    std::array<std::string, 10> texts;  // text1 .. text10
};

struct SalaryPrint {
    std::vector<PrintRow> rows;
    std::array<std::string, 4> sal;   // English names of item types 1 to 4: the column headings
    std::array<std::string, 4> salr;  // their Russian names
    int item_types = 0;               // distinct item types met (a list without items counts 1)
    std::string layout;               // "SALARY1" ... "SALARY5"
};

// The print table of the list `kod_crls` of `year`; names in `language`, table bytes read in
// `page`.
SalaryPrint salary_print(const std::string& kod_crls, const std::string& year,
                         records::Language language, const util::CodePage& page);

// The Word salary list: bookmark fills in the order they are made, then the rows of the table at
// "t_list" (eight cells each), then "d_day", "d_month" and "d_year". All text UTF-8.
struct SalaryDocument {
    std::vector<std::pair<std::string, std::string>> bookmarks;  // up to "dat"
    std::vector<std::array<std::string, 8>> rows;
    std::vector<std::pair<std::string, std::string>> date_bookmarks;  // d_day, d_month, d_year
};

SalaryDocument salary_document(const std::string& kod_crls, const std::string& year,
                               records::Language language, const util::CodePage& page);

// The layout of a printed list with this many distinct item types.
std::string salary_layout(int item_types);

}  // namespace salary
