// The wage tables in storage: choosing a charter period, the first display that creates a wage
// table, the removal of personal bonus lines, deleting a rank and Generate.
#include <gtest/gtest.h>

#include "storage/scratch.h"
#include "wages/wages_fixture.h"
#include "wages/working_table.h"

namespace wages::testing {
namespace {

const std::string kFirstCode = "\x0f\x0f\x0f\x10";  // the first code of a family

// The storage behind these tests covers the awkward cases: a vessel with two periods, one with a
// single period and no charterer, and a table holding a bonus line and a line of an excluded item.
// Tests call the storage functions directly and then read the tables back, so what was written is
// checked apart from what was returned.
class WageStoreTest : public WagesTest {
  protected:
    WageStoreTest() {
        types({{"T001", "Basic Wage", 1, 1, "0"},
               {"T002", "Overtime", 2, 3, "1.5"},
               {"T003", "Daily Allowance", 3, 6, "0"},
               {"T005", "Voyage Bonus", 4, 4, "0"},
               {"BONU", "Pers. Bonus", 1, 2, "0"}});
        periods({{"F001", "KAMA RIVER", date(2025, 1, 1), "CHR1", "RUB"},
                 {"F002", "KAMA RIVER", date(2026, 1, 1), "CHR1", "RUB"},
                 {"F003", "WHITE SEA", date(2026, 1, 1), "", "RUB"},
                 {"F004", "KAMA", date(2026, 2, 1), "CHR1", "RUB"}});
        // Items of the two periods have different codes and are matched through their type: A101
        // and A201 are both T001. F002 has no BONU item, and A105 is agreed in F001 but not
        // included.
        agreement({{"F001", "T001", "A101", false, true, true},
                   {"F001", "T002", "A102", true, true, true},
                   {"F001", "BONU", "A103", true, true, true},
                   {"F001", "T005", "A104", true, false, true},
                   {"F001", "T003", "A105", true, false, false},
                   {"F002", "T001", "A201", false, true, true},
                   {"F002", "T002", "A202", true, true, true},
                   {"F002", "T003", "A203", true, false, true},     // new in the second period
                   {"F002", "T005", "A204", true, false, false}});  // no longer included
        tables({{"TB01", "F001"}});
        // Two lines matter beyond their amounts: A103 is the personal bonus that a display
        // deletes, and A105 is a rate kept for the able seaman alone under an item not included.
        lines({{"TB01", "PMAS", "A101", "6500", 1},
               {"TB01", "PMAS", "A102", "100", 1},
               {"TB01", "PMAS", "A103", "200", 1},
               {"TB01", "PMAS", "A104", "50", 1},
               {"TB01", "PABS", "A101", "1550", 3},
               {"TB01", "PABS", "A102", "0", 3},
               {"TB01", "PABS", "A104", "20", 3},
               {"TB01", "PABS", "A105", "7", 3}});
    }

    // Opens the file afresh to count what is in storage. A file that cannot be opened gives -1, so
    // it can't be mistaken for an empty table.
    int records(const char* file) {
        auto t = xbase::Table::open((klas() / file).string());
        return t.ok() ? static_cast<int>((*t)->record_count()) : -1;
    }
};

TEST_F(WageStoreTest, ChoosingAPeriodSetsItsFieldsAndTheVesselsLastPeriod) {
    PeriodView first = choose_period("KAMA RIVER", "F001");
    EXPECT_EQ(first.date_f, *xbase::Date::from_ymd(2025, 1, 1));
    EXPECT_EQ(first.owner_name, "BALTIC OWNERS LTD");
    EXPECT_TRUE(first.has_charterer());
    EXPECT_EQ(first.charterer_name, "NORDIC CHARTERING AS");
    EXPECT_EQ(first.wage_currency, "RUB");
    EXPECT_EQ(first.last_kod_f, "F002");
    // The flag is on for a vessel with two periods, even when the earlier one is chosen, and off
    // below for WHITE SEA, which has one.
    EXPECT_TRUE(first.was_last_fixt);

    PeriodView alone = choose_period("WHITE SEA", "F003");
    EXPECT_FALSE(alone.has_charterer());
    EXPECT_EQ(alone.charterer_name, "");
    EXPECT_FALSE(alone.was_last_fixt);
    // "KAMA" is not the leading part of "KAMA RIVER": the vessel is sought in its full width.
    EXPECT_EQ(vessel_periods("KAMA").size(), 1u);
    EXPECT_EQ(vessel_periods("KAMA RIVER").size(), 2u);

    PeriodView none = choose_period("KAMA RIVER", "");
    EXPECT_EQ(none.wage_currency, "");
    EXPECT_FALSE(none.was_last_fixt);
    // An empty period code yields a table without a code, and both adding and editing stay closed
    // because there is nothing to attach a rank to.
    const WageTable empty = find_tabs("KAMA RIVER", "", {}, settings_);
    EXPECT_EQ(empty.kod_t, "");
    EXPECT_FALSE(empty.add_enabled());
    EXPECT_FALSE(empty.edit_enabled());
}

TEST_F(WageStoreTest, FirstDisplayOfAPeriodCreatesItsWageTableOnce) {
    const WageTable shown = find_tabs("KAMA RIVER", "F002", {}, settings_);
    EXPECT_EQ(shown.kod_t, kFirstCode);
    // TB01 was the only record before, so 2 means that the display itself added one.
    EXPECT_EQ(records("tabs.dbf"), 2);
    EXPECT_TRUE(shown.ranks.empty());
    EXPECT_TRUE(shown.add_enabled());
    EXPECT_FALSE(shown.edit_enabled());
    // Both conditions hold: the new table has no lines and the vessel has an earlier period, F001,
    // to copy from.
    EXPECT_TRUE(shown.generate_enabled());
    // Shown again, the same table.
    EXPECT_EQ(find_tabs("KAMA RIVER", "F002", {}, settings_).kod_t, kFirstCode);
    EXPECT_EQ(records("tabs.dbf"), 2);
    // A vessel's only period: no Generate.
    EXPECT_FALSE(find_tabs("WHITE SEA", "F003", {}, settings_).generate_enabled());
}

TEST_F(WageStoreTest, DisplayDeletesPersonalBonusLinesAndTotalsBothCurrencies) {
    ViewOptions all;
    all.view = View::kAll;
    WageTable t = find_tabs("KAMA RIVER", "F001", all, settings_);
    EXPECT_EQ(lines_of("TB01"), (std::vector<Line>{{"PABS", "A101", "1550.00", 3},
                                                   {"PABS", "A102", "0.00", 3},
                                                   {"PABS", "A104", "20.00", 3},
                                                   {"PABS", "A105", "7.00", 3},
                                                   {"PMAS", "A101", "6500.00", 1},
                                                   {"PMAS", "A102", "100.00", 1},
                                                   {"PMAS", "A104", "50.00", 1}}));
    // One bonus line was removed and one entry noted, under the name TABLIST.
    EXPECT_EQ(table_column("del.dbf", "d_name"), std::vector<std::string>{"TABLIST"});
    EXPECT_FALSE(t.generate_enabled());  // the table has lines
    // Basic wage in roubles; overtime 100 x 1.5; voyage bonus the charterer's, one voyage.
    EXPECT_EQ(t.table_totals, (Sums{dec("150"), dec("11150"), dec("110"), {}}));  // 6500 + 3 x 1550
    // The base amount of 150 is not shown as a partial result: with roubles present and no rate,
    // the whole converted total is 0.
    EXPECT_EQ(t.converted.owner, Decimal{});  // rate of exchange 0
    EXPECT_EQ(t.converted.sum, Decimal{});

    ViewOptions rate = all;
    rate.roe = dec("92.5");
    rate.counts.voyages = 2;
    t = refresh_exp(t, rate, settings_, true);
    // Two voyages double the charterer's 50 + 3 x 20 = 110. The able seaman's 7 under A105 is not
    // in it, since that item is not included in the agreement.
    EXPECT_EQ(t.table_totals.charterer_base, dec("220"));
    EXPECT_EQ(t.converted.owner, dec("270.54"));  // 150 + 11150 / 92.5 = 150 + 120.5405...
    EXPECT_EQ(t.converted.sum, dec("490.54"));

    // The master's own view, the selected rank kept.
    ViewOptions rank = rate;
    rank.view = View::kRank;
    // The choice is made before the refresh, which is called with true and must come back with the
    // same rank selected.
    select_rank(t, 0);
    t = refresh_exp(t, rank, settings_, true);
    ASSERT_EQ(t.selected_rank()->position, "PMAS");
    // The master alone, one seat: overtime 100 x 1.5 = 150, wage 6500, and the voyage bonus 50 x 2
    // voyages = 100.
    EXPECT_EQ(t.shown, (Sums{dec("150"), dec("6500"), dec("100"), {}}));
    EXPECT_EQ(t.owner_items.size(), 2u);
    EXPECT_EQ(t.owner_items[0].wage_text(), "     6500.00");
}

TEST_F(WageStoreTest, DeletingTheOnlyRankLeavesAnEmptyTable) {
    // Replaces the lines set up by the fixture, so the master is the only rank left and no bonus
    // line is there to be deleted by the display.
    lines({{"TB01", "PMAS", "A101", "6500", 1}, {"TB01", "PMAS", "A102", "100", 1}});
    WageTable t = find_tabs("KAMA RIVER", "F001", {}, settings_);
    ASSERT_EQ(t.ranks.size(), 1u);
    // Answers are used up in the order they are queued: the first deletion is declined and returns
    // 0 with both lines still stored, the second is confirmed and returns the 2 lines deleted.
    script_.answer(util::Answer::kNo).answer(util::Answer::kYes);
    EXPECT_EQ(delete_selected_rank(t), 0);
    EXPECT_EQ(lines_of("TB01").size(), 2u);
    EXPECT_EQ(delete_selected_rank(t), 2);
    const util::Question asked = script_.questions().back();
    EXPECT_EQ(asked.text, "Delete MASTER ?");
    EXPECT_EQ(asked.title, "Tessavo** Delete **");
    EXPECT_EQ(asked.buttons, util::Buttons::kYesNo);
    EXPECT_EQ(asked.icon, util::Icon::kQuestion);
    // The deletion works on storage, so the table is built again from there before its ranks and
    // totals are checked.
    t = refresh_exp(t, t.options, settings_, false);
    EXPECT_TRUE(t.ranks.empty());
    EXPECT_FALSE(t.edit_enabled());
    EXPECT_TRUE(t.add_enabled());
    EXPECT_EQ(t.shown, Sums{});
    // Two lines went in one deletion, yet a single entry is noted.
    EXPECT_EQ(table_column("del.dbf", "d_name"), std::vector<std::string>{"TABLIST"});
    // Deleting a rank that has no lines left is no error; it reports 0.
    EXPECT_EQ(del_exp(t.kod_t, "PMAS"), 0);
}

TEST_F(WageStoreTest, DeletingARankKeepsTheOthers) {
    // Called directly, del_exp asks no question. The four lines left are the master's, his bonus
    // A103 among them, because no display has run to remove it.
    EXPECT_EQ(del_exp("TB01", "PABS"), 4);
    EXPECT_EQ(lines_of("TB01").size(), 4u);
    EXPECT_EQ(lines_of("TB01").front().position, "PMAS");
}

TEST_F(WageStoreTest, GenerateCopiesThePreviousPeriodsRatesAndGivesNewItemsZeroLines) {
    // This display creates the empty table for F002 that Generate then fills; its code is needed
    // for the calls below.
    const WageTable shown = find_tabs("KAMA RIVER", "F002", {}, settings_);
    ASSERT_TRUE(shown.generate_enabled());
    script_.answer(util::Answer::kNo).answer(util::Answer::kYes);
    EXPECT_EQ(generate_asked(shown).value(), 0);
    EXPECT_TRUE(lines_of(shown.kod_t).empty());
    // Two ranks with three included items each make 6 lines. The declined attempt before it
    // returned 0 and wrote nothing.
    EXPECT_EQ(generate_asked(shown).value(), 6);
    EXPECT_EQ(script_.questions().back().text, "Do You Want To Generate Table ?");
    EXPECT_EQ(script_.questions().back().buttons, util::Buttons::kYesNo);
    // Ranks in rank code order, items of the shown period in item type order; the voyage bonus
    // no longer included gets no line. The daily allowance, excluded before, keeps the able
    // seaman's earlier rate; the master, who had no line for it, gets rate 0 and his seats.
    EXPECT_EQ(lines_of(shown.kod_t), (std::vector<Line>{{"PABS", "A201", "1550.00", 3},
                                                        {"PABS", "A202", "0.00", 3},
                                                        {"PABS", "A203", "7.00", 3},
                                                        {"PMAS", "A201", "6500.00", 1},
                                                        {"PMAS", "A202", "100.00", 1},
                                                        {"PMAS", "A203", "0.00", 1}}));
    const WageTable again = refresh_exp(shown, shown.options, settings_, false);
    EXPECT_FALSE(again.generate_enabled());
    EXPECT_EQ(again.ranks.size(), 2u);
    // A table with lines is not generated twice.
    EXPECT_EQ(generate_table("KAMA RIVER", "F002", shown.kod_t).value(), 0);
    EXPECT_EQ(lines_of(shown.kod_t).size(), 6u);
}

TEST_F(WageStoreTest, GenerateOnTheFirstPeriodChangesNothing) {
    const std::vector<Line> before = lines_of("TB01");
    // Emptying the table rules out existing lines as the reason for the 0 below: F001 simply has
    // no earlier period to copy from.
    lines({});  // the first period's table empty
    EXPECT_EQ(generate_table("KAMA RIVER", "F001", "TB01").value(), 0);
    EXPECT_TRUE(lines_of("TB01").empty());
    // No source table: nothing either.
    tables({});
    // F001 is still there as a period but its table is gone. The target is created without a
    // display, so Generate has a valid table to fill and still finds no rates to copy.
    const std::string kod_t = find_or_create_table("F002");
    EXPECT_EQ(generate_table("KAMA RIVER", "F002", kod_t).value(), 0);
    EXPECT_TRUE(lines_of(kod_t).empty());
}

TEST_F(WageStoreTest, WorkingTableHoldsARecordPerRankInRankOrder) {
    auto scratch = storage::ScratchTable::create(kWorkingTableLetter, working_table_layout(),
                                                 working_table_tags());
    ASSERT_TRUE(scratch.ok()) << scratch.status().message();
    EXPECT_EQ(scratch->name().front(), 'T');
    // The table is opened under an alias and then fetched from the workspace by that name, which
    // is also how column() refers to it.
    ASSERT_TRUE(scratch->open("c_tabl").ok());
    xbase::Table* c_tabl = ctx_.workspace().table("c_tabl");
    ASSERT_NE(c_tabl, nullptr);
    const WageTable t = find_tabs("KAMA RIVER", "F001", {}, settings_);
    for (int twice = 0; twice < 2; ++twice) {  // filled again, it holds the ranks once
        ASSERT_TRUE(fill_working_table(*c_tabl, t).ok());
        EXPECT_EQ(column("c_tabl", "posit_nam"),
                  (std::vector<std::string>{"MASTER", "ABLE SEAMAN"}));
    }
    // Walks the whole table in its current order and leaves it standing past the last record, so a
    // caller that reads a single record afterwards must go to the top first.
    auto numbers = [&](const char* field) {
        std::vector<std::string> out;
        for (auto st = c_tabl->go_top(); st.ok() && !c_tabl->eof(); st = c_tabl->skip(1)) {
            out.push_back(c_tabl->get(field)->number()->to_string(2));
        }
        return out;
    };
    EXPECT_EQ(numbers("QUAN"), (std::vector<std::string>{"1.00", "3.00"}));
    // Totals here are for one seat: the able seaman has 1550, not 4650, and his three seats are
    // held separately in QUAN.
    EXPECT_EQ(numbers("ttRUB"), (std::vector<std::string>{"6500.00", "1550.00"}));
    EXPECT_EQ(numbers("ttUSD"), (std::vector<std::string>{"150.00", "0.00"}));
    // Back to the master's record, since the reads above ended past the last one.
    ASSERT_TRUE(c_tabl->go_top().ok());
    EXPECT_EQ(c_tabl->get("rem")->text(), rows_text(t.ranks[0].owner_rows));
    // The length of exactly one row fits the master's single charterer item, the voyage bonus; he
    // has no line for the daily allowance.
    EXPECT_EQ(c_tabl->get("rem2")->text().size(), kItemRowWidth);
    // The path is kept before the table is removed, so the disk can still be asked about the file
    // afterwards.
    const std::filesystem::path file = scratch->path();
    scratch->remove();
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace wages::testing
