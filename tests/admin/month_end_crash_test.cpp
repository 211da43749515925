// The month-end batch as operations run it: stopped with SIGKILL at random moments (the year
// folder being made among them) and then run again, and two batches started together. Every month
// must then equal an unbroken run: one whole list per vessel, with its lines, items and amount,
// no blank header, no unfinished list and no item without its line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "admin/salary_lists_command.h"
#include "audit/trail.h"
#include "money_snapshot.h"
#include "platform/xbase/table.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/text.h"

namespace {
namespace fs = std::filesystem;
using money_testing::month_of;
using testing_support::TempDir;

constexpr const char* kYear = "2032";  // a year the demo has no folder of: the batch makes it

int run_batch(const fs::path& dir) {
    // With the audit trail written as tidvarn-admin writes it: killed in the middle of a row too.
    audit::ScopedTrail trail("BATCH");
    std::ostringstream out;
    return admin::run_salary_lists({dir.string(), "--year", kYear, "--month", "2"}, out, std::cerr);
}

// Runs the batch in a child process; its pid.
pid_t start_batch(const fs::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) _exit(run_batch(dir));
    return pid;
}

int exit_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MonthEndCrash : public ::testing::Test {
  protected:
    MonthEndCrash() {
        EXPECT_TRUE(testing_support::make_demo_installation(base_, scratch_, "2031").ok());
        const fs::path unbroken = fresh_copy("unbroken");
        EXPECT_EQ(run_batch(unbroken), 0);
        expected_ = month_of(unbroken / kYear);
    }

    fs::path fresh_copy(const std::string& name) {
        return money_testing::copy_installation(base_, scratch_.path() / name);
    }

    TempDir scratch_;
    fs::path base_ = scratch_.path() / "base";
    std::string expected_;
};

TEST_F(MonthEndCrash, ABatchKilledAnywhereIsMadeWholeByTheNextRun) {
    ASSERT_EQ(expected_.find("FAULT"), std::string::npos) << expected_;
    ASSERT_NE(expected_.find(":\n  "), std::string::npos) << "the batch made lists with lines";
    // How long an unbroken batch (with the year's folder made) takes, to spread the kills over.
    const fs::path timed = fresh_copy("timed");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(exit_status(start_batch(timed)), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
    const char* kills = std::getenv("TESSAVO_KILLS");
    const int rounds = kills ? std::atoi(kills) : 12;
    std::mt19937 random(20261224);
    int killed = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path dir = fresh_copy("round");
        const pid_t pid = start_batch(dir);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span + 1)));
        if (kill(pid, SIGKILL) == 0) ++killed;
        exit_status(pid);
        ASSERT_EQ(run_batch(dir), 0) << "round " << round;
        EXPECT_EQ(month_of(dir / kYear), expected_) << "round " << round;
    }
    EXPECT_GT(killed, 0);
}

TEST_F(MonthEndCrash, TwoBatchesStartedTogetherMakeOneListPerVesselAndMonth) {
    for (int round = 0; round < 6; ++round) {
        const fs::path dir = fresh_copy("pair");
        const pid_t first = start_batch(dir);
        const pid_t second = start_batch(dir);
        EXPECT_EQ(exit_status(first), 0) << "round " << round;
        EXPECT_EQ(exit_status(second), 0) << "round " << round;
        EXPECT_EQ(month_of(dir / kYear), expected_) << "round " << round;
    }
}

}  // namespace
