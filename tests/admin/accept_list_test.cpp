// tidvarn-admin accept-list: a salary list of the demo company accepted without a window, as the
// header editor's OK accepts it, with its one entry in the payments ledger.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "admin/accept_list_command.h"
#include "admin/installation.h"
#include "platform/xbase/table.h"
#include "storage/record_codes.h"
#include "support/demo_installation.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// The result of one run, with the two output streams kept apart so that a test can check that a
// refusal prints nothing on the normal one.
struct CommandRun {
    int status = 0;
    std::string out, err;
};

class AcceptList : public ::testing::Test {
  protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    AcceptList() { EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_).ok()); }

    CommandRun accept(std::vector<std::string> args) {
        // The command takes the installation's directory as its first argument, so the tests pass
        // only the options after it.
        args.insert(args.begin(), dir_.string());
        std::ostringstream out, err;
        CommandRun run;
        run.status = admin::run_accept_list(args, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // The ledger entries of 2026 posted for lists, as "amount amount_dm entry-code(hex)".
    std::vector<std::string> list_entries() {
        std::vector<std::string> out;
        auto t = xbase::Table::open((dir_ / "2026" / "exp_crew.dbf").string(), {.read_only = true});
        // A ledger that does not open gives an empty list, not a failure here; the first test
        // would then miss the entry it expects.
        if (!t.ok()) return out;
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            xbase::Table& e = **t;
            // Deleted records and those with a blank kod_crls are passed over, which leaves the
            // entries tied to a list.
            if (e.deleted() ||
                e.get("kod_crls")->text().find_first_not_of(' ') == std::string::npos)
                continue;
            out.push_back(e.get("amount")->number()->to_string(2) + " " +
                          e.get("amount_dm")->number()->to_string(2) + " " +
                          storage::code_hex(e.get("p_kod")->text()));
        }
        return out;
    }

    // Must stay declared before dir_: members are initialized in declaration order, and dir_ is
    // built from the path of scratch_.
    TempDir scratch_;
    fs::path dir_ = scratch_.path() / "inst";
};

TEST_F(AcceptList, TheNovemberListIsAcceptedWithAnAmountTypedWithACommaAndPostedOnce) {
    // The ledger may hold list entries from the start, so the test checks the growth and not an
    // absolute count.
    const size_t before = list_entries().size();
    const std::vector<std::string> common = {"--year",  "2026", "--vessel", "Northern Light",
                                             "--month", "11",   "--date",   "2026-12-10"};
    std::vector<std::string> args = common;
    // The comma stands for the decimal point: the cells and the ledger below must show 33896.27.
    args.insert(args.end(), {"--amount", "33896,27"});
    CommandRun run = accept(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream cells(run.out);
    std::vector<std::string> row;
    for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
    ASSERT_EQ(row.size(), 8u) << run.out;
    ASSERT_EQ(row[7].back(), '\n');
    // The split is on tabs only, so the line's newline stays on the eighth cell. It has to go
    // before that cell is compared with the ledger's entry code.
    row[7].pop_back();
    EXPECT_EQ(row[0], "NORTHERN LIGHT");
    EXPECT_EQ(row[2], "<November 2026>");
    EXPECT_EQ(row[3], "33896.27");
    EXPECT_EQ(row[4], "USD");
    EXPECT_EQ(row[5], "1");
    EXPECT_EQ(row[6], "33896.27");
    EXPECT_EQ(row[1].size(), 8u);  // the list's code in hex
    const std::vector<std::string> entries = list_entries();
    ASSERT_EQ(entries.size(), before + 1);
    // The walk meets the new entry last, and its code must be the one the command printed.
    EXPECT_EQ(entries.back(), "33896.27 33896.27 " + row[7]);

    // Again with another amount: the same entry, updated.
    args = common;
    args.insert(args.end(), {"--amount", "33900.5"});
    run = accept(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(list_entries().size(), before + 1);
    // row[7] still comes from the first run, so a match proves that the entry kept its code while
    // both amounts changed; 33900.5 reads 33900.50 with two decimals.
    EXPECT_EQ(list_entries().back(), "33900.50 33900.50 " + row[7]);
}

TEST_F(AcceptList, WhatCannotBeAcceptedIsSaidAndNothingIsPosted) {
    const size_t before = list_entries().size();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Each case has a well-formed amount and fails for another reason: a date in a year without a
    // structure, a month without a list, and a list accepted before.
    const std::vector<Case> cases = {
        {{"--year", "2026", "--vessel", "Northern Light", "--month", "11", "--date", "2030-01-10",
          "--amount", "100"},
         1,
         "tidvarn-admin: There Is No Structure for 2030 year ...\n"},
        {{"--year", "2026", "--vessel", "Northern Light", "--month", "7", "--date", "2026-12-10",
          "--amount", "100"},
         1,
         "tidvarn-admin: no such salary list of Northern Light in 2026\n"},
        {{"--year", "2026", "--vessel", "Northern Light", "--month", "10", "--date", "2026-12-10",
          "--amount", "100"},
         1,
         "tidvarn-admin: the list was accepted on 10.11.2026; its acceptance date stays\n"},
    };
    for (const Case& c : cases) {
        const CommandRun run = accept(c.args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Counted once after the three refusals, so an entry added by one of them would show here.
    EXPECT_EQ(list_entries().size(), before);
    // A malformed value ends with status 2, unlike the refusals above with 1. The leading digits
    // of 12x do not make it pass as 12, and only the first line of the error text is compared.
    const CommandRun wrong = accept({"--year", "2026", "--vessel", "Northern Light", "--month",
                                     "11", "--date", "2026-12-10", "--amount", "12x"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n')),
              "tidvarn-admin: not a value of --amount: 12x");
}

}  // namespace
