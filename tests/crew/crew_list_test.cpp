// The crew list of a vessel: C_screw, OPERATING/ARCHIVE, the overview's date, orders, languages,
// the totals and deleting an assignment.
#include <gtest/gtest.h>

#include "crew/crew_list.h"
#include "crew_fixture.h"

namespace crew::testing {
namespace {

// Checks what a CrewList shows for the vessels of the CrewTest tables: its rows, totals, button
// captions and enabled states. Each test gets a refreshed list from open(), then changes its
// status, date, order, language or assignments and reads the result back. The rows live in the
// scratch table C_screw, which goes away with the list, so a test releases one list before it
// opens another. Full refreshes compute the totals, while narrowing to a date or deleting leaves
// the sums as they were.
class CrewListTest : public CrewTest {
  protected:
    std::unique_ptr<CrewList> open(CrewContext c = context()) {
        auto list = CrewList::create(std::move(c));
        EXPECT_TRUE(list.ok()) << list.status().message();
        // The failure is already recorded; null lets the caller's ASSERT stop the test.
        if (!list.ok()) return nullptr;
        EXPECT_TRUE((*list)->refresh_exp().ok());
        return std::move(*list);
    }
    // Gives the names in the list's current order, so one comparison checks both who is listed and
    // how they are sorted.
    static std::vector<std::string> families(CrewList& list) {
        std::vector<std::string> out;
        for (const CrewRow& r : list.rows()) out.push_back(r.fam_name);
        return out;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(CrewListTest, ScratchTableIsSNameTmpWithItsTagsAndGoesWithTheList) {
    // Declared outside the block because the table pointer is of no use once the list is gone,
    // while the path is still needed to look for the files.
    std::filesystem::path dbf;
    {
        auto list = open();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->scratch_name().size(), 8u);
        EXPECT_EQ(list->scratch_name()[0], 'S');
        // The table is looked up by its alias; the file itself carries the scratch name.
        xbase::Table* t = ctx_.workspace().table("C_screw");
        ASSERT_NE(t, nullptr);
        dbf = t->path();
        EXPECT_EQ(dbf.parent_path(), soft() / "TMP");
        EXPECT_EQ(t->order(), "FAM_NAME");
        for (const char* tag : {"kod_scr", "dat_from", "fam_name", "position", "rating"}) {
            EXPECT_TRUE(t->set_order(tag).ok()) << tag;
        }
        EXPECT_EQ(list->caption(), "Vessel's Crew << TEST VESSEL >>");
    }
    EXPECT_FALSE(std::filesystem::exists(dbf));
    // replace_extension changes the path it is called on, so each check works on a temporary copy.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dbf).replace_extension(".cdx")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dbf).replace_extension(".fpt")));
}

TEST_F(CrewListTest, OperatingListsTheCrewOnBoardWithTheirWagesAndTotals) {
    auto list = open();
    ASSERT_TRUE(list);
    const std::vector<CrewRow> rows = list->rows();
    ASSERT_EQ(rows.size(), 2u);
    // Name order; the other vessel's assignment of PETROV is not listed.
    EXPECT_EQ(rows[0].fam_name, "IVANOV");
    EXPECT_EQ(rows[0].rating.to_string(2), "1480.00");  // (1700 + bonus 150) x 0.8
    EXPECT_EQ(rows[0].bonus.to_string(2), "240.00");    // 10 a day x 30 x 0.8
    EXPECT_EQ(rows[0].pbonus.to_string(), "150");
    EXPECT_EQ(rows[0].posit_nam, "COOK");
    EXPECT_EQ(rows[0].posit_numb, "012");
    EXPECT_EQ(rows[1].fam_name, "SMIRNOV");
    EXPECT_EQ(rows[1].rating.to_string(2), "500.00");  // 1000 x 0.5
    EXPECT_EQ(rows[1].bonus.to_string(2), "3000.00");  // 200 a day x 30 x 0.5
    EXPECT_EQ(rows[1].factor.to_string(3), "0.500");
    EXPECT_EQ(names_text(rows[1]), "SMIRNOV OLEG");
    EXPECT_EQ(period_text(rows[1]), "01.02.2026-");
    EXPECT_EQ(rows[1].passport, "PS M001");
    EXPECT_EQ(screw_cells(rows[1]), (std::array<std::string, 5>{"SMIRNOV OLEG", "MASTER", "500.00",
                                                                "3000.00", "01.02.2026-"}));
    const auto headers = screw_header_buttons(context());
    EXPECT_EQ(headers[0].caption, "FAMILY, GIVEN Name");
    EXPECT_EQ(headers[1].order, CrewOrder::kRank);
    EXPECT_EQ(headers[2].caption, "USD");
    EXPECT_FALSE(headers[2].enabled);
    EXPECT_EQ(headers[3].caption, "RUB");
    EXPECT_EQ(headers[4].caption, "PERIOD");
    EXPECT_FALSE(headers[4].enabled);
    // The second wage column adds up the period's wage currency, and says so.
    CrewContext eur = context();
    // Only this copy of the context changes; the open list keeps its own currency.
    eur.mWageCur = "EUR";
    EXPECT_EQ(screw_header_buttons(eur)[3].caption, "EUR");
    EXPECT_EQ(wage_currency(eur), "EUR");
    EXPECT_EQ(list->totals().count, 2);
    // 1480.00 + 500.00; the bonus sum below is 240.00 + 3000.00.
    EXPECT_EQ(list->totals().sum_rating.to_string(2), "1980.00");
    EXPECT_EQ(list->totals().sum_bonus.to_string(2), "3240.00");
    EXPECT_TRUE(list->edit_enabled());
    EXPECT_TRUE(list->wage_enabled());
    EXPECT_EQ(list->mkod_t(), "TB02");
}

TEST_F(CrewListTest, AFutureEndDateListsUnderArchiveAndArchiveDisablesWage) {
    auto list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->set_status(CrewStatus::kArchive).ok());
    // VOLKOV's end date is far in the future and still puts him here: having an end date decides,
    // not whether it has passed.
    EXPECT_EQ(families(*list), (Strings{"PETROV", "VOLKOV"}));
    EXPECT_FALSE(list->wage_enabled());
    EXPECT_EQ(period_text(*list->row("S004")), "01.03.2026-30.06.2099");
    ASSERT_TRUE(list->set_status(CrewStatus::kOperating).ok());
    EXPECT_EQ(families(*list), (Strings{"IVANOV", "SMIRNOV"}));
    EXPECT_TRUE(list->wage_enabled());
}

TEST_F(CrewListTest, WithADateTheCrewOnBoardThatDayUpToAndIncludingTheEndDate) {
    auto list = open();
    ASSERT_TRUE(list);
    struct Case {
        xbase::Date date;
        Strings on_board;
    };
    // Both ends of a period count as on board. PETROV is there on 31.12.2025 only among these
    // days, and on 10.01.2026 IVANOV has just started while SMIRNOV follows on 01.02.
    const Case cases[] = {
        {day(2099, 6, 30), {"IVANOV", "SMIRNOV", "VOLKOV"}},  // VOLKOV's last day
        {day(2099, 7, 1), {"IVANOV", "SMIRNOV"}},
        {day(2026, 3, 1), {"IVANOV", "SMIRNOV", "VOLKOV"}},  // VOLKOV's first day
        {day(2026, 2, 28), {"IVANOV", "SMIRNOV"}},
        {day(2025, 12, 31), {"PETROV"}},
        {day(2026, 1, 10), {"IVANOV"}},
    };
    for (const Case& c : cases) {
        // With false and a date only the rows are chosen anew. On 30.06.2099 three seamen are
        // listed, yet the count below stays at 2.
        ASSERT_TRUE(list->refresh_exp(false, c.date).ok());
        EXPECT_EQ(families(*list), c.on_board) << c.date.to_dmy();
        // The boxes keep the full refresh's values.
        EXPECT_EQ(list->totals().count, 2);
        EXPECT_EQ(list->totals().sum_rating.to_string(2), "1980.00");
    }
}

TEST_F(CrewListTest, HeaderButtonsOrderTheRows) {
    auto list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->set_order(CrewOrder::kRank).ok());
    // Rank sorts by the position's number, not its name; by name COOK would come before MASTER.
    EXPECT_EQ(families(*list), (Strings{"SMIRNOV", "IVANOV"}));  // MASTER 001, COOK 012
    ASSERT_TRUE(list->set_order(CrewOrder::kRating).ok());
    EXPECT_EQ(families(*list), (Strings{"SMIRNOV", "IVANOV"}));  // 500.00, 1480.00
    ASSERT_TRUE(list->set_order(CrewOrder::kStart).ok());
    EXPECT_EQ(families(*list), (Strings{"IVANOV", "SMIRNOV"}));  // 10.01, 01.02
    // The order stays through a refresh.
    ASSERT_TRUE(list->set_order(CrewOrder::kRank).ok());
    ASSERT_TRUE(list->refresh_exp().ok());
    EXPECT_EQ(families(*list), (Strings{"SMIRNOV", "IVANOV"}));
}

TEST_F(CrewListTest, RussianNamesWithThePatronymic) {
    auto list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->set_language(records::Language::kRussian).ok());
    const auto smirnov = list->row("S001");
    ASSERT_TRUE(smirnov.has_value());
    // Names are held in windows-1251, while the literals here are UTF-8.
    const util::CodePage& cp = util::windows1251();
    EXPECT_EQ(cp.to_utf8(names_text(*smirnov)), "СМИРНОВ ОЛЕГ СЕРГЕЕВИЧ");
    EXPECT_EQ(cp.to_utf8(smirnov->posit_nam), "КАПИТАН");
    EXPECT_EQ(cp.to_utf8(smirnov->birthplace), "ОДЕССА");
    EXPECT_EQ(cp.to_utf8(smirnov->national), "РОССИЯНИН");
    ASSERT_TRUE(list->set_language(records::Language::kEnglish).ok());
    EXPECT_EQ(names_text(*list->row("S001")), "SMIRNOV OLEG");
    // The patronymic belongs to the Russian form, so switching back has to empty it again.
    EXPECT_TRUE(list->row("S001")->fam2_name.empty());
}

TEST_F(CrewListTest, APeriodWithoutAWageTableShowsZeroEvenWithAPersonalBonus) {
    // F002 has no wage table, so mkod_t is empty and both wage columns are zero, although IVANOV's
    // personal bonus of 150 is still kept in his row.
    auto list = open(context("TEST VESSEL", "F002"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->mkod_t().empty());
    for (const CrewRow& r : list->rows()) {
        EXPECT_EQ(r.rating.to_string(2), "0.00") << r.fam_name;
        EXPECT_EQ(r.bonus.to_string(2), "0.00") << r.fam_name;
    }
    EXPECT_EQ(list->row("S002")->pbonus.to_string(), "150");
    // No charter period at all, and no vessel at all.
    list.reset();
    auto none = open(context("TEST VESSEL", ""));
    EXPECT_EQ(none->totals().sum_rating.to_string(2), "0.00");
    none.reset();
    auto empty = open(context("", ""));
    EXPECT_EQ(empty->totals().count, 0);
    EXPECT_FALSE(empty->edit_enabled());
}

TEST_F(CrewListTest, DeleteRemovesTheAssignmentKeepingTheSums) {
    auto list = open();
    ASSERT_TRUE(list);
    EXPECT_EQ(deletion_name(*list->row("S001"), util::windows1251()), "SMIRNOV OLEG");
    EXPECT_EQ(list->delete_assignment("S001"), DeleteResult::kDeleted);
    EXPECT_TRUE(script_.questions().empty()) << "the screen asks";
    EXPECT_EQ(families(*list), (Strings{"IVANOV"}));
    // The count drops at once, but the sums still include SMIRNOV's 500.00. The full refresh below
    // brings 1980.00 down to 1480.00.
    EXPECT_EQ(list->totals().count, 1);
    EXPECT_EQ(list->totals().sum_rating.to_string(2), "1980.00");  // until the next refresh
    EXPECT_FALSE(shipcrew_field("S001", "kod_scr").has_value());
    ASSERT_TRUE(list->refresh_exp().ok());
    EXPECT_EQ(list->totals().sum_rating.to_string(2), "1480.00");
    // The deletion is noted for the reindex.
    auto del = xbase::Table::open((klas() / "del.dbf").string());
    ASSERT_TRUE(del.ok());
    EXPECT_EQ((*del)->record_count(), 1u);
}

TEST_F(CrewListTest, AnAssignmentRemovedElsewhereIsNotDeletedAgainAndTheCountStays) {
    auto list = open();
    ASSERT_TRUE(list);
    {
        // Another workstation removes S002 meanwhile.
        auto t = xbase::Table::open((klas() / "shipcrew.dbf").string());
        ASSERT_TRUE(t.ok());
        // Record 2 of the table is S002.
        ASSERT_TRUE((*t)->go_to(2).ok());
        ASSERT_TRUE((*t)->lock_current().ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
        // Closing ends this handle's hold on the record before the list tries to delete it.
        ASSERT_TRUE((*t)->close().ok());
    }
    // The list notices that the record is already gone and reports it without touching its own
    // rows, so S002 stays listed and counted until something refreshes the list.
    EXPECT_EQ(list->delete_assignment("S002"), DeleteResult::kGone);
    EXPECT_EQ(list->totals().count, 2);
    EXPECT_EQ(list->rows().size(), 2u);
}

}  // namespace
}  // namespace crew::testing
