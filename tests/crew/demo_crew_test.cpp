// The demo installation holds the crew screens' cases, priced by the crew logic.
#include <gtest/gtest.h>

#include "admin/demo_crew.h"
#include "admin/verify.h"
#include "crew/assignment.h"
#include "crew/overview.h"
#include "storage/context.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/dates.h"
#include "util/paths.h"

namespace crew::testing {
namespace {

namespace fs = std::filesystem;

// Checks that the demo installation contains the situations the crew screens need, with wages as
// the crew logic computes them. The demo is built once for the suite; each test opens its own
// storage context on it and goes from a vessel's charter period to a CrewList and on to an
// Overview's Word list data. Some sign-off dates are relative to the current day, so expected
// dates are counted from today() as well. The last test runs the table verifier over the demo's
// whole folder tree.
xbase::Date today() {
    return util::today();
}

class DemoCrewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new testing_support::TempDir;
        ASSERT_TRUE(testing_support::make_demo_installation(dir(), *scratch_, "2031").ok());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path dir() { return scratch_->path() / "demo"; }

    DemoCrewTest() {
        storage::StorageSettings s;
        s.SPR_soft = util::to_stored_path(dir());
        s.SPR_klas = util::to_stored_path(dir() / "CLASS");
        s.cur_year = "2031";
        ctx_.set_settings(s);
    }
    // Tables opened through the workspace are closed before the context itself is destroyed.
    ~DemoCrewTest() override { (void)ctx_.workspace().close_all(); }

    // The vessel's latest charter period, as the application object finds it.
    static CrewContext vessel(const std::string& name) {
        CrewContext c;
        c.mVessel = name;
        auto t = xbase::Table::open((dir() / "CLASS" / "crewfixt.dbf").string());
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            std::string v = (*t)->get("vessel")->text();
            v.erase(v.find_last_not_of(' ') + 1);
            // Later matches overwrite earlier ones, so the last record for the vessel in table
            // order decides the period and the currency.
            if (v == name) {
                c.mKod_f = (*t)->get("kod_f")->text();
                c.mWageCur = (*t)->get("wagecur")->text();
            }
        }
        return c;
    }

    static std::vector<std::string> families(CrewList& list) {
        std::vector<std::string> out;
        for (const CrewRow& r : list.rows()) out.push_back(r.fam_name);
        return out;
    }

    static testing_support::TempDir* scratch_;
    storage::StorageContext ctx_;
    storage::ScopedContext scoped_{ctx_};
};
testing_support::TempDir* DemoCrewTest::scratch_ = nullptr;

using Strings = std::vector<std::string>;

TEST_F(DemoCrewTest, KandalakshaShowsTheCasesOfTheCrewScreen) {
    auto made = CrewList::create(vessel(admin::kDemoCrewVessel));
    ASSERT_TRUE(made.ok()) << made.status().message();
    CrewList& list = **made;
    ASSERT_TRUE(list.refresh_exp().ok());
    // Name order, so rows[0] is GUSEV and rows[2] is ZAKHAROV in the checks below.
    EXPECT_EQ(families(list), (Strings{"GUSEV", "SOLOVIEV", "ZAKHAROV"}));
    const std::vector<CrewRow> rows = list.rows();
    EXPECT_EQ(rows[2].rating.to_string(2), "6800.00");    // 6500 + personal bonus 300
    // 900 x 30 days = 27000.00.
    EXPECT_EQ(rows[2].bonus.to_string(2), "27000.00");    // 900 a day in roubles
    EXPECT_EQ(rows[0].rating.to_string(2), "500.00");     // factor 0.5 of 1000.00
    EXPECT_EQ(rows[0].bonus.to_string(2), "3000.00");     // and of 200.00 a day
    EXPECT_EQ(list.wage_panel(rows[2]).rows.size(), 3u);  // basic, daily, bonus; no overtime
    ASSERT_TRUE(list.set_status(CrewStatus::kArchive).ok());
    EXPECT_EQ(families(list), (Strings{"BELOVA", "KOVALENKO", "TITOV"}));
    // TITOV signs off in 20 days: on board up to and including that day.
    ASSERT_TRUE(list.refresh_exp(false, today().plus_days(20)).ok());
    EXPECT_EQ(families(list), (Strings{"GUSEV", "SOLOVIEV", "TITOV", "ZAKHAROV"}));
    // One day past TITOV's last day, which pins the end of his period from the other side.
    ASSERT_TRUE(list.refresh_exp(false, today().plus_days(21)).ok());
    EXPECT_EQ(families(list), (Strings{"GUSEV", "SOLOVIEV", "ZAKHAROV"}));

    EXPECT_TRUE(bonus_box(list.context()).enabled);
    EXPECT_EQ(bonus_box(list.context()).currency, "USD");
    // Leaves both the archive and the date behind, so that the Word list below covers the three
    // seamen on board.
    ASSERT_TRUE(list.set_status(CrewStatus::kOperating).ok());
    Overview o(list);
    const WordList w = o.word_list(today());
    EXPECT_EQ(w.template_file, "wagelis2.dot");
    ASSERT_EQ(w.rows.size(), 3u);
    // Word amounts carry no decimals: 6800.00 becomes "6800".
    EXPECT_EQ(w.rows[2], (Strings{"3", "ZAKHAROV LEONID", "MASTER", "6800", "27000"}));
}

TEST_F(DemoCrewTest, TheOtherVesselsHaveACharterer) {
    auto made = CrewList::create(vessel("ARCTIC STAR"));
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE((*made)->refresh_exp().ok());
    EXPECT_EQ((*made)->totals().count, 8);
    Overview o(**made);
    const WordList w = o.word_list(today());
    EXPECT_EQ(w.template_file, "wagelist.dot");
    // Ten with a charterer, whose two names are the last pair; the form without one has eight.
    EXPECT_EQ(w.bookmarks.size(), 10u);
    EXPECT_EQ(w.rows.size(), static_cast<size_t>((*made)->totals().count));
}

TEST_F(DemoCrewTest, EveryTableOfTheDemoVerifiesClean) {
    for (const auto& entry : fs::recursive_directory_iterator(dir())) {
        // Extensions are compared exactly, so both spellings are listed.
        if (entry.path().extension() != ".dbf" && entry.path().extension() != ".DBF") continue;
        auto faults = admin::verify_table(entry.path().string());
        // A table that cannot be checked stops the test, whereas one with faults is reported and
        // the loop goes on.
        ASSERT_TRUE(faults.ok()) << entry.path();
        // The message is built only when the expectation fails, so element 0 is not read from an
        // empty result.
        EXPECT_TRUE(faults->empty()) << entry.path() << ": " << (*faults)[0];
    }
}

}  // namespace
}  // namespace crew::testing
