// do_rep of the Wages Of Crew screen without its window: the agreement report "STAFF" of the
// table as shown, in the form the report writer takes. The screen's print button and
// `tidvarn-admin report STAFF` both print this.
#pragma once

#include "platform/report/print_lines.h"
#include "util/codepage.h"
#include "wages/wage_table.h"

namespace wages {

// The rows of staff_rows as print lines, each value placed as new_plist places its arguments
// (value 1 in `text`, 2 `name`, 3 `kod`, 4 `amo`, 5 to 9 in `text1` to `text5`), table bytes read
// in `page`. Header values: vessel, period (the start date), owner, charterer, cur (base
// currency), wagecur, days, voyages, roe, view ("ALL" or the rank shown), items (value 1 of
// "ALT_ZAG": the item headings, 20 characters each), sides (for each of them "Owner" or
// "Charterer", from "ALT_FON", 20 characters each), heads (for each the side, a line break and
// the heading: 41 characters each) and charterer_text ("Charterer " + name, or empty). Values
// other than value 1 lose their padding.
report::PrintJob staff_print(const WageTable& table, const util::CodePage& page);

}  // namespace wages
