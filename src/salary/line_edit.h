// One salary list line being corrected by hand: its days and its salary items, each change
// repricing what it concerns by the rules generation prices with, and the writing back of the
// items. The line editor shows a LineEdit and calls these; nothing here knows a widget.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "salary/generation.h"
#include "salary/header.h"
#include "util/text.h"

namespace salary {

// One row of the line's item list.
struct LineItem {
    std::string kod_sal;    // empty for an item not yet stored
    std::string kod_typ;    // empty: no type chosen
    std::string name_typ;   // the type's name as stored (padded bytes)
    Decimal rate;           // mamount
    std::string unit;       // "/ month    " ...
    std::string mult_text;  // "* 0.30000", "*  20 ds", "* 2 voy" ...
    Decimal amount;
    int typ_typ = 0;  // 0: no type, or a type no longer in SALTYP
    Decimal numb;     // the type's table number
    Decimal mult;     // the type's multiplier
    int nds = 0;
    int nvoy = 0;

    bool has_type() const { return !util::blank(name_typ); }
};

// The unit text of a type number (11 characters); empty for an unknown one.
std::string unit_text(int typ_typ);

// How a count in a multiplier text came to be: read from the tables or typed by the user (written
// without leading blanks), or filled in by the editor (in its fixed width).
enum class CountOrigin { kStoredOrTyped, kFilled };

// The multiplier text of an item: "" for type 1, "* " + multiplier for type 2, "* " + count +
// " ds" / " voy" for types 3, 5 and 4. `typed_per_day_served` ends a type 5 text in " ds/month".
std::string multiplier_text(const LineItem& item, CountOrigin origin,
                            bool typed_per_day_served = false);

inline constexpr const char* kLineEditMode = "EDIT";
inline constexpr const char* kLineAddMode = "ADD";

struct LineEdit {
    // The line's record (CREWLIST of the list's year); codes are bytes.
    std::string mode = kLineAddMode;
    std::string year;
    std::string kod_crls;
    char own_chrs = kOwnersList;  // the list's type: its currency
    std::string kod_crew;         // empty until a new line is written
    std::string kod_man;
    std::string position;
    std::string numb;  // the rank's table number
    std::string period;
    std::string rem;

    ListTerms list;  // the list's kind, dates, counts and month days
    Decimal ds;      // period days
    Decimal ds_dis;  // days not served
    int work = 0;
    std::vector<LineItem> items;
    Decimal amount;  // the line total

    // A line added by hand: the list's period days as generation gives them (30 for a calendar
    // list, the period's length for a period list), nothing disabled, one empty item.
    static LineEdit new_line(const ListTerms& list);

    // calc_amo(i): reprices item i. `disabled_changed`: the days not served were just changed, so
    // a type 5 item takes the new work days as its count.
    void calc_amo(size_t i, bool disabled_changed = false);
    // calc_sum: the line total is the sum of the items' amounts.
    void calc_sum();

    // The reactions of the editor's boxes.
    void set_rate(size_t i, const Decimal& rate);
    void set_amount(size_t i, const Decimal& amount);  // stands until the item is repriced
    void leave_count(size_t i, int count);
    void set_type(size_t i, const std::optional<ItemType>& type, const std::string& name_typ);
    void set_days_not_served(const Decimal& ds_dis);
    void add_item();
    void remove_item(size_t i);
    // The rank lookup: the rank and its table number.
    void set_rank(const std::string& position);
};

// work = month days - days not served (whole days).
int work_days(const ListTerms& list, const Decimal& ds_dis);

// ADD: a line of the list with the list's period days, nothing disabled and one empty item.
LineEdit propose_line(const ListHeader& list, const PricingSettings& settings);
// EDIT: the line `kod_crew` of the list with its notes and items; refused when it is gone.
xbase::Result<LineEdit> read_line(const ListHeader& list, const std::string& kod_crew,
                                  const PricingSettings& settings);

// What the detail boxes under the item list show for item `i` (none: all empty, the count box
// disabled): the count box shows nothing and is disabled for type 1, shows the multiplier and is
// disabled for type 2, and shows the day or voyage count, enabled, for the others.
struct ItemDetail {
    std::string type_name;  // trimmed bytes
    std::string rate;       // 2 decimals
    std::string unit;
    std::string amount;  // 2 decimals
    std::string count;
    bool count_enabled = false;
};
ItemDetail detail_of(const LineEdit& line, std::optional<size_t> i);

// What the line editor's other controls show.
struct LineView {
    std::string caption;      // " << " + mode + " >>"
    std::string month_label;  // "month" beside the period days of a calendar list
    std::string ds;           // the period days, whole
    std::string ds_dis;
    std::string work;
    std::string amount;  // the line total, 2 decimals
    std::string ndaily;
    std::string nvoy;
    std::string currency;  // both currency labels
};
LineView view_of(const LineEdit& line, const Currencies& currencies);

// A count typed into the count box (mask "999"): its value, or nullopt for text that is no
// count of up to three digits. An empty box is 0 (the item takes its default count).
std::optional<int> typed_count(const std::string& text);

// Why a line may not be saved, a reason per box (empty: the box is right): a line names its
// seaman (its rank may follow later, as a line of a seaman whose rank is not yet known).
struct LineCheck {
    std::string seaman;
    bool ok() const { return seaman.empty(); }
};
LineCheck check_line(const std::string& kod_man);

// refresh_exp: the items of the line `kod_crew` in the order of table number, with their types'
// numbers, table numbers and multipliers from SALTYP; one empty item when it has none.
std::vector<LineItem> load_items(const std::string& kod_crew, const std::string& year);

// The item type `kod_typ` of SALTYP with its name; nullopt when it does not exist.
std::optional<std::pair<ItemType, std::string>> find_item_type(const std::string& kod_typ);

// OK: writes the line (a new one appended whole with a fresh "CRLI" code kept in `line.kod_crew`,
// so that saving again after a failure writes that line, never a second one) and then its items
// (save_items). Refused when check_line refuses. The line's code.
[[nodiscard]] xbase::Result<std::string> save_line(LineEdit& line);

// addreplace: writes the items that have a type over the line's item records in their order
// (reusing them, appending new ones with fresh "SALR" codes), and deletes the records left over.
// An error names the record that could not be written; saving again finishes the work.
[[nodiscard]] xbase::Status save_items(const std::string& kod_crew, const std::string& year,
                                       std::vector<LineItem>& items);

}  // namespace salary
