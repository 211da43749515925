// The start steps on real tables: the working year offered for creation, and the bonus salary
// item type made again when a user deleted it.
#include "app/storage_steps.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/startup.h"
#include "app_test_support.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "util/codepage.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// ASSERT_TRUE returns from the function it stands in, and that function must return void. A failed
// creation therefore ends this helper but not its caller, and the logical name in the message
// tells which table it was.
void create_table(const fs::path& path, const char* logical) {
    ASSERT_TRUE(xbase::Table::create(path.string(), storage::layout_of(logical)).ok()) << logical;
}

// The order of the members matters: installed takes a reference to ui, so ui must be built before
// it and destroyed after it. state refers to the run state itself, so what init_public changes can
// be read through it.
struct StartOnTables {
    TempDir root;
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed{ui};
    app::RunState& state = app::run_state();
    fs::path soft;

    StartOnTables() {
        app_testing::fresh_run();
        app::set_current_year_for_tests("2026");
        app_testing::make_installation(root.path(), state);
        // The template folder NEW_YEAR gets a crewlist.dbf, but no folder for 2026 is made here.
        // That leaves the working year without a structure, which is the starting point of both
        // tests.
        soft = root.path() / "VLMO";
        fs::create_directories(soft / "NEW_YEAR");
        create_table(soft / "NEW_YEAR" / "crewlist.dbf", "CREWLIST");
        create_table(soft / "CLASS" / "saltyp.dbf", "SALTYP");
        app::install_storage_steps(state);
    }
    ~StartOnTables() { app::set_current_year_for_tests(""); }
};

// For text of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased. "Old Bonus  " has its last letter at index 8 and is cut from index 9.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The records of SALTYP with kod_typ "BONU": (deleted, name_typ, namer_typ in UTF-8, typ_typ,
// numb).
std::vector<std::string> bonus_records(const fs::path& file) {
    auto table = xbase::Table::open(file.string());
    EXPECT_TRUE(table.ok());
    std::vector<std::string> rows;
    (*table)->set_show_deleted(true);
    // Deleted records must be shown before the walk starts, or the record the user deleted would
    // be missing from the result.
    for (auto st = (*table)->go_top(); !(*table)->eof(); st = (*table)->skip(1)) {
        if ((*table)->get("kod_typ")->text() != "BONU") continue;
        std::string row = (*table)->deleted() ? "deleted " : "";
        row += trimmed((*table)->get("name_typ")->text());
        row += "|" + trimmed(util::windows1251().to_utf8((*table)->get("namer_typ")->text()));
        row += "|" + (*table)->get("typ_typ")->number()->to_string();
        row += "|" + (*table)->get("numb")->number()->to_string();
        rows.push_back(row);
    }
    return rows;
}

TEST(StartOnTables, YearFolderWithoutCrewlistIsOfferedAndDecliningEnds) {
    StartOnTables start;
    fs::create_directories(start.soft / "2026");  // exists, but without crewlist.dbf
    // The answer is queued before the call because init_public asks its question while it runs.
    start.ui.answer(util::Answer::kNo);
    EXPECT_THROW(app::init_public(start.state), util::ProgramEnd);
    ASSERT_EQ(start.ui.questions().size(), 1u);
    EXPECT_EQ(start.ui.questions()[0].text,
              "There Is No Structure For 2026. Do You Want To Create It? ");
    EXPECT_FALSE(start.state.shutdown_handler);
    EXPECT_FALSE(fs::exists(start.soft / "2026" / "crewlist.dbf"));
}

TEST(StartOnTables, YearCreatedOnYesAndDeletedBonusCreatedAgain) {
    StartOnTables start;
    {
        // The block closes the table before init_public has to work with the same file.
        // mark_deleted comes after the two puts because they all act on the record just appended.
        auto saltyp = xbase::Table::open((start.soft / "CLASS" / "saltyp.dbf").string());
        ASSERT_TRUE(saltyp.ok());
        ASSERT_TRUE((*saltyp)->append_blank().ok());
        ASSERT_TRUE((*saltyp)->put("kod_typ", xbase::Value::Text("BONU")).ok());
        ASSERT_TRUE((*saltyp)->put("name_typ", xbase::Value::Text("Old Bonus")).ok());
        ASSERT_TRUE((*saltyp)->mark_deleted().ok());
        ASSERT_TRUE((*saltyp)->close().ok());
    }
    start.ui.answer(util::Answer::kYes);
    app::init_public(start.state);
    EXPECT_TRUE(fs::exists(start.soft / "2026" / "crewlist.dbf"));
    const std::vector<std::string> expected = {"deleted Old Bonus|||",
                                               "Pers. Bonus|Перс. премия|1|2"};
    std::vector<std::string> rows = bonus_records(start.soft / "CLASS" / "saltyp.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], expected[1]);
    // typ_typ and numb were never put in this record, so just its beginning is compared. rfind
    // with position 0 gives 0 when the text starts with the prefix.
    EXPECT_EQ(rows[0].rfind("deleted Old Bonus", 0), 0u);

    // The next start finds it and adds nothing.
    const app::MemVars settings = start.state.vars;
    // The settings are copied first because start.state refers to the run state that is reset
    // here. No further answer is queued: crewlist.dbf of 2026 now exists, so the second start has
    // nothing to ask.
    app::reset_run_state();
    app::RunState& next = app::run_state();
    next.vars = settings;
    app::install_storage_steps(next);
    app::init_public(next);
    EXPECT_EQ(bonus_records(start.soft / "CLASS" / "saltyp.dbf").size(), 2u);
}

}  // namespace
