// tidvarn-admin report on the demo installation: the PDF's text (pdftotext) shows what the screens'
// logic computes for the same data — every rank row and the "ALL" totals of the agreement, every
// numbered row and the totals of the wage list, the crew on board on a date, every seaman's line
// of a salary list in rank order with its item headings — and the command's faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "admin/installation.h"
#include "crew/overview.h"
#include "pays/ledger.h"
#include "platform/xbase/table.h"
#include "salary/printout.h"
#include "storage/record_codes.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/codepage.h"
#include "wages/rates.h"
#include "wages/wage_store.h"

namespace admin {
namespace {

namespace fs = std::filesystem;
using testing_support::run_command;

// The tables' names are Windows-1251 and pdftotext writes UTF-8, so an expected name read from a
// record goes through to_utf8 before it is sought in the PDF's text.
const util::CodePage& cp() {
    return util::windows1251();
}

// Keeps a path or vessel name with spaces as one shell argument. Nothing inside is escaped, so `s`
// must not hold a single quote.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The tests share one demo installation, made once for the suite and reached through the static
// `scratch_`, so a test that changed its tables would change what the later ones compare. dir()
// dereferences `scratch_`, so it may be called only between SetUpTestSuite and TearDownTestSuite.
class ReportCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new testing_support::TempDir;
        const xbase::Status made = testing_support::make_demo_installation(dir(), *scratch_);
        ASSERT_TRUE(made.ok()) << made.message();
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path dir() { return scratch_->path() / "demo"; }

    // GTEST_SKIP here keeps the test body from running, so a machine without pdftotext reports
    // skipped tests and not failed ones.
    void SetUp() override {
        if (run_command("command -v pdftotext >/dev/null").exit_code != 0)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    struct Run {
        int exit_code;
        std::string out;   // stdout and stderr
        // Stays empty when the command left no PDF; the fault test relies on that.
        std::string text;  // the PDF's text
    };
    // Runs `report` with the arguments and reads the PDF back.
    static Run report(const std::string& arguments) {
        const std::string pdf = scratch_->file("report.pdf");
        // Each run writes to the same path. Without this a run that fails would be read back with
        // the PDF of the run before it.
        fs::remove(pdf);
        Run run;
        // `--pdf` is appended to whatever the caller passes, so no test can leave it out through
        // this helper. stderr is merged into the output because fault messages are looked for
        // there.
        auto r = run_command(std::string(TESSAVO_ADMIN_BIN) + " report " + arguments + " --pdf " +
                             quoted(pdf) + " 2>&1");
        run.exit_code = r.exit_code;
        run.out = r.out;
        // `-layout` keeps the cells of a table row on one line of text, which is what lets
        // line_with find a name and then its amounts in the same line.
        if (fs::exists(pdf)) run.text = run_command("pdftotext -layout " + quoted(pdf) + " -").out;
        return run;
    }

    // The line of the text holding `needle`, or empty.
    static std::string line_with(const std::string& text, const std::string& needle) {
        // Only the first line that holds the needle is returned. A caller that wants a later one
        // passes the text cut from the position it has reached.
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) return line;
        return {};
    }

    static testing_support::TempDir* scratch_;
};
testing_support::TempDir* ReportCommandTest::scratch_ = nullptr;

std::string this_year() {
    return std::to_string(today().year());
}

// The command runs first; then the same wage table is computed in this process through
// wages::find_tabs, and its ranks and totals are looked for in the PDF's text. Each case's
// `options` string and its `first_period` and `roe` fields must describe the same request, since
// the string drives the command and the fields drive the expected table.
TEST_F(ReportCommandTest, StaffShowsEveryRankRowAndTheTotalsOfTheAllView) {
    struct Case {
        std::string vessel;
        std::string options;
        bool first_period;  // --period picks the vessel's first charter period
        wages::Decimal roe;
    };
    // The cases with `--period` count on 31 December of last year falling in the vessel's first
    // charter period, because the expected table is then taken from periods.front(). Without the
    // option the command must choose the last period, periods.back().
    const std::string last_year = std::to_string(today().year() - 1);
    const Case cases[] = {
        {"KAMA RIVER", "--period " + last_year + "-12-31", true, {}},
        {"KAMA RIVER", "--period " + last_year + "-12-31 --roe 90", true, 90},
        {"ONEGA BAY", "", false, {}},
        {"KANDALAKSHA", "--days 28", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vessel + " " + c.options);
        const Run run = report("STAFF " + quoted(dir().string()) + " --vessel " + quoted(c.vessel) +
                               " " + c.options);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_NE(run.out.find("STAFF\t1 page"), std::string::npos) << run.out;

        // The table as the screen shows it first, read after the command.
        auto installation = Installation::open(dir(), this_year());
        ASSERT_TRUE(installation.ok());
        // The call names only a vessel; the directory comes from the installation opened above,
        // which therefore has to stay in scope until the table is computed.
        const auto periods = wages::vessel_periods(c.vessel);
        ASSERT_FALSE(periods.empty());
        wages::ViewOptions options;
        options.view = wages::View::kAll;
        options.roe = c.roe;
        // Repeats the command's `--days 28` in the expected table; the other cases leave the
        // default count on both sides.
        if (c.options.find("--days 28") != std::string::npos) options.counts.days = 28;
        const wages::WageTable table =
            wages::find_tabs(c.vessel, (c.first_period ? periods.front() : periods.back()).kod_f,
                             options, wages::WageSettings{});
        // With no ranks the loop below would check nothing and the case would pass.
        ASSERT_FALSE(table.ranks.empty());

        // Seats are numbered on through the ranks, one row per seat: a first rank with quan 1
        // gives row 1, and a second with quan 2 gives rows 2 and 3 under the same name. A rank
        // with quan 0 uses up no number.
        int seat = 0;
        for (const wages::Rank& rank : table.ranks) {
            for (int i = 0; i < rank.quan; ++i) {
                const std::string row = std::to_string(++seat) + " " + cp().to_utf8(rank.name);
                EXPECT_NE(line_with(run.text, row), "") << row << "\n" << run.text;
            }
        }
        const std::string totals = line_with(run.text, "All seats");
        ASSERT_NE(totals, "") << run.text;
        const wages::Sums& t = table.table_totals;
        // The leading space ties the match to the start of an amount, so 500 is not found inside
        // 1500.
        for (const wages::Decimal& d :
             {t.owner_wage, t.owner_base, t.charterer_wage, t.charterer_base}) {
            EXPECT_NE(totals.find(" " + wages::money_trimmed(d)), std::string::npos)
                << wages::money_trimmed(d) << " in " << totals;
        }
        // The converted total: empty with wage amounts and no rate of exchange.
        const std::string converted = wages::money_trimmed(wages::calc_sum(t, c.roe).sum);
        const bool shown = !t.has_wage() || !c.roe.is_zero();
        // The pattern ties the amount to its label, as the same figure may stand elsewhere in the
        // line. The comparison works both ways: with `--roe 90` the total must be there, and with
        // wage amounts and a zero rate it must be missing.
        EXPECT_EQ(std::regex_search(totals, std::regex("Total, USD +" + converted)), shown)
            << converted << " in " << totals;
    }
}

TEST_F(ReportCommandTest, WageAndCrewListsNumberEveryRowAndTotalTheWages) {
    // Unlike in the staff test, the installation stays open here while the command runs on the
    // same directory.
    auto installation = Installation::open(dir(), this_year());
    ASSERT_TRUE(installation.ok());
    // Builds the crew list of the vessel's last charter period, the one the command must pick when
    // no period is given. refresh_exp has to succeed before the list is handed to an Overview.
    const auto list_of = [](const std::string& vessel) {
        crew::CrewContext context;
        context.mVessel = vessel;
        const auto periods = wages::vessel_periods(vessel);
        context.mKod_f = periods.back().kod_f;
        auto list = crew::CrewList::create(context);
        EXPECT_TRUE(list.ok());
        EXPECT_TRUE((*list)->refresh_exp().ok());
        return std::move(*list);
    };

    {
        auto list = list_of("ARCTIC STAR");
        crew::Overview overview(*list);
        const crew::WageListReport expected = overview.wagelist_report();
        ASSERT_GT(expected.lines.size(), 2u);
        // The name is given in small letters while the expected list was made for ARCTIC STAR, so
        // this also checks that the command finds a vessel whatever the case.
        const Run run = report("WAGELIST " + quoted(dir().string()) + " --vessel 'arctic star'");
        ASSERT_EQ(run.exit_code, 0) << run.out;
        // Each row is sought from where the one before it was found, so rows printed in another
        // order fail even if all are there.
        size_t at = 0;
        for (const crew::WageListLine& l : expected.lines) {
            const std::string row = std::to_string(l.nnnn) + " " + cp().to_utf8(l.names);
            const size_t found = run.text.find(row, at);
            ASSERT_NE(found, std::string::npos) << row << "\n" << run.text;
            // The cut text starts at the row's own number, so the rating must stand to the right
            // of the name on that same line.
            EXPECT_NE(line_with(run.text.substr(found), row).find(l.rating.to_string(2)),
                      std::string::npos);
            at = found;
        }
        const std::string totals = line_with(run.text, "Total, ");
        EXPECT_NE(totals.find(std::to_string(expected.lines.size()) + " seamen"),
                  std::string::npos);
        EXPECT_NE(totals.find(expected.totrating.to_string(2)), std::string::npos) << totals;
        EXPECT_NE(totals.find(expected.totbonus.to_string(2)), std::string::npos) << totals;
    }

    // KANDALAKSHA's bosun signs off in 20 days: on board on that day, not on the next.
    for (int days : {20, 21}) {
        const xbase::Date date = today().plus_days(days);
        // A new list is made for each date, so that narrowing to day 20 cannot affect what day 21
        // starts from.
        auto list = list_of("KANDALAKSHA");
        crew::Overview overview(*list);
        ASSERT_TRUE(overview.narrow_to_date(date).ok());
        const crew::CrewListReport expected = overview.crewlist_report();
        // Ten characters, as in 2032-02-29, and the closing null.
        char iso[11];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        const Run run =
            report("CREWLIST " + quoted(dir().string()) + " --vessel KANDALAKSHA --date " + iso);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        // The fixed counts, 4 on day 20 and 3 on day 21, test the sign-off rule itself. Comparing
        // the PDF with crewlist_report alone would still pass if both counted the last day
        // wrongly.
        EXPECT_EQ(expected.lines.size(), days == 20 ? 4u : 3u);
        EXPECT_EQ(run.text.find("TITOV") != std::string::npos, days == 20);
        EXPECT_NE(run.text.find("On board on " + date.to_dmy()), std::string::npos);
        for (const crew::CrewListLine& l : expected.lines) {
            const std::string row = std::to_string(l.nnnn) + " " + cp().to_utf8(l.names);
            const std::string line = line_with(run.text, row);
            EXPECT_NE(line, "") << row << "\n" << run.text;
            EXPECT_NE(line.find(cp().to_utf8(l.passport)), std::string::npos) << line;
        }
    }
}

// The demo's latest salary list of the vessel that holds lines: its year and code.
std::pair<std::string, std::string> latest_list(const fs::path& dir, const std::string& vessel) {
    // Each match overwrites the one before, so the result is the last one met: a list of this year
    // wins over one of last year, and within a year the later in the table's order wins. Both
    // strings stay empty when nothing matches, which callers check through the code.
    std::pair<std::string, std::string> found;
    for (int year = today().year() - 1; year <= today().year(); ++year) {
        const fs::path file = dir / std::to_string(year) / "crewls.dbf";
        // A year may have no folder or no lists yet; that is not a fault here.
        if (!fs::exists(file)) continue;
        auto t = xbase::Table::open(file.string());
        if (!t.ok()) continue;
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip(1)) {
            std::string v = (*t)->get("vessel")->text();
            // Drops the padding of the fixed-width field so that it compares equal to the plain
            // name. For an all-blank field find_last_not_of gives npos, npos + 1 wraps to 0, and
            // the whole string is erased.
            v.erase(v.find_last_not_of(' ') + 1);
            const auto amount = (*t)->get("amount")->number();
            // A blank or zero amount is taken as a list without lines and passed over.
            if (v == vessel && amount && !amount->is_zero())
                found = {std::to_string(year), (*t)->get("kod_crls")->text()};
        }
    }
    return found;
}

TEST_F(ReportCommandTest, SalaryListShowsEverySeamansLineInRankOrderAndTheItemHeadings) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        const auto [year, code] = latest_list(dir(), "ARCTIC STAR");
        ASSERT_FALSE(code.empty());
        const Run run =
            report("SALARY " + quoted(dir().string()) + " --vessel 'ARCTIC STAR' --year " + year +
                   " --list " + storage::code_hex(code) + " --lang " + lang);
        ASSERT_EQ(run.exit_code, 0) << run.out;

        // Opened for the list's own year, which may be last year, and not for the current one.
        auto installation = Installation::open(dir(), year);
        ASSERT_TRUE(installation.ok());
        const records::Language language =
            std::string(lang) == "ru" ? records::Language::kRussian : records::Language::kEnglish;
        const salary::SalaryPrint print = salary::salary_print(code, year, language, cp());
        EXPECT_NE(run.out.find(print.layout + "\t"), std::string::npos) << run.out;
        ASSERT_GT(print.rows.size(), 2u);
        // As with the wage list, the search moves forward from row to row, which is what proves
        // the rank order of the printout.
        size_t at = 0;
        for (const salary::PrintRow& row : print.rows) {
            const size_t found = run.text.find(row.texts[1], at);  // the names, in print order
            ASSERT_NE(found, std::string::npos) << row.texts[1] << "\n" << run.text;
            const std::string line = line_with(run.text.substr(found), row.texts[1]);
            EXPECT_NE(line.find(row.texts[7]), std::string::npos) << line;  // the line amount
            EXPECT_NE(line.find(row.texts[3]), std::string::npos) << line;  // the rank
            at = found;
        }
        // At most the first four headings are checked: all of them with 2 item types, four with 6.
        for (int i = 0; i < std::min(4, print.item_types); ++i) {
            const std::string& heading =
                language == records::Language::kRussian ? print.salr[i] : print.sal[i];
            // Only the first word is sought, so the check does not depend on how a longer heading
            // is broken over lines. A heading without a space is taken whole, since find then
            // gives npos.
            std::string word = heading.substr(0, heading.find(' '));
            EXPECT_NE(run.text.find(word), std::string::npos) << heading << "\n" << run.text;
        }
    }
}

// The payments report of a vessel lists every entry of the period with its running balance and
// the debit and credit sums; a report file sent by `send` and printed by `receive --pdf` shows the
// same text, in the layout of its tag.
TEST_F(ReportCommandTest, PaymentsReportAndTheReceivedReportShowTheSameRowsAndAmounts) {
    const std::string year = this_year();
    const std::string d = quoted(dir().string());
    // Kept outside the block so that the values outlive the installation, which is closed before
    // any command runs.
    std::vector<pays::LedgerRow> rows;
    pays::LedgerTotals totals;
    {
        auto installation = Installation::open(dir(), year);
        ASSERT_TRUE(installation.ok()) << installation.status().message();
        pays::LedgerQuery query;
        query.vessel = "ARCTIC STAR";
        // The command gets no `--from` or `--till` below, so the expected rows must cover the
        // whole year.
        const pays::Period whole = pays::year_period(std::stoi(year));
        query.from = whole.from;
        query.till = whole.till;
        auto ledger = pays::refresh_exp(query, year);
        ASSERT_TRUE(ledger.ok());
        rows = ledger->rows;
        totals = ledger->totals;
    }
    // This also guards rows.back() further down, which needs at least one row.
    ASSERT_GE(rows.size(), 4u) << "the demo pays against its posted lists";
    const Run sender = report("PAYMENTS " + d + " --vessel 'ARCTIC STAR' --year " + year);
    ASSERT_EQ(sender.exit_code, 0) << sender.out;
    EXPECT_NE(sender.out.find("PAYMENTS\t1 page"), std::string::npos) << sender.out;
    for (const pays::LedgerRow& row : rows) {
        const std::string amounts = row.amount_dm.to_string(2) + " +" + row.balance.to_string(2);
        // One line must hold account name, date, currency code, amount and balance in this order,
        // with the balance last because of the `$`. The dots of dates and amounts are escaped,
        // 500.00 becoming 500\.00, so that they match only a dot.
        const std::regex line(std::string(cp().to_utf8(row.acc_name)) + " +" +
                              std::regex_replace(row.dat_exp.to_dmy(), std::regex("\\."), "\\.") +
                              " +" + row.cr_kod + " +" +
                              std::regex_replace(amounts, std::regex("\\."), "\\.") + "$");
        bool found = false;
        std::istringstream in(sender.text);
        for (std::string l; std::getline(in, l);) found = found || std::regex_search(l, line);
        EXPECT_TRUE(found) << cp().to_utf8(row.acc_name) << " " << amounts << "\n" << sender.text;
    }
    const std::string total = line_with(sender.text, "TOTAL USD");
    EXPECT_NE(total.find(totals.debit.to_string(2)), std::string::npos) << total;
    EXPECT_NE(total.find(totals.credit.to_string(2)), std::string::npos) << total;
    // The running balance of the last row is the closing balance, so it must stand in the total
    // line too.
    EXPECT_NE(total.find(rows.back().balance.to_string(2)), std::string::npos) << total;

    // Sent and received by another office: the same text.
    const std::string snd = scratch_->file("arctic.snd");
    auto sent =
        run_command(std::string(TESSAVO_ADMIN_BIN) + " send " + d +
                    " --vessel 'ARCTIC STAR' --year " + year + " --out " + quoted(snd) + " 2>&1");
    ASSERT_EQ(sent.exit_code, 0) << sent.out;
    // The receiving office is newly made by `init` and has none of this ledger, so what its PDF
    // shows must come from the sent file.
    testing_support::TempDir other;
    ASSERT_EQ(run_command(std::string(TESSAVO_ADMIN_BIN) + " init " +
                          quoted((other.path() / "office").string()) + " 2>&1")
                  .exit_code,
              0);
    const std::string received_pdf = other.file("received.pdf");
    auto received = run_command(std::string(TESSAVO_ADMIN_BIN) + " receive " +
                                quoted((other.path() / "office").string()) + " " + quoted(snd) +
                                " --pdf " + quoted(received_pdf) + " 2>&1");
    ASSERT_EQ(received.exit_code, 0) << received.out;
    EXPECT_NE(received.out.find("PAYMENTS\t1 page"), std::string::npos) << received.out;
    EXPECT_EQ(run_command("pdftotext -layout " + quoted(received_pdf) + " -").out, sender.text);

    // An album report over a period: PAYMENT2, landscape, only the period's rows.
    const Run album = report("PAYMENT2 " + d + " --vessel 'ARCTIC STAR' --year " + year +
                             " --from " + year + "-10-01 --till " + year + "-10-31");
    ASSERT_EQ(album.exit_code, 0) << album.out;
    EXPECT_NE(album.out.find("PAYMENT2\t1 page"), std::string::npos) << album.out;
    EXPECT_NE(album.text.find("01.10." + year + "-31.10." + year), std::string::npos);
    size_t shown = 0;
    for (const pays::LedgerRow& row : rows) {
        const bool october = row.dat_exp.month() == 10;
        // The heading's own dates, 1 and 31 October, are in this text too, but they cannot make a
        // row of another month seem printed.
        const std::string l = line_with(album.text, row.dat_exp.to_dmy());
        EXPECT_EQ(!l.empty(), october) << row.dat_exp.to_dmy() << "\n" << album.text;
        shown += october;
    }
    // If the demo had no October entries, an album without rows would pass the loop above.
    EXPECT_GT(shown, 0u);
    EXPECT_NE(album.text.find("BANK TRANSFER TO THE CREW'S ACCOUNTS"), std::string::npos)
        << "the album layout prints the notes";
}

// Exit code 1 is expected for a request that can be read but not met, 2 for an option value that
// cannot be read or a missing `--vessel`. So 1999-01-01 gives 1, being a date in no charter
// period, while 01.01.2026 gives 2, not being in the form `--period` takes. The single line and
// the absent PDF are checked for code 1 only.
TEST_F(ReportCommandTest, FaultsAreOneLineAndExitOne) {
    const std::string d = quoted(dir().string());
    struct Fault {
        std::string arguments;
        int exit_code;
        const char* message;
    };
    const Fault faults[] = {
        {"PAYROLL " + d + " --vessel 'ONEGA BAY'", 1, "unknown report layout PAYROLL"},
        {"STAFF " + d + " --vessel 'NO SUCH SHIP'", 1, "no vessel NO SUCH SHIP"},
        {"STAFF " + d + " --vessel 'ONEGA BAY' --period 1999-01-01", 1, "no charter period"},
        {"SALARY " + d + " --vessel 'ONEGA BAY'", 1, "SALARY needs --list CODE"},
        {"SALARY " + d + " --vessel 'ONEGA BAY' --list 7a7a7a7a", 1, "no salary list 7a7a7a7a"},
        {"STAFF " + d + " --vessel 'ONEGA BAY' --period 01.01.2026", 2, "not a value of --period"},
        {"STAFF " + d + " --vessel 'ONEGA BAY' --roe -1", 2, "not a value of --roe"},
        {"STAFF " + d, 2, "--vessel and --pdf are needed"},
    };
    // A real list of another vessel, so the command must compare the list's vessel and not just
    // find the code. Its code is known only at run time, hence the vector beside the fixed table.
    const auto [year, arctic_list] = latest_list(dir(), "ARCTIC STAR");
    std::vector<Fault> all(std::begin(faults), std::end(faults));
    all.push_back({"SALARY " + d + " --vessel 'ONEGA BAY' --year " + year + " --list " +
                       storage::code_hex(arctic_list),
                   1, "is not of ONEGA BAY"});
    for (const Fault& f : all) {
        const Run run = report(f.arguments);
        EXPECT_EQ(run.exit_code, f.exit_code) << f.arguments << ": " << run.out;
        EXPECT_NE(run.out.find(f.message), std::string::npos) << f.arguments << ": " << run.out;
        if (f.exit_code == 1) {
            // stdout and stderr are counted together, so a fault may print nothing besides its
            // message.
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
            EXPECT_EQ(run.text, "") << "no PDF";
        }
    }
}

}  // namespace
}  // namespace admin
