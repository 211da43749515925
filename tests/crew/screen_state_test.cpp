// The crew screen's state and its controls, and the assignment editor's edit buffer, without a
// window.
#include <gtest/gtest.h>

#include "crew/assignment.h"
#include "crew/overview.h"
#include "crew/screen_state.h"
#include "crew_fixture.h"

namespace crew::testing {
namespace {

// The vessel name comes in padded with blanks, yet the caption shows it trimmed. The sums are
// shown with two decimals, so 1980 becomes "1980.00" and 3240.5 becomes "3240.50".
TEST(CrewControls, FollowTheStateAndTheContext) {
    CrewContext c;
    c.mVessel = "TEST VESSEL         ";
    c.mWageCur = "EUR";
    CrewState s;
    s.totals = {2, Decimal(1980), Decimal::parse("3240.5").value()};
    s.has_rows = true;
    CrewControls k = controls_of(s, c);
    EXPECT_EQ(k.caption, "Vessel's Crew << TEST VESSEL >>");
    EXPECT_EQ(k.columns[3].caption, "EUR");  // the wage currency, not SPR_rub
    EXPECT_EQ(k.count, "2");
    EXPECT_EQ(k.sum_rating, "1980.00");
    EXPECT_EQ(k.sum_bonus, "3240.50");
    EXPECT_EQ(k.sorted_column, 0);
    EXPECT_TRUE(k.edit_enabled);
    EXPECT_TRUE(k.add_enabled);
    EXPECT_TRUE(k.wage_enabled);
    EXPECT_FALSE(k.wage_panel_shown);

    s.order = CrewOrder::kRank;
    EXPECT_EQ(controls_of(s, c).sorted_column, 1);
    // The vessel and the rows are taken away together, so one call turns both ADD and EDIT off.
    // The check does not tell which of the two conditions drives which control.
    c.mVessel.clear();
    s.has_rows = false;
    k = controls_of(s, c);
    EXPECT_FALSE(k.add_enabled);
    EXPECT_FALSE(k.edit_enabled);
}

// Column numbers here start at 0. Column 5 lies past the last one and gives no order, just like a
// column that does not sort.
TEST(CrewControls, OnlyTheNamesAndTheRankSort) {
    const CrewContext c;
    const std::optional<CrewOrder> expected[] = {CrewOrder::kName, CrewOrder::kRank, std::nullopt,
                                                 std::nullopt, std::nullopt};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(order_of_column(column, c), expected[column]) << column;
    EXPECT_EQ(order_of_column(5, c), std::nullopt);
}

// choose_page() returns a new state and leaves its argument alone. The results for ADD and EDIT
// are not kept, so `s` is still on the WAGE page when its status turns to archive. That is the
// combination settle_page() has to resolve to the list.
TEST(CrewPages, EditAndAddLeaveTheListOnScreenAndArchiveHasNoWagePage) {
    const CrewContext c;
    CrewState s;
    s = choose_page(s, CrewPage::kWage, c);
    EXPECT_EQ(s.page, CrewPage::kWage);
    EXPECT_TRUE(controls_of(s, c).wage_panel_shown);
    EXPECT_EQ(choose_page(s, CrewPage::kAdd, c).page, CrewPage::kList);
    EXPECT_EQ(choose_page(s, CrewPage::kEdit, c).page, CrewPage::kList);
    s.status = CrewStatus::kArchive;
    EXPECT_FALSE(controls_of(s, c).wage_panel_shown);
    EXPECT_EQ(settle_page(s, c).page, CrewPage::kList);
    CrewState archive;
    archive.status = CrewStatus::kArchive;
    EXPECT_EQ(choose_page(archive, CrewPage::kWage, c).page, CrewPage::kList);
}

// An empty answer means that the whole text can be stored. Cyrillic and the euro sign exist in
// windows-1251, "ü" does not.
TEST(AssignmentNotes, ACharacterTheCodePageLacksIsNamed) {
    const util::CodePage& cp = util::windows1251();
    EXPECT_EQ(unstorable_text("Списан в Лимассоле, €100", cp), "");
    EXPECT_EQ(unstorable_text("Müller", cp),
              "The character \"ü\" cannot be stored in the tables' code page windows-1251");
}

// Header numbers start at 1 here, while the `headers` list starts at 0: chosen header 4 is
// headers[3]. choose_header() gives nothing for a header that does not sort, so value() also
// checks that the click was taken.
TEST(OverviewControls, TheChosenHeaderMovesWithItsColumnAndOnlySortingHeadersAreTaken) {
    const CrewContext c;
    OverviewState s;
    EXPECT_EQ(controls_of(s, c).sorted_column, 1);
    s = choose_header(s, 3, c).value();  // RANK
    EXPECT_EQ(controls_of(s, c).sorted_column, 3);
    s = choose_header(s, 2, c).value();  // PERIOD: RANK is no longer the one shown
    EXPECT_EQ(controls_of(s, c).sorted_column, 2);
    EXPECT_EQ(choose_header(s, 5, c), std::nullopt);  // the wage currency does not sort
    EXPECT_EQ(choose_header(s, 7, c), std::nullopt);

    // Rank moves from the third column to the fourth and back; the base currency (4) has no
    // column in the crew view and gives way to the name order.
    s = choose_header(s, 3, c).value();
    s = switch_view(s, OverviewView::kCrew);
    EXPECT_EQ(s.chosen, 4);
    EXPECT_EQ(controls_of(s, c).headers[3].caption, "Rank");
    s = switch_view(s, OverviewView::kWage);
    EXPECT_EQ(s.chosen, 3);
    EXPECT_EQ(controls_of(s, c).headers[2].caption, "Rank");  // switched: no longer "RANK"
    s = choose_header(s, 4, c).value();
    EXPECT_EQ(switch_view(s, OverviewView::kCrew).chosen, 1);
}

// Adds nothing to CrewTest; it gives these tests a suite name of their own on the same tables.
class AssignmentEditTest : public CrewTest {};

TEST_F(AssignmentEditTest, SavedAgainAfterAnAddTheSameRecordIsWrittenNeverASecond) {
    AssignmentEdit e = propose_assignment(context());
    EXPECT_EQ(view_of(e).caption, " << ADD >>");
    EXPECT_FALSE(view_of(e).save_enabled);
    EXPECT_EQ(view_of(e).marks.seaman, "Choose the seaman");
    e.record.kod_man = "M003";
    e.record.position = "P002";
    e.record.dat_from = day(2026, 4, 1);
    e.notes = "Подписан в Лимассоле";
    ASSERT_TRUE(view_of(e).save_enabled);
    // The save writes the new record's key back into `e.record.kod_scr`. The second save finds
    // that key filled in and updates the same record, so both calls return one key.
    const auto first = save_assignment(e);
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_EQ(e.record.kod_scr, *first);
    e.record.bonus = 80;
    const auto second = save_assignment(e);
    ASSERT_TRUE(second.ok()) << second.status().message();
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(shipcrew_field(*first, "bonus")->number()->to_string(), "80");
    // The table holds the notes as windows-1251 bytes, so they are converted to UTF-8 before the
    // comparison with the source text.
    EXPECT_EQ(util::windows1251().to_utf8(shipcrew_field(*first, "rem")->text()),
              "Подписан в Лимассоле");
}

TEST_F(AssignmentEditTest, NotesTheTablesCannotKeepAreRefusedAndNothingIsWritten) {
    // The stored bytes are kept as they are and compared without conversion at the end, which
    // shows that the refused save left the field alone.
    const std::string before = shipcrew_field("S002", "rem")->text();
    AssignmentEdit e = read_assignment_edit("S002", context());
    ASSERT_TRUE(e.found);
    e.notes = "Müller";
    EXPECT_FALSE(view_of(e).save_enabled);
    // Saving is tried although the view has it disabled: save_assignment() does its own check and
    // does not rely on the button.
    const auto saved = save_assignment(e);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.status().message(),
              "The character \"ü\" cannot be stored in the tables' code page windows-1251");
    EXPECT_EQ(shipcrew_field("S002", "rem")->text(), before);
}

}  // namespace
}  // namespace crew::testing
