// tidvarn-admin salary-lists: the month-end lists of the demo company, once; the lines are what
// GENERATE gives on the same data.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "admin/installation.h"
#include "admin/salary_lists_command.h"
#include "platform/xbase/table.h"
#include "salary/generation.h"
#include "salary/header.h"
#include "storage/record_codes.h"
#include "support/demo_installation.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// Runs the salary-lists command inside the test process and checks its exit status, its printed
// lines and the tables it leaves. The fixture builds a fresh demo installation for each test;
// salary_lists catches both streams, rows_of splits the output into cells and list_lines reads a
// list back from the year folder. The first test then repeats the generation through the salary
// functions to compare the stored lines. The last test runs no command and reads the demo tables.
struct CommandRun {
    int status = 0;
    std::string out, err;
};

CommandRun salary_lists(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun run;
    run.status = admin::run_salary_lists(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// One row per output line, cut at tabs. A line without a tab becomes a row of one cell, and an
// empty cell at the very end of a line is dropped.
std::vector<std::vector<std::string>> rows_of(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream cols(line);
        for (std::string cell; std::getline(cols, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Every line of a list with its items, as text, in the table's order.
std::vector<std::string> list_lines(const fs::path& year_dir, const std::string& kod_crls) {
    std::vector<std::string> out;
    auto lines = xbase::Table::open((year_dir / "crewlist.dbf").string(), {.read_only = true});
    auto items = xbase::Table::open((year_dir / "salary.dbf").string(), {.read_only = true});
    // A table that does not open gives the same empty result as a list without lines, so callers
    // compare the size with a known count.
    if (!lines.ok() || !items.ok()) return out;
    for (auto st = (*lines)->go_top(); st.ok() && !(*lines)->eof(); st = (*lines)->skip()) {
        xbase::Table& l = **lines;
        // A deleted record stays in a dbf file under a mark until the table is packed, so it has
        // to be passed over or removed lines would still count.
        if (l.deleted() || l.get("kod_crls")->text() != kod_crls) continue;
        std::string row = l.get("kod_man")->text() + "|" + l.get("period")->text() + "|" +
                          l.get("amount")->number()->to_string(2);
        // The line's code finds its items but stays out of the text, so two generations compare
        // equal even if the codes differ. A row reads like
        // MAN|PERIOD|1200.00|TYP=900.00|TYP=300.00.
        const std::string kod_crew = l.get("kod_crew")->text();
        for (auto si = (*items)->go_top(); si.ok() && !(*items)->eof(); si = (*items)->skip()) {
            xbase::Table& s = **items;
            if (s.deleted() || s.get("kod_crew")->text() != kod_crew) continue;
            row += "|" + s.get("kod_typ")->text() + "=" + s.get("amount")->number()->to_string(2);
        }
        out.push_back(row);
    }
    return out;
}

class SalaryLists : public ::testing::Test {
  protected:
    SalaryLists() {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // does not allow that; the test body still runs after a failure here.
        EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_, "2031").ok());
    }
    TempDir scratch_;
    // Initialised from scratch_, so it must stay declared after it.
    fs::path dir_ = scratch_.path() / "inst";
};

TEST_F(SalaryLists, TheMonthEndMakesOneListPerVesselOnceWithTheLinesGenerateGives) {
    const CommandRun first =
        salary_lists({dir_.string(), "--year", "2031", "--month", "3", "--nvoy", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto rows = rows_of(first.out);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        // The cells are indexed below, so a wrong count has to stop the test. Cell 1 is the list's
        // code, 2 the outcome, 3 the number of lines and 4 their total.
        ASSERT_EQ(row.size(), 5u) << first.out;
        EXPECT_EQ(row[2], "created");
        EXPECT_EQ(row[1].size(), 8u);  // a code as hex
    }

    const CommandRun again =
        salary_lists({dir_.string(), "--year", "2031", "--month", "3", "--nvoy", "1"});
    ASSERT_EQ(again.status, 0) << again.err;
    const auto again_rows = rows_of(again.out);
    ASSERT_EQ(again_rows.size(), rows.size());
    // The second run must name the same lists in the same order, with codes, counts and totals
    // unchanged.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again_rows[i][2], "exists");
        EXPECT_EQ(again_rows[i][1], rows[i][1]);
        EXPECT_EQ(again_rows[i][3], rows[i][3]);
        EXPECT_EQ(again_rows[i][4], rows[i][4]);
    }

    // Cleared and generated again as GENERATE does, the first vessel's list has the same lines.
    auto installation = admin::Installation::open(dir_, "2031");
    // The salary calls below take a code and a year but no directory; the installation is opened
    // before them and stays in scope while they run.
    ASSERT_TRUE(installation.ok()) << installation.status().message();
    const std::string kod_crls = *storage::code_from_hex(rows[0][1]);
    // Taken before clear_list, as it is the only copy of the command's lines to compare with.
    const std::vector<std::string> batch_lines = list_lines(dir_ / "2031", kod_crls);
    ASSERT_EQ(batch_lines.size(), std::stoul(rows[0][3]));
    const std::optional<salary::ListHeader> header = salary::read_list(kod_crls, "2031");
    ASSERT_TRUE(header);
    EXPECT_EQ(salary::lines_total(kod_crls, "2031").to_string(2), rows[0][4]);
    // More than zero shows that lines really went, so the final comparison cannot pass on a list
    // that was never cleared.
    ASSERT_GT(salary::clear_list(kod_crls, "2031").value(), 0);
    const salary::GenerationResult generated = salary::generate_list(
        *header, salary::latest_charter_period(header->vessel), salary::PricingSettings{});
    ASSERT_TRUE(generated.generated) << generated.error;
    EXPECT_EQ(list_lines(dir_ / "2031", kod_crls), batch_lines);
}

TEST_F(SalaryLists, APeriodListAndAYearMadeFromTheTemplate) {
    const CommandRun run = salary_lists({dir_.string(), "--year", "2032", "--from", "2032-03-15",
                                         "--till", "2032-04-14", "--type", "D"});
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind from position 0 can match only at the start, so this message must come before the
    // other output.
    EXPECT_EQ(run.out.rfind("made the year folder 2032 from the template\n", 0), 0u) << run.out;
    EXPECT_TRUE(fs::exists(dir_ / "2032" / "crewls.dbf"));
    const CommandRun again = salary_lists({dir_.string(), "--year", "2032", "--from", "2032-03-15",
                                           "--till", "2032-04-14", "--type", "D"});
    EXPECT_EQ(again.out.find("created"), std::string::npos) << again.out;
}

TEST_F(SalaryLists, BadInputIsOneLineAndChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // Left empty, the text is not checked, only the status and the empty output.
        std::string err;
    };
    const std::string d = dir_.string();
    const Case cases[] = {
        {{d, "--year", "2033", "--month", "3", "--vessel", "NO SUCH SHIP"},
         1,
         "tidvarn-admin: There is no vessel NO SUCH SHIP.\n"},
        {{(scratch_.path() / "none").string(), "--year", "2031", "--month", "3"}, 1, ""},
        {{d, "--year", "2031", "--month", "13"}, 2, "tidvarn-admin: not a value of --month: 13\n"},
        {{d, "--year", "2031"}, 2, "tidvarn-admin: give --month, or --from and --till\n"},
        {{d, "--year", "2031", "--from", "2031-02-30", "--till", "2031-03-01"},
         2,
         "tidvarn-admin: not a value of --from: 2031-02-30\n"},
        {{d, "--year", "2031", "--month", "3", "--type", "X"},
         2,
         "tidvarn-admin: not a value of --type: X\n"},
    };
    for (const Case& c : cases) {
        const CommandRun run = salary_lists(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.err.empty()) {
            // Compares the first line with its newline. Without a newline npos + 1 wraps to 0, the
            // substring is empty and the check fails.
            EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
        }
        EXPECT_EQ(run.out, "");
    }
    // The unknown vessel was asked for in 2033, so it must be refused before the year folder is
    // made.
    EXPECT_FALSE(fs::exists(dir_ / "2033"));
}

}  // namespace

namespace {

TEST_F(SalaryLists, TheDemoHasListsOfTheLastThreeMonthsTheOlderTwoAccepted) {
    const xbase::Date now = admin::today();
    int accepted = 0, open = 0, priced = 0;
    for (int back = 1; back <= 3; ++back) {
        int year = now.year(), month = now.month() - back;
        // Carries into the year before: in January with back = 3 the month is -2, which becomes 10
        // of last year.
        if (month < 1) month += 12, --year;
        auto lists = xbase::Table::open((dir_ / std::to_string(year) / "crewls.dbf").string(),
                                        {.read_only = true});
        ASSERT_TRUE(lists.ok()) << year;
        for (auto st = (*lists)->go_top(); st.ok() && !(*lists)->eof(); st = (*lists)->skip()) {
            xbase::Table& t = **lists;
            if (t.get("nmonth")->number()->to_double() != month) continue;
            const bool has_amount = !t.get("amount")->number()->is_zero();
            priced += has_amount;
            if (t.get("acc_date")->date().empty()) {
                ++open;
                // Only last month may have an open list with an amount; an older open list must
                // have none.
                EXPECT_TRUE(back == 1 || !has_amount);
            } else {
                ++accepted;
                EXPECT_NE(back, 1);
                EXPECT_EQ(t.get("acc_amo")->number(), t.get("amount")->number());
                EXPECT_EQ(t.get("acc_pkod")->text().size(), 4u);
            }
        }
    }
    EXPECT_GE(priced, 9);  // the three crewed demo vessels at least, each month
    // Three vessels in two older months make 3 x 2 = 6 accepted, and last month leaves 3 open.
    EXPECT_GE(accepted, 6);
    EXPECT_GE(open, 3);
}

}  // namespace
