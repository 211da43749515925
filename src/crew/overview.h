// The crew overview (`bigscrew`, form BIG_FIXT) without its window: the heading data of the
// vessel, the two views with their columns and header buttons, narrowing the crew list to a date
// and giving the crew screen its own list back, the row numbers of the printed lists (encr_nnnn),
// the rows of the layouts "WAGELIST" and "CREWLIST", and what the Word wage and crew lists are
// filled with.
//
// The rows are the crew list's C_screw in its current order; the overview changes only their
// numbers nnnn. Texts of rows and heading are table bytes; the Word list data is UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crew/crew_list.h"

namespace crew {

// The view buttons: "Wage LIST" (1, initial) and "Crew LIST" (2).
enum class OverviewView { kWage = 1, kCrew = 2 };

// Heading data read when the overview opens.
struct OverviewHeading {
    std::string vessel;  // mVessel, trimmed
    std::string vessel_r;
    std::string mflag_e, mflag_r;  // flag country
    std::string hport_e, hport_r;  // home port
    std::string sown_e, sown_r;    // ship owner of the current charter period
    std::string bown_e, bown_r;    // charterer of the current charter period

    bool has_charterer() const { return !bown_e.empty() || !bown_r.empty(); }
};
// Reads the heading of the context's vessel and charter period; without a charter period the
// owner's and the charterer's names are empty. Every name trimmed.
OverviewHeading read_heading(const CrewContext& context);

using HeaderButtons = std::array<HeaderButton, 6>;
// The header buttons of a view. Before the view is first switched the second and third read
// "PERIOD" and "RANK".
HeaderButtons header_buttons(OverviewView view, bool switched, const CrewContext& context);

// The overview's state: the view, whether it was switched, the chosen column header (1 to 6,
// the one the rows are ordered by) and the date that narrows the rows.
struct OverviewState {
    OverviewView view = OverviewView::kWage;
    bool switched = false;
    int chosen = 1;
    xbase::Date date;
    bool need_refresh = false;  // the crew screen's own list is to be given back on closing
};

// What the overview's controls show.
struct OverviewControls {
    HeaderButtons headers;
    int sorted_column = 1;  // the header (1 to 6) showing the sort indicator
};
OverviewControls controls_of(const OverviewState& s, const CrewContext& context);

// Switching the view: a chosen "Rank" moves with its column, and a base-currency sort (no such
// column in the crew view) falls back to the name order.
OverviewState switch_view(OverviewState s, OverviewView view);
// A click on column header `button`: the state with it chosen, or none for a header that does
// not sort (or is hidden).
std::optional<OverviewState> choose_header(const OverviewState& s, int button,
                                           const CrewContext& context);

// One grid row: six cells, table bytes; amounts with 2 decimals.
struct OverviewRow {
    std::string kod_scr;
    std::array<std::string, 6> cells;
};
OverviewRow overview_row(const CrewRow& row, OverviewView view);
// Notes with each line break (CR LF, CR or LF) turned into one blank.
std::string one_line(const std::string& notes);

// The layout "WAGELIST": every row numbered, the totals of the two wage columns.
struct WageListLine {
    int nnnn = 0;
    std::string names;
    std::string period;
    std::string rank;
    Decimal rating;
    Decimal bonus;
    std::string note;
};
struct WageListReport {
    std::string caption;
    OverviewHeading heading;
    std::string base_currency;      // SPR_cur
    std::string national_currency;  // SPR_rub
    std::vector<WageListLine> lines;
    Decimal totrating;
    Decimal totbonus;
};

// The layout "CREWLIST": every row numbered.
struct CrewListLine {
    int nnnn = 0;
    std::string names;
    std::string birth;  // birth date + " " + birthplace
    std::string national;
    std::string rank;
    std::string passport;
    std::string note;
};
struct CrewListReport {
    std::string caption;
    OverviewHeading heading;
    std::vector<CrewListLine> lines;
};

// The Word wage or crew list: the template, the bookmarks in the order they are filled, and the
// rows of the table at "t_list" (five cells for the wage list, seven for the crew list), then
// "d_day", "d_month", "d_year".
struct WordList {
    std::string template_file;  // "wagelist.dot", "wagelis2.dot", "crewlist.dot", "crewlis2.dot"
    records::Language language = records::Language::kEnglish;
    std::vector<std::pair<std::string, std::string>> bookmarks;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<std::string, std::string>> date_bookmarks;
};

// A wage in a Word list's cell: rounded to a whole number, right-aligned in 4 characters, and
// wider when it needs more digits (a monthly wage in roubles does).
std::string word_amount(const Decimal& amount);

// The template of a view: "…lis2.dot" without a charterer, "…list.dot" with one.
std::string word_template(OverviewView view, bool has_charterer);

class Overview {
  public:
    // Opens over the crew screen's list: reads the heading, wage view, name order kept.
    explicit Overview(CrewList& list);

    const std::string& caption() const { return list_.caption(); }
    const OverviewHeading& heading() const { return heading_; }

    const OverviewState& state() const { return state_; }
    OverviewView view() const { return state_.view; }
    // Switches the view; a chosen "Rank" moves with its column and a base-currency sort falls
    // back to the name order.
    xbase::Status switch_view(OverviewView view);
    HeaderButtons header_buttons() const;
    // The chosen header button (1 to 6).
    int chosen_button() const { return state_.chosen; }
    // A header button: sorts C_screw when it sorts, moves to the first row. False for a disabled
    // or hidden button.
    bool choose_header(int button);

    // The date box: narrows the crew list to the crew on board on `date` (an empty date gives
    // the crew screen's OPERATING or ARCHIVE list again).
    xbase::Status narrow_to_date(xbase::Date date);
    xbase::Date date() const { return state_.date; }
    bool need_refresh() const { return state_.need_refresh; }
    // The language buttons (the crew screen's chRL): the crew list refreshes; a date in force
    // stays in force.
    xbase::Status set_language(records::Language chrl);
    // Closing: gives the crew screen its own list back when it was narrowed.
    xbase::Status close();

    std::vector<OverviewRow> rows();

    // encr_nnnn: numbers the current row of C_screw when it has no number yet.
    [[nodiscard]] xbase::Status encr_nnnn();
    int nnnn() const { return nnnn_; }

    // do_rep: every number and the counter to 0, then the rows numbered in the current order.
    WageListReport wagelist_report();
    CrewListReport crewlist_report();

    // The Word list of the current view, dated `today`.
    WordList word_list(xbase::Date today);

  private:
    // Clears the numbers and numbers every row in order; calls `each` on every row.
    template <class F>
    xbase::Status number_rows(F&& each);

    CrewList& list_;
    OverviewHeading heading_;
    OverviewState state_;
    int nnnn_ = 0;
};

}  // namespace crew
