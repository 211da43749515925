// The monthly wage of an assignment as the crew screen prices it, and the wage panel.
#include <gtest/gtest.h>

#include "crew/crew_list.h"
#include "crew/wage.h"
#include "crew_fixture.h"

namespace crew::testing {
namespace {

TEST(MonthlyValue, EachItemTypeIsPricedToAMonth) {
    struct Case {
        int typ_typ;
        const char* amount;
        const char* mult;
        const char* month;
    };
    const Case cases[] = {
        {1, "1000.00", "0", "1000"},   // per month
        {2, "1000.00", "0.3", "300"},  // per month times the multiplier
        {3, "200.00", "0", "6000"},    // per day: 30 days
        {4, "150.00", "0", "150"},     // per voyage: the amount itself
        {5, "12.34", "0", "370.2"},    // per day of the month: 30 days
        {0, "77.00", "5", "77"},       // anything else: the amount
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monthly_value(D(c.amount), c.typ_typ, D(c.mult)).to_string(), c.month)
            << "typ_typ " << c.typ_typ;
    }
    // The personal bonus: type 5 is not counted per day, unlike a wage-table line.
    EXPECT_EQ(bonus_monthly_value(D("100"), 2, D("0.3")).to_string(), "30");
    EXPECT_EQ(bonus_monthly_value(D("100"), 3, D("0")).to_string(), "3000");
    EXPECT_EQ(bonus_monthly_value(D("100"), 5, D("0")).to_string(), "100");
}

WageTable table_of(std::vector<WageLine> lines, std::optional<BonusLine> bonus = std::nullopt) {
    WageTable t;
    t.kod_t = "TB01";
    t.by_rank["P001"] = std::move(lines);
    t.bonus_line = bonus;
    return t;
}

WageLine wage_line(const char* amount, int typ_typ, bool isusd, bool isown = true) {
    WageLine l;
    l.amount = D(amount);
    l.typ_typ = typ_typ;
    l.isusd = isusd;
    l.isown = isown;
    return l;
}

TEST(AssignmentWage, FactorHalfOfABaseAndADailyNationalItem) {
    const WageTable t = table_of({wage_line("1000.00", 1, true), wage_line("200.00", 3, false)});
    const MonthlyWage w = assignment_wage(t, "P001", D("0"), D("0.5"));
    EXPECT_EQ(w.rating.to_string(2), "500.00");
    EXPECT_EQ(w.bonus.to_string(2), "3000.00");
}

TEST(AssignmentWage, PersonalBonusIsPricedByItsLineAndMultipliedByTheFactor) {
    BonusLine per_day;
    per_day.typ_typ = 3;
    per_day.isusd = false;
    const WageTable t =
        table_of({wage_line("1000.00", 1, true), wage_line("300.00", 4, true, false)}, per_day);
    // The charterer's voyage item counts too; the bonus of 10 a day goes to the national column.
    const MonthlyWage w = assignment_wage(t, "P001", D("10"), D("0.8"));
    EXPECT_EQ(w.rating.to_string(2), "1040.00");
    EXPECT_EQ(w.bonus.to_string(2), "240.00");
    // Without an included bonus line the bonus prices nothing.
    const MonthlyWage none =
        assignment_wage(table_of({wage_line("1000.00", 1, true)}), "P001", D("10"), D("1"));
    EXPECT_EQ(none.rating.to_string(2), "1000.00");
    EXPECT_EQ(none.bonus.to_string(2), "0.00");
}

TEST(AssignmentWage, NoWageTableGivesZeroEvenWithAPersonalBonus) {
    WageTable t;  // not found
    t.bonus_line = BonusLine{};
    const MonthlyWage w = assignment_wage(t, "P001", D("150"), D("1"));
    EXPECT_EQ(w.rating.to_string(2), "0.00");
    EXPECT_EQ(w.bonus.to_string(2), "0.00");
}

TEST(AssignmentWage, RoundsOnceToTheCentHalfAwayFromZero) {
    // 1000.01 x 0.5 = 500.005 and 333.33 x 0.333 = 110.99889: each column rounded once.
    const WageTable t = table_of({wage_line("1000.01", 1, true), wage_line("333.33", 1, false)});
    const MonthlyWage w = assignment_wage(t, "P001", D("0"), D("0.5"));
    EXPECT_EQ(w.rating.to_string(), "500.01");
    EXPECT_EQ(assignment_wage(t, "P001", D("0"), D("0.333")).bonus.to_string(), "111");
    // A factor of 0 gives 0; another rank has no lines.
    EXPECT_TRUE(assignment_wage(t, "P001", D("0"), D("0")).rating.is_zero());
    EXPECT_TRUE(assignment_wage(t, "P999", D("0"), D("1")).rating.is_zero());
}

class WageTableTest : public CrewTest {};

TEST_F(WageTableTest, TheLatestWageTableOfThePeriodPricesItsIncludedLines) {
    const WageTable t = load_wage_table("F001", "BONU");
    EXPECT_EQ(t.kod_t, "TB02");  // dated 01.03.2026, although added before TB01
    ASSERT_NE(t.lines_of("P001"), nullptr);
    EXPECT_EQ(t.lines_of("P001")->size(), 2u);  // overtime is not included
    ASSERT_TRUE(t.bonus_line.has_value());
    EXPECT_TRUE(t.bonus_line->isusd);
    EXPECT_FALSE(load_wage_table("F002", "BONU").found());
    EXPECT_FALSE(load_wage_table("", "BONU").found());
    // F003's bonus line is not included.
    EXPECT_FALSE(load_wage_table("F003", "BONU").bonus_line.has_value());
}

TEST_F(WageTableTest, ThePersonalBonusLineIsFoundByTheWholeCodeOfItsType) {
    // The bonus code is compared whole, as list generation compares it: a code that only begins
    // the code of another type names no line of the period.
    EXPECT_TRUE(load_wage_table("F001", "BONU").bonus_line.has_value());
    EXPECT_FALSE(load_wage_table("F001", "BON").bonus_line.has_value());
}

TEST_F(WageTableTest, WagePanelShowsEachItemWithRateMonthlyValueCurrencyAndTheTotals) {
    auto list = CrewList::create(context());
    ASSERT_TRUE(list.ok()) << list.status().message();
    ASSERT_TRUE((*list)->refresh_exp().ok());
    const auto ivanov = (*list)->row("S002");
    ASSERT_TRUE(ivanov.has_value());
    const WagePanel p = (*list)->wage_panel(*ivanov);
    EXPECT_EQ(p.mKod_t, "TB02");
    EXPECT_EQ(p.mPosition, "P002");
    EXPECT_EQ(p.family_name, "IVANOV");
    EXPECT_EQ(p.mfactor.to_string(3), "0.800");
    struct Expected {
        const char* name;
        const char* rate;
        const char* monthly;
        const char* currency;
    };
    const Expected expected[] = {{"Basic Wage", "1700.00", "1360.00", "USD"},
                                 {"Daily Allowance", "10.00", "240.00", "RUB"},
                                 {"Pers. Bonus", "150.00", "120.00", "USD"}};
    ASSERT_EQ(p.rows.size(), std::size(expected));
    for (size_t i = 0; i < p.rows.size(); ++i) {
        EXPECT_EQ(p.rows[i].name, expected[i].name);
        EXPECT_EQ(p.rows[i].rate.to_string(2), expected[i].rate);
        EXPECT_EQ(p.rows[i].monthly.to_string(2), expected[i].monthly);
        EXPECT_EQ(p.rows[i].currency, expected[i].currency);
    }
    EXPECT_TRUE(p.rows[2].personal_bonus);
    // The totals are the crew screen's two columns.
    EXPECT_EQ(p.total_base, ivanov->rating);
    EXPECT_EQ(p.total_national, ivanov->bonus);
    EXPECT_EQ(p.total_base.to_string(2), "1480.00");
    EXPECT_EQ(p.total_national.to_string(2), "240.00");
}

TEST_F(WageTableTest, WagePanelWithoutAWageTableIsEmptyWithZeroTotals) {
    auto list = CrewList::create(context("TEST VESSEL", "F002"));
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE((*list)->refresh_exp().ok());
    const WagePanel p = (*list)->wage_panel(*(*list)->row("S002"));
    EXPECT_TRUE(p.rows.empty());
    EXPECT_EQ(p.total_base.to_string(2), "0.00");
    EXPECT_EQ(p.total_national.to_string(2), "0.00");
}

}  // namespace
}  // namespace crew::testing
