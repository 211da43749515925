// Generation of a salary list: one CREWLIST line per crew assignment of the vessel that overlaps
// the list's period, and under each line one SALARY item per priced wage-table item and the
// personal bonus. The pricing of a line is a plain function of its inputs (price_line); the
// generation reads those inputs from the tables and writes what price_line gives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "salary/pricing.h"

namespace storage {
class TableHandle;
}

namespace salary {

// The settings pricing follows: the calculation method SPR_typsl (the program runs with 2) and
// the item type of the personal bonus SPR_kodbon.
struct PricingSettings {
    int method = 2;
    std::string bonus_type = "BONU";
};

// A salary list's header as generation reads it (a CREWLS record). Codes and names are bytes.
struct ListHeader {
    std::string kod_crls;
    std::string year;  // the year folder the list lives in
    std::string vessel;
    char own_chrs = kOwnersList;
    int type_list = kCalendarList;
    Date dat_from;
    Date dat_till;
    int nvoy = 0;
    int ndaily = 0;
};

ListTerms terms_of(const ListHeader& list, const PricingSettings& settings);

// One crew assignment (a SHIPCREW record).
struct Assignment {
    std::string kod_man;
    std::string position;
    Date dat_from;
    Date dat_till;  // empty: no end
    Decimal bonus;
    Decimal factor;
};

// Whether the assignment overlaps the list: it starts on or before the list's last day, and has
// no end or ends after the list's first day.
bool assignment_taken(const Assignment& a, const ListHeader& list);

// A salary item type (SALTYP) and an agreement item line (TABTYP) as pricing needs them.
struct ItemType {
    std::string kod_typ;
    int typ_typ = 0;
    Decimal numb;
    Decimal mult;
};
struct ItemLine {
    bool isinc = false;
    bool isown = false;
    bool isusd = false;
};

// Whether an agreement item line may give an item on a list of type `own_chrs`: included, and
// its owner's and base-currency marks equal to the list's.
bool line_matches(const ItemLine& line, char own_chrs);

// A wage-table line of the assignment's rank with what it refers to: its agreement item line and
// its item type, each missing when not found.
struct WageItem {
    Decimal amount;  // the wage table's rate
    std::optional<ItemLine> line;
    std::optional<ItemType> type;
};

// The personal bonus item of the current charter period: its agreement item line and type.
struct BonusItem {
    std::optional<ItemLine> line;
    std::optional<ItemType> type;
};

struct GeneratedItem {
    std::string kod_typ;
    Decimal numb;
    Decimal mamount;
    PricedItem priced;
};

struct GeneratedLine {
    LineDays days;
    std::vector<GeneratedItem> items;
    Decimal amount;  // the sum of the items' stored amounts
};

// The line of one assignment on the list: its days and text, one item per wage item that gives
// one (rate multiplied by a factor other than 1, stored rounded), and the personal bonus (not
// multiplied) when the assignment has one.
GeneratedLine price_line(const Assignment& a, const std::vector<WageItem>& wage_items,
                         const BonusItem& bonus, const ListHeader& list,
                         const PricingSettings& settings);

struct GenerationResult {
    bool generated = false;  // false: the list already had lines, or nothing could be written
    int lines = 0;
    int items = 0;
    Decimal amount;  // the sum of the lines written
    std::string error;
};

// GENERATE for the list: refuses a list that has lines (generated stays false, nothing written);
// else prices every line, draws fresh "CRLI" and "SALR" codes, and appends the items and then
// the lines into the list's year folder as one write each: all of them, or, when a write fails
// (error set), none of the lines. `current_period` is the charter period the personal bonus is looked
// up in (the application's mKod_f). The list's own amount is not written here: the screen sums
// the lines when it shows them, and the batch stores it (store_list_amount).
GenerationResult generate_list(const ListHeader& list, const std::string& current_period,
                               const PricingSettings& settings);

// The tables generation reads and writes, open for one list (generate_list) or kept open over
// the lists of one year's batch. CREWLIST of the year is upgraded first.
class ListGenerator {
  public:
    explicit ListGenerator(const std::string& year);
    ~ListGenerator();
    ListGenerator(const ListGenerator&) = delete;
    ListGenerator& operator=(const ListGenerator&) = delete;

    // What the tables could not be opened or upgraded for; empty when they are open.
    const std::string& error() const { return error_; }
    // generate_list for a list of this year.
    GenerationResult generate(const ListHeader& list, const std::string& current_period,
                              const PricingSettings& settings);
    // latest_charter_period, from the register kept open.
    std::string latest_charter_period(const std::string& vessel);

  private:
    struct Tables;
    std::string year_;
    std::string error_;
    std::unique_ptr<Tables> tables_;
};

// The one layout upgrade of CREWLIST of `year` (the fields PERIOD and WORK added, with the
// wait window "UPGRADE TABLE CREWLIST /" + year), made before lines are read or generated.
// True when the table has the fields afterwards.
bool upgrade_lines_table(const std::string& year);

// True when the list has at least one line (CREWLIST of its year, tag kod_crls).
bool list_has_lines(const std::string& kod_crls, const std::string& year);

// The sum of the list's line amounts.
Decimal lines_total(const std::string& kod_crls, const std::string& year);

// Writes `amount` into the list's CREWLS.amount under its record lock. False when the list is
// not found or cannot be locked.
bool store_list_amount(const std::string& kod_crls, const std::string& year, const Decimal& amount);
// The same on CREWLS open in `lists`, in the order kod_crls.
bool store_list_amount(storage::TableHandle& lists, const std::string& kod_crls,
                       const Decimal& amount);

// CLEAR LIST: deletes every line of the list with all its salary items, each under its lock.
// Returns the number of lines deleted.
int clear_list(const std::string& kod_crls, const std::string& year);

// The vessel's latest charter period: its kod_f, or empty when it has none.
std::string latest_charter_period(const std::string& vessel);

}  // namespace salary
