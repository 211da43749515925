// Working years: the question, the folder, the template files.
#include "storage/years.h"
#include "storage_fixture.h"

#include <functional>

namespace storage::testing {
namespace {

using util::Answer;

// Fills the template folder NEW_YEAR with eight files whose content is "template " plus their own
// name, so a test can tell a copied file from one that was there before and see which template it
// came from.
class YearsTest : public StorageTest {
  protected:
    YearsTest() {
        const fs::path t = soft() / "NEW_YEAR";
        for (const char* name : {"crewls.dbf", "crewls.fpt", "crewlist.dbf", "crewlist.fpt",
                                 "exp_crew.dbf", "exp_crew.fpt", "salary.dbf", "readme.txt"}) {
            testing_support::write_file((t / name).string(), std::string("template ") + name);
        }
        // A folder carried over by mistake would fail both the regular-file check and the count of
        // eight in the copy test.
        fs::create_directories(t / "sub");  // folders are not copied
        testing_support::write_file((t / "sub" / "inner.txt").string(), "x");
    }
};

TEST_F(YearsTest, ExistingYearNeedsNoQuestion) {
    // The name is in capitals while the template is crewlist.dbf: the year must be found whatever
    // the letter case, and by the file's presence alone, since "x" is no table.
    testing_support::write_file((year_dir("2026") / "CREWLIST.DBF").string(), "x");
    EXPECT_TRUE(year_exists("2026"));
    EXPECT_TRUE(NEW_YEAR());
    EXPECT_TRUE(texts().empty());
}

TEST_F(YearsTest, YesMakesTheFolderWithEveryTemplateFile) {
    // Answers are queued before the call because NEW_YEAR asks its question while it runs.
    script_.answer(Answer::kYes);
    EXPECT_TRUE(NEW_YEAR("2027"));
    ASSERT_EQ(script_.questions().size(), 1u);
    const util::Question q = script_.questions()[0];
    EXPECT_EQ(q.text, "There Is No Structure For 2027. Do You Want To Create It? ");
    EXPECT_EQ(q.buttons, util::Buttons::kYesNo);
    EXPECT_EQ(q.icon, util::Icon::kQuestion);
    EXPECT_EQ(q.title, "Tessavo");
    int files = 0;
    for (const auto& f : fs::directory_iterator(year_dir("2027"))) {
        ++files;
        EXPECT_TRUE(f.is_regular_file()) << f.path();
        EXPECT_EQ(testing_support::read_file(f.path().string()),
                  "template " + f.path().filename().string());
    }
    EXPECT_EQ(files, 8);
    EXPECT_TRUE(year_exists("2027"));
}

// The folder 2026 alone does not make a year; without crewlist.dbf the question still comes. After
// Yes, files named like a template are replaced, and notes.txt stays because no template has its
// name.
TEST_F(YearsTest, AFolderWithoutCrewlistIsOfferedAndOverwritten) {
    testing_support::write_file((year_dir("2026") / "crewls.dbf").string(), "old");
    testing_support::write_file((year_dir("2026") / "notes.txt").string(), "keep");
    script_.answer(Answer::kYes);
    EXPECT_TRUE(NEW_YEAR("2026"));
    EXPECT_EQ(testing_support::read_file((year_dir("2026") / "crewls.dbf").string()),
              "template crewls.dbf");
    EXPECT_EQ(testing_support::read_file((year_dir("2026") / "notes.txt").string()), "keep");
}

// An interaction during whose question another workstation makes the year.
class AnotherWorkstationMeanwhile : public util::ScriptedInteraction {
  public:
    // Runs after NEW_YEAR has found no year and before it gets the answer, the moment at which
    // another process could make the folder.
    std::function<void()> while_asked;

  protected:
    Answer show_question(const util::Question& question) override {
        if (while_asked) while_asked();
        return ScriptedInteraction::show_question(question);
    }
};

// NEW_YEAR has to look again after a Yes: copying on the strength of its first look would replace
// tables already in use. It still returns true, as the year now exists.
TEST_F(YearsTest, AYearMadeElsewhereWhileAskingIsNotOverwritten) {
    AnotherWorkstationMeanwhile ui;
    // Declared after ui, so it is destroyed before the interaction it refers to.
    util::ScopedInteraction installed(ui);
    ui.while_asked = [this] {
        fs::create_directories(year_dir("2028"));
        for (const char* name : {"crewlist.dbf", "crewls.dbf"}) {
            testing_support::write_file((year_dir("2028") / name).string(), "in use");
        }
    };
    ui.answer(Answer::kYes);
    EXPECT_TRUE(NEW_YEAR("2028"));
    for (const char* name : {"crewlist.dbf", "crewls.dbf"}) {
        EXPECT_EQ(testing_support::read_file((year_dir("2028") / name).string()), "in use");
    }
}

TEST_F(YearsTest, NoLeavesEverythingAsItWas) {
    script_.answer(Answer::kNo);
    EXPECT_FALSE(NEW_YEAR("2030"));
    EXPECT_FALSE(fs::exists(year_dir("2030")));
}

TEST_F(YearsTest, AFolderThatCannotBeMadeIsReported) {
    // A plain file takes the folder's path, so making the folder fails even for root, whom
    // permissions would not stop.
    testing_support::write_file((soft() / "2031").string(), "a file where the folder should be");
    // Two answers are needed: Yes to the question, then OK to the error message, which is recorded
    // among the questions too.
    script_.answer(Answer::kYes).answer(Answer::kOk);
    EXPECT_FALSE(NEW_YEAR("2031"));
    // The message names the folder by its drive C path, not by the temporary folder that stands
    // behind it.
    EXPECT_EQ(texts().back(), "Cannot create the folder C:\\VLMO\\2031: Not a directory");
    EXPECT_EQ(script_.questions().back().icon, util::Icon::kStop);
}

}  // namespace
}  // namespace storage::testing
