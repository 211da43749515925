// The salary, seaman and payments reports over the year folders a period touches: which lists
// and payments they take, their lines word for word with every argument in its place, and their
// totals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/chart.h"
#include "analysis/reports.h"
#include "analysis_fixture.h"

namespace analysis::testing {
namespace {

using ::testing::ElementsAre;

// Seven lists are spread over three year folders, and five of them start within the period. Their
// accepted amounts are 3000, 1200.50, 1621.62, 777 and 10, together 6609.12, and most totals
// expected below are parts of that sum. L002 with 900 and L006 with 5 start in November and must
// not appear.
class SalaryReportTest : public AnalysisTest {
  protected:
    SalaryReportTest() {
        // A period from 1 December 2025 to 31 January 2026, with lists stored in the folders
        // around it: a list counts by its dat_from, whatever folder holds it.
        add_lists("2025", {{"L001",
                            "ARCTIC STAR",
                            'O',
                            day(2025, 12, 1),
                            {},
                            day(2026, 1, 10),
                            "3000",
                            "1",
                            "3000"},
                           {"L002", "ARCTIC STAR", 'O', day(2025, 11, 1), {}, {}, "0", "1", "900"},
                           // Stored in 2025, starting in 2026.
                           {"L003", "BALTIC WAVE", 'F', day(2026, 1, 5), day(2026, 2, 4),
                            day(2026, 2, 10), "1200.50", "1", "1200.50"}});
        // A deposit list carries its national amount, the rate and the accepted amount: 150000 /
        // 92.5 = 1621.6216..., stored as 1621.62. Report totals use the last of these.
        add_lists("2026", {{"L004",
                            "ARCTIC STAR",
                            'D',
                            day(2026, 1, 1),
                            {},
                            day(2026, 2, 12),
                            "150000",
                            "92.5",
                            "1621.62"},
                           {"L005", "CASPIAN SUN", 'O', day(2026, 1, 1), {}, {}, "0", "1", "777"},
                           // Stored in 2026, starting in November 2025: outside.
                           {"L006", "BALTIC WAVE", 'O', day(2025, 11, 30), {}, {}, "0", "1", "5"}});
        // L007 starts on the last day of the period and lies in the folder after it, so it is
        // missed if the end date is left out or the folders stop at 2026.
        add_lists(
            "2027",
            {{"L007", "ARCTIC STAR", 'O', day(2026, 1, 31), day(2026, 1, 31), {}, "0", "1", "10"}});
        // The lines of L001 are stored with the seaman before the master, so the report has to
        // sort them by rank itself. L005 and L007 get no lines, which tests a list that shows its
        // heading alone.
        add_lines("2025", {{"L001", kPetrov, kSeaman, "1000"},
                           {"L001", kIvanov, kMaster, "2000"},
                           {"L003", kSidorov, kSeaman, "1200.50"}});
        add_lines("2026", {{"L004", kIvanov, kMaster, "150000"}});
    }
};

// The years returned depend on the period and on the table asked for. Years around the period are
// tried, and only those whose folder holds that table come back.
TEST_F(SalaryReportTest, ReadsEveryYearFolderAroundThePeriodThatHoldsTheTable) {
    // 2024 has no crewls.dbf; 2028 has no folder.
    EXPECT_THAT(years_read(day(2025, 12, 1), day(2026, 1, 31), "crewls.dbf"),
                ElementsAre("2025", "2026", "2027"));
    // A period within one month of 2026 still reads 2025 and 2027, because the folder does not
    // tell when a list starts.
    EXPECT_THAT(years_read(day(2026, 6, 1), day(2026, 6, 30), "crewls.dbf"),
                ElementsAre("2025", "2026", "2027"));
    EXPECT_THAT(years_read(day(2025, 1, 1), day(2025, 1, 31), "exp_crew.dbf"),
                ElementsAre("2025", "2026"));
}

// In the expected text the line kind comes first and the arguments follow between bars, trimmed
// and without empty ones at the end. The lists come in the order of their folders and codes and
// not by date: L003 of 5 January stands before L004 of 1 January. A list without an end date is
// headed by its month, one with an end date by both dates. The deposit heading shows 1621.62 while
// its seaman line stays in national currency.
TEST_F(SalaryReportTest, FullReportListsEachListWithItsLinesInRankOrderAndTheTotal) {
    const auto made = build_salary_report(period(day(2025, 12, 1), day(2026, 1, 31)));
    ASSERT_TRUE(made.ok()) << made.status().message();
    EXPECT_THAT(
        shown(*made),
        ElementsAre("ALT_DET|Own  <December 2025>||||ARCTIC STAR|10.01.2026||3000.00",
                    "SEA_DET|||||IVANOV IVAN|MASTER|2000.00",
                    "SEA_DET|||||PETROV PETR|ABLE SEAMAN|1000.00",
                    "ALT_DET|Chrs  <05.01.2026-04.02.2026>||||BALTIC WAVE|10.02.2026||1200.50",
                    "SEA_DET|||||SIDOROV OLEG|ABLE SEAMAN|1200.50",
                    "ALT_DET|Dep  <January 2026> 150000.00 RUB||||ARCTIC STAR|12.02.2026||1621.62",
                    "SEA_DET|||||IVANOV IVAN|MASTER|150000.00",
                    "ALT_DET|Own  <January 2026>||||CASPIAN SUN|||777.00",
                    "ALT_DET|Own  <31.01.2026-31.01.2026>||||ARCTIC STAR|||10.00",
                    "ALT_TOT2||||||||6609.12"));
    EXPECT_EQ(made->total, dec("6609.12"));
    // Amounts right-aligned in 12 characters, every line in group 90.
    EXPECT_EQ(made->lines.back().arg(8), "     6609.12");
    for (const ReportLine& l : made->lines) EXPECT_EQ(l.grp, 90);
}

// An empty owner, an empty vessel list and a kind of 0 each mean no restriction. The conditions
// are combined, so a list has to meet all of them, which is why an owner together with a vessel of
// another owner gives 0.00 and not the sum of both.
TEST_F(SalaryReportTest, KindOwnerAndVesselsChooseTheLists) {
    struct Case {
        const char* what;
        char kind;
        std::string owner;
        std::vector<std::string> vessels;
        const char* total;
    };
    // The totals are sums of the lists set up above. The owner's lists give 3000 + 777 + 10 =
    // 3787.00, ARCTIC STAR gives 3000 + 1621.62 + 10 = 4631.62, and owner A has everything but the
    // 777 of CASPIAN SUN, 5832.12.
    const Case cases[] = {
        {"all", 0, "", {}, "6609.12"},
        {"owner's", 'O', "", {}, "3787.00"},
        {"charterer's", 'F', "", {}, "1200.50"},
        {"deposit", 'D', "", {}, "1621.62"},
        {"of an owner", 0, kOwnerA, {}, "5832.12"},
        {"one vessel", 0, "", {"ARCTIC STAR"}, "4631.62"},
        {"two vessels", 0, "", {"CASPIAN SUN", "BALTIC WAVE"}, "1977.50"},
        {"an owner and a vessel not of it", 0, kOwnerB, {"ARCTIC STAR"}, "0.00"},
    };
    for (const Case& c : cases) {
        AnalysisQuery q = period(day(2025, 12, 1), day(2026, 1, 31));
        q.kind = c.kind;
        q.owner = c.owner;
        q.vessels = c.vessels;
        // The brief form drops the seamen's lines but must leave the total as it is.
        q.full = false;
        const auto made = build_salary_report(q);
        ASSERT_TRUE(made.ok()) << c.what;
        EXPECT_EQ(made->total.to_string(2), c.total) << c.what;
        for (const ReportLine& l : made->lines) EXPECT_NE(l.kind, "SEA_DET") << c.what;
    }
}

// The seaman has one line in each of three lists: 2000 in L001, 150000 in L004 and 50000 in L008.
// The last has no rate, so it appears in the national column and adds nothing to the counted one:
// 2000 + 1621.62 = 3621.62.
TEST_F(SalaryReportTest, SeamanReportCountsDepositsAtTheListsRateAndOnlyNationallyWithoutOne) {
    // A deposit list without a rate in 2027's folder, the seaman's line there 4 days short.
    add_lists("2027", {{"L008", "BALTIC WAVE", 'D', day(2026, 1, 1), {}, {}, "0", "0", "0"}});
    add_lines("2027", {{"L008", kIvanov, kMaster, "50000", 4, "JOINED LATE"}});
    AnalysisQuery q = period(day(2025, 12, 1), day(2026, 1, 31));
    q.kod_man = kIvanov;
    const auto made = build_seaman_report(q);
    ASSERT_TRUE(made.ok()) << made.status().message();
    // A list without an end date is shown with the last day of its month, 31.12.2025 for L001. The
    // days a line falls short take the place of the counted amount in the row of L008, which has
    // none.
    EXPECT_THAT(
        shown(*made),
        ElementsAre(
            "ALT_DET|||||ARCTIC STAR|31.12.2025|Own  <December 2025>|2000.00|||2000.00",
            "ALT_DET|||||ARCTIC STAR|31.01.2026|Dep  <January 2026> 150000.00 RUB||150000.00||"
            "1621.62",
            "ALT_DET|JOINED LATE||||BALTIC WAVE|31.01.2026|Dep  <January 2026> 0.00 RUB||"
            "50000.00|4 ds",
            "ALT_TOT||||||||2000.00|200000.00||3621.62"));
    EXPECT_EQ(made->lines[2].arg(10), "  4 ds");
    EXPECT_EQ(made->base_total, dec("2000"));
    EXPECT_EQ(made->national_total, dec("200000"));
    EXPECT_EQ(made->total, dec("3621.62"));  // 150000 / 92.5 = 1621.6216... counted as 1621.62

    // Without a seaman the builder returns a failed status instead of an empty report, so callers
    // have to check ok() before using the result.
    q.kod_man.clear();
    const auto refused = build_seaman_report(q);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().message(), "Select Seaman, Please ...");
}

// A list counts in the month it starts, with its whole amount. L003 runs from 5 January to 4
// February and still puts all of its 1200.50 into 01.2026.
TEST_F(SalaryReportTest, ChartSumsAreTheReportsAmountsByMonth) {
    AnalysisQuery q = period(day(2025, 12, 1), day(2026, 1, 31));
    const auto made = build_salary_report(q);
    ASSERT_TRUE(made.ok());
    const ChartData by_vessel = salary_chart(*made, q.from, q.till, SalarySeries::kByVessel);
    EXPECT_THAT(by_vessel.months, ElementsAre("12.2025", "01.2026"));
    // Vessels come by name, and each series has a value for each month, zero where the vessel has
    // no list. ARCTIC STAR in January is 1621.62 + 10 = 1631.62.
    EXPECT_THAT(by_vessel.series,
                ElementsAre(ChartSeries{"ARCTIC STAR", {dec("3000"), dec("1631.62")}},
                            ChartSeries{"BALTIC WAVE", {dec("0"), dec("1200.50")}},
                            ChartSeries{"CASPIAN SUN", {dec("0"), dec("777")}}));
    const ChartData by_kind = salary_chart(*made, q.from, q.till, SalarySeries::kByKind);
    // Own in January is 777 + 10 = 787. The kinds keep the order Own, Chrs, Dep.
    EXPECT_THAT(by_kind.series, ElementsAre(ChartSeries{"Own", {dec("3000"), dec("787")}},
                                            ChartSeries{"Chrs", {dec("0"), dec("1200.50")}},
                                            ChartSeries{"Dep", {dec("0"), dec("1621.62")}}));
    Decimal charted;
    for (const ChartSeries& s : by_kind.series)
        for (const Decimal& v : s.values) charted += v;
    EXPECT_EQ(charted, made->total);
}

// The payments lie in two year folders. One of 99 on 30 November falls before the period, and one
// of 55 refers to an item that the register does not have. Deposit payments carry two amounts,
// 1621.62 in the base currency beside 150000 in the national one, and the section asked for
// decides which is reported.
class PaymentsReportTest : public AnalysisTest {
  protected:
    PaymentsReportTest() {
        add_payments("2025", {{"ARCTIC STAR", kSalaryList, day(2025, 12, 10), "3000", 'P', "3000",
                               "DECEMBER LIST"},
                              {"ARCTIC STAR", kRemittance, day(2025, 12, 15), "2700"},
                              {"ARCTIC STAR", kCash, day(2025, 11, 30), "99"}});
        add_payments(
            "2026",
            {{"BALTIC WAVE", kCash, day(2026, 1, 20), "300", 'P', "300", "CASH ON BOARD\r\nSIGNED"},
             {"ARCTIC STAR", kCash, day(2026, 1, 5), "250"},
             {"CASPIAN SUN", kCharterers, day(2026, 1, 7), "1000"},
             {"ARCTIC STAR", kDepositList, day(2026, 1, 12), "1621.62", 'D', "150000", "DEPOSIT"},
             {"ARCTIC STAR", kDepositPaid, day(2026, 1, 25), "1081.08", 'D', "100000"},
             // Its item was deleted from the register.
             {"BALTIC WAVE", "GONE", day(2026, 1, 3), "55"}});
    }
};

// Section P leaves out the deposit payments, and side O leaves out the master's and the
// charterer's items, so two items remain. Debits stand in arg(4) and credits in arg(5), and an
// item's total fills only the column of its side.
TEST_F(PaymentsReportTest, FullReportGroupsByItemDebitsFirstWithTotals) {
    AnalysisQuery q = period(day(2025, 12, 1), day(2026, 1, 31));
    q.section = 'P';
    q.side = 'O';
    const auto made = build_payments_report(q);
    ASSERT_TRUE(made.ok()) << made.status().message();
    EXPECT_THAT(
        shown(*made),
        ElementsAre("ALT_ZAG|||OWNER'S SALARY LIST|||SOWN",
                    "ALT_DET|DECEMBER LIST||||ARCTIC STAR|10.12.2025|Own|3000.00",
                    "ALT_TOT|||Total, USD|3000.00", "ALT_ZAG|||OWNER'S REMITTANCE|||ROWN",
                    "ALT_DET|||||ARCTIC STAR|15.12.2025|Own||2700.00",
                    "ALT_TOT|||Total, USD||2700.00", "ALT_TOT|||GRAND TOTAL, USD|3000.00|2700.00"));
    EXPECT_EQ(made->lines[2].arg(4), "       3000.00");  // 14 characters
    EXPECT_EQ(made->currency, "USD");
}

// No section is set, so deposits are included with their base currency amounts. The debits are
// 1621.62 + 3000 = 4621.62. The credits are 550 + 1000 + 1081.08 + 2700 = 5331.08, where 550 is
// the master's cash of 300 and 250. The 55 of the deleted item is in neither sum.
TEST_F(PaymentsReportTest, AllSidesTakeEveryPaymentAndAnItemNoLongerThere) {
    AnalysisQuery q = period(day(2025, 12, 1), day(2026, 1, 31));
    q.full = false;
    const auto made = build_payments_report(q);
    ASSERT_TRUE(made.ok());
    // Brief: the sums in the headings, a debit in amo, a credit in text1; debits before
    // credits, by name. The item without a register entry has no side: it comes last and counts
    // in neither column. Names in MAS keep 20 characters.
    EXPECT_THAT(shown(*made),
                ElementsAre("ALT_ZAG|||OWNER'S DEPOSIT LIST|1621.62||DLST",
                            "ALT_ZAG|||OWNER'S SALARY LIST|3000.00||SOWN",
                            "ALT_ZAG|||CASH TO MASTER||550.00|RCAP",
                            "ALT_ZAG|||CHARTERER'S REMITTAN||1000.00|RCHR",
                            "ALT_ZAG|||DEPOSIT PAYMENT||1081.08|DPAY",
                            "ALT_ZAG|||OWNER'S REMITTANCE||2700.00|ROWN", "ALT_ZAG||||||GONE",
                            "ALT_TOT|||GRAND TOTAL, USD|4621.62|5331.08"));

    // A side other than all leaves the payment of the deleted item out.
    for (const char side : {'O', 'F', 'C'}) {
        q.side = side;
        const auto narrowed = build_payments_report(q);
        ASSERT_TRUE(narrowed.ok());
        for (const ReportLine& l : narrowed->lines) EXPECT_NE(util::trim(l.arg(6)), "GONE");
    }
}

// Asking for the deposit section alone switches the report to the national amounts and its
// headings to RUB. The overload used here also hands back the records behind the report, which
// keep both amounts of a payment.
TEST_F(PaymentsReportTest, DepositSectionReportsNationalAmountsWithTheirNotes) {
    AnalysisQuery q = period(day(2026, 1, 1), day(2026, 1, 31));
    q.section = 'D';
    std::vector<MasRecord> mas;
    const auto made = build_payments_report(q, mas);
    ASSERT_TRUE(made.ok());
    EXPECT_THAT(shown(*made),
                ElementsAre("ALT_ZAG|||OWNER'S DEPOSIT LIST|||DLST",
                            "ALT_DET|DEPOSIT 150000.00 RUB||||ARCTIC STAR|12.01.2026|Own|150000.00",
                            "ALT_TOT|||Total, RUB|150000.00", "ALT_ZAG|||DEPOSIT PAYMENT|||DPAY",
                            "ALT_DET|100000.00 RUB||||ARCTIC STAR|25.01.2026|Own||100000.00",
                            "ALT_TOT|||Total, RUB||100000.00",
                            "ALT_TOT|||GRAND TOTAL, RUB|150000.00|100000.00"));
    ASSERT_EQ(mas.size(), 2u);
    EXPECT_EQ(mas[0].amount_dm, dec("1621.62"));
    EXPECT_EQ(mas[0].amount, dec("150000"));
    EXPECT_EQ(mas[0].d_c, 'D');
    EXPECT_EQ(mas[0].ofc, "Own");
    // The amount is appended to the payment's note after a blank, so an empty note leaves the
    // leading blank in the record. The expected lines above show it trimmed.
    EXPECT_EQ(mas[1].notes, " 100000.00 RUB");

    const ChartData chart = payments_chart(*made, q.from, q.till);
    // The period is one month, so each series has one value. The amounts are national ones, the
    // same as in the report's grand total.
    EXPECT_THAT(chart.series, ElementsAre(ChartSeries{"Debit", {dec("150000")}},
                                          ChartSeries{"Credit", {dec("100000")}}));
}

}  // namespace
}  // namespace analysis::testing
