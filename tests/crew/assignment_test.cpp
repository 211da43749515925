// The assignment editor's rules: opening, the bonus box, the save check and the save.
#include <gtest/gtest.h>

#include "crew/assignment.h"
#include "crew_fixture.h"
#include "storage/record_codes.h"

namespace crew::testing {
namespace {

// Adds only a test name to CrewTest. The tests follow the editor's path: open_assignment gives a
// copy of the record with the names and flags the editor shows, a test changes that copy,
// save_assignment writes it and returns its code, and shipcrew_field reads the stored fields back
// by that code. The save check and the bonus box are also tested on their own.
class AssignmentTest : public CrewTest {};

TEST_F(AssignmentTest, ANewAssignmentStartsWithFactorOneAndEverythingElseEmpty) {
    const EditorOpening o = open_assignment(EditMode::kAdd, "TEST VESSEL", "", context());
    EXPECT_EQ(o.caption, " << ADD >>");
    EXPECT_EQ(o.record.vessel, "TEST VESSEL");
    EXPECT_EQ(o.record.factor.to_field(5, 3), "1.000");
    EXPECT_TRUE(o.record.bonus.is_zero());
    EXPECT_TRUE(o.record.dat_from.empty());
    EXPECT_TRUE(o.record.dat_till.empty());
    EXPECT_TRUE(o.record.kod_man.empty());
    EXPECT_TRUE(o.record.rem.empty());
    EXPECT_TRUE(o.seaman.given.empty());
    // The vessel and the factor are not enough to save: the seaman, the rank and the start are
    // still empty.
    EXPECT_FALSE(o.can_save);
}

TEST_F(AssignmentTest, EditCopiesTheAssignmentWithItsNamesAndNotes) {
    const EditorOpening o = open_assignment(EditMode::kEdit, "TEST VESSEL", "S002", context());
    EXPECT_EQ(o.caption, " << EDIT >>");
    // Stops here if the record is missing, as the checks below would only compare an empty copy.
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.record.kod_man, "M002");
    EXPECT_EQ(o.record.bonus.to_string(), "150");
    EXPECT_EQ(o.record.factor.to_string(3), "0.800");
    EXPECT_EQ(o.rank_name, "COOK");
    EXPECT_EQ(o.seaman.family, "IVANOV");
    EXPECT_EQ(o.seaman.given, "SERGEY");
    EXPECT_TRUE(o.can_save);
    // An unknown code is reported through found, and the opening is still returned.
    EXPECT_FALSE(open_assignment(EditMode::kEdit, "TEST VESSEL", "S999", context()).found);
}

TEST_F(AssignmentTest, TheBonusBoxNeedsAnIncludedPersonalBonusLine) {
    struct Case {
        const char* kod_f;
        bool enabled;
        const char* currency;
    };
    const Case cases[] = {
        {"F001", true, "USD"},  // included, base currency
        {"F002", false, ""},    // no personal bonus line
        {"F003", false, ""},    // a line, not included
        {"", false, ""},        // no charter period
    };
    for (const Case& c : cases) {
        const BonusBox box = bonus_box(context("TEST VESSEL", c.kod_f));
        EXPECT_EQ(box.enabled, c.enabled) << c.kod_f;
        EXPECT_EQ(box.currency, c.currency) << c.kod_f;
    }
    // The bonus type is compared by its whole code: one that only begins it names no line.
    CrewContext shorter = context("TEST VESSEL", "F001");
    // F001 enabled the box with the whole code, so the shortened code alone must be what disables
    // it here.
    shorter.SPR_kodbon = shorter.SPR_kodbon.substr(0, 3);
    EXPECT_FALSE(bonus_box(shorter).enabled);
}

TEST_F(AssignmentTest, ChoosingAnotherSeamanGivesHisGivenNameAndClearingClearsIt) {
    EXPECT_EQ(seaman_names("M001").given, "OLEG");
    EXPECT_EQ(seaman_names("M004").given, "NIKOLAI");
    EXPECT_TRUE(seaman_names("").given.empty());
    // An unknown code gives an empty name, just as an empty code does.
    EXPECT_TRUE(seaman_names("M999").given.empty());
    // The lookup accepts an unchanged entry without a new lookup, and nothing else.
    EXPECT_TRUE(seaman_entry_accepted("M001", "SMIRNOV", "OLEG"));
    // All three parts must match: a family name one letter short is refused, and so is another
    // man's given name.
    EXPECT_FALSE(seaman_entry_accepted("M001", "SMIRNO", "OLEG"));
    EXPECT_FALSE(seaman_entry_accepted("M001", "SMIRNOV", "SERGEY"));
    // Empty parts agree with each other, but without a code there is no seaman to accept.
    EXPECT_FALSE(seaman_entry_accepted("", "", ""));
}

TEST_F(AssignmentTest, SaveNeedsASeamanARankAndTheStart) {
    Assignment a;
    a.kod_man = "M001";
    a.position = "P001";
    a.dat_from = day(2026, 4, 1);
    // The vessel, the end date and the bonus are left unset here, so none of them is needed for a
    // save.
    EXPECT_TRUE(check_save(a));
    Assignment no_man = a, no_rank = a, no_start = a;
    no_man.kod_man.clear();
    // A rank of spaces counts as none, so testing only for an empty string would let it pass.
    no_rank.position = "    ";
    no_start.dat_from = {};
    EXPECT_FALSE(check_save(no_man));
    EXPECT_FALSE(check_save(no_rank));
    EXPECT_FALSE(check_save(no_start));
}

TEST_F(AssignmentTest, AddWritesANewRecordUnderANewCodeWithItsNotes) {
    EditorOpening o = open_assignment(EditMode::kAdd, "TEST VESSEL", "", context());
    o.record.kod_man = "M003";
    o.record.position = "P002";
    o.record.dat_from = day(2026, 4, 1);
    o.record.bonus = 75;
    o.record.rem = "Signed on in Limassol\r\nsecond line";
    const auto saved = save_assignment(EditMode::kAdd, o.record);
    // The code is read through *saved below, which is valid only after a successful save.
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    EXPECT_EQ(*saved, std::string("\x0f\x0f\x0f\x10", 4));  // the first code of "SCRE"
    // Character fields come back padded to their width, here 11 letters and 9 spaces, while the
    // note below comes back without padding and with its line break.
    EXPECT_EQ(shipcrew_field(*saved, "vessel")->text(), "TEST VESSEL         ");
    EXPECT_EQ(shipcrew_field(*saved, "kod_man")->text(), "M003");
    EXPECT_EQ(shipcrew_field(*saved, "factor")->number()->to_string(3), "1.000");
    EXPECT_EQ(shipcrew_field(*saved, "bonus")->number()->to_string(), "75");
    EXPECT_EQ(shipcrew_field(*saved, "dat_from")->date(), day(2026, 4, 1));
    EXPECT_TRUE(shipcrew_field(*saved, "dat_till")->date().empty());
    EXPECT_EQ(shipcrew_field(*saved, "rem")->text(), "Signed on in Limassol\r\nsecond line");
    // The next one gets the next code.
    const auto again = save_assignment(EditMode::kAdd, o.record);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, std::string("\x0f\x0f\x0f\x11", 4));
}

TEST_F(AssignmentTest, EditKeepsTheBonusWhenTheBonusBoxIsDisabled) {
    // F002 has no personal bonus line: the box is disabled, and the record keeps its 150.
    EditorOpening o =
        open_assignment(EditMode::kEdit, "TEST VESSEL", "S002", context("TEST VESSEL", "F002"));
    EXPECT_FALSE(o.bonus.enabled);
    // Only the end date is changed, so the bonus and the factor read back below must be the values
    // that were there before.
    o.record.dat_till = day(2026, 5, 31);
    const auto saved = save_assignment(EditMode::kEdit, o.record);
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    // An edit returns the code it was opened with and takes no new one.
    EXPECT_EQ(*saved, "S002");
    EXPECT_EQ(shipcrew_field("S002", "bonus")->number()->to_string(), "150");
    EXPECT_EQ(shipcrew_field("S002", "dat_till")->date(), day(2026, 5, 31));
    EXPECT_EQ(shipcrew_field("S002", "factor")->number()->to_string(3), "0.800");
}

TEST_F(AssignmentTest, EditOfAnAssignmentRemovedMeanwhileWritesNothing) {
    // The editor holds its copy of S003 before the record is deleted, as when another user removes
    // it while the window is open.
    EditorOpening o = open_assignment(EditMode::kEdit, "TEST VESSEL", "S003", context());
    {
        // The block gives the deletion its own handle on the table, closed before the save. The
        // record is reached by position, so S003 has to stay the third one in the fixture's table.
        auto t = xbase::Table::open((klas() / "shipcrew.dbf").string());
        ASSERT_TRUE((*t)->go_to(3).ok());
        ASSERT_TRUE((*t)->lock_current().ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
        ASSERT_TRUE((*t)->close().ok());
    }
    const auto saved = save_assignment(EditMode::kEdit, o.record);
    EXPECT_FALSE(saved.ok());
    // The save looks the record up again and reports that it is gone, instead of adding the copy
    // as a new one.
    EXPECT_EQ(saved.status().kind(), xbase::ErrorKind::kNotFound);
}

}  // namespace
}  // namespace crew::testing
