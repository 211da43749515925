// tidvarn-admin's console: lock waits are told on stderr, really waited, and given up after
// --wait seconds with exit 1 and nothing written; the questions of storage get a safe answer.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <sstream>

#include "admin/console_interaction.h"
#include "platform/xbase/table.h"
#include "support/demo_installation.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::TempDir;

TEST(ConsoleInteraction, AWaitIsToldOnceSleptAndGivenUpAfterTheLimit) {
    std::ostringstream err;
    admin::ConsoleInteraction console(err, 1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(console.wait_window("Waiting File CREWLS.DBF ...", util::WaitMode::kUntilCleared),
              std::nullopt);
    EXPECT_EQ(console.wait_key(600), std::nullopt);
    EXPECT_EQ(console.wait_window("Waiting File CREWLS.DBF ...", util::WaitMode::kUntilCleared),
              std::nullopt);
    EXPECT_EQ(console.wait_key(600), util::kKeyEsc);  // 1.2 s asked, 1 s allowed
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_TRUE(console.gave_up());
    // The quit question that follows Esc is answered Yes: the command ends.
    EXPECT_EQ(console.ask("Do You Want To Quit ?", util::Buttons::kYesNo, util::Icon::kQuestion),
              util::Answer::kYes);
    EXPECT_EQ(err.str(),
              "tidvarn-admin: Waiting File CREWLS.DBF ... (another workstation holds it; waiting "
              "up to 1 s)\n"
              "tidvarn-admin: Do You Want To Quit ? -> Yes\n");
    EXPECT_EQ(console.gave_up_message(), "tidvarn-admin: gave up waiting after 1 seconds");
    EXPECT_THROW(console.quit_now(), util::ProgramEnd);
}

TEST(ConsoleInteraction, QuestionsGetTheirDefaultButNeverARetryNobodyWatches) {
    std::ostringstream err;
    admin::ConsoleInteraction console(err, 60);
    struct Case {
        util::Buttons buttons;
        std::optional<util::Answer> default_button;
        util::Answer expected;
    };
    const Case cases[] = {
        {util::Buttons::kRetryCancel, std::nullopt, util::Answer::kCancel},
        {util::Buttons::kAbortRetryIgnore, util::Answer::kRetry, util::Answer::kAbort},
        {util::Buttons::kYesNo, util::Answer::kNo, util::Answer::kNo},
        {util::Buttons::kYesNo, std::nullopt, util::Answer::kYes},
        {util::Buttons::kOk, std::nullopt, util::Answer::kOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console.ask("Question", c.buttons, util::Icon::kQuestion, c.default_button),
                  c.expected)
            << util::buttons_name(c.buttons);
    }
    // Without a wait given up, Esc never came, and the quit question keeps its default.
    EXPECT_FALSE(console.gave_up());
    EXPECT_EQ(console.ask("Do You Want To Quit ?", util::Buttons::kYesNo, util::Icon::kQuestion,
                          util::Answer::kNo),
              util::Answer::kNo);
    EXPECT_EQ(err.str().rfind("tidvarn-admin: Question -> Cancel\n", 0), 0u) << err.str();
}

TEST(ConsoleInteraction, TheWaitOptionIsTakenOutOfTheArguments) {
    std::string error;
    std::vector<std::string> args = {"salary-lists", "DIR", "--wait", "5", "--year", "2031"};
    EXPECT_EQ(admin::take_wait_option(args, error), 5);
    EXPECT_EQ(args, (std::vector<std::string>{"salary-lists", "DIR", "--year", "2031"}));
    std::vector<std::string> none = {"verify", "DIR"};
    EXPECT_EQ(admin::take_wait_option(none, error), admin::kDefaultWaitSeconds);
    for (const char* bad : {"-1", "x", "86401"}) {
        std::vector<std::string> wrong = {"send", "--wait", bad};
        EXPECT_EQ(admin::take_wait_option(wrong, error), std::nullopt) << bad;
    }
    std::vector<std::string> missing = {"send", "--wait"};
    EXPECT_EQ(admin::take_wait_option(missing, error), std::nullopt);
    EXPECT_EQ(error, "--wait needs a value");
}

// Another workstation: a child process that holds `file`'s table lock while `command` runs. Gives
// the command's result and how long it took.
struct HeldRun {
    testing_support::CommandResult result;
    std::chrono::steady_clock::duration took{};
};

HeldRun run_while_locked(const fs::path& file, const std::string& command) {
    HeldRun held;
    int ready[2], release[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release), 0);
    const pid_t holder = testing_support::spawn([&] {
        ::close(ready[0]);
        ::close(release[1]);
        auto table = xbase::Table::open(file.string(), {});
        if (!table.ok() || !(*table)->lock_table().ok()) return 2;
        if (::write(ready[1], "x", 1) != 1) return 3;
        char c;
        (void)::read(release[0], &c, 1);  // until the parent closes its end
        return 0;
    });
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    pollfd p{ready[0], POLLIN, 0};
    const bool locked = ::poll(&p, 1, 30000) == 1 && ::read(ready[0], &c, 1) == 1;
    EXPECT_TRUE(locked) << "the holder could not lock " << file;
    if (locked) {
        const auto started = std::chrono::steady_clock::now();
        held.result = run_command(command + " 2>&1");
        held.took = std::chrono::steady_clock::now() - started;
    }
    ::close(release[1]);
    ::close(ready[0]);
    EXPECT_EQ(testing_support::wait_for(holder), 0);
    return held;
}

// Another workstation holds the salary lists' table locked: the month-end batch run with --wait 1
// says what it waits for, gives up within a few seconds with exit 1, and writes no line.
TEST(AdminLockWait, TheBatchGivesUpAfterTheWaitAndWritesNothing) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "inst";
    ASSERT_TRUE(testing_support::make_demo_installation(dir, scratch, "2031").ok());
    const fs::path year = dir / "2031";
    const std::vector<std::string> tables = {"crewls.dbf", "crewlist.dbf", "salary.dbf"};
    std::vector<std::string> before;
    for (const std::string& t : tables) before.push_back(read_file((year / t).string()));

    const HeldRun run = run_while_locked(
        year / "crewls.dbf", std::string(TESSAVO_ADMIN_BIN) + " salary-lists '" + dir.string() +
                                 "' --year 2031 --month 3 --wait 1");
    EXPECT_EQ(run.result.exit_code, 1) << run.result.out;
    EXPECT_NE(run.result.out.find("tidvarn-admin: gave up waiting after 1 seconds\n"),
              std::string::npos)
        << run.result.out;
    EXPECT_LT(run.took, std::chrono::seconds(10)) << run.result.out;
    // No line or item was written; the list's header, added before its lock was refused, is
    // marked unfinished, and the next run makes the list whole.
    for (size_t i = 1; i < tables.size(); ++i)
        EXPECT_TRUE(read_file((year / tables[i]).string()) == before[i]) << tables[i];
    const auto again = run_command(std::string(TESSAVO_ADMIN_BIN) + " salary-lists '" +
                                   dir.string() + "' --year 2031 --month 3 2>&1");
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(again.out.find("exists"), std::string::npos) << again.out;
}

// The reindex, run without a window, waits for another workstation's lock no longer than --wait
// either: before, its console slept through every wait and the command never ended.
TEST(AdminLockWait, TheReindexGivesUpAfterTheWait) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "inst";
    ASSERT_TRUE(testing_support::make_demo_installation(dir, scratch, "2031").ok());
    const HeldRun run = run_while_locked(
        dir / "2031" / "crewls.dbf",
        std::string(TESSAVO_ADMIN_BIN) + " reindex '" + dir.string() + "' --year 2031 --wait 1");
    EXPECT_EQ(run.result.exit_code, 1) << run.result.out;
    EXPECT_NE(run.result.out.find("tidvarn-admin: gave up waiting after 1 seconds\n"),
              std::string::npos)
        << run.result.out;
    EXPECT_LT(run.took, std::chrono::seconds(10)) << run.result.out;
}

}  // namespace
