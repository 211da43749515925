// The wage table built from its lines: item rows per rank, seat sums, table totals, the "ALL"
// merge and the selection, without tables.
#include <gtest/gtest.h>

#include "wages/wage_table.h"

namespace wages {
namespace {

Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}

// Items: L1 basic wage (owner, base), L2 overtime kind 2 factor 1.5 (owner, base), L3 daily
// allowance per day (charterer, base), L4 subsistence per day(m) (owner, wage currency), L5 an
// excluded item.
WageData sample() {
    WageData d;
    d.items = {{"L001", {"L001", "T001", true, true, true}},
               {"L002", {"L002", "T002", true, true, true}},
               {"L003", {"L003", "T003", true, false, true}},
               {"L004", {"L004", "T004", false, true, true}},
               {"L005", {"L005", "T005", true, true, false}}};
    d.types = {{"T001", {"T001", "Basic Wage", kPerMonth, 1, {}}},
               {"T002", {"T002", "Overtime", kPerMonthFactor, 3, dec("1.5")}},
               {"T003", {"T003", "Daily Allowance", kPerDay, 6, {}}},
               {"T004", {"T004", "Subsistence", kPerDayServed, 5, {}}},
               {"T005", {"T005", "Excluded", kPerMonth, 2, {}}}};
    d.positions = {{"PABS", {"ABLE SEAMAN", "010"}}, {"PMAS", {"MASTER", "001"}}};
    return d;
}

WageTable build(const WageData& data, ViewOptions options = {}) {
    WageTable t;
    t.kod_t = "TAB1";
    t.base_currency = "USD";
    t.period.wage_currency = "RUB";
    t.options = options;
    build_ranks(t, data);
    return t;
}

TEST(WageTableRows, PerDayAddsDaysButShowsTheRateAndKindTwoShowsRateTimesFactor) {
    WageData d = sample();
    d.lines = {{"PMAS", "L001", dec("6500"), 1},
               {"PMAS", "L002", dec("100"), 1},
               {"PMAS", "L003", dec("10"), 1},
               {"PMAS", "L004", dec("5"), 1},
               {"PMAS", "L005", dec("999"), 1}};
    const WageTable t = build(d);
    ASSERT_EQ(t.ranks.size(), 1u);
    const Rank& master = t.ranks[0];
    // Owner's rows sorted by table number: basic 1, overtime 3, subsistence 5.
    ASSERT_EQ(master.owner_rows.size(), 3u);
    const std::string none(12, ' ');
    EXPECT_EQ(master.owner_rows[0].text(),
              "Basic Wage          "
              "     6500.00" +
                  none +
                  "Per Month  "
                  "  1");
    EXPECT_EQ(master.owner_rows[1].text(),
              "Overtime            "
              "      150.00" +
                  none +
                  "Per Month  "
                  "  3");
    EXPECT_EQ(master.owner_rows[2].text(), "Subsistence         " + none +
                                               "        5.00"
                                               "Per Day(m) "
                                               "  5");
    ASSERT_EQ(master.charterer_rows.size(), 1u);
    EXPECT_EQ(master.charterer_rows[0].text(),
              "Daily Allowance     "
              "       10.00" +
                  none +
                  "Per Day    "
                  "  6");
    // One seat: 6500 + 150 owner base; 5 x 30 owner wage; 10 x 30 charterer base.
    EXPECT_EQ(master.seat, (Sums{dec("6650"), dec("150"), dec("300"), {}}));
    EXPECT_EQ(t.shown, master.seat);
    EXPECT_EQ(t.owner_items, master.owner_rows);
    EXPECT_EQ(t.view_caption(), "MASTER");

    ViewOptions fewer;
    fewer.counts.days = 20;
    EXPECT_EQ(build(d, fewer).ranks[0].seat.charterer_base, dec("200"));
}

TEST(WageTableRows, AllViewMergesEachItemOverTheSeatsOfEveryRank) {
    WageData d = sample();
    d.lines = {{"PABS", "L001", dec("100"), 2},
               {"PABS", "L003", dec("10"), 2},
               {"PMAS", "L001", dec("100"), 1},
               {"PMAS", "L002", dec("100"), 1}};
    ViewOptions all;
    all.view = View::kAll;
    const WageTable t = build(d, all);
    ASSERT_EQ(t.owner_items.size(), 2u);
    EXPECT_EQ(t.owner_items[0].base_text(), "      300.00");
    EXPECT_EQ(t.owner_items[1].name, "Overtime");  // only the master's: 100 x 1.5 x 1 seat
    EXPECT_EQ(t.owner_items[1].base_text(), "      150.00");
    ASSERT_EQ(t.charterer_items.size(), 1u);
    EXPECT_EQ(t.charterer_items[0].base_text(), "       20.00");
    // Totals: seats times one seat's sums. Able seaman 2 x (100, 300); master 1 x (250).
    EXPECT_EQ(t.table_totals, (Sums{dec("450"), {}, dec("600"), {}}));
    EXPECT_EQ(t.shown, t.table_totals);
    EXPECT_EQ(t.converted.sum, dec("1050"));
    // Grid in rank order number: master (001) before able seaman (010).
    EXPECT_EQ(t.ranks[0].position, "PMAS");
    EXPECT_EQ(t.ranks[1].position, "PABS");

    // Choosing a rank in the "ALL" view changes the caption, not the lists.
    WageTable chosen = t;
    select_rank(chosen, 1);
    EXPECT_EQ(chosen.view_caption(), "ABLE SEAMAN");
    EXPECT_EQ(chosen.owner_items, t.owner_items);
}

TEST(WageTableRows, RankTakesTheQuantityOfItsFirstLineAndSkipsBonusAndMissingItems) {
    WageData d = sample();
    d.lines = {{"PABS", "L001", dec("1550"), 3},
               {"PABS", "L002", dec("0"), 0},  // a line of another quantity
               {"PABS", "LBON", dec("200"), 3, true},
               {"PABS", "L404", dec("50"), 3},   // no agreement item
               {"PXXX", "L001", dec("10"), 1}};  // no POSITION record
    ViewOptions keep;
    keep.selected_rank = "PABS";
    const WageTable t = build(d, keep);
    ASSERT_EQ(t.ranks.size(), 2u);
    EXPECT_EQ(t.ranks[0].position, "PXXX");  // empty order number first
    EXPECT_EQ(t.ranks[0].name, "");
    EXPECT_EQ(t.ranks[1].quan, 3);
    EXPECT_EQ(t.ranks[1].owner_rows.size(), 2u);
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(t.line_count, 5);
    EXPECT_EQ(t.table_totals.owner_base, dec("4660"));  // 3 x 1550 + 10
    EXPECT_FALSE(t.generate_enabled());
    EXPECT_TRUE(t.add_enabled());
    EXPECT_TRUE(t.edit_enabled());
}

TEST(WageTableRows, EmptyTableHasNoSelection) {
    WageTable t = build(sample());
    EXPECT_EQ(t.selected, -1);
    EXPECT_FALSE(t.edit_enabled());
    EXPECT_TRUE(t.add_enabled());
    EXPECT_FALSE(t.generate_enabled());  // the vessel has one period
    t.period.was_last_fixt = true;
    EXPECT_TRUE(t.generate_enabled());
    EXPECT_EQ(t.shown, Sums{});
    EXPECT_EQ(t.view_caption(), "");
    EXPECT_EQ(t.roe_label(), "     ROE RUB to USD");
    EXPECT_EQ(screen_caption("ARCTIC STAR         "), "Wages Of Crew << ARCTIC STAR >>");
}

}  // namespace
}  // namespace wages
