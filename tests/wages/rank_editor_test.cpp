// The rank editor: its proposal in "ADD" and "EDIT", and the save that writes a line for every
// included item.
#include <gtest/gtest.h>

#include "wages/rank_editor.h"
#include "wages/wages_fixture.h"

namespace wages::testing {
namespace {

// Sets up one charter period and a table with one rank, PABS. In the agreement rows the first flag
// selects USD instead of the period's currency, the second makes the item the owner's, and the
// third includes it. Two gaps matter to the tests: A104 is included but has no line, and A105 has
// a line but is not included.
class RankEditorTest : public WagesTest {
  protected:
    RankEditorTest() {
        types({{"T001", "Basic Wage", 1, 1, "0"},
               {"T002", "Overtime", 2, 3, "1.5"},
               {"T003", "Daily Allowance", 3, 6, "0"},
               {"T005", "Voyage Bonus", 4, 4, "0"},
               {"BONU", "Pers. Bonus", 1, 2, "0"}});
        periods({{"F001", "KAMA RIVER", date(2025, 1, 1), "CHR1", "RUB"}});
        agreement({{"F001", "T001", "A101", false, true, true},
                   {"F001", "T002", "A102", true, true, true},
                   {"F001", "BONU", "A103", true, true, true},
                   {"F001", "T005", "A104", true, false, true},
                   {"F001", "T003", "A105", true, false, false}});
        tables({{"TB01", "F001"}});
        // Each line gives table, rank, item, rate and number of seats.
        lines({{"TB01", "PABS", "A101", "1550", 3},
               {"TB01", "PABS", "A102", "10.5", 3},
               {"TB01", "PABS", "A105", "7", 3}});
    }
};

TEST_F(RankEditorTest, AddProposesQuantityOneAndZeroRatesWithoutTheBonus) {
    RankEdit edit = open_rank_editor(EditMode::kAdd, "TB01", "", "F001", "RUB", settings_);
    EXPECT_EQ(edit.caption(), " << ADD >>");
    EXPECT_EQ(edit.quan, 1);
    EXPECT_EQ(edit.position, "");
    EXPECT_FALSE(edit.rank_locked);
    EXPECT_FALSE(edit.can_save());  // no rank chosen
    // Five items less two: the personal bonus is left out although it is included in the
    // agreement, and the daily allowance because it is not.
    ASSERT_EQ(edit.rows.size(), 3u);
    struct Expected {
        const char* name;
        const char* currency;
        const char* side;
        const char* rate_text;
    };
    const Expected expected[] = {{"Basic Wage", "RUB", "Own", "Per Month"},
                                 {"Overtime", "USD", "Own", "PerMon*Fact"},
                                 {"Voyage Bonus", "USD", "Chrs", "Per Voyage"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(edit.rows[i].name, expected[i].name);
        EXPECT_EQ(edit.rows[i].currency, expected[i].currency);
        EXPECT_EQ(edit.rows[i].side, expected[i].side);
        EXPECT_EQ(edit.rows[i].rate_text, expected[i].rate_text);
        // The field is 12 characters wide, right-aligned, with two decimals.
        EXPECT_EQ(edit.rows[i].rate_field(), "        0.00");
    }

    // Saving writes a line for every included item, those at rate 0 too.
    edit.position = "PCOF";
    // Rates are set by item code, not by row position. A102 and A104 are left at 0 to show that
    // they are written all the same.
    edit.set_rate("A101", dec("4800"));
    ASSERT_TRUE(edit.can_save());
    auto saved = save_rank(edit, settings_);
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    EXPECT_EQ(*saved, "PCOF");
    // The whole table is compared, which also shows that the lines of the other rank, PABS, were
    // not touched.
    EXPECT_EQ(lines_of("TB01"), (std::vector<Line>{{"PABS", "A101", "1550.00", 3},
                                                   {"PABS", "A102", "10.50", 3},
                                                   {"PABS", "A105", "7.00", 3},
                                                   {"PCOF", "A101", "4800.00", 1},
                                                   {"PCOF", "A102", "0.00", 1},
                                                   {"PCOF", "A104", "0.00", 1}}));
}

TEST_F(RankEditorTest, EditLocksTheRankAndAQuantityChangeRewritesEveryIncludedLine) {
    RankEdit edit = open_rank_editor(EditMode::kEdit, "TB01", "PABS", "F001", "RUB", settings_);
    EXPECT_EQ(edit.caption(), " << EDIT >>");
    EXPECT_TRUE(edit.rank_locked);
    EXPECT_EQ(edit.position, "PABS");
    EXPECT_EQ(edit.quan, 3);
    ASSERT_EQ(edit.rows.size(), 3u);
    EXPECT_EQ(edit.rows[0].rate_field(), "     1550.00");
    EXPECT_EQ(edit.rows[1].rate_field(), "       10.50");
    // A104 has no line for this rank, so the editor offers it at rate 0 and the save below creates
    // the line.
    EXPECT_EQ(edit.rows[2].rate_field(), "        0.00");  // no line yet

    // Only the quantity changes. The rates must come through from the lines that the editor read:
    // 1550.00 and 10.50 stay while 3 seats become 4.
    edit.quan = 4;
    ASSERT_TRUE(save_rank(edit, settings_).ok());
    // The excluded item's line keeps its quantity; the missing included one is added.
    EXPECT_EQ(lines_of("TB01"), (std::vector<Line>{{"PABS", "A101", "1550.00", 4},
                                                   {"PABS", "A102", "10.50", 4},
                                                   {"PABS", "A104", "0.00", 4},
                                                   {"PABS", "A105", "7.00", 3}}));
}

// ADD starts from zero rates and does not look up the rank chosen later. Saving over PABS
// therefore replaces 1550.00 and 10.50 with 0.00, adds A104, and leaves the excluded A105 as it
// was.
TEST_F(RankEditorTest, AddOnARankTheTableHoldsRewritesItsLines) {
    RankEdit edit = open_rank_editor(EditMode::kAdd, "TB01", "", "F001", "RUB", settings_);
    edit.position = "PABS";
    edit.quan = 2;
    ASSERT_TRUE(save_rank(edit, settings_).ok());
    EXPECT_EQ(lines_of("TB01"), (std::vector<Line>{{"PABS", "A101", "0.00", 2},
                                                   {"PABS", "A102", "0.00", 2},
                                                   {"PABS", "A104", "0.00", 2},
                                                   {"PABS", "A105", "7.00", 3}}));
}

TEST_F(RankEditorTest, SaveIsRefusedOutsideWhatTheFieldsHold) {
    RankEdit edit = open_rank_editor(EditMode::kAdd, "TB01", "", "F001", "RUB", settings_);
    // The rank is filled in first, so that the refusals below can come only from the quantity or
    // the rate.
    edit.position = "PCOF";
    for (int quan : {-1, 1000}) {
        edit.quan = quan;
        EXPECT_FALSE(edit.can_save()) << quan;
        EXPECT_FALSE(save_rank(edit, settings_).ok()) << quan;
    }
    edit.quan = 999;
    // The limit follows the width of the rate field: 999999999.99 takes exactly 12 characters, and
    // 1000000000.00 would need 13.
    edit.set_rate("A102", dec("1000000000"));
    EXPECT_FALSE(edit.can_save());
    edit.set_rate("A102", dec("-1"));
    EXPECT_FALSE(edit.can_save());
    edit.set_rate("A102", dec("999999999.99"));
    EXPECT_TRUE(edit.can_save());
    // Still the three lines from the fixture: a refused save writes nothing, and the last, valid
    // state is only checked, not saved.
    EXPECT_EQ(lines_of("TB01").size(), 3u);
}

// Another workstation holds the lock of the rank's first line: the save waits for it and then
// writes the line, losing none of the rank's lines.
TEST_F(RankEditorTest, SaveWaitsForALineAnotherWorkstationHolds) {
    ASSERT_FALSE(storage::opn_basa("?TABLIST").empty());  // the index, before the holder opens
    // One pipe for each direction: the holder reports on ready that it has the lock, and the test
    // tells it on release to let go.
    storage::testing::Pipe ready, release;
    const std::string path = (klas() / "tablist.dbf").string();
    // The holder is a process of its own. Its exit code tells what failed: 1 for opening or
    // locking, 2 for unlocking, 0 for neither.
    const pid_t holder = testing_support::spawn([&] {
        auto t = xbase::Table::open(path);
        if (!t.ok() || !(*t)->lock_record(1).ok()) return 1;
        ready.send();
        release.receive();
        return (*t)->unlock_all().ok() ? 0 : 2;
    });
    // Blocks until the lock is really held; without this the save could run first and never have
    // to wait.
    ASSERT_EQ(ready.receive(), 'x');
    RankEdit edit = open_rank_editor(EditMode::kEdit, "TB01", "PABS", "F001", "RUB", settings_);
    edit.set_rate("A101", dec("1600"));
    storage::testing::SignallingInteraction waiting;
    util::ScopedInteraction installed(waiting);
    bool released = false;
    waiting.on_wait = [&](int n) {
        // The lock is released at the second wait, so the save has met it more than once. The flag
        // keeps the holder from being released and collected twice.
        if (n == 2 && !released) {
            released = true;
            release.send();
            // Waiting for the holder to exit makes sure that the lock is gone before the save
            // tries again.
            EXPECT_EQ(testing_support::wait_for(holder), 0);
        }
    };
    ASSERT_TRUE(save_rank(edit, settings_).ok());
    // Shows that the save did go through the waiting path and did not write past the lock.
    EXPECT_TRUE(released);
    EXPECT_EQ(lines_of("TB01"), (std::vector<Line>{{"PABS", "A101", "1600.00", 3},
                                                   {"PABS", "A102", "10.50", 3},
                                                   {"PABS", "A104", "0.00", 3},
                                                   {"PABS", "A105", "7.00", 3}}));
}

}  // namespace
}  // namespace wages::testing
