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
#include "platform/xbase/table.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/text.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr const char* kYear = "2032";  // a year the demo has no folder of: the batch makes it

int run_batch(const fs::path& dir) {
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

std::string text(xbase::Table& t, const char* field) {
    auto v = t.get(field);
    if (!v.ok()) return "?";
    if (v->number()) return v->number()->to_string(2);
    return v->text();
}

// The year's lists as values (codes left out), with every fault counted: blank or unfinished
// headers, lines without a header, items without a line.
std::string month_of(const fs::path& year_dir) {
    auto lists = xbase::Table::open((year_dir / "crewls.dbf").string(), {.read_only = true});
    auto lines = xbase::Table::open((year_dir / "crewlist.dbf").string(), {.read_only = true});
    auto items = xbase::Table::open((year_dir / "salary.dbf").string(), {.read_only = true});
    if (!lists.ok() || !lines.ok() || !items.ok()) return "tables cannot be opened";
    std::map<std::string, std::string> header_of;  // kod_crls -> vessel and amount
    std::vector<std::string> faults;
    for (auto st = (*lists)->go_top(); st.ok() && !(*lists)->eof(); st = (*lists)->skip()) {
        xbase::Table& t = **lists;
        if (t.deleted()) continue;
        auto amount = t.get("amount");
        if (util::blank(text(t, "kod_crls"))) faults.push_back("blank header");
        if (!amount.ok() || !amount->number()) faults.push_back("unfinished list");
        header_of[text(t, "kod_crls")] =
            text(t, "vessel") + " " +
            (amount.ok() && amount->number() ? amount->number()->to_string(2)
                                             : std::string("blank"));
    }
    std::map<std::string, std::string> line_of;            // kod_crew -> kod_crls
    std::map<std::string, std::vector<std::string>> rows;  // kod_crew -> its row's parts
    for (auto st = (*lines)->go_top(); st.ok() && !(*lines)->eof(); st = (*lines)->skip()) {
        xbase::Table& l = **lines;
        if (l.deleted()) continue;
        const std::string kod_crls = text(l, "kod_crls");
        if (!header_of.count(kod_crls)) faults.push_back("line without its list");
        line_of[text(l, "kod_crew")] = kod_crls;
        rows[text(l, "kod_crew")] = {text(l, "kod_man") + text(l, "period") + text(l, "amount")};
    }
    for (auto st = (*items)->go_top(); st.ok() && !(*items)->eof(); st = (*items)->skip()) {
        xbase::Table& s = **items;
        if (s.deleted()) continue;
        const std::string kod_crew = text(s, "kod_crew");
        if (!line_of.count(kod_crew)) {
            faults.push_back("item without its line");
            continue;
        }
        rows[kod_crew].push_back(text(s, "kod_typ") + "=" + text(s, "amount"));
    }
    std::multiset<std::string> lists_shown;
    std::map<std::string, std::multiset<std::string>> lines_of_list;
    for (auto& [kod_crew, parts] : rows) {
        std::sort(parts.begin() + 1, parts.end());
        std::string row;
        for (const std::string& p : parts) row += p + "|";
        lines_of_list[line_of[kod_crew]].insert(row);
    }
    std::multiset<std::string> whole;
    for (const auto& [kod_crls, header] : header_of) {
        std::string list = header + ":";
        for (const std::string& row : lines_of_list[kod_crls]) list += "\n  " + row;
        whole.insert(list);
    }
    std::sort(faults.begin(), faults.end());
    std::string out;
    for (const std::string& f : faults) out += "FAULT " + f + "\n";
    for (const std::string& l : whole) out += l + "\n";
    return out;
}

class MonthEndCrash : public ::testing::Test {
  protected:
    MonthEndCrash() {
        EXPECT_TRUE(testing_support::make_demo_installation(base_, scratch_, "2031").ok());
        const fs::path unbroken = fresh_copy("unbroken");
        EXPECT_EQ(run_batch(unbroken), 0);
        expected_ = month_of(unbroken / kYear);
    }

    // A copy of the installation whose settings name its own folders.
    fs::path fresh_copy(const std::string& name) {
        const fs::path dir = scratch_.path() / name;
        fs::remove_all(dir);
        fs::copy(base_, dir, fs::copy_options::recursive);
        const auto stored = [](const fs::path& p) {
            std::string s = p.string();
            std::replace(s.begin(), s.end(), '/', '\\');
            return s;
        };
        const fs::path settings = dir / "TIDVARN7.mem";
        std::string text = testing_support::read_file(settings.string());
        for (size_t at; (at = text.find(stored(base_))) != std::string::npos;)
            text.replace(at, stored(base_).size(), stored(dir));
        testing_support::write_file(settings.string(), text);
        return dir;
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
