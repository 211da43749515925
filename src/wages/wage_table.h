// The wage table of a charter period as the Wages Of Crew screen shows it: its ranks in order,
// each with the owner's and the charterer's item rows of one seat and their sums, the item lists
// and totals of the view chosen (one rank, or "ALL" merged over the table), and the enabled rules
// of the screen's pages and buttons. Built from the table's lines by plain functions; the screen
// only shows it (wages/wage_store.h reads and writes the tables).
//
// Texts are bytes in the tables' code page; codes are raw record codes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/date.h"
#include "wages/rates.h"

namespace wages {

inline constexpr size_t kItemNameWidth = 20;
inline constexpr size_t kItemRowWidth = 58;

// One item row of a rank (or of the "ALL" list). Its text is 58 characters: 1-20 the item name,
// 21-32 the amount shown when the item is in the base currency, 33-44 when in the wage currency
// (12 characters with 2 decimals, else blanks), 45-55 the rate kind's screen text, 56-58 the
// table number right-aligned.
struct ItemRow {
    std::string kod_line;  // the agreement item (hidden column)
    std::string name;      // name_typ, 20 bytes
    bool in_base = true;   // isusd: amount in the base-currency column, else the wage column
    Decimal amount;        // amount shown, in cents as its text holds it
    int typ_typ = 0;
    int numb = 0;        // table number: the order of rows
    std::string name_r;  // namer_typ, trimmed: the name shown in Russian

    std::string base_text() const;  // 12 characters, blank when in the wage currency
    std::string wage_text() const;  // 12 characters, blank when in the base currency
    std::string rate_text() const { return screen_text(typ_typ); }
    std::string text() const;  // the 58 characters
    friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

// Rows concatenated, as the memo fields rem and rem2 of the working table hold them.
std::string rows_text(const std::vector<ItemRow>& rows);
// Sorts rows by table number, keeping the order of equal numbers.
void sort_rows(std::vector<ItemRow>& rows);

// One rank of the table, a record of the working table c_tabl.
struct Rank {
    std::string position;             // rank code
    int quan = 0;                     // seats: the quantity of the rank's first line
    std::string name;                 // POSITION.name, trimmed (empty without a POSITION record)
    std::string numb;                 // POSITION.numb, the order of the grid
    Sums seat;                        // one seat's monthly equivalents, rounded to cents as stored
    std::vector<ItemRow> owner_rows;  // rem, sorted by table number
    std::vector<ItemRow> charterer_rows;  // rem2
    std::string name_r;                   // POSITION.namer, trimmed
};

enum class View { kRank, kAll };

// The screen's choices that shape the table: the view, "Item Daily (ds)", "Voy Qtty", the rate
// of exchange (wage-currency units per base unit) and the rank to keep selected.
struct ViewOptions {
    View view = View::kRank;
    Counts counts;
    Decimal roe;
    std::string selected_rank;  // empty: the first rank
};

// The charter period shown, with what choosing it sets on the screen and the application object.
struct PeriodView {
    std::string kod_f;  // empty: no charter period chosen
    std::string vessel;
    xbase::Date date_f;          // "On"
    std::string owner_name;      // "Own": the FIRM name of sowner
    std::string charterer;       // bowner; empty when the vessel has no charterer
    std::string charterer_name;  // "Chr", shown only with a charterer
    std::string wage_currency;   // wagecur: oVelmo.mWageCur
    std::string last_kod_f;      // the vessel's last charter period: oVelmo.mKod_f
    bool was_last_fixt = false;  // the vessel has more than one charter period: WasLastFixt

    bool has_charterer() const;
};

// What the screen shows.
struct WageTable {
    PeriodView period;
    std::string kod_t;  // the period's wage table; empty without a period
    std::string base_currency;
    ViewOptions options;
    int line_count = 0;  // lines of the table as read, personal bonus lines included

    std::vector<Rank> ranks;  // grid order: rank order number
    int selected = -1;        // index into ranks; -1 with no rank

    std::vector<ItemRow> owner_items;      // the "OWNER" list shown
    std::vector<ItemRow> charterer_items;  // the "CHARTERER" list shown
    Sums shown;                            // the four totals fields
    Converted converted;                   // calc_sum of them
    Sums table_totals;                     // each rank's seat sums times its seats

    bool add_enabled() const { return !kod_t.empty(); }
    bool edit_enabled() const { return selected >= 0; }
    bool generate_enabled() const {
        return !kod_t.empty() && line_count == 0 && period.was_last_fixt;
    }
    const Rank* selected_rank() const;
    // The first view button: the first 12 characters of the selected rank's name, trimmed.
    std::string view_caption() const;
    // "     ROE " + wage currency + " to " + base currency.
    std::string roe_label() const;
};

// "Wages Of Crew << " + vessel (trimmed) + " >>".
std::string screen_caption(std::string_view vessel);

// The records a wage table is built from.
struct TableLine {
    std::string position;
    std::string kod_line;
    Decimal amount;
    int quan = 0;
    bool personal_bonus = false;  // its item is the personal bonus type: never priced
};
struct AgreementItem {
    std::string kod_line;
    std::string kod_typ;
    bool isusd = false;
    bool isown = false;
    bool isinc = false;
};
struct ItemType {
    std::string kod_typ;
    std::string name;
    int typ_typ = 0;
    int numb = 0;
    Decimal mult;
    std::string name_r;
};
struct PositionInfo {
    std::string name;
    std::string numb;
    std::string name_r;
};
struct WageData {
    std::vector<TableLine> lines;                   // in order of rank code, then item code
    std::map<std::string, AgreementItem> items;     // by kod_line
    std::map<std::string, ItemType> types;          // by kod_typ
    std::map<std::string, PositionInfo> positions;  // by rank code
};

// The item row of a line priced by its item and type.
ItemRow item_row(const TableLine& line, const AgreementItem& item, const ItemType* type);

// refresh_exp without the tables: the ranks with their rows and seat sums, the table totals, the
// selection, and the lists and totals of the view (through show_selected).
void build_ranks(WageTable& table, const WageData& data);
// ini_h, and in the "ALL" view the merged lists: fills the lists, the totals fields and calc_sum
// for the view and the selected rank.
void show_selected(WageTable& table);
// Selects rank `index` (the grid's row) and shows it.
void select_rank(WageTable& table, int index);

// The "ALL" lists: every rank's rows merged by item, each row's amount times the rank's seats.
void merge_all(const std::vector<Rank>& ranks, std::vector<ItemRow>& owner,
               std::vector<ItemRow>& charterer);

}  // namespace wages
