// tidvarn-admin crew on the demo installation: the crew list as the Vessel's Crew screen shows
// it, and signing a seaman on through the assignment editor's logic.
#include <gtest/gtest.h>

#include <sstream>

#include "admin/crew_command.h"
#include "support/demo_installation.h"
#include "support/test_support.h"

namespace {
using testing_support::TempDir;

// Calls admin::run_crew inside the test process with string streams, so the returned status stands
// for the exit code. The fixture makes a demo installation for each test, so a seaman signed on in
// one test cannot change the totals of another. Tests that sign on read the list back with a
// second call, which checks what was stored and not just what was reported. Status 1 is a refused
// request, 2 a wrong command line.
struct CommandRun {
    int status = 0;
    std::string out, err;
};

class CrewCommand : public ::testing::Test {
  protected:
    // ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // installation is recorded here and the test body still runs.
    CrewCommand() { EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_).ok()); }
    // The installation's folder is put in front, so callers give options only and even crew({})
    // passes one argument.
    CommandRun crew(std::vector<std::string> args) {
        args.insert(args.begin(), dir_.string());
        std::ostringstream out, err;
        CommandRun r;
        r.status = admin::run_crew(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // The base arguments make a valid signing-on by themselves, so a refusal comes from what the
    // test adds.
    CommandRun sign_on(std::vector<std::string> more) {
        std::vector<std::string> args = {"--vessel", "KANDALAKSHA", "--sign-on", "KOVALENKO",
                                         "--rank",   "COOK",        "--from",    "2026-12-01"};
        args.insert(args.end(), more.begin(), more.end());
        return crew(args);
    }
    TempDir scratch_;
    // Must stay below scratch_: members are initialised in the order of declaration, and this one
    // asks scratch_ for its path.
    std::filesystem::path dir_ = scratch_.path() / "demo";
};

TEST_F(CrewCommand, ListsTheCrewWithTheirMonthlyWagesAndTheTotals) {
    // The name is typed in small letters on purpose; the vessel is still found and the heading
    // shows it in capitals.
    const CommandRun r = crew({"--vessel", "kandalaksha"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The totals are the sums of the rows: 500 + 6200 + 6800 = 13500 and 3000 + 27000 + 27000 =
    // 57000. An assignment without an end leaves the period open after the dash.
    EXPECT_EQ(r.out,
              "Vessel's Crew << KANDALAKSHA >>\n"
              "FAMILY, GIVEN Name\tRANK\tUSD\tRUB\tPERIOD\n"
              "GUSEV TIMUR\tABLE SEAMAN\t500.00\t3000.00\t14.11.2026-\n"
              "SOLOVIEV VADIM\tCHIEF ENGINEER\t6200.00\t27000.00\t20.09.2026-\n"
              "ZAKHAROV LEONID\tMASTER\t6800.00\t27000.00\t20.09.2026-\n"
              "Count\t3\t13500.00\t57000.00\n");
    // --lang ru changes names and ranks, while the "Count" line stays English.
    const CommandRun archive = crew({"--vessel", "KANDALAKSHA", "--archive", "--lang", "ru"});
    ASSERT_EQ(archive.status, 0) << archive.err;
    EXPECT_NE(archive.out.find("ТИТОВ РУСЛАН ВИКТОРОВИЧ\tБОЦМАН\t1800.00\t9000.00\t"
                               "25.10.2026-13.01.2027\n"),
              std::string::npos)
        << archive.out;
    EXPECT_NE(archive.out.find("Count\t3\t4300.00\t21300.00\n"), std::string::npos);
}

TEST_F(CrewCommand, SignsASeamanOnAndTheListPricesHim) {
    const CommandRun r = sign_on({"--bonus", "75", "--notes", "Подписан в Лимассоле"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("signed on\t", 0), 0u) << r.out;
    const CommandRun list = crew({"--vessel", "KANDALAKSHA"});
    EXPECT_NE(list.out.find("KOVALENKO OLGA\tCOOK\t1775.00\t7500.00\t01.12.2026-\n"),
              std::string::npos)
        << list.out;
    // The new row is added to the earlier totals: 13500 + 1775 = 15275 and 57000 + 7500 = 64500.
    EXPECT_NE(list.out.find("Count\t4\t15275.00\t64500.00\n"), std::string::npos);
}

TEST_F(CrewCommand, RefusesWhatTheEditorRefusesAndNamesWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The --till date is one day before the --from of 2026-12-01 that sign_on() passes.
    const Case cases[] = {
        {{"--bonus", "75.5"}, "tidvarn-admin: Whole units only, no fraction\n"},
        {{"--till", "2026-11-30"}, "tidvarn-admin: The assignment ends before it starts\n"},
        {{"--notes", "Müller"},
         "tidvarn-admin: The character \"ü\" cannot be stored in the tables' code page "
         "windows-1251\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CommandRun r = sign_on(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
    const CommandRun list = crew({"--vessel", "KANDALAKSHA"});
    // Three attempts were made, so a single one saved would raise the count above 3.
    EXPECT_NE(list.out.find("Count\t3\t"), std::string::npos) << "nothing was saved";
}

TEST_F(CrewCommand, ASeamanOnAnotherVesselThoseDaysIsRefusedUnlessTold) {
    // ZAKHAROV has been on KANDALAKSHA since 20.09.2026 with no end date, so any later start
    // overlaps.
    std::vector<std::string> args = {"--vessel", "ARCTIC STAR", "--sign-on", "ZAKHAROV",
                                     "--rank",   "MASTER",      "--from",    "2026-12-01"};
    const CommandRun refused = crew(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "tidvarn-admin: the seaman is signed on KANDALAKSHA for days of this period "
              "(--overlap-ok saves it all the same)\n");
    args.push_back("--overlap-ok");
    const CommandRun saved = crew(args);
    EXPECT_EQ(saved.status, 0) << saved.err;
}

TEST_F(CrewCommand, AWrongCommandLineExitsWithTwo) {
    EXPECT_EQ(crew({}).status, 2);
    // A signing-on without --rank and --from is incomplete, hence 2; the unknown vessel below is a
    // well-formed request and gives 1.
    EXPECT_EQ(crew({"--vessel", "KANDALAKSHA", "--sign-on", "KOVALENKO"}).status, 2);
    EXPECT_EQ(crew({"--vessel", "KANDALAKSHA", "--order", "wage"}).status, 2);
    const CommandRun unknown = crew({"--vessel", "NO SUCH SHIP"});
    EXPECT_EQ(unknown.status, 1);
}

}  // namespace
