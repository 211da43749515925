// The crew screen's state and the rules of its controls, without widgets: the list's status,
// language and order with its count and sums (kept by the crew list, which rebuilds C_screw by
// them), the page on screen, and what the controls show and enable. The screen shows what
// controls_of gives and calls these functions on every change.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "crew/crew_context.h"
#include "platform/xbase/decimal.h"

namespace crew {

using Decimal = xbase::Decimal;

// The status buttons: OPERATING (1) lists the assignments without an end date, ARCHIVE (2) those
// with one, a future end date included.
enum class CrewStatus { kOperating = 1, kArchive = 2 };

// The orders of C_screw, by its tags.
enum class CrewOrder { kName, kRank, kStart, kRating };

// The pages of the crew screen: EDIT and ADD act as buttons and are never the page on screen.
enum class CrewPage { kList = 0, kEdit = 1, kAdd = 2, kWage = 3 };

// The count and the two sums of the last full refresh.
struct CrewTotals {
    int count = 0;
    Decimal sum_rating;
    Decimal sum_bonus;
};

struct CrewState {
    CrewStatus status = CrewStatus::kOperating;
    records::Language chrl = records::Language::kEnglish;
    CrewOrder order = CrewOrder::kName;
    CrewTotals totals;
    bool has_rows = false;  // the list has rows (EDIT has one to edit)
    CrewPage page = CrewPage::kList;
};

// One column header over a grid: its caption, whether clicking it sorts (and by what), and
// whether the column is shown.
struct HeaderButton {
    std::string caption;
    bool enabled = true;
    bool visible = true;
    std::optional<CrewOrder> order;  // what it sorts by; none for a header that does not sort
};

// What the crew screen's controls show and enable.
struct CrewControls {
    std::string caption;                  // "Vessel's Crew << " + trimmed vessel + " >>"
    std::array<HeaderButton, 5> columns;  // names, rank, SPR_cur, the wage currency, period
    int sorted_column = 0;                // the column (0 to 4) whose header shows the sort
    bool edit_enabled = false;            // EDIT: the list has rows
    bool add_enabled = false;             // ADD: a vessel is chosen
    bool wage_enabled = false;            // WAGE: the OPERATING list
    bool wage_panel_shown = false;        // the wage panel, on the WAGE page, under the grid
    std::string count;                    // the count box
    std::string sum_rating;               // the sums, 2 decimals
    std::string sum_bonus;
};

// The crew screen's column headers: "FAMILY, GIVEN Name" (name order), "RANK" (rank number), and
// the SPR_cur code, the wage currency and "PERIOD", which do not sort.
std::array<HeaderButton, 5> screw_header_buttons(const CrewContext& context);

CrewControls controls_of(const CrewState& s, const CrewContext& context);

// The order a click on a column header of the crew screen chooses; none for a column that does
// not sort.
std::optional<CrewOrder> order_of_column(int column, const CrewContext& context);

// Choosing a page: EDIT and ADD leave the list page on screen (the screen opens the editor), a
// disabled page is refused (the state is returned unchanged).
CrewState choose_page(CrewState s, CrewPage page, const CrewContext& context);

// After the list was rebuilt: a page no longer enabled gives way to the list page.
CrewState settle_page(CrewState s, const CrewContext& context);

}  // namespace crew
