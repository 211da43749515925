// The rows of the agreement report "STAFF" (do_rep of the Wages Of Crew screen): each a row kind,
// a section number and nine values, from the table as the screen shows it. How the rows are laid
// out on the page belongs to the report layout.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "wages/wage_table.h"

namespace wages {

inline constexpr size_t kCellWidth = 20;

struct ReportRow {
    std::string kind;                   // "ALT_FON", "ALT_ZAG", "ALT_DET", "ALT_T1", "ALT_T2"
    int section = 0;                    // 10 head, 20 ranks, 30 totals
    std::array<std::string, 9> values;  // value 1 is values[0]
    friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

// A report cell of one item row: 20 characters. Zero gives blanks; a per-day(m) row reads
// "5.00*30=150.00", a per-voyage row with more than one voyage "100.00*2=200.00", a per-day row
// "10.00*30=300.00" (days right-aligned in 2 characters), any other the amount alone. `value`
// receives what the cell counts: the amount, or the product the cell shows.
std::string report_cell(const ItemRow& row, const Counts& counts, Decimal& value);

// The report's rows:
//  - 10 "ALT_FON": value 1 "O" padded to 20 per owner's list row, then "C" per charterer's row;
//  - 10 "ALT_ZAG": value 1 per list row its trimmed name + ", " + its currency, in 20 characters;
//  - per rank, a 20 "ALT_DET" per seat (value 1 the cells, value 5 the running seat number, 6 the
//    rank name) and one 20 "ALT_T1" (values 5-8 owner wage, owner base, charterer wage,
//    charterer base of one seat times the seats; 9 the converted total times the seats, empty
//    with wage amounts and a rate of exchange of 0);
//  - 30 "ALT_DET" with the column totals (value 6 "TOTAL") and 30 "ALT_T2", values 5-9 for the
//    whole table.
// Each rank gives as many cells of each side as the first rank has rows.
std::vector<ReportRow> staff_rows(const WageTable& table);

}  // namespace wages
