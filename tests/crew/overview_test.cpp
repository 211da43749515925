// The crew overview: heading, views and header buttons, the date and its restore, the printed
// lists and the Word lists' data.
#include <gtest/gtest.h>

#include "crew/overview.h"
#include "crew_fixture.h"

namespace crew::testing {
namespace {

using Strings = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Exercises the Overview that sits on top of a CrewList: its heading, its wage and crew views,
// sorting, narrowing to a date, the printed reports and the data for Word lists. SetUp makes a
// refreshed list and each test puts a local Overview on it. The overview works on that same list,
// so sorts, dates and row numbers set through one are visible through the other. The list must
// therefore outlive the overview, and close() is what hands it back in the crew screen's own
// state.
class OverviewTest : public CrewTest {
  protected:
    void SetUp() override { list_ = make_list(context()); }
    std::unique_ptr<CrewList> make_list(CrewContext c) {
        auto list = CrewList::create(std::move(c));
        EXPECT_TRUE(list.ok()) << list.status().message();
        // The failure is already recorded; a test must not go on to use the null list.
        if (!list.ok()) return nullptr;
        EXPECT_TRUE((*list)->refresh_exp().ok());
        return std::move(*list);
    }
    static Strings families(CrewList& list) {
        Strings out;
        for (const CrewRow& r : list.rows()) out.push_back(r.fam_name);
        return out;
    }
    std::unique_ptr<CrewList> list_;
};

TEST_F(OverviewTest, HeadingOfAVesselWithACharterer) {
    Overview o(*list_);
    const OverviewHeading& h = o.heading();
    const util::CodePage& cp = util::windows1251();
    EXPECT_EQ(o.caption(), "Vessel's Crew << TEST VESSEL >>");
    EXPECT_EQ(cp.to_utf8(h.vessel_r), "ТЕСТ ВЕССЕЛ");
    EXPECT_EQ(h.mflag_e, "CYPRUS");
    EXPECT_EQ(cp.to_utf8(h.mflag_r), "КИПР");
    EXPECT_EQ(h.hport_e, "LIMASSOL");
    EXPECT_EQ(h.sown_e, "OWNER LTD");
    EXPECT_EQ(h.bown_e, "CHARTER AS");
    EXPECT_EQ(cp.to_utf8(h.bown_r), "ЧАРТЕР АС");
    EXPECT_TRUE(h.has_charterer());
    // Without a charter period the owner and the charterer are empty.
    const OverviewHeading none = read_heading(context("TEST VESSEL", ""));
    EXPECT_EQ(none.hport_e, "LIMASSOL");
    EXPECT_TRUE(none.sown_e.empty());
    EXPECT_FALSE(none.has_charterer());
}

TEST_F(OverviewTest, ViewsHaveTheirColumnsAndHeaderButtons) {
    Overview o(*list_);
    HeaderButtons b = o.header_buttons();
    // This array counts from 0, while choose_header and chosen_button count from 1: RANK is b[2]
    // here and button 3 there.
    EXPECT_EQ(b[1].caption, "PERIOD");
    EXPECT_EQ(b[2].caption, "RANK");
    EXPECT_EQ(b[3].caption, "USD");
    EXPECT_EQ(b[4].caption, "RUB");
    EXPECT_FALSE(b[4].enabled);
    EXPECT_EQ(b[5].caption, "NOTE");
    // Reads the rows anew on each call, so the same lambda shows the columns of whichever view is
    // current. Row 1 is SMIRNOV in name order.
    const auto cells = [&o] {
        const OverviewRow row = o.rows()[1];
        return Strings(row.cells.begin(), row.cells.end());
    };
    const Strings wage_cells = cells();
    EXPECT_EQ(wage_cells,
              (Strings{"SMIRNOV OLEG", "01.02.2026-", "MASTER", "500.00", "3000.00", ""}));

    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    b = o.header_buttons();
    EXPECT_EQ(b[0].caption, "FAMILY, GIVEN Name");
    EXPECT_EQ(b[1].caption, "Date, Place of Birth");
    EXPECT_EQ(b[2].caption, "Nationality");
    EXPECT_FALSE(b[2].enabled);
    EXPECT_EQ(b[3].caption, "Rank");
    EXPECT_EQ(b[4].caption, "Seaman's Passport No");
    EXPECT_FALSE(b[5].visible);
    const Strings crew_cells = cells();
    EXPECT_EQ(crew_cells,
              (Strings{"SMIRNOV OLEG", "17.05.1970 ODESSA", "RUSSIAN", "MASTER", "PS M001", ""}));
    ASSERT_TRUE(o.switch_view(OverviewView::kWage).ok());
    // After a switch back these captions are in mixed case, whereas the overview opens with
    // "PERIOD" and "RANK".
    EXPECT_EQ(o.header_buttons()[1].caption, "Period");
    EXPECT_EQ(o.header_buttons()[2].caption, "Rank");
}

TEST_F(OverviewTest, AChosenSortFollowsTheViewSwitch) {
    Overview o(*list_);
    // Button 5 is b[4], the second wage column, and a refused choice returns false.
    EXPECT_FALSE(o.choose_header(5));  // disabled
    ASSERT_TRUE(o.choose_header(3));   // Rank
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    // The sort is kept, not the button's position: rank is button 3 in the wage view and button 4
    // in the crew view.
    EXPECT_EQ(o.chosen_button(), 4);
    EXPECT_EQ(families(*list_), (Strings{"SMIRNOV", "IVANOV"}));
    ASSERT_TRUE(o.switch_view(OverviewView::kWage).ok());
    EXPECT_EQ(o.chosen_button(), 3);
    // A base-currency sort falls back to the name order in the crew view.
    ASSERT_TRUE(o.choose_header(4));
    EXPECT_EQ(list_->order(), CrewOrder::kRating);
    // The crew view has no wage column to mark as chosen, so the list's own order changes too, not
    // only the button.
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    EXPECT_EQ(o.chosen_button(), 1);
    EXPECT_EQ(list_->order(), CrewOrder::kName);
    EXPECT_EQ(families(*list_), (Strings{"IVANOV", "SMIRNOV"}));
}

TEST_F(OverviewTest, NarrowingToADateAndClosingGivesTheCrewScreenItsListBack) {
    // Set before the overview opens, because this is the state that close() has to bring back.
    ASSERT_TRUE(list_->set_status(CrewStatus::kArchive).ok());
    {
        Overview o(*list_);
        EXPECT_FALSE(o.need_refresh());
        ASSERT_TRUE(o.narrow_to_date(day(2099, 6, 30)).ok());
        EXPECT_TRUE(o.need_refresh());
        EXPECT_EQ(families(*list_), (Strings{"IVANOV", "SMIRNOV", "VOLKOV"}));
        // A language change keeps the date in force.
        ASSERT_TRUE(o.set_language(records::Language::kRussian).ok());
        // Only the number of rows is compared, since the family names are in Russian at this
        // point.
        EXPECT_EQ(list_->rows().size(), 3u);
        ASSERT_TRUE(o.set_language(records::Language::kEnglish).ok());
        // An empty date gives the screen's own choice again.
        ASSERT_TRUE(o.narrow_to_date({}).ok());
        EXPECT_EQ(families(*list_), (Strings{"PETROV", "VOLKOV"}));
        // Narrowed once more so that close() has a date to undo; the rows now differ from the
        // archive's.
        ASSERT_TRUE(o.narrow_to_date(day(2026, 2, 1)).ok());
        EXPECT_EQ(families(*list_), (Strings{"IVANOV", "SMIRNOV"}));
        ASSERT_TRUE(o.close().ok());
    }
    EXPECT_EQ(list_->status(), CrewStatus::kArchive);
    EXPECT_EQ(families(*list_), (Strings{"PETROV", "VOLKOV"}));
    EXPECT_FALSE(list_->wage_enabled());
}

TEST_F(OverviewTest, PrintedWageListNumbersEveryRowAndTotalsToTheCent) {
    Overview o(*list_);
    ASSERT_TRUE(o.choose_header(3));  // rank order
    const WageListReport r = o.wagelist_report();
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].nnnn, 1);
    // Rank order puts MASTER before COOK, so the numbers follow the overview's sort and not the
    // names.
    EXPECT_EQ(r.lines[0].names, "SMIRNOV OLEG");
    EXPECT_EQ(r.lines[1].nnnn, 2);
    EXPECT_EQ(r.lines[1].names, "IVANOV SERGEY");
    EXPECT_EQ(r.totrating.to_string(2), "1980.00");
    EXPECT_EQ(r.totbonus.to_string(2), "3240.00");
    EXPECT_EQ(r.base_currency, "USD");
    // The numbers are in C_screw too, and a second print numbers afresh.
    EXPECT_EQ(list_->row("S002")->nnnn, 2);
    // IVANOV gets 2 again; a count carried on from the first print would give him 4.
    EXPECT_EQ(o.wagelist_report().lines[1].nnnn, 2);
    EXPECT_EQ(o.nnnn(), 2);
}

TEST_F(OverviewTest, EncrNnnnNumbersARowOnlyOnce) {
    Overview o(*list_);
    // Sets the numbers back to 0, which is what marks a row as not yet numbered.
    ASSERT_TRUE(list_->clear_numbers().ok());
    EXPECT_TRUE(o.encr_nnnn().ok());
    // The row already has its number, so neither it nor the counter moves on to 2.
    EXPECT_TRUE(o.encr_nnnn().ok());  // the same row again
    EXPECT_EQ(o.nnnn(), 1);
    EXPECT_EQ(list_->row("S002")->nnnn, 1);  // IVANOV, first in name order
    EXPECT_EQ(list_->row("S001")->nnnn, 0);
}

TEST_F(OverviewTest, PrintedCrewListNumbersEveryRow) {
    // The overview takes over the list as it stands, so narrowing beforehand brings VOLKOV in as
    // the third row.
    ASSERT_TRUE(list_->refresh_exp(false, day(2099, 6, 30)).ok());
    Overview o(*list_);
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    const CrewListReport r = o.crewlist_report();
    ASSERT_EQ(r.lines.size(), 3u);
    // Printed numbers start at 1, the index at 0.
    for (size_t i = 0; i < r.lines.size(); ++i) EXPECT_EQ(r.lines[i].nnnn, int(i) + 1);
    EXPECT_EQ(r.lines[2].names, "VOLKOV NIKOLAI");
    EXPECT_EQ(r.lines[2].birth, "17.05.1985 ODESSA");
    EXPECT_EQ(r.lines[2].passport, "PS M004");
}

TEST_F(OverviewTest, WordWageListWithACharterer) {
    Overview o(*list_);
    ASSERT_TRUE(o.choose_header(3));  // the Word rows follow the overview's sort
    const WordList w = o.word_list(day(2026, 1, 5));
    EXPECT_EQ(w.template_file, "wagelist.dot");
    // A vector of pairs is compared in order, so the sequence of the bookmarks counts as well as
    // their texts. The Russian values arrive as UTF-8 already.
    EXPECT_EQ(w.bookmarks, (Pairs{{"Vessel_e", "TEST VESSEL"},
                                  {"Vessel_r", "ТЕСТ ВЕССЕЛ"},
                                  {"homeport", "LIMASSOL"},
                                  {"homeportr", "ЛИМАСОЛ"},
                                  {"flag_e", "CYPRUS"},
                                  {"flag_r", "КИПР"},
                                  {"sown_e", "OWNER LTD"},
                                  {"sown_r", "ОУНЕР ЛТД"},
                                  {"bown_e", "CHARTER AS"},
                                  {"bown_r", "ЧАРТЕР АС"}}));
    ASSERT_EQ(w.rows.size(), 2u);
    // Amounts are filled to four characters with leading blanks: 500.00 becomes " 500", while
    // 3000.00 fills the width by itself.
    EXPECT_EQ(w.rows[0], (Strings{"1", "SMIRNOV OLEG", "MASTER", " 500", "3000"}));
    EXPECT_EQ(w.rows[1], (Strings{"2", "IVANOV SERGEY", "COOK", "1480", " 240"}));
    EXPECT_EQ(w.language, records::Language::kEnglish);
    // The day is padded to two characters, so the 5th has a leading blank.
    EXPECT_EQ(w.date_bookmarks,
              (Pairs{{"d_day", " 5"}, {"d_month", "January"}, {"d_year", "2026"}}));
}

TEST_F(OverviewTest, WordListsWithoutAChartererInRussian) {
    // The list from SetUp is released before its replacement opens, so the two do not hold C_screw
    // together.
    list_.reset();
    list_ = make_list(context("LONE VESSEL", "F003"));
    ASSERT_TRUE(list_->set_language(records::Language::kRussian).ok());
    // LONE VESSEL has no crew: the table at "t_list" gets no rows.
    Overview o(*list_);
    WordList w = o.word_list(day(2026, 12, 24));
    EXPECT_EQ(w.template_file, "wagelis2.dot");
    // The ten of a chartered vessel less bown_e and bown_r, which leaves sown_r as the last.
    ASSERT_EQ(w.bookmarks.size(), 8u);
    EXPECT_EQ(w.bookmarks.back().first, "sown_r");
    EXPECT_TRUE(w.rows.empty());
    EXPECT_EQ(w.language, records::Language::kRussian);
    // Russian dates take the month in the genitive, here "Декабря" after the day.
    EXPECT_EQ(w.date_bookmarks[1], (std::pair<std::string, std::string>{"d_month", "Декабря"}));
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    // View and charterer together choose the template: the crew view without a charterer gives
    // this one.
    EXPECT_EQ(o.word_list(day(2026, 12, 24)).template_file, "crewlis2.dot");
}

TEST_F(OverviewTest, WordCrewListHasSevenCellsInRussian) {
    // Chosen on the list before the overview exists, and the overview's rows and month follow it.
    ASSERT_TRUE(list_->set_language(records::Language::kRussian).ok());
    Overview o(*list_);
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    const WordList w = o.word_list(day(2026, 3, 8));
    EXPECT_EQ(w.template_file, "crewlist.dot");
    ASSERT_EQ(w.rows.size(), 2u);
    // Date and place of birth are separate cells here, while the grid joins them in one; with the
    // running number that makes seven.
    EXPECT_EQ(w.rows[0], (Strings{"1", "ИВАНОВ СЕРГЕЙ ИВАНОВИЧ", "17.05.1980", "ОДЕССА",
                                  "РОССИЯНИН", "ПОВАР", "PS M002"}));
    EXPECT_EQ(w.date_bookmarks[1].second, "Марта");
}

TEST(WordAmount, WholeUnitsInFourCharactersOrMore) {
    // Halves round up, so 1479.50 gives "1480", while 0.49 falls to zero and is padded with three
    // blanks. Four is a minimum width: 27000.00 keeps all five digits.
    const std::pair<const char*, const char*> cases[] = {
        {"500.00", " 500"}, {"3000.00", "3000"}, {"1479.50", "1480"},
        {"0.49", "   0"},   {"0", "   0"},       {"27000.00", "27000"}};
    for (const auto& [amount, cell] : cases) EXPECT_EQ(word_amount(D(amount)), cell) << amount;
}

TEST(OneLine, LineBreaksBecomeBlanks) {
    // A carriage return with its line feed counts as one break and gives one blank, not two;
    // either character alone gives one as well.
    EXPECT_EQ(one_line("a\r\nb\nc\rd"), "a b c d");
}

}  // namespace
}  // namespace crew::testing
