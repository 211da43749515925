// The monthly wage of a crew assignment under the vessel's current wage table, as the crew screen
// shows it in its two wage columns, and the wage panel's breakdown of it.
//
// Every included wage-table line of the assignment's rank is priced to a month by its item type:
//
//   typ_typ   monthly value
//   2         amount x mult          (per month with multiplier)
//   3, 5      amount x 30            (per day; per day of the month)
//   other     amount                 (per month, per voyage, anything else)
//
// and added to the base column when the item is paid in the base currency (isusd), else to the
// national column; the owner's and the charterer's items alike. The personal bonus is priced when
// the current charter period has an included line of the personal bonus item type: type 2 gives
// bonus x mult, type 3 bonus x 30, any other the bonus as entered, into the column of that line's
// currency. Both columns are then multiplied by the assignment's factor (the bonus too) and
// rounded once to the cent. Without a wage table both are 0, personal bonus or not.
//
// This is the crew screen's figure; salary list generation and the wage table's own totals price
// differently and have their own functions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crew/crew_context.h"
#include "platform/xbase/decimal.h"
#include "records/item_kinds.h"

namespace crew {

using xbase::Decimal;

// One included item line of a wage table for one rank, with what its item type says.
struct WageLine {
    std::string kod_line;              // item line (TABTYP.kod_line)
    std::string kod_typ;               // item type (SALTYP.kod_typ)
    Decimal amount;                    // TABLIST.amount: the rate per month, day or voyage
    int typ_typ = records::kPerMonth;  // SALTYP.typ_typ
    Decimal mult;                      // SALTYP.mult
    bool isusd = false;                // paid in the base currency
    bool isown = false;                // borne by the owner (priced all the same)
    int numb = 0;                      // SALTYP.numb, the order of items in lists
    std::string name_typ;              // item type names, table bytes
    std::string namer_typ;
};

// The current charter period's line of the personal bonus item type, when it is included.
struct BonusLine {
    bool isusd = false;
    int typ_typ =
        records::kPerMonth;  // of the personal bonus item type; 1 when that type is missing
    Decimal mult;
    std::string name_typ;
    std::string namer_typ;
};

// The wage table a crew screen prices with, read once per refresh.
struct WageTable {
    std::string kod_t;  // empty: the charter period has no wage table (or there is no period)
    std::map<std::string, std::vector<WageLine>> by_rank;  // position code -> lines, kod_line order
    std::optional<BonusLine> bonus_line;

    bool found() const { return !kod_t.empty(); }
    const std::vector<WageLine>* lines_of(const std::string& position) const;
};

// The wage panel's text of how a rate is counted: "month", "month x mult", "day x 30", "voyage",
// "day of month x 30"; "bonus" for the personal bonus.
std::string rate_unit(int typ_typ, bool personal_bonus);

// The monthly value of one wage-table amount by its item type (before the factor).
Decimal monthly_value(const Decimal& amount, int typ_typ, const Decimal& mult);
// The monthly value of a personal bonus by the bonus item type (before the factor).
Decimal bonus_monthly_value(const Decimal& bonus, int typ_typ, const Decimal& mult);

struct MonthlyWage {
    Decimal rating;  // base currency, rounded to the cent
    Decimal bonus;   // national currency, rounded to the cent
};

// The monthly wage of an assignment of `position` with the personal bonus and factor given.
MonthlyWage assignment_wage(const WageTable& table, const std::string& position,
                            const Decimal& bonus, const Decimal& factor);

// Reads the latest wage table of the charter period `kod_f` (the last TABS record of the period
// in the tag kod_f) with its lines, their item lines and item types, and the period's personal
// bonus line. An empty period or one without a wage table gives a table that is not found.
// Missing item lines, excluded items and missing item types price nothing.
WageTable load_wage_table(const std::string& kod_f, const std::string& kodbon);

// One row of the wage panel: an included item of the rank, or the personal bonus.
struct WagePanelRow {
    std::string name;  // item type name in the chosen language, table bytes, trimmed
    Decimal rate;      // the wage table's amount (the bonus as entered for the bonus row)
    int typ_typ = records::kPerMonth;  // how the rate is counted
    Decimal monthly;                   // the month's value times the factor, rounded to the cent
    std::string currency;  // SPR_cur for base-currency items, else the national currency
    bool base = false;     // counted in the base column
    bool personal_bonus = false;
};

// The wage panel (`money`) of one assignment: each included item of its rank with rate, monthly
// value and currency, and the two totals, which equal the crew screen's columns.
struct WagePanel {
    std::string mKod_t;
    std::string mPosition;
    Decimal mbonus;
    Decimal mfactor;
    std::string family_name;  // text1: the seaman's family name, table bytes
    std::vector<WagePanelRow> rows;
    Decimal total_base;             // = MonthlyWage::rating
    Decimal total_national;         // = MonthlyWage::bonus
    std::string base_currency;      // SPR_cur
    std::string national_currency;  // the period's wage currency, SPR_rub when it has none
};

// The panel of an assignment priced with `table`. The rows are in the item types' table order
// (numb), the personal bonus last; without a wage table there are no rows and both totals are 0.
WagePanel wage_panel(const WageTable& table, const std::string& position, const Decimal& bonus,
                     const Decimal& factor, const std::string& family_name,
                     records::Language language, const CrewContext& context);

}  // namespace crew
