/*
 * Turns the ranks of a built wage table into records of a scratch xbase table. Two functions give
 * its layout and its tag; the third marks the old records deleted, packs them away and appends one
 * record per rank, in the order of the ranks vector. Fields are put by name, so a name changed in
 * the layout must change in the fill too. The first table call that fails ends the fill with its
 * status, which can leave the table partly filled.
 */
#include "wages/working_table.h"

namespace wages {

std::vector<xbase::FieldSpec> working_table_layout() {
    return {{"position", 'C', 4, 0},   {"QUAN", 'N', 3, 0},    {"posit_nam", 'C', 30, 0},
            {"posit_numb", 'C', 3, 0}, {"ttUSD", 'N', 12, 2},  {"ttRUB", 'N', 12, 2},
            {"ttUSD2", 'N', 12, 2},    {"ttRUB2", 'N', 12, 2}, {"rem", 'M', 0, 0},
            {"rem2", 'M', 0, 0}};
}

std::vector<xbase::TagSpec> working_table_tags() {
    return {{"posit_numb", "posit_numb", "", false, false}};
}

xbase::Status fill_working_table(xbase::Table& c_tabl, const WageTable& table) {
    // A new working table (the screen's first display) has nothing to pack away.
    if (c_tabl.record_count() > 0) {
        // With deleted records shown, the walk also meets those already marked, and the deleted()
        // test passes over them.
        c_tabl.set_show_deleted(true);
        XB_RETURN_IF_ERROR(c_tabl.go_top());
        while (!c_tabl.eof()) {
            if (!c_tabl.deleted()) XB_RETURN_IF_ERROR(c_tabl.mark_deleted());
            XB_RETURN_IF_ERROR(c_tabl.skip(1));
        }
        c_tabl.set_show_deleted(false);
        XB_RETURN_IF_ERROR(c_tabl.pack());
    }
    auto money_value = [](const Decimal& d) { return xbase::Value::Number(d); };
    for (const Rank& rank : table.ranks) {
        XB_RETURN_IF_ERROR(c_tabl.append_blank());
        XB_RETURN_IF_ERROR(c_tabl.put("position", xbase::Value::Text(rank.position)));
        XB_RETURN_IF_ERROR(c_tabl.put("QUAN", xbase::Value::Number(Decimal(rank.quan))));
        XB_RETURN_IF_ERROR(c_tabl.put("posit_nam", xbase::Value::Text(rank.name)));
        XB_RETURN_IF_ERROR(c_tabl.put("posit_numb", xbase::Value::Text(rank.numb)));
        XB_RETURN_IF_ERROR(c_tabl.put("ttUSD", money_value(rank.seat.owner_base)));
        XB_RETURN_IF_ERROR(c_tabl.put("ttRUB", money_value(rank.seat.owner_wage)));
        XB_RETURN_IF_ERROR(c_tabl.put("ttUSD2", money_value(rank.seat.charterer_base)));
        XB_RETURN_IF_ERROR(c_tabl.put("ttRUB2", money_value(rank.seat.charterer_wage)));
        // A rank without rows on one side keeps the empty memo of its blank record. Two rows make
        // a text of 2 x 58 = 116 characters.
        if (!rank.owner_rows.empty()) {
            XB_RETURN_IF_ERROR(c_tabl.put("rem", xbase::Value::Text(rows_text(rank.owner_rows))));
        }
        if (!rank.charterer_rows.empty()) {
            XB_RETURN_IF_ERROR(
                c_tabl.put("rem2", xbase::Value::Text(rows_text(rank.charterer_rows))));
        }
    }
    return c_tabl.flush();
}

}  // namespace wages
