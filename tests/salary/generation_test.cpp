// Generation of a salary list's lines and items, through the tables, with the worked example's
// values to the cent; the pricing rules as a table of cases.
#include "salary/generation.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

using Items = std::vector<SalaryTest::StoredItem>;

// Two assignments cover the two ways a line is reduced. JOIN starts on 10 March, so 9 days fall
// away and 22 of 31 are worked: 1550 x 22/31 = 1100.00. ALLM has the whole month at factor 0.8:
// 1550 x 0.8 = 1240.00. The list total is the sum of both lines, 1850.00 + 2220.00.
TEST_F(SalaryTest, TheMarchListOfTheWorkedExampleIsPricedToTheCent) {
    sign_on({{"JOIN", day(2026, 3, 10), {}}, {"ALLM", day(2025, 12, 1), {}, "0.8", 200}});
    const GenerationResult result = generate_list(march_list(), kPeriod, PricingSettings{});
    ASSERT_TRUE(result.generated) << result.error;
    EXPECT_EQ(result.lines, 2);
    EXPECT_EQ(result.amount.to_string(2), "4070.00");

    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 2u);
    const StoredLine& joined = lines[0];
    EXPECT_EQ(joined.kod_man, "JOIN");
    EXPECT_EQ(joined.numb, "001");
    // In this calendar list the worked days are not ds minus ds_dis: 30 - 9 gives 21, while 10 to
    // 31 March, both ends counted, is 22.
    EXPECT_EQ(joined.ds_dis, "9.0");
    EXPECT_EQ(joined.ds, "30.0");
    EXPECT_EQ(joined.work, 22);
    EXPECT_EQ(joined.period, "10.03-31.03");
    EXPECT_EQ(joined.amount, "1850.00");
    // No per-day item: the list's per-day count is 0.
    EXPECT_EQ(joined.items, (Items{{"BASE", "1550.00", "1100.00", 0, 0},
                                   {"OVER", "1550.00", "330.00", 0, 0},
                                   {"VOYB", "100.00", "200.00", 0, 2},
                                   {"SUBS", "10.00", "220.00", 22, 0}}));

    const StoredLine& all_month = lines[1];
    // The assignment began in December, but its days are counted from the list's first day, so
    // none are deducted.
    EXPECT_EQ(all_month.ds_dis, "0.0");
    EXPECT_EQ(all_month.work, 31);
    EXPECT_EQ(all_month.period, "01.03-31.03 ( 80 %)");
    EXPECT_EQ(all_month.amount, "2220.00");
    // The factor scales the wage-table rates before they are multiplied out: 100 x 0.8 = 80.00,
    // times 2 voyages = 160.00. The personal bonus is left out of that scaling and stays at
    // 200.00.
    EXPECT_EQ(all_month.items, (Items{{"BASE", "1240.00", "1240.00", 0, 0},
                                      {"OVER", "1240.00", "372.00", 0, 0},
                                      {"VOYB", "80.00", "160.00", 0, 2},
                                      {"SUBS", "8.00", "248.00", 31, 0},
                                      {"BONU", "200.00", "200.00", 0, 0}}));
}

// The divisor stays 30 although the span from 15 March to 14 April has 31 days. Starting on 20
// March leaves 31 - 5 = 26 days, so the basic wage is 1550 x 26/30 = 1343.33. Subsistence is paid
// by the day, 10 x 26 = 260.00, and has no divisor.
TEST_F(SalaryTest, APeriodListDividesByThirty) {
    sign_on({{"JOIN", day(2026, 3, 20), {}}});
    ListHeader list = march_list();
    list.type_list = kPeriodList;
    list.dat_from = day(2026, 3, 15);
    list.dat_till = day(2026, 4, 14);
    ASSERT_TRUE(generate_list(list, kPeriod, PricingSettings{}).generated);
    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].ds, "31.0");
    EXPECT_EQ(lines[0].ds_dis, "5.0");
    EXPECT_EQ(lines[0].work, 26);
    EXPECT_EQ(lines[0].period, "20.03-14.04");
    ASSERT_EQ(lines[0].items.size(), 4u);  // basic wage, overtime, voyage bonus, subsistence
    EXPECT_EQ(lines[0].items[0].amount, "1343.33");
    EXPECT_EQ(lines[0].items[3].kod_typ, "SUBS");
    EXPECT_EQ(lines[0].items[3].amount, "260.00");
}

// The overlap rule differs at its two ends: an assignment ending on the list's first day gives no
// line, while one starting on the last day gives a line of one day. The two RANK assignments meet
// without a gap or a shared day, 15 + 16 = 31.
TEST_F(SalaryTest, AssignmentsAreTakenByTheirOverlapAndAChangeOfRankGivesTwoLines) {
    sign_on({{"ENDS", day(2026, 1, 1), day(2026, 3, 1)},   // ends on the first day: no line
             {"LAST", day(2026, 3, 31), {}},               // starts on the last day: work 1
             {"RANK", day(2026, 2, 1), day(2026, 3, 15)},  // archived, overlapping
             {"RANK", day(2026, 3, 16), {}, "1", 0, "CHOF"},
             {"LATE", day(2026, 4, 1), {}}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kod_man, "LAST");
    EXPECT_EQ(lines[0].work, 1);
    EXPECT_EQ(lines[0].period, "31.03-31.03");
    EXPECT_EQ(lines[1].kod_man, "RANK");
    EXPECT_EQ(lines[1].period, "01.03-15.03");
    EXPECT_EQ(lines[1].work, 15);
    EXPECT_EQ(lines[2].kod_man, "RANK");
    // This is the third line returned, yet it carries 002, so numb cannot be read as the position
    // in the result.
    EXPECT_EQ(lines[2].numb, "002");
    EXPECT_EQ(lines[2].period, "16.03-31.03");
    EXPECT_EQ(lines[2].items, (Items{{"BASE", "1000.00", "516.13", 0, 0}}));  // 1000 x 16/31
}

// Generation must not add a second set of lines to a list that has some. The repeated call reports
// generated as false with an empty error, which tells "already there" apart from a failure, and
// the stored count and total stay as they were.
TEST_F(SalaryTest, AListIsGeneratedOnceAndCanBeClearedAndGeneratedAgain) {
    sign_on({{"JOIN", day(2026, 3, 10), {}}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    EXPECT_TRUE(list_has_lines("LS01", "2026"));
    const GenerationResult again = generate_list(march_list(), kPeriod, PricingSettings{});
    EXPECT_FALSE(again.generated);
    EXPECT_TRUE(again.error.empty());
    EXPECT_EQ(stored_lines().size(), 1u);
    EXPECT_EQ(lines_total("LS01", "2026").to_string(2), "1850.00");

    // The value returned is the number of lines removed. Clearing is what makes the next
    // generation possible.
    EXPECT_EQ(clear_list("LS01", "2026").value(), 1);
    EXPECT_FALSE(list_has_lines("LS01", "2026"));
    EXPECT_TRUE(stored_lines().empty());
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    EXPECT_EQ(stored_lines().size(), 1u);
}

// The bonus amount comes from the assignment and not from the wage rows, so a line is still
// written, with that one item as its whole amount.
TEST_F(SalaryTest, WithoutAWageTableOnlyThePersonalBonusIsPriced) {
    make_table("TABS");
    sign_on({{"ALLM", day(2026, 1, 1), {}, "1", 150}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    const auto lines = stored_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].items, (Items{{"BONU", "150.00", "150.00", 0, 0}}));
    EXPECT_EQ(lines[0].amount, "150.00");
}

// ---------------------------------------------------------------------------------------------
// Pricing without tables

ItemType type_of(const char* code, int typ, const char* mult = "0") {
    // The parse result is dereferenced unchecked, so callers must pass text that parses. Text also
    // keeps fractions such as 1.5 exact.
    return {code, typ, xbase::Decimal(1), *xbase::Decimal::parse(mult)};
}

// The three flags of the item line are, in order, included, owner's and base currency. With the
// default of all true the item is taken by the march list as it stands.
WageItem wage(const char* code, int typ, const char* amount, ItemLine line = {true, true, true},
              const char* mult = "0") {
    return {*xbase::Decimal::parse(amount), line, type_of(code, typ, mult)};
}

// Items keep their order and are shown to the cent, so one comparison checks which items were
// priced, their sequence and their amounts.
std::vector<std::string> amounts(const GeneratedLine& line) {
    std::vector<std::string> out;
    for (const auto& item : line.items)
        out.push_back(item.kod_typ + " " + item.priced.amount.to_string(2));
    return out;
}

TEST(PriceLine, ListTypesTakeOnlyTheirItemLines) {
    const std::vector<WageItem> items = {
        wage("OWNU", 1, "100", {true, true, true}),   // owner's, base currency
        wage("CHRU", 1, "200", {true, false, true}),  // charterer's, base currency
        wage("OWNR", 1, "300", {true, true, false}),  // owner's, national currency
        wage("EXCL", 1, "400", {false, true, true}),  // not included
    };
    // The assignment starts before the list, with factor 1 and no bonus, so each accepted item
    // keeps its full rate and the results differ only by which items were taken.
    Assignment a{.kod_man = "M",
                 .position = "R",
                 .dat_from = day(2026, 1, 1),
                 .bonus = xbase::Decimal(0),
                 .factor = xbase::Decimal(1)};
    ListHeader list = SalaryTest::march_list();
    struct Case {
        char type;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{'O', {"OWNU 100.00"}}, Case{'F', {"CHRU 200.00"}}, Case{'D', {"OWNR 300.00"}}}) {
        list.own_chrs = c.type;
        EXPECT_EQ(amounts(price_line(a, items, {}, list, {})), c.expected) << c.type;
    }
}

// A zero amount and a zero count are treated differently. BASE at factor 0 is still written as
// 0.00, while the voyage and per-day items vanish when their counts are 0.
TEST(PriceLine, FactorZeroKeepsTheFullBonusAndZeroCountsWriteNoItems) {
    const std::vector<WageItem> items = {wage("BASE", 1, "1550"), wage("VOYB", 4, "100"),
                                         wage("DAYS", 3, "5")};
    const BonusItem bonus{ItemLine{true, true, true}, type_of("BONU", 1)};
    Assignment a{.kod_man = "M",
                 .position = "R",
                 .dat_from = day(2026, 1, 1),
                 .bonus = xbase::Decimal(200),
                 .factor = xbase::Decimal(0)};
    ListHeader list = SalaryTest::march_list();
    list.nvoy = 0;
    const GeneratedLine line = price_line(a, items, bonus, list, {});
    EXPECT_EQ(line.days.period, "01.03-31.03 (  0 %)");
    EXPECT_EQ(amounts(line), (std::vector<std::string>{"BASE 0.00", "BONU 200.00"}));
    EXPECT_EQ(line.amount.to_string(2), "200.00");

    list.ndaily = 4;
    list.nvoy = 3;
    a.factor = 1;
    // With counts set, the rates are multiplied by them: 100 x 3 = 300.00 and 5 x 4 = 20.00. No
    // BONU appears although the assignment still holds 200, because the bonus item passed here is
    // empty.
    EXPECT_EQ(amounts(price_line(a, items, {}, list, {})),
              (std::vector<std::string>{"BASE 1550.00", "VOYB 300.00", "DAYS 20.00"}));
}

TEST(PriceLine, CalendarListsProrateOverTheMethodsMonthDays) {
    Assignment a{.kod_man = "M",
                 .position = "R",
                 .dat_from = day(2026, 3, 10),
                 .bonus = xbase::Decimal(0),
                 .factor = xbase::Decimal(1)};
    const std::vector<WageItem> items = {wage("BASE", 1, "1550"), wage("SUBS", 5, "10")};
    ListHeader list = SalaryTest::march_list();
    // Method 1: a 30-day month whatever the calendar says.
    const GeneratedLine thirty = price_line(a, items, {}, list, {1, "BONU"});
    // Counted to day 30, the work is 30 - 9 = 21 days, and the wage is 1550 x 21/30 = 1085.00. The
    // same dates give 22 days over 31 under the default settings.
    EXPECT_EQ(thirty.days.work, 21);
    EXPECT_EQ(amounts(thirty), (std::vector<std::string>{"BASE 1085.00", "SUBS 210.00"}));
    // February of a leap year has 29 days under method 2.
    list.dat_from = day(2028, 2, 1);
    list.dat_till = day(2028, 2, 29);
    a.dat_from = day(2028, 2, 15);
    // From 15 to 29 February is 15 days: 1550 x 15/29 = 801.72, and 10 x 15 = 150.00.
    EXPECT_EQ(amounts(price_line(a, items, {}, list, {})),
              (std::vector<std::string>{"BASE 801.72", "SUBS 150.00"}));
}

TEST(PriceLine, AnItemTypeOutsideTheFiveGivesZero) {
    const ListTerms terms{kCalendarList, day(2026, 3, 1), day(2026, 3, 31), 2, 3, 31};
    EXPECT_EQ(price_item(9, 100, 0, terms, 30, 0).amount.to_string(2), "0.00");
    // Type 2 applies the item's own multiplier to the amount; with the full month worked, 1000 x
    // 1.5 = 1500.00.
    EXPECT_EQ(price_item(2, 1000, *xbase::Decimal::parse("1.5"), terms, 30, 0).amount.to_string(2),
              "1500.00");
    // The percentage is rounded to a whole number, 87.5 to 88, and padded to three places, so the
    // text has the same width for two and three digits.
    EXPECT_EQ(factor_text(*xbase::Decimal::parse("0.875")), " ( 88 %)");
    EXPECT_EQ(factor_text(*xbase::Decimal::parse("1.25")), " (125 %)");
}

}  // namespace
}  // namespace salary::testing

namespace salary::testing {
namespace {

// The older table is built from the current layout minus two fields, so it follows later changes
// to the other fields. Generation itself must trigger the upgrade, since the notice is counted
// before the lines are read back.
TEST_F(SalaryTest, AnOlderLinesTableIsUpgradedOnFirstUseAndKeepsItsLines) {
    std::vector<xbase::FieldSpec> older;
    for (const xbase::FieldSpec& f : storage::layout_of("CREWLIST")) {
        if (f.name != "period" && f.name != "work") older.push_back(f);
    }
    write_rows(
        year_dir("2026") / "crewlist.dbf", older,
        {{{"kod_crls", text("OLD1")}, {"kod_crew", text("OLDL")}, {"kod_man", text("KEPT")}}});
    sign_on({{"JOIN", day(2026, 3, 10), {}}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    EXPECT_EQ(storage::testing::count_text(texts(), "UPGRADE TABLE CREWLIST /2026"), 1);
    EXPECT_EQ(stored_lines("OLD1").size(), 1u);
    EXPECT_EQ(stored_lines().size(), 1u);
    // Period is one of the fields the older table lacked, so a stored value shows that the
    // upgraded table takes new data as well as keeping the old line.
    EXPECT_EQ(stored_lines()[0].period, "10.03-31.03");
}

}  // namespace
}  // namespace salary::testing
