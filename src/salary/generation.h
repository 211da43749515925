// Generation of a salary list: one CREWLIST line per crew assignment of the vessel that overlaps
// the list's period, and under each line one SALARY item per priced wage-table item and the
// personal bonus. The pricing of a line is a plain function of its inputs (price_line); the
// generation reads those inputs from the tables and writes what price_line gives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "records/assignment.h"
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
using records::Assignment;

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

// A new header as the editor's ADD proposes it (calendar list of the proposed month, today's
// date, currency by type with ROE 1 for base-currency lists).
struct NewList {
    std::string vessel;
    char own_chrs = kOwnersList;
    int type_list = kCalendarList;
    int nyear = 0;
    int nmonth = 0;
    Date dat_from;
    Date dat_till;
    Date date_ls;
    int nvoy = 0;
    int ndaily = 0;
    std::string acc_cur;
    std::optional<Decimal> acc_roe;
    std::string port_to;  // PORTS codes; empty for none
    std::string port_from;
    std::string rem;  // the notes
};

struct GenerationResult {
    bool generated = false;  // false: the list already had lines, or nothing could be written
    int lines = 0;
    int items = 0;
    Decimal amount;  // the sum of the lines written
    std::string error;
};

// A salary list is made as one unit of work: its header is marked as being made (its amount
// blank), its lines and then its items are appended as one write each, and its amount, written
// last, ends the making. A list found marked is nobody's at work (see ListWork): what it holds is
// cleared and it is made anew. Clearing marks it too while its lines go.
//
// True when the header current in `lists` (CREWLS) is marked as being made.
bool list_unfinished(xbase::Table& lists);

// GENERATE for the list: refuses a list that has lines (generated stays false, nothing written)
// unless it is marked unfinished; else prices every line, draws fresh "CRLI" and "SALR" codes,
// writes the lines and the items, and then the list's amount. On an error (error set, naming the
// table and the cause) the list stays marked, and the next GENERATE or month-end batch makes it
// whole. `current_period` is the charter period the personal bonus is looked up in (the
// application's mKod_f).
GenerationResult generate_list(const ListHeader& list, const std::string& current_period,
                               const PricingSettings& settings);

class ListGenerator;

// One unit of work on the lists of a year: from its start to its end (finish, or the end of its
// scope) the year's list headers' index (CREWLS) is held, so that every other workstation's
// list work waits, "has the vessel a list?" and the list's adding are one step, and a list found
// unfinished inside it is known to be nobody's at work. Units nest.
//
// A unit over several lists (kSeveralLists: the month-end batch's vessels, a group at a time)
// holds the lines' and items' indexes (CREWLIST, SALARY) as well, so that the keys of all its
// lists are committed together, once, at its end. The tables' records are written list by list
// as in a unit of one list, each marked in its index before it is written: a stop inside the
// unit leaves its finished lists whole (their keys are indexed again by the next user of each
// index) and the list being made marked unfinished, which the next run makes anew.
class ListWork {
  public:
    enum Scope { kOneList, kSeveralLists };
    explicit ListWork(ListGenerator& generator, Scope scope = kOneList);
    ~ListWork();
    ListWork(const ListWork&) = delete;
    ListWork& operator=(const ListWork&) = delete;
    // Why the unit could not start; ok when it holds.
    const xbase::Status& status() const { return status_; }
    [[nodiscard]] xbase::Status finish();

  private:
    ListGenerator& generator_;
    Scope scope_;
    xbase::Status status_;
    bool finished_ = false;
};

// The tables of a year's lists (headers, lines, items) and the registers generation reads, open
// for one list or kept open over the lists of one year's batch. CREWLIST of the year is upgraded
// first.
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
    // CREWLS of the year in the order kod_crls.
    storage::TableHandle& lists();
    // Appends the header whole with a fresh "CRLS" code, marked as being made (the batch's list,
    // generated next) or with the amount 0 (a list without lines); its code.
    [[nodiscard]] xbase::Result<std::string> add_unfinished(const NewList& list);
    [[nodiscard]] xbase::Result<std::string> add(const NewList& list);
    // CLEAR LIST: every line with its items; the list's amount 0 afterwards. The lines deleted.
    [[nodiscard]] xbase::Result<int> clear(const std::string& kod_crls);
    // The list's lines with their items, the header left as it is (deleting a list).
    [[nodiscard]] xbase::Result<int> delete_list_lines(const std::string& kod_crls);
    // Writes the sum of the list's lines as its amount (after a line was saved or deleted); a
    // list marked unfinished keeps its mark.
    [[nodiscard]] xbase::Status refresh_amount(const std::string& kod_crls);

  private:
    friend class ListWork;
    xbase::Status begin_work(ListWork::Scope scope);
    xbase::Status end_work(ListWork::Scope scope);
    xbase::Result<std::string> append_header(const NewList& list, bool unfinished);

    struct Tables;
    std::string year_;
    std::string error_;
    std::unique_ptr<Tables> tables_;
    int work_depth_ = 0;
};

// The one layout upgrade of CREWLIST of `year` (the fields PERIOD and WORK added, with the
// wait window "UPGRADE TABLE CREWLIST /" + year), made before lines are read or generated.
// True when the table has the fields afterwards.
bool upgrade_lines_table(const std::string& year);

// True when the list has at least one line (CREWLIST of its year, tag kod_crls).
bool list_has_lines(const std::string& kod_crls, const std::string& year);

// The sum of the list's line amounts.
Decimal lines_total(const std::string& kod_crls, const std::string& year);

// ListGenerator::refresh_amount for the list `kod_crls` of `year`.
[[nodiscard]] xbase::Status refresh_list_amount(const std::string& kod_crls,
                                                const std::string& year);

// CLEAR LIST (ListGenerator::clear) for the list `kod_crls` of `year`.
[[nodiscard]] xbase::Result<int> clear_list(const std::string& kod_crls, const std::string& year);

// The vessel's latest charter period: its kod_f, or empty when it has none.
std::string latest_charter_period(const std::string& vessel);

}  // namespace salary
