// The rank editor of a wage table (ed_tabl): what it proposes on opening in "EDIT" or "ADD", when
// it may save, and the save that writes the rank's line of every included agreement item.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/status.h"
#include "wages/rates.h"
#include "wages/wage_store.h"

namespace wages {

enum class EditMode { kEdit, kAdd };

inline constexpr int kMaxQuantity = 999;  // quan N(3,0)

// One row of the item list: an included agreement item of the period, the personal bonus left
// out, sorted by table number.
struct EditorRow {
    int numb = 0;          // hidden sort key
    std::string kod_line;  // hidden
    std::string name;      // name_typ, trimmed
    Decimal rate;
    std::string currency;   // SPR_cur when isusd, else the wage currency
    std::string side;       // "Own" or "Chrs"
    std::string rate_text;  // the kind's editor text
    std::string name_r;     // namer_typ, trimmed
    std::string rate_field() const { return money(rate); }  // 12 characters, 2 decimals
};

struct RankEdit {
    EditMode mode = EditMode::kAdd;
    std::string kod_t;     // mR_kod, the wage table
    std::string kod_f;     // the Wages screen's charter period
    std::string position;  // the rank; empty until one is chosen in "ADD"
    int quan = 1;
    bool rank_locked = false;  // "EDIT": the rank cannot be changed
    std::vector<EditorRow> rows;

    std::string caption() const;  // " << EDIT >>" or " << ADD >>"
    // OK is enabled while a rank is chosen, with a quantity of 0 to 999 and rates of 0 to
    // 999999999.99 (what the input masks allow).
    bool can_save() const;
    // Sets the rate of the row with the item code (the rate field's valid).
    void set_rate(const std::string& kod_line, const Decimal& rate);
};

inline constexpr const char* kChooseRank = "Choose the rank";

// What the editor's controls show for the row `row` of the item list selected (-1: none).
struct RankEditView {
    std::string caption;
    bool rank_enabled = true;
    std::string rank_mark;  // why OK is off for the rank: "Choose the rank"; empty when chosen
    std::string item_name;  // the selected row's read-only boxes, empty without a row
    std::string currency;
    std::string side;
    std::string rate_text;
    std::string rate;  // the selected row's rate, trimmed ("2.25")
    bool rate_enabled = false;
    bool save_enabled = false;
};

// `rate_box_ok`: the rate box holds a value its mask allows (an empty box is 0).
RankEditView view_of(const RankEdit& edit, int row, bool rate_box_ok);

// Leaving the rate box: the row's rate becomes the value typed, in cents. True when it changed.
bool take_rate(RankEdit& edit, int row, const Decimal& rate);

// Opening the editor: in "EDIT" the rank's first line gives the rank and the quantity, the rank is
// locked and each row's rate is that of the rank's line for its item (0 without one); in "ADD"
// quantity 1, no rank and every rate 0.
RankEdit open_rank_editor(EditMode mode, const std::string& kod_t, const std::string& position,
                          const std::string& kod_f, const std::string& wage_currency,
                          const WageSettings& settings);

// Whether the wage table `kod_t` has lines of the rank `position` already: an "ADD" of such a
// rank would write its rates over them, so the editor asks first.
bool rank_in_table(const std::string& kod_t, const std::string& position);
// The question the editor asks then.
std::string rank_exists_question(const std::string& rank_name);

// OK: for every included item of the period but the personal bonus, in item type order, the
// rank's line gets the row's rate (0 when the list lacks the item) and the quantity: appended when
// missing, rewritten under its lock when its rate or quantity differs, else left alone. Returns
// the rank saved, or the reason nothing (or not everything) could be written.
xbase::Result<std::string> save_rank(const RankEdit& edit, const WageSettings& settings);

}  // namespace wages
