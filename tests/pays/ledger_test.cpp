// The ledger's rows, balances and totals over entries in memory, with the worked values.
#include <gtest/gtest.h>

#include "pays/ledger.h"
#include "pays_fixture.h"

namespace pays::testing {
namespace {

// Builds the March 2026 query for kVessel with both end days inside the period. Section and shown
// currency stay at the query's defaults, so a test of the deposit page has to set them itself.
LedgerQuery march(Kind kind = Kind::kAll, bool balance = false) {
    LedgerQuery q;
    q.vessel = kVessel;
    q.from = day(2026, 3, 1);
    q.till = day(2026, 3, 31);
    q.kind = kind;
    q.input_balance = balance;
    return q;
}

// Keeps the p_kod of each row in row order, so one comparison checks which entries were listed and
// how they were sorted. A balance brought forward would show up as an empty string.
std::vector<std::string> codes(const Ledger& l) {
    std::vector<std::string> out;
    for (const LedgerRow& r : l.rows) out.push_back(r.p_kod);
    return out;
}

TEST(LedgerTest, ThePeriodTakesItsFirstAndLastDayAndLeavesOutTheDaysAround) {
    const std::vector<Entry> entries = {entry("E001", "ROWN", day(2026, 2, 28), "10"),
                                        entry("E002", "ROWN", day(2026, 3, 1), "20"),
                                        entry("E003", "ROWN", day(2026, 3, 31), "30"),
                                        entry("E004", "ROWN", day(2026, 4, 1), "40")};
    const Ledger l = compute_ledger(entries, sample_types(), march());
    // The codes must be checked next to the sums: 20 + 30 gives 50, but so would the two outer
    // days, 10 + 40.
    EXPECT_EQ(codes(l), (std::vector<std::string>{"E002", "E003"}));
    EXPECT_EQ(l.totals.credit, dec("50"));
    EXPECT_EQ(l.totals.all, dec("50"));
}

TEST(LedgerTest, RowsRunInDateOrderWithSignedRunningBalanceAndSums) {
    // Given out of order; one salary list posting (a debit), two credits, another vessel's entry.
    std::vector<Entry> entries = {
        entry("E003", "RCAP", day(2026, 3, 20), "500.50"),
        entry("E001", "SOWN", day(2026, 3, 5), "12345.67", kPayments, "CL01"),
        entry("E002", "ROWN", day(2026, 3, 10), "10000"),
    };
    // Its date, 11 March, lies between E002 and E003, so if the vessel were ignored it would land
    // in the middle of the list and shift both the codes and the balances.
    Entry other = entry("E009", "ROWN", day(2026, 3, 11), "999");
    other.p_vessel = "ARCTIC STAR";
    entries.push_back(other);
    // Index 2 is E002 in the order given; after sorting by date the note has to turn up on
    // rows[1].
    entries[2].notes = "bank transfer";
    const Ledger l = compute_ledger(entries, sample_types(), march());
    ASSERT_EQ(codes(l), (std::vector<std::string>{"E001", "E002", "E003"}));
    EXPECT_EQ(l.rows[0].acc_name, "OWNER'S SALARY LIST");
    EXPECT_EQ(l.rows[0].kuda, 'D');
    EXPECT_EQ(l.rows[0].cr_kod, "Own");
    EXPECT_EQ(l.rows[0].kod_crls, "CL01");
    // A row that carries a salary list code, here CL01, counts as posted and is closed to editing.
    // The remittance below has no such code and stays editable.
    EXPECT_TRUE(l.rows[0].posted());
    EXPECT_FALSE(l.rows[0].editable());
    // A debit lowers the running balance and a credit raises it: 0 - 12345.67 = -12345.67, then +
    // 10000 = -2345.67, then + 500.50 = -1845.17.
    EXPECT_EQ(l.rows[0].balance, dec("-12345.67"));
    EXPECT_EQ(l.rows[1].balance, dec("-2345.67"));
    EXPECT_EQ(l.rows[1].notes, "bank transfer");
    EXPECT_TRUE(l.rows[1].editable());
    EXPECT_EQ(l.rows[2].cr_kod, "Cap");
    EXPECT_EQ(l.rows[2].balance, dec("-1845.17"));
    EXPECT_EQ(l.totals.debit, dec("12345.67"));
    EXPECT_EQ(l.totals.credit, dec("10500.50"));
    // Net totals are credits less debits for each account: the owner has 10000 - 12345.67, the
    // captain only 500.50, and the two together give -1845.17.
    EXPECT_EQ(l.totals.owner, dec("-2345.67"));
    EXPECT_EQ(l.totals.captain, dec("500.50"));
    EXPECT_EQ(l.totals.all, dec("-1845.17"));
    // The closing balance is text, right-aligned to 12 characters with two decimals.
    EXPECT_EQ(l.rep_outbalance, "    -1845.17");
}

// Before 1 March the account runs -700 + 700 = 0. A zero balance adds no row even though the query
// asks for it, and the March entry starts its running balance from 0.
TEST(LedgerTest, BalancesThatCancelOutGiveNoBalanceRow) {
    const std::vector<Entry> entries = {
        entry("E001", "SOWN", day(2026, 2, 1), "700", kPayments, "CL01"),
        entry("E002", "ROWN", day(2026, 2, 10), "700"),
        entry("E003", "ROWN", day(2026, 3, 2), "5")};
    const Ledger l = compute_ledger(entries, sample_types(), march(Kind::kAll, true));
    EXPECT_EQ(codes(l), (std::vector<std::string>{"E003"}));
    EXPECT_EQ(l.rows[0].balance, dec("5"));
    // The 700 debited in February must not leak into the sums of the period.
    EXPECT_EQ(l.totals.debit, dec("0"));
}

TEST(LedgerTest, A150DebitBroughtForwardIsTheFirstRowAndCountsAsADebit) {
    // January and February leave -1150 + 1000 = -150 to bring forward. The March entries are given
    // with the later date first, so they also have to be sorted behind that row.
    const std::vector<Entry> entries = {
        entry("E001", "SOWN", day(2026, 1, 31), "1150", kPayments, "CL01"),
        entry("E002", "ROWN", day(2026, 2, 15), "1000"),
        entry("E003", "SOWN", day(2026, 3, 31), "200", kPayments, "CL02"),
        entry("E004", "RCAP", day(2026, 3, 15), "400")};
    const Ledger l = compute_ledger(entries, sample_types(), march(Kind::kAll, true));
    ASSERT_EQ(l.rows.size(), 3u);
    const LedgerRow& b = l.rows[0];
    EXPECT_EQ(b.acc_name, "BALANCE ON 01.03.2026");
    EXPECT_EQ(b.kuda, 'D');
    // The amount is unsigned and kuda tells the side; only the balance carries the minus.
    EXPECT_EQ(b.amount_dm, dec("150.00"));
    EXPECT_EQ(b.balance, dec("-150"));
    // The row stands for no stored entry: its code and date are empty and its list code is a
    // filler. That filler must not make it count as posted, nor the missing list make it editable.
    EXPECT_EQ(b.kod_crls, "****");
    EXPECT_EQ(b.p_kod, "");
    EXPECT_TRUE(b.dat_exp.empty());
    EXPECT_EQ(b.cr_kod, "");
    EXPECT_TRUE(b.balance_row());
    EXPECT_FALSE(b.editable());
    EXPECT_FALSE(b.posted());
    EXPECT_EQ(l.rows[1].balance, dec("250"));  // -150 + 400
    // 250 - 200, with the entry of 31 March still inside the period.
    EXPECT_EQ(l.rows[2].balance, dec("50"));
    EXPECT_EQ(l.totals.debit, dec("350"));  // 150 brought forward + 200
    EXPECT_EQ(l.totals.credit, dec("400"));
    EXPECT_EQ(l.totals.all, dec("50"));
}

TEST(LedgerTest, ACreditBroughtForwardUnderAKindFilterNamesThatAccount) {
    const std::vector<Entry> entries = {entry("E001", "RCHR", day(2026, 2, 1), "80"),
                                        entry("E002", "ROWN", day(2026, 2, 1), "999")};
    const Ledger l = compute_ledger(entries, sample_types(), march(Kind::kCharterer, true));
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(l.rows[0].kuda, 'C');
    // Under a kind filter the brought forward row carries the filtered account's short name; with
    // all kinds shown it is left empty.
    EXPECT_EQ(l.rows[0].cr_kod, "Chrs");
    EXPECT_EQ(l.totals.credit, dec("80"));
    EXPECT_EQ(l.totals.charterer, dec("80"));
    EXPECT_EQ(l.totals.owner, dec("0"));  // before the period only what the filter matches counts
}

// Two scopes meet here: debit, credit and closing follow the filtered rows, while the net totals
// take in all five entries.
TEST(LedgerTest, NetTotalsCountEveryEntryOfThePeriodWhileTheSumsCountTheRowsShown) {
    const std::vector<Entry> entries = {
        entry("E001", "SOWN", day(2026, 3, 1), "3000", kPayments, "CL01"),
        entry("E002", "SCHR", day(2026, 3, 1), "1000", kPayments, "CL02"),
        entry("E003", "ROWN", day(2026, 3, 9), "2500"),
        entry("E004", "RCHR", day(2026, 3, 9), "600"),
        entry("E005", "RCAP", day(2026, 3, 12), "300")};
    const Ledger l = compute_ledger(entries, sample_types(), march(Kind::kOwner));
    EXPECT_EQ(codes(l), (std::vector<std::string>{"E001", "E003"}));
    EXPECT_EQ(l.totals.debit, dec("3000"));
    EXPECT_EQ(l.totals.credit, dec("2500"));
    // Owner 2500 - 3000 = -500, charterer 600 - 1000 = -400, captain 300, together -600. The
    // closing balance is -500 because it follows the listed owner's rows only.
    EXPECT_EQ(l.totals.owner, dec("-500"));
    EXPECT_EQ(l.totals.charterer, dec("-400"));
    EXPECT_EQ(l.totals.captain, dec("300"));
    EXPECT_EQ(l.totals.all, dec("-600"));
    EXPECT_EQ(l.closing, dec("-500"));
}

TEST(LedgerTest, TheDepositPageListsTheOwnersEntriesInEitherCurrency) {
    LedgerQuery q = march(Kind::kOwner);
    q.section = kDeposit;
    // Each deposit entry carries two amounts, such as 92400 in the section's currency and 1000 in
    // the base currency.
    const std::vector<Entry> entries = {
        entry("E001", "DLST", day(2026, 3, 10), "92400", kDeposit, "CL01", "1000"),
        entry("E002", "DPAY", day(2026, 3, 20), "46200", kDeposit, "", "500"),
        entry("E003", "ROWN", day(2026, 3, 20), "77")};  // a payment of section "P"
    q.shown = Shown::kSection;
    Ledger l = compute_ledger(entries, sample_types(), q);
    EXPECT_EQ(codes(l), (std::vector<std::string>{"E001", "E002"}));
    EXPECT_EQ(l.rows[0].amount_dm, dec("92400"));
    // -92400 + 46200; the running balance is kept in the currency shown.
    EXPECT_EQ(l.rows[1].balance, dec("-46200"));
    q.shown = Shown::kBase;
    l = compute_ledger(entries, sample_types(), q);
    // The row's amount_dm holds whichever amount is on show, so the same entry now gives 1000 and
    // the balance becomes -1000 + 500 = -500.
    EXPECT_EQ(l.rows[0].amount_dm, dec("1000"));
    EXPECT_EQ(l.rows[1].balance, dec("-500"));
    EXPECT_EQ(l.totals.debit, dec("1000"));
}

TEST(LedgerTest, AnEntryOfAnUnknownTypeIsListedUnderAllWithoutValue) {
    const std::vector<Entry> entries = {entry("E001", "GONE", day(2026, 3, 5), "75"),
                                        entry("E002", "ROWN", day(2026, 3, 6), "10")};
    Ledger l = compute_ledger(entries, sample_types(), march());
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].acc_name, "");
    EXPECT_EQ(l.rows[0].cr_kod, "");
    // With no type there is no side to book the 75 on, so the row leaves the running balance at 0
    // and enters neither sum.
    EXPECT_EQ(l.rows[0].balance, dec("0"));
    EXPECT_EQ(l.totals.debit + l.totals.credit, dec("10"));
    l = compute_ledger(entries, sample_types(), march(Kind::kOwner));
    // A kind filter matches on the type's account, which an unknown type cannot supply, so the row
    // drops out.
    EXPECT_EQ(codes(l), (std::vector<std::string>{"E002"}));
}

TEST(LedgerTest, WithoutAVesselNothingIsShown) {
    LedgerQuery q = march();
    q.vessel = "";
    const Ledger l =
        compute_ledger({entry("E001", "ROWN", day(2026, 3, 5), "75")}, sample_types(), q);
    EXPECT_TRUE(l.rows.empty());
    // The closing balance is still formatted, so a report of an empty ledger has a value to print.
    EXPECT_EQ(l.rep_outbalance, "        0.00");
}

TEST(LedgerTest, HeaderValuesOfThePrintedReport) {
    LedgerTotals totals;
    totals.debit = dec("12345.6");
    totals.credit = dec("0");
    const ReportHeader h =
        report_header(kVessel, "NORD", march(Kind::kCaptain), totals, "USD", day(2026, 4, 2));
    EXPECT_EQ(h.mVessel, kVessel);
    EXPECT_EQ(h.Vessel_r, "NORD");
    EXPECT_EQ(h.rep_date, "02.04.2026");
    EXPECT_EQ(h.rep_period, "01.03.2026-31.03.2026");
    EXPECT_EQ(h.rep_OFC, "CAPTAINS");
    // Report sums are padded to 14 characters, two more than the closing balance, and 12345.6
    // gains its second decimal.
    EXPECT_EQ(h.rep_totd, "      12345.60");
    EXPECT_EQ(h.rep_totc, "          0.00");
    EXPECT_EQ(h.rep_cur, "USD");
    // With all kinds shown there is no single account to name in the heading.
    EXPECT_EQ(report_header(kVessel, "", march(Kind::kAll), totals, "RUB", day(2026, 4, 2)).rep_OFC,
              "");
    EXPECT_EQ(report_layout(false), "PAYMENTS");
    EXPECT_EQ(report_layout(true), "PAYMENT2");
    EXPECT_EQ(shown_currency(Shown::kSection, "USD", "RUB"), "RUB");
}

TEST(LedgerTest, TheDeleteQuestionNamesTypeAndAmount) {
    LedgerRow row;
    row.acc_name = "CASH TO MASTER";
    row.amount_dm = dec("1500.5");
    // The amount is written with two decimals and without currency or side.
    EXPECT_EQ(deleted_name(row), "CASH TO MASTER 1500.50");
}

}  // namespace
}  // namespace pays::testing
