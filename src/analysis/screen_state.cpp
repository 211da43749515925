/*
 * Pure rules over AnalysState, with no widget in sight. Functions that change the state take it by
 * value and return the changed copy, so a caller has to store the result. controls_of and query_of
 * derive what to show and what to ask for; query_of leaves out choices that belong to another
 * page, while the state keeps them for when that page is chosen again.
 */
#include "analysis/screen_state.h"

#include <algorithm>

namespace analysis {

std::string typ_swi(Page page) {
    switch (page) {
        case Page::kSalary:
            return "ANALYS";
        case Page::kSeaman:
            return "SEAM";
        case Page::kPayments:
            return "PAYS";
        case Page::kChart:
            return "CHART";
    }
    return {};
}

// Salary is the fallback, so the chart page yields kSalary as well.
ReportKind report_kind(Page page) {
    return page == Page::kSeaman     ? ReportKind::kSeaman
           : page == Page::kPayments ? ReportKind::kPayments
                                     : ReportKind::kSalary;
}

AnalysState initial_state(Date today) {
    AnalysState s;
    // The unchecked dereference holds because 1 January exists in every year.
    s.from = *Date::from_ymd(today.year(), 1, 1);
    s.till = today;
    return s;
}

AnalysControls controls_of(const AnalysState& s) {
    AnalysControls c;
    const bool payments = s.page == Page::kPayments;
    c.owner_enabled = s.page != Page::kSeaman;
    c.seaman_shown = s.page == Page::kSeaman;
    c.kind_shown = s.page != Page::kPayments;
    c.report_enabled = s.page == Page::kSalary || payments;
    c.payments_options = payments;
    c.check_enabled = payments;
    c.chart_options = s.page == Page::kChart;
    c.print_enabled = s.printable;
    c.from_tip = payments ? "Payments Date From" : "Salary List From";
    c.till_tip = payments ? "Payments Date Till" : "Salary List Till";
    return c;
}

AnalysState switch_page(AnalysState s, Page page) {
    // Choosing the current page again changes nothing, so a report already built stays printable.
    if (page == s.page) return s;
    s.page = page;
    s.period = false;
    s.printable = false;
    return s;
}

AnalysState add_vessel(AnalysState s, const std::string& vessel) {
    // The comparison is exact, so the caller trims the name first.
    if (vessel.empty() || std::find(s.vessels.begin(), s.vessels.end(), vessel) != s.vessels.end())
        return s;
    s.vessels.insert(s.vessels.begin(), vessel);
    return s;
}

AnalysState remove_vessel(AnalysState s, int row) {
    if (row >= 0 && row < int(s.vessels.size())) s.vessels.erase(s.vessels.begin() + row);
    return s;
}

AnalysisQuery query_of(const AnalysState& s, const std::string& base, const std::string& national) {
    AnalysisQuery q;
    q.from = s.from;
    q.till = s.till;
    q.vessels = s.vessels;
    q.owner = s.owner;  // the seaman report keeps the lists of the owner chosen too
    // The salary kind may still be set from another page; payments ask for 0, meaning all.
    q.kind = s.page == Page::kPayments ? 0 : s.kind;
    q.full = s.full;
    q.kod_man = s.page == Page::kSeaman ? s.kod_man : std::string();
    q.section = s.page == Page::kPayments ? s.section : 0;
    q.side = s.page == Page::kPayments ? s.side : 0;
    q.base = base;
    q.national = national;
    return q;
}

std::string start_refusal(const AnalysState& s) {
    return s.page == Page::kSeaman && s.kod_man.empty() ? kSelectSeaman : std::string();
}

AnalysState started(AnalysState s) {
    s.printable = true;
    return s;
}

}  // namespace analysis
