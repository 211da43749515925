// The wage tables in storage: the charter period chosen on the screen, finding or creating a
// period's wage table, reading its lines into a WageTable (removing personal bonus lines on the
// way), deleting a rank and copying the previous charter period's table (Generate).
//
// Tables are opened shared for one operation and closed at its end; every line written is locked
// with rec_lock and unlocked at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/status.h"
#include "records/language.h"
#include "util/codepage.h"
#include "util/interaction.h"
#include "wages/wage_table.h"

namespace wages {

// The settings the wages logic reads: the base currency SPR_cur and the personal bonus item type
// SPR_kodbon.
struct WageSettings {
    std::string base_currency = "USD";
    std::string bonus_type = "BONU";
};

struct CharterPeriod {
    std::string kod_f;
    xbase::Date date_f;
};

// The vessel's charter periods in start-date order (CREWFIXT, tag vessel).
std::vector<CharterPeriod> vessel_periods(const std::string& vessel);

// The steps after a charter period is chosen (the lookup's storclas): the period's date, owner,
// charterer and wage currency, and, walking the vessel's periods, its last period and whether it
// has more than one. An empty `kod_f` gives an empty view.
PeriodView choose_period(const std::string& vessel, const std::string& kod_f);

// refresh_tabs: the first TABS record of the period, or a new one with a new code of the family
// "TABS" when it has none. Empty for an empty period, or when the table could not be made.
std::string find_or_create_table(const std::string& kod_f);

// Reads the table's lines, deleting those whose item is the personal bonus type, and builds the
// table with the period, the options and the settings given.
WageTable read_wage_table(const PeriodView& period, const std::string& kod_t,
                          const ViewOptions& options, const WageSettings& settings);

// find_tabs: choose_period, find_or_create_table and read_wage_table in one.
WageTable find_tabs(const std::string& vessel, const std::string& kod_f, const ViewOptions& options,
                    const WageSettings& settings);

// refresh_exp(IsFind): the same table read again with new options; with `is_find` the selected
// rank stays selected, otherwise options.selected_rank (the rank the editor returned) or the first.
WageTable refresh_exp(const WageTable& shown, ViewOptions options, const WageSettings& settings,
                      bool is_find);

// del_exp: deletes every line of the rank in the table (each locked, deleted, unlocked, noted with
// D_REC). Returns the number of lines deleted.
int del_exp(const std::string& kod_t, const std::string& position);

// Generate: copies the wage table of the charter period before `kod_f` of the vessel into the
// empty table `kod_t`: for each rank of the source, in rank code order, and each included item of
// the shown period, in item type order, a line with the source's rate and quantity for the same
// item type, or with rate 0 and the rank's quantity when the source has no such line. Nothing is
// written when the period is the vessel's first, the source has no wage table, or `kod_t` already
// has lines. The lines are written as one write: all of them, or, with an error that names the
// cause, none. Returns the number of lines written.
[[nodiscard]] xbase::Result<int> generate_table(const std::string& vessel, const std::string& kod_f,
                                                const std::string& kod_t);

// The screen's two questions, with Yes and No and a question icon: "Delete " + the rank's name
// (trimmed, converted from `page`) + " ?" titled with the product's name immediately followed by
// "** Delete **", and "Do You Want To Generate Table ?".
util::Question delete_rank_question(std::string_view rank_name,
                                    const util::CodePage& page = util::windows1251());
util::Question generate_question();

// The Delete key in the grid: asks about the selected rank, named in the language the grid shows,
// through the current Interaction and on Yes deletes it (del_exp). Returns the number of lines
// deleted; 0 without a rank or on No.
int delete_selected_rank(const WageTable& table, const util::CodePage& page = util::windows1251(),
                         records::Language names = records::Language::kEnglish);
// The Generate button: asks, and on Yes generates the shown period's table from the previous
// period's (generate_table). Returns the number of lines written; 0 on No.
[[nodiscard]] xbase::Result<int> generate_asked(const WageTable& table);

}  // namespace wages
