// The Analysis screen's rules without a window: what each page enables and says, the vessel
// list, START's refusal and the print buttons that a page change disables until START.
#include <gtest/gtest.h>

#include "analysis/screen_state.h"

namespace analysis {
namespace {

// A fixed day stands in for today, so the expected dates do not depend on when the tests run.
const Date kToday = *Date::from_ymd(2026, 12, 24);

// The period begins on 1 January of the year of the day passed in. Kind 0 means lists of all
// kinds, and printing stays off because no report has been made yet.
TEST(AnalysisScreenState, OpensOnTheSalaryPageOverThisYearToToday) {
    const AnalysState s = initial_state(kToday);
    EXPECT_EQ(s.page, Page::kSalary);
    EXPECT_EQ(typ_swi(s.page), "ANALYS");
    EXPECT_EQ(s.from, *Date::from_ymd(2026, 1, 1));
    EXPECT_EQ(s.till, kToday);
    EXPECT_EQ(s.kind, 0);
    EXPECT_TRUE(s.full);
    EXPECT_FALSE(controls_of(s).print_enabled);
}

// Each row gives a page with the state its controls must have. Owner and seaman exclude each
// other: only the seaman page shows a seaman, and it is the one page with the owner disabled. The
// payment options and the check box belong to the payments page alone.
TEST(AnalysisScreenState, EachPageEnablesItsControlsAndTips) {
    struct Case {
        Page page;
        const char* typ_swi;
        bool owner, seaman, kind, report, payments, check;
        const char* from_tip;
        const char* till_tip;
        const char* layout;
    };
    const Case cases[] = {
        {Page::kSalary, "ANALYS", true, false, true, true, false, false, "Salary List From",
         "Salary List Till", "SAL_REP"},
        {Page::kSeaman, "SEAM", false, true, true, false, false, false, "Salary List From",
         "Salary List Till", "SEAM_REP"},
        {Page::kPayments, "PAYS", true, false, false, true, true, true, "Payments Date From",
         "Payments Date Till", "PAYS_REP"},
    };
    for (const Case& c : cases) {
        const AnalysState s = switch_page(initial_state(kToday), c.page);
        const AnalysControls k = controls_of(s);
        EXPECT_EQ(typ_swi(s.page), c.typ_swi);
        EXPECT_EQ(k.owner_enabled, c.owner) << c.typ_swi;
        EXPECT_EQ(k.seaman_shown, c.seaman) << c.typ_swi;
        EXPECT_EQ(k.kind_shown, c.kind) << c.typ_swi;
        EXPECT_EQ(k.report_enabled, c.report) << c.typ_swi;
        EXPECT_EQ(k.payments_options, c.payments) << c.typ_swi;
        EXPECT_EQ(k.check_enabled, c.check) << c.typ_swi;
        EXPECT_EQ(k.from_tip, c.from_tip);
        EXPECT_EQ(k.till_tip, c.till_tip);
        EXPECT_EQ(layout_of(report_kind(s.page)), c.layout);
    }
}

// The print buttons follow the last START. Only a real change of page takes the permission away,
// since the report made before belongs to the other page.
TEST(AnalysisScreenState, ChangingThePageDisablesPrintingUntilStart) {
    AnalysState s = started(initial_state(kToday));
    EXPECT_TRUE(controls_of(s).print_enabled);
    s = switch_page(s, Page::kSalary);  // the same page: nothing changes
    EXPECT_TRUE(controls_of(s).print_enabled);
    s.period = true;
    s = switch_page(s, Page::kPayments);
    EXPECT_FALSE(controls_of(s).print_enabled);
    EXPECT_FALSE(s.period);  // the check box is cleared
    s = started(s);
    EXPECT_TRUE(controls_of(s).print_enabled);
}

// Adding ARCTIC STAR a second time leaves it where it was. Had it moved to the top, the list would
// read KAMA RIVER, ARCTIC STAR, VOLGA TRADER.
TEST(AnalysisScreenState, VesselsGoOnTopOnceAndDelRemovesTheSelectedOne) {
    AnalysState s = initial_state(kToday);
    for (const char* v : {"ARCTIC STAR", "VOLGA TRADER", "ARCTIC STAR", "KAMA RIVER"})
        s = add_vessel(s, v);
    EXPECT_EQ(s.vessels, (std::vector<std::string>{"KAMA RIVER", "VOLGA TRADER", "ARCTIC STAR"}));
    // Rows count from 0, so this removes VOLGA TRADER. A row past the end, like 5 below, changes
    // nothing.
    s = remove_vessel(s, 1);
    EXPECT_EQ(s.vessels, (std::vector<std::string>{"KAMA RIVER", "ARCTIC STAR"}));
    s = remove_vessel(s, 5);
    EXPECT_EQ(s.vessels.size(), 2u);
    EXPECT_EQ(query_of(s, "USD", "RUB").vessels, s.vessels);
}

// An empty refusal text means that START may go on. Values chosen on one page stay in the state
// when the page changes, so query_of has to leave out those that the current page does not use.
// Here the seaman and kind D are dropped on the payments page, while the section is passed on.
TEST(AnalysisScreenState, StartOnTheSeamanPageNeedsASeaman) {
    AnalysState s = switch_page(initial_state(kToday), Page::kSeaman);
    EXPECT_EQ(start_refusal(s), "Select Seaman, Please ...");
    s.kod_man = "MAN1";
    EXPECT_EQ(start_refusal(s), "");
    EXPECT_EQ(query_of(s, "USD", "RUB").kod_man, "MAN1");
    // The other pages' queries carry no seaman; the payments page no list kind.
    s.kind = 'D';
    s = switch_page(s, Page::kPayments);
    s.section = 'D';
    const AnalysisQuery q = query_of(s, "USD", "RUB");
    EXPECT_EQ(q.kod_man, "");
    EXPECT_EQ(q.kind, 0);
    EXPECT_EQ(q.section, 'D');
    EXPECT_EQ(start_refusal(s), "");
}

}  // namespace
}  // namespace analysis
