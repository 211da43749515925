// What the salary lists screen shows and deletes: the period texts of the list of lists, and the
// deletion of a list with its lines, items and posted ledger entry, and of one line.
#include "salary/lists_view.h"
#include "salary/line_edit.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

// One test runs list_period_text over a small table of cases. The others play through the life of
// a list: add_march creates it, generate_list fills it with lines and items, accept_list posts it
// in the first case, and then delete_list or delete_line takes records away. The order matters,
// since lines are generated under the code that adding the list returns. Afterwards the screen's
// own readers, the stored lines and the ledger file are asked what is left.
TEST(ListPeriodText, ACalendarListShowsItsMonthAPeriodListItsDates) {
    struct Case {
        int type_list, nyear, nmonth;
        xbase::Date from, till;
        const char* shown;
    };
    // The third case spans exactly one month and still shows its dates, so the list type decides
    // and not the length of the period. The leading space is part of the text.
    const Case cases[] = {
        {1, 2026, 3, day(2026, 3, 1), day(2026, 3, 31), " <March 2026>"},
        {1, 2005, 12, day(2005, 12, 1), day(2005, 12, 31), " <December 2005>"},
        {2, 0, 0, day(2026, 3, 1), day(2026, 3, 31), " <01.03.2026-31.03.2026>"},
        {2, 0, 0, day(2026, 3, 15), day(2026, 4, 14), " <15.03.2026-14.04.2026>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list_period_text(c.type_list, c.nyear, c.nmonth, c.from, c.till), c.shown);
    }
}

class ListsViewTest : public SalaryTest {
  protected:
    // Returns the code given to the new list, which the callers need for generating, accepting and
    // deleting. The list is later found among those of type 'O'.
    std::string add_march() {
        NewList l;
        l.vessel = util::padded(kVessel, 20);
        l.nyear = 2026;
        l.nmonth = 3;
        l.dat_from = day(2026, 3, 1);
        l.dat_till = day(2026, 3, 31);
        l.nvoy = 2;
        l.acc_cur = "USD";
        l.acc_roe = Decimal(1);
        return add_list(l, "2026").value();
    }
};

TEST_F(ListsViewTest, DeletingAnAcceptedListDeletesItsLinesItemsAndLedgerEntry) {
    // This is the payment type an 'O' list looks for: kuda "D", r_kod "O", section "P".
    make_table("MTYPCREW", {{{"typ", xbase::Value::Text("OWD1")},
                             {"kuda", xbase::Value::Text("D")},
                             {"r_kod", xbase::Value::Text("O")},
                             {"razdel", xbase::Value::Text("P")}}});
    // Two people aboard in March, one from the 10th and one since December, give the list two
    // lines.
    sign_on({{"JOIN", day(2026, 3, 10), {}}, {"ALLM", day(2025, 12, 1), {}, "0.8", 200}});
    const std::string code = add_march();
    ASSERT_EQ(code.size(), 4u);
    ListHeader list = march_list();
    // march_list describes the fixture's own list, so its code is replaced to bring the generated
    // lines under the added one.
    list.kod_crls = code;
    ASSERT_TRUE(generate_list(list, kPeriod, PricingSettings{}).generated);
    const xbase::Status accepted =
        accept_list(code, "2026", day(2026, 4, 2), Decimal(4070), Decimal(1), {});
    ASSERT_TRUE(accepted.ok()) << accepted.message();
    // Beside the fixture's list LS01 of the same month.
    const std::vector<ListRow> rows = read_lists(util::padded(kVessel, 20), 'O', "2026");
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].kod_crls, code);
    EXPECT_EQ(rows[1].period, " <March 2026>");
    EXPECT_EQ(rows[1].acc_amo.to_string(2), "4070.00");
    // Without this check, the empty result after the deletion could also mean that there had been
    // no lines at all.
    ASSERT_EQ(stored_lines(code).size(), 2u);

    bool ledger_changed = false;
    // The last argument reports whether a ledger entry was removed too. It can be left out, as the
    // second deletion below does.
    const xbase::Status deleted = delete_list(code, "2026", &ledger_changed);
    ASSERT_TRUE(deleted.ok()) << deleted.message();
    EXPECT_TRUE(ledger_changed);
    // The fixture's list of the same vessel and month must survive.
    ASSERT_EQ(read_lists(util::padded(kVessel, 20), 'O', "2026").size(), 1u);
    EXPECT_TRUE(stored_lines(code).empty());
    auto ledger =
        xbase::Table::open((year_dir("2026") / "exp_crew.dbf").string(), {.read_only = true});
    ASSERT_TRUE(ledger.ok());
    int live = 0;
    for (auto st = (*ledger)->go_top(); st.ok() && !(*ledger)->eof(); st = (*ledger)->skip()) {
        // Deleting in an xBase table only marks the record, which can still be met while stepping
        // through the file, so the live ones are counted.
        if (!(*ledger)->deleted()) ++live;
    }
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(delete_list(code, "2026").ok());  // gone
}

TEST_F(ListsViewTest, DeletingALineDeletesItsItemsOnly) {
    sign_on({{"JOIN", day(2026, 3, 10), {}}, {"ALLM", day(2025, 12, 1), {}, "0.8", 200}});
    const std::string code = add_march();
    ListHeader list = march_list();
    list.kod_crls = code;
    ASSERT_TRUE(generate_list(list, kPeriod, PricingSettings{}).generated);
    const std::vector<LineRow> rows = read_line_rows(code, "2026", records::Language::kEnglish);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(delete_line(rows[0].kod_crew, "2026"));
    const std::vector<LineRow> left = read_line_rows(code, "2026", records::Language::kEnglish);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kod_crew, rows[1].kod_crew);
    // The total is taken from the lines that remain, so it must equal the amount of the one that
    // was not deleted.
    EXPECT_EQ(lines_total(code, "2026"), rows[1].amount);
    // A line without stored items still loads as one blank item, so the empty code, not the number
    // of items, shows that the records are gone.
    EXPECT_TRUE(load_items(rows[0].kod_crew, "2026")[0].kod_sal.empty());
    EXPECT_EQ(load_items(rows[1].kod_crew, "2026")[0].kod_sal.size(), 4u);  // a stored item
}

}  // namespace
}  // namespace salary::testing
