// The Analysis screen's state and the rules of its controls, without widgets: the page (the
// report chosen), the vessel list, the lookups' choices, the period and the options, and whether
// the print buttons may be used. The screen keeps one AnalysState, shows what controls_of gives
// and calls these functions on every change.
#pragma once

#include <string>
#include <vector>

#include "analysis/print_job.h"
#include "analysis/reports.h"

namespace analysis {

// The pages; typ_swi "ANALYS", "SEAM", "PAYS"; the chart page draws the salary and payments
// reports' monthly sums.
enum class Page { kSalary, kSeaman, kPayments, kChart };
std::string typ_swi(Page page);
// The report a page prints (the chart page prints none).
ReportKind report_kind(Page page);

struct AnalysState {
    Page page = Page::kSalary;
    std::vector<std::string> vessels;  // the vessel list, top first
    std::string owner;                 // mOwn: fkey, empty for any
    std::string kod_man;               // mkod_man
    std::string mtyp;                  // the payment item chosen (does not narrow the report)
    Date from;
    Date till;
    char kind = 0;           // salary list kind: 'O', 'F', 'D', 0 for "ALL"
    bool full = true;        // "FULL" / "BRIEF"
    char section = 0;        // payments currency: 'P' SPR_cur, 'D' SPR_rub, 0 "ALL"
    char side = 0;           // 'O', 'F', 'C', 0 "ALL"
    bool period = false;     // the check box (no effect on the reports)
    bool by_kind = false;    // the chart: salary bars stacked by kind instead of per vessel
    bool printable = false;  // after START until the page changes
};

struct AnalysControls {
    bool owner_enabled = true;
    bool seaman_shown = false;
    bool kind_shown = true;
    bool report_enabled = true;     // FULL / BRIEF
    bool payments_options = false;  // currency, side, payment item
    bool check_enabled = false;
    bool chart_options = false;
    bool print_enabled = false;
    std::string from_tip;
    std::string till_tip;
};

// As the screen opens: the SALARY page, 1 January of this year to today, all kinds, FULL.
AnalysState initial_state(Date today);
AnalysControls controls_of(const AnalysState& s);

// Activating a page: when the report changes, the check box is cleared and printing disabled.
AnalysState switch_page(AnalysState s, Page page);
// A vessel chosen in the lookup goes to the top of the list unless it is in it already.
AnalysState add_vessel(AnalysState s, const std::string& vessel);
// Del on the list: removes the vessel at `row`.
AnalysState remove_vessel(AnalysState s, int row);

// What START reports on, with the settings' currencies.
AnalysisQuery query_of(const AnalysState& s, const std::string& base, const std::string& national);

// START's first step: the message that stops it ("Select Seaman, Please ..." on the SEAMAN page
// without a seaman), or empty.
std::string start_refusal(const AnalysState& s);
// After a START that built its report: the print buttons enabled.
AnalysState started(AnalysState s);

}  // namespace analysis
