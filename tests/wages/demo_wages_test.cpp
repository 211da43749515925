// The demo installation shows the wage agreements' cases: a vessel with two charter periods whose
// second has no wage table yet, national-currency items, ranks of several seats, a personal bonus
// line, and a vessel without a charterer.
#include <gtest/gtest.h>


#include "storage/context.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"
#include "wages/staff_report.h"
#include "wages/wage_store.h"

namespace wages {
namespace {
namespace fs = std::filesystem;

Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}

class DemoWagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path dir = scratch_.path() / "demo";
        const xbase::Status made = testing_support::make_demo_installation(dir, scratch_);
        ASSERT_TRUE(made.ok()) << made.message();
        ctx_.set_settings(
            {util::to_stored_path(dir / "CLASS"), util::to_stored_path(dir), "2026", ""});
    }
    ~DemoWagesTest() override { (void)ctx_.workspace().close_all(); }

    testing_support::TempDir scratch_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_interaction_{script_};
    storage::StorageContext ctx_;
    storage::ScopedContext scoped_context_{ctx_};
    WageSettings settings_;
};

TEST_F(DemoWagesTest, KamaRiverHasTwoPeriodsAndTheSecondIsGenerated) {
    const std::vector<CharterPeriod> periods = vessel_periods("KAMA RIVER");
    ASSERT_EQ(periods.size(), 2u);

    ViewOptions all;
    all.view = View::kAll;
    all.roe = dec("92.4");
    const WageTable first = find_tabs("KAMA RIVER", periods[0].kod_f, all, settings_);
    EXPECT_EQ(first.period.wage_currency, "RUB");
    EXPECT_EQ(first.period.charterer_name, "NORDIC CHARTERING AS");
    ASSERT_EQ(first.ranks.size(), 7u);
    int seats = 0;
    for (const Rank& rank : first.ranks) seats += rank.quan;
    EXPECT_EQ(seats, 10);
    // Roubles: basic wages and 30 days' subsistence; dollars: overtime at 0.3 and the
    // charterer's voyage bonus.
    EXPECT_EQ(first.table_totals, (Sums{dec("1275"), dec("2800000"), dec("1670"), {}}));
    EXPECT_EQ(first.converted.owner, dec("31578.03"));
    EXPECT_EQ(first.converted.sum, dec("33248.03"));
    // The master's personal bonus line went with the first display.
    for (const ItemRow& row : first.owner_items) EXPECT_NE(row.name, "Pers. Bonus");
    const std::vector<ReportRow> rows = staff_rows(first);
    EXPECT_EQ(rows.size(), 2u + 10u + 7u + 2u);
    EXPECT_EQ(rows.back().values[8], "    33248.03");

    const WageTable second = find_tabs("KAMA RIVER", periods[1].kod_f, all, settings_);
    EXPECT_FALSE(second.kod_t.empty());
    EXPECT_TRUE(second.generate_enabled());
    // Six items included now (the daily allowance is new): a line each for the 7 ranks. The
    // personal bonus's lines go again when the table is shown.
    EXPECT_EQ(generate_table("KAMA RIVER", periods[1].kod_f, second.kod_t).value(), 42);
    const WageTable generated = refresh_exp(second, all, settings_, false);
    EXPECT_EQ(generated.table_totals, first.table_totals);
    EXPECT_EQ(refresh_exp(generated, all, settings_, false).line_count, 35);
    EXPECT_FALSE(generated.generate_enabled());
}

TEST_F(DemoWagesTest, OnegaBayHasNoChartererAndEveryItemIsTheOwners) {
    const std::vector<CharterPeriod> periods = vessel_periods("ONEGA BAY");
    ASSERT_EQ(periods.size(), 1u);
    const WageTable t = find_tabs("ONEGA BAY", periods[0].kod_f, {}, settings_);
    EXPECT_FALSE(t.period.has_charterer());
    EXPECT_FALSE(t.generate_enabled());
    ASSERT_FALSE(t.ranks.empty());
    for (const Rank& rank : t.ranks) EXPECT_TRUE(rank.charterer_rows.empty()) << rank.name;
}

}  // namespace
}  // namespace wages
