// The three reports over the demo installation's three years through tidvarn-admin: they render
// to PDF, and their totals equal sums this test computes from the tables itself (read with the
// engine alone, not with the analysis' readers); the chart's months add up to the same sums.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "admin/installation.h"
#include "analysis/chart.h"
#include "analysis/reports.h"
#include "platform/xbase/table.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/codepage.h"
#include "util/text.h"

namespace analysis {
namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using xbase::Date;
using xbase::Decimal;

// One demo installation is made for the whole suite and read by every test through scratch_, so no
// test may change its tables. Files the tests write go beside the demo folder, not into it. The
// period is held twice, as from_ and till_ for the sums made here and as period_ for the command
// line. The two must be changed together, or the tests would compare totals of different periods.
class DemoReportsTest : public ::testing::Test {
  protected:
    // scratch_ has to exist before the installation is made, because dir() reads its path.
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

    // Every record of a year table of the demo, as field name -> value.
    using Record = std::map<std::string, xbase::Value>;
    // A table that does not open gives an empty vector, so a year folder without the file simply
    // adds nothing to a sum. The tests therefore also check that their sums are not zero. Field
    // names are stored in upper case, so that callers can use one spelling whatever the table's
    // header holds.
    static std::vector<Record> records(const std::string& year, const std::string& file) {
        std::vector<Record> out;
        auto t = xbase::Table::open((dir() / year / file).string(), {.read_only = true});
        if (!t.ok()) return out;
        // A failed go_top or skip ends the loop just as the end of the table does, and the records
        // read up to then are returned.
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            Record r;
            for (const xbase::FieldDef& f : (*t)->fields())
                r[util::upper_ascii(f.name)] = *(*t)->get(f.name);
            out.push_back(std::move(r));
        }
        return out;
    }
    // A field that holds no number counts as zero. A field name the record does not have throws
    // from at(), so a misspelt name fails the test instead of adding zero.
    static Decimal number(const Record& r, const char* field) {
        const auto& n = r.at(field).number();
        return n ? *n : Decimal();
    }

    // The arguments pass through a shell, which is why callers quote paths and names with spaces.
    // Error output is merged into the result, so a failed run shows its message. A wrong exit code
    // is recorded without stopping the test.
    static std::string run(const std::string& args) {
        const auto r = run_command(std::string(TESSAVO_ADMIN_BIN) + " report " + args + " 2>&1");
        EXPECT_EQ(r.exit_code, 0) << args << "\n" << r.out;
        return r.out;
    }
    // The last line of a CSV the command wrote, as cells.
    static std::vector<std::string> last_row(const std::string& file) {
        // Trailing line ends go first. Otherwise the search for the last newline would find the
        // one that closes the file and the row would be empty.
        std::string text = testing_support::read_file(file);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // For text of a single line rfind gives npos, and npos + 1 wraps to 0, so the whole text
        // is taken.
        const std::string row = text.substr(text.rfind('\n') + 1);
        // Starting with one cell keeps cells.back() valid from the first character on, and an
        // empty row comes out as one empty cell.
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            // A doubled quote inside a quoted cell stands for one quote and has to be tested
            // before the single quote below. For example, the row "a ""b"", c",1 gives the two
            // cells a "b", c and 1.
            if (c == '"' && quoted && i + 1 < row.size() && row[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.emplace_back();
            } else {
                cells.back() += c;
            }
        }
        return cells;
    }

    static inline testing_support::TempDir* scratch_ = nullptr;
    const Date from_ = *Date::from_ymd(2024, 1, 1);
    const Date till_ = *Date::from_ymd(2026, 12, 24);
    const std::string period_ = " --from 2024-01-01 --till 2026-12-24";
};

// The three runs write to the same file, so the text check further down reads the seaman report,
// which is written last. The size is checked for the first report alone.
TEST_F(DemoReportsTest, EveryReportRendersToPdf) {
    const std::string d = " '" + dir().string() + "'";
    const std::string pdf = (scratch_->path() / "r.pdf").string();
    EXPECT_NE(run("SAL_REP" + d + period_ + " --pdf " + pdf).find("SAL_REP"), std::string::npos);
    EXPECT_GT(fs::file_size(pdf), 1000u);
    EXPECT_NE(
        run("PAYS_REP" + d + period_ + " --vessel 'arctic star' --pdf " + pdf).find("PAYS_REP"),
        std::string::npos);
    EXPECT_NE(run("SEAM_REP" + d + period_ + " --seaman ZAKHAROV --pdf " + pdf).find("SEAM_REP"),
              std::string::npos);
    // The content check depends on a tool that may not be installed. Without it the test rests on
    // the exit codes and on the report names in the output.
    if (run_command("command -v pdftotext >/dev/null").exit_code == 0) {
        const auto text = run_command("pdftotext -layout " + pdf + " -");
        EXPECT_NE(text.out.find("ZAKHAROV LEONID"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("ЗАРАБОТОК МОРЯКА"), std::string::npos);
    }
    // A seaman report without a seaman says what is missing.
    const auto refused = run_command(std::string(TESSAVO_ADMIN_BIN) + " report SEAM_REP" + d +
                                     period_ + " --pdf " + pdf + " 2>&1");
    // The refusal has its own exit code, 2, so this run goes through run_command directly, since
    // run() expects 0.
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.out.find("Select Seaman, Please ..."), std::string::npos);
}

// The expected sum adds ACC_AMODM of each list that starts within the period. The report must
// reach the same figure by three ways: the brief CSV over all kinds, the CSV narrowed to deposits,
// and the months of the chart.
TEST_F(DemoReportsTest, SalaryTotalIsTheAcceptedAmountsOfTheListsOfThePeriod) {
    Decimal expected;
    std::map<std::string, Decimal> by_kind;
    int deposits_without_rate = 0;
    // The folders reach one year beyond the period on each side, because a list is chosen by its
    // start date and may be stored in a neighbouring year's folder.
    for (const char* year : {"2023", "2024", "2025", "2026", "2027"}) {
        for (const Record& r : records(year, "crewls.dbf")) {
            const Date d = r.at("DAT_FROM").date();
            // Both ends of the period count: lists starting on 1 January 2024 or on 24 December
            // 2026 are taken.
            if (d < from_ || till_ < d) continue;
            expected += number(r, "ACC_AMODM");
            by_kind[r.at("OWN_CHRS").text()] += number(r, "ACC_AMODM");
            if (r.at("OWN_CHRS").text() == "D" && number(r, "ACC_ROE").is_zero())
                ++deposits_without_rate;
        }
    }
    // These three checks are about the demo data, not the report. They make sure that the
    // comparisons below cover each kind, a deposit sum above zero and the case of a deposit list
    // without a rate.
    EXPECT_EQ(by_kind.size(), 3u);  // every kind is in the demo
    EXPECT_GT(by_kind["D"], Decimal(0));
    EXPECT_EQ(deposits_without_rate, 1);

    const std::string csv = (scratch_->path() / "sal.csv").string();
    run("SAL_REP '" + dir().string() + "'" + period_ + " --brief --csv " + csv);
    const std::vector<std::string> total = last_row(csv);
    // The row has 13 cells, with the line kind first. Argument n of a report line sits in cell n +
    // 1, so cell 9 is arg(8), the one that carries the salary total.
    ASSERT_EQ(total.size(), 13u);
    EXPECT_EQ(total[0], "ALT_TOT2");
    EXPECT_EQ(total[9], expected.to_string(2));  // text4
    // UTF-8 with a byte-order mark.
    EXPECT_EQ(testing_support::read_file(csv).substr(0, 3), "\xEF\xBB\xBF");

    // This run writes over the same CSV. Narrowed to deposits, the total must equal the deposit
    // part of the sums made above.
    run("SAL_REP '" + dir().string() + "'" + period_ + " --kind D --csv " + csv);
    EXPECT_EQ(last_row(csv)[9], by_kind["D"].to_string(2));

    // The chart's months add up to the report's total.
    auto installation = admin::Installation::open(dir(), "2026");
    // The query set up below names no installation, so one is opened first and kept until the end
    // of the test.
    ASSERT_TRUE(installation.ok());
    AnalysisQuery q;
    q.from = from_;
    q.till = till_;
    const auto made = build_salary_report(q);
    ASSERT_TRUE(made.ok());
    const ChartData chart = salary_chart(*made, from_, till_, SalarySeries::kByVessel);
    // January 2024 to December 2026 is 3 times 12 months. The last month counts although the
    // period ends on its 24th day.
    EXPECT_EQ(chart.months.size(), 36u);
    Decimal charted;
    for (const ChartSeries& s : chart.series)
        for (const Decimal& v : s.values) charted += v;
    EXPECT_EQ(charted, expected);
}

// Three sums are built from the seaman's lines. Lists of the other kinds add to base, deposit
// lists add to national, and counted takes both, with deposit amounts divided by the rate of their
// list. A deposit without a rate stays in national alone.
TEST_F(DemoReportsTest, SeamanTotalsAreTheSeamansLinesCountedAtTheListsRates) {
    // ZAKHAROV LEONID, KANDALAKSHA's master, and the first seaman of ARCTIC STAR's deposit lists.
    std::string kod_man;
    std::string name;
    for (const Record& s : records("CLASS", "seamans.dbf")) {
        // Character fields may be padded with blanks, hence the trim. The loop runs to the end of
        // the table, so with several matching records the last one would be used.
        if (util::trim_right(s.at("FAM_NAME").text()) == "ZAKHAROV") {
            kod_man = s.at("KOD_MAN").text();
            name = "ZAKHAROV";
        }
    }
    ASSERT_FALSE(kod_man.empty());
    Decimal base, national, counted;
    for (const char* year : {"2023", "2024", "2025", "2026", "2027"}) {
        // The map is rebuilt for each year, so a line is matched with a list of its own folder. A
        // line whose list is not there throws from lists.at() below.
        std::map<std::string, Record> lists;
        for (const Record& r : records(year, "crewls.dbf")) lists[r.at("KOD_CRLS").text()] = r;
        for (const Record& line : records(year, "crewlist.dbf")) {
            if (line.at("KOD_MAN").text() != kod_man) continue;
            const Record& list = lists.at(line.at("KOD_CRLS").text());
            const Date d = list.at("DAT_FROM").date();
            if (d < from_ || till_ < d) continue;
            const Decimal amount = number(line, "AMOUNT");
            if (list.at("OWN_CHRS").text() == "D") {
                national += amount;
                // Each line is rounded to cents before it is added, and the order matters. Four
                // lines of 150000 at a rate of 92.5 are 1621.62 each and give 6486.48, while
                // rounding their sum once would give 6486.49.
                if (!number(list, "ACC_ROE").is_zero())
                    counted += (amount / number(list, "ACC_ROE")).rounded(2);
            } else {
                base += amount;
                counted += amount;
            }
        }
    }
    // Without this check the comparisons below could pass with zero on both sides.
    EXPECT_GT(base, Decimal(0));
    const std::string csv = (scratch_->path() / "seam.csv").string();
    run("SEAM_REP '" + dir().string() + "'" + period_ + " --seaman " + name + " --csv " + csv);
    const std::vector<std::string> total = last_row(csv);
    ASSERT_EQ(total.size(), 13u);
    EXPECT_EQ(total[0], "ALT_TOT");
    // Cells 9, 10 and 12 are arg(8), arg(9) and arg(11) of the total line: base currency, national
    // currency and the counted sum.
    EXPECT_EQ(total[9], base.to_string(2));
    EXPECT_EQ(total[10], national.to_string(2));
    EXPECT_EQ(total[12], counted.to_string(2));
}

// The side of a payment comes from its type in mtypcrew.dbf, where KUDA is D for a debit. One pass
// over the payments fills the sums for all three values of --currency, and each is then compared
// with a separate run.
TEST_F(DemoReportsTest, PaymentsGrandTotalsAreTheDebitsAndCreditsOfThePeriod) {
    std::map<std::string, std::string> kuda;
    for (const Record& t : records("CLASS", "mtypcrew.dbf"))
        kuda[t.at("TYP").text()] = t.at("KUDA").text();
    // The currency text is both the argument given to the command and the label in failure
    // messages, so it must stay a value that --currency accepts.
    struct Expected {
        const char* currency;
        Decimal debit, credit;
    };
    Expected all{"all"}, base{"base"}, national{"national"};
    for (const char* year : {"2023", "2024", "2025", "2026", "2027"}) {
        for (const Record& p : records(year, "exp_crew.dbf")) {
            const Date d = p.at("DAT_EXP").date();
            if (d < from_ || till_ < d) continue;
            const bool deposit = p.at("RAZDEL").text() == "D";
            const std::string side = kuda[p.at("TYP").text()];
            // Each payment is added twice: to all, and to either national or base by its section.
            // The loop holds pointers so that the sums themselves grow and not copies of them.
            for (Expected* e : {&all, deposit ? &national : &base}) {
                // Only the national sums take AMOUNT. A deposit payment with 150000 in AMOUNT and
                // 1621.62 in AMOUNT_DM adds 150000 to national and 1621.62 to all.
                const Decimal amount = number(p, e == &national ? "AMOUNT" : "AMOUNT_DM");
                (side == "D" ? e->debit : e->credit) += amount;
            }
        }
    }
    const std::string csv = (scratch_->path() / "pays.csv").string();
    for (const Expected& e : {all, base, national}) {
        run("PAYS_REP '" + dir().string() + "'" + period_ + " --currency " + e.currency +
            " --csv " + csv);
        const std::vector<std::string> total = last_row(csv);
        ASSERT_EQ(total.size(), 13u) << e.currency;
        // The heading names RUB for the national run alone; the other two runs report in USD.
        EXPECT_EQ(total[4], std::string("GRAND TOTAL, ") +
                                (e.currency == std::string("national") ? "RUB" : "USD"));
        EXPECT_EQ(total[5], e.debit.to_string(2)) << e.currency;
        EXPECT_EQ(total[6], e.credit.to_string(2)) << e.currency;
        EXPECT_GT(e.credit, Decimal(0)) << e.currency;
    }
}

}  // namespace
}  // namespace analysis
