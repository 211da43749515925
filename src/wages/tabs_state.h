// The Wages Of Crew screen's state and the rules of its controls, without widgets: the vessel and
// the charter period shown, the view with its day and voyage counts and rate of exchange, and the
// wage table built from them. The screen keeps one TabsState, shows what controls_of gives, and
// calls these functions on every change; nothing is read back from its boxes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "records/language.h"

#include "wages/rank_editor.h"
#include "wages/wage_store.h"
#include "wages/wage_table.h"

namespace wages {

inline constexpr int kMaxCount = 99;  // "Item Daily (ds)" and "Voy Qtty": 2 digits
inline constexpr int kRoeWhole = 5;   // the rate of exchange's mask "99999.99999"
inline constexpr int kRoeDecimals = 5;
inline constexpr const char* kNoRankCaption = "Cap";  // the first view button without a rank
inline constexpr size_t kViewCaptionWidth = 12;       // ... with one: its name's first characters

struct TabsState {
    std::string vessel;  // oVelmo.mVessel, as stored
    std::string kod_f;   // mkod_f, the charter period shown; empty for none
    ViewOptions options;
    WageSettings settings;
    records::Language names = records::Language::kEnglish;  // the names shown
    WageTable table;                                        // what the tables hold for the above
};

// The names of the totals boxes, in the order of TabsControls::totals.
enum Total { kOwnBase, kOwnWage, kChrBase, kChrWage, kTotBase, kTotWage, kOwnConv, kChrConv, kSum };

// A row of the item lists as shown: table number (3 characters, hidden), item code (hidden), name,
// the base-currency and wage-currency amounts (blank in the other currency) and the rate text.
struct ItemLine {
    std::string numb;
    std::string kod_line;
    std::string name;
    std::string base;
    std::string wage;
    std::string rate;
};
// A row of the rank grid: "Rank" and "Qtty".
struct RankLine {
    std::string name;
    std::string quan;
};

// What the controls show and enable.
struct TabsControls {
    std::string caption;          // "Wages Of Crew << " + vessel (trimmed) + " >>"
    bool period_enabled = false;  // the lookup's button: a current vessel is set
    std::string date_on;          // the period's start date, dd.mm.yyyy; empty without a period
    std::string owner;            // the ship owner's name, trimmed
    bool charterer_shown = false;
    std::string charterer;         // the charterer's name, trimmed; empty when not shown
    std::string wage_currency;     // the label over the wage-currency totals and list column
    std::string roe_label;         // "     ROE " + wage currency + " to " + SPR_cur
    std::string roe;               // the rate of exchange as the mask holds it, 5 decimals
    std::string base_total_label;  // "       TOTAL, " + SPR_cur
    std::string view_caption;      // the first view button: the rank's name shown, or "Cap"
    bool edit_enabled = false;
    bool add_enabled = false;
    bool generate_enabled = false;
    int selected = -1;                  // the grid's row of the selected rank
    std::array<std::string, 9> totals;  // by Total, money values trimmed ("1275.00")
    std::vector<RankLine> ranks;
    std::vector<ItemLine> owner_items;                      // "OWNER"
    std::vector<ItemLine> charterer_items;                  // "CHARTERER"
    records::Language names = records::Language::kEnglish;  // the language button checked
};

TabsControls controls_of(const TabsState& s);

// The screen as it opens on the vessel and charter period of the application object: the rank
// view, 30 days, 1 voyage, a rate of 0, and the period's table read (find_tabs).
TabsState open_tabs(const std::string& vessel, const std::string& kod_f,
                    const WageSettings& settings);
// Another charter period (or vessel) shown: the table of the period is found or made and read,
// the view options kept.
TabsState show_period(TabsState s, const std::string& vessel, const std::string& kod_f);

// The view options; each returns the state with the table refreshed, the selected rank kept
// (refresh_exp(.T.)). A count is kept within 0..99, a rate within its mask; an empty rate box is 0.
TabsState set_days(TabsState s, int days);
TabsState set_voyages(TabsState s, int voyages);
TabsState set_roe(TabsState s, std::optional<Decimal> roe);
TabsState choose_view(TabsState s, View view);

// The language of the names shown (ranks and items); the table is not read again.
TabsState choose_names(TabsState s, records::Language names);

// A rank chosen in the grid (ini_h).
TabsState select_rank_row(TabsState s, int row);
// The table read again after a write: the rank `select` (the one the editor saved) selected, or
// the first when empty (refresh_exp(.F.)).
TabsState reread(TabsState s, const std::string& select = {});

// What the application object learns from the period shown: its last charter period, wage
// currency and whether it has more than one. Without a period shown the current period stays
// and the wage currency is emptied.
struct TellPeriod {
    std::string kod_f;
    std::string wage_currency;
    bool was_last_fixt = false;
};
TellPeriod period_to_tell(const TabsState& s, const std::string& current_kod_f);

// The rank editor's opening for the page chosen: refused (nullopt) when the page is disabled;
// "EDIT" edits the selected rank, "ADD" a new one.
struct EditorCall {
    EditMode mode = EditMode::kAdd;
    std::string kod_t;
    std::string position;  // empty for "ADD"
    std::string kod_f;
};
std::optional<EditorCall> editor_call(const TabsState& s, EditMode mode);

}  // namespace wages
