// The CREWLIST layout upgrade of an older year.
#include "storage/upgrade.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

using UpgradeTest = StorageTest;

// Builds a CREWLIST table with an older, shorter layout in a past year, upgrades it through
// upgrade_crewlist and compares the result with what was there before. The table must be open
// under its alias when the upgrade is called, and it is open for shared use again afterwards.
// Record order, memos and deletion marks have to survive the change.
TEST_F(UpgradeTest, OldCrewlistGainsPeriodAndWorkKeepingItsRecords) {
    fs::create_directories(year_dir("2019"));
    // Twelve fields of the present layout and the memo make 13, so PERIOD and WORK become fields
    // 13 and 14, counted from zero.
    std::vector<xbase::FieldSpec> old_layout(layout_of("CREWLIST").begin(),
                                             layout_of("CREWLIST").begin() + 12);
    old_layout.push_back({"rem", 'M', 4, 0});
    const fs::path path = year_dir("2019") / "crewlist.dbf";
    write_rows(path, old_layout,
               {{{"kod_crew", text("B")}, {"kod_crls", text("L1")}, {"rem", text("second")}},
                {{"kod_crew", text("A")}, {"kod_crls", text("L1")}, {"rem", text("first")}},
                {{"kod_crew", text("C")}, {"kod_crls", text("L2")}, {"amount", number(15)}}});
    {
        auto t = xbase::Table::open(path.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->go_to(3).ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
    }
    ASSERT_EQ(opn_basa("CREWLIST", {}, false, 0, false, std::string("2019")), "CREWLIST");
    ASSERT_TRUE(upgrade_crewlist("CREWLIST", "2019"));
    EXPECT_EQ(texts(), std::vector<std::string>{"UPGRADE TABLE CREWLIST /2019"});
    // The last event clears the wait window, so the upgrade message does not stay on the screen.
    EXPECT_EQ(script_.events().back().kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);

    xbase::Table& t = *ctx_.workspace().table("CREWLIST");
    EXPECT_FALSE(t.exclusive());
    ASSERT_EQ(t.fields().size(), 15u);
    EXPECT_EQ(t.fields()[13].name, "PERIOD");
    EXPECT_EQ(t.fields()[13].width, 20);
    EXPECT_EQ(t.fields()[14].name, "WORK");
    EXPECT_EQ(t.fields()[14].type, xbase::FieldType::kNumeric);
    EXPECT_EQ(t.fields()[14].width, 3);
    EXPECT_EQ(t.order(), "KOD_CREW");
    // The records were written as B, A, C; the order by kod_crew gives A before B.
    EXPECT_EQ(column("CREWLIST", "kod_crew"), (std::vector<std::string>{"A", "B"}));  // C deleted
    ASSERT_TRUE(t.go_top().ok());
    EXPECT_EQ(t.get("rem")->text(), "first");
    t.set_show_deleted(true);
    // Record 3 keeps its number, its mark and its amount, so the upgrade copies deleted records
    // too and does not pack the table.
    ASSERT_TRUE(t.go_to(3).ok());
    EXPECT_TRUE(t.deleted());
    EXPECT_EQ(t.get("amount")->number(), xbase::Decimal(int64_t{15}));

    // A table that already has the new fields counts as success, and no second message appears.
    EXPECT_TRUE(upgrade_crewlist("CREWLIST", "2019"));  // done once only
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_FALSE(fs::exists(year_dir("2019") / "crewlist_upgrade.dbf"));
}

}  // namespace
}  // namespace storage::testing
