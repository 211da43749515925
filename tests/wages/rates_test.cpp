// Rate kinds, the 58-character item row and calc_sum, on exact decimals.
#include <gtest/gtest.h>

#include "wages/rates.h"
#include "wages/wage_table.h"

namespace wages {
namespace {

// Dereferences the parse result unchecked, so pass it literals that are valid decimals.
Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}

TEST(RateKinds, ShownAmountMonthlyEquivalentAndTexts) {
    struct Case {
        int typ;
        const char* rate;
        const char* shown;
        const char* monthly;  // with 30 days and 2 voyages
        const char* screen;
        const char* editor;
    };
    // Type 2 multiplies by the factor, 100 * 1.5 = 150, in both amounts. Type 3 gives 10 * 30 days
    // = 300 and type 4 gives 100 * 2 voyages = 200 a month. Types 0 and 7 keep the shown amount
    // but count 0 a month and have blank texts.
    const Case cases[] = {
        {1, "1550.55", "1550.55", "1550.55", "Per Month  ", "Per Month"},
        {2, "100", "150", "150", "Per Month  ", "PerMon*Fact"},  // factor 1.5
        {3, "10", "10", "300", "Per Day    ", "Per Day"},
        {4, "100", "100", "200", "Per Voy    ", "Per Voyage"},
        {5, "5", "5", "150", "Per Day(m) ", "Per Day(m)"},
        {0, "77", "77", "0", "           ", ""},
        {7, "77", "77", "0", "           ", ""},
    };
    for (const Case& c : cases) {
        // Adds the type to a failure's message, as the cases share the same checks.
        SCOPED_TRACE(c.typ);
        EXPECT_EQ(shown_amount(c.typ, dec(c.rate), dec("1.5")), dec(c.shown));
        EXPECT_EQ(monthly_equivalent(c.typ, dec(c.rate), dec("1.5"), {30, 2}), dec(c.monthly));
        EXPECT_EQ(screen_text(c.typ), c.screen);
        EXPECT_EQ(editor_text(c.typ), c.editor);
    }
    // Days and voyages are the screen's: per-day items follow "Item Daily (ds)".
    EXPECT_EQ(monthly_equivalent(kPerDay, dec("10"), {}, {31, 1}), dec("310"));
    // The same 10 gives 300 and not 310: this kind counts 30 days even when the screen says 31.
    EXPECT_EQ(monthly_equivalent(kPerDayServed, dec("10"), {}, {31, 1}), dec("300"));
}

TEST(ItemRowText, IsFiftyEightCharactersInItsColumns) {
    // The columns are 20 + 12 + 12 + 11 + 3 = 58 characters. The true flag puts the amount in the
    // first amount column and leaves the second blank; false does the reverse.
    ItemRow base{"L001", "Daily Allowance", true, dec("10"), kPerDay, 6};
    EXPECT_EQ(base.text(),
              "Daily Allowance     "
              "       10.00"
              "            "
              "Per Day    "
              "  6");
    // The name has more than 20 characters, so it is cut and the columns after it stay in place.
    ItemRow wage{"L002", "A name longer than twenty", false, dec("1550.5"), kPerMonth, 100};
    EXPECT_EQ(wage.text().size(), kItemRowWidth);
    EXPECT_EQ(wage.text(),
              "A name longer than t"
              "            "
              "     1550.50"
              "Per Month  "
              "100");
    EXPECT_EQ(rows_text({base, wage}), base.text() + wage.text());
}

TEST(CalcSum, ConvertsWageAmountsByTheRateOfExchange) {
    // Wage-currency amounts with a rate of 0: nothing can be converted.
    Converted none = calc_sum({dec("1000"), dec("9240"), dec("200"), dec("0")}, Decimal{});
    // The four sums are the owner's base and wage amounts, then the charterer's: 1000 + 200 = 1200
    // in base and 9240 + 0 in wage currency.
    EXPECT_EQ(none.total_base, dec("1200"));
    EXPECT_EQ(none.total_wage, dec("9240"));
    EXPECT_EQ(none.owner, Decimal{});
    EXPECT_EQ(none.charterer, Decimal{});
    EXPECT_EQ(none.sum, Decimal{});
    // No wage-currency amounts: the base totals, whatever the rate.
    for (const char* roe : {"0", "92.4", "0.00001"}) {
        // A rate of 0 does no harm here because there is nothing to divide.
        Converted base = calc_sum({dec("1000"), {}, dec("200.01"), {}}, dec(roe));
        EXPECT_EQ(base.owner, dec("1000")) << roe;
        EXPECT_EQ(base.charterer, dec("200.01")) << roe;
        EXPECT_EQ(base.sum, dec("1200.01")) << roe;
    }
    // Each side rounded to cents, half away from zero: 1000 / 92.4 = 10.8225...; 5 / 8 = 0.625.
    Converted both = calc_sum({dec("100"), dec("1000"), dec("50"), dec("5")}, dec("92.4"));
    // 100 + 10.82 = 110.82 for the owner; 5 / 92.4 = 0.0541... gives 50 + 0.05 for the charterer.
    EXPECT_EQ(both.owner, dec("110.82"));
    EXPECT_EQ(both.charterer, dec("50.05"));
    EXPECT_EQ(calc_sum({{}, {}, {}, dec("5")}, dec("8")).charterer, dec("0.63"));
    // The sum adds the rounded sides. Rounding once at the end would give 160.8766..., so 160.88.
    EXPECT_EQ(both.sum, dec("160.87"));
}

}  // namespace
}  // namespace wages
