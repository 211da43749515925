// The Wages Of Crew screen's working table c_tabl: one record per rank of the table shown, ordered
// by the rank order number, with the owner's and the charterer's item rows of one seat and their
// sums. The screen creates it as a scratch table ("T" + NAME_TMP, storage/scratch.h) with this
// layout and tag, and erases it when it closes.
#pragma once

#include <vector>

#include "platform/xbase/dbf_header.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_index.h"
#include "wages/wage_table.h"

namespace wages {

inline constexpr char kWorkingTableLetter = 'T';

// position C(4), QUAN N(3,0), posit_nam C(30), posit_numb C(3), ttUSD, ttRUB, ttUSD2, ttRUB2
// N(12,2), rem M, rem2 M.
std::vector<xbase::FieldSpec> working_table_layout();
// posit_numb = posit_numb.
std::vector<xbase::TagSpec> working_table_tags();

// Empties the working table (open exclusively) and writes one record per rank of `table`.
xbase::Status fill_working_table(xbase::Table& c_tabl, const WageTable& table);

}  // namespace wages
