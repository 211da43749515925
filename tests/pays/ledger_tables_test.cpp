// The ledger read from the tables, deleting manual entries, and the payment editor's rules and
// save on a real ledger.
#include <gtest/gtest.h>

#include "pays/ledger.h"
#include "pays/payment_editor.h"
#include "pays_fixture.h"
#include "platform/xbase/fault_env.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/scratch.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace pays::testing {
namespace {

// Asks for the whole of 2026 for one vessel and leaves the section, the shown rows and the balance
// row at their defaults. Tests change single fields of the result to narrow the query.
LedgerQuery year_query() {
    LedgerQuery q;
    q.vessel = kVessel;
    const Period p = year_period(2026);
    q.from = p.from;
    q.till = p.till;
    return q;
}

// The constructor writes a fresh ledger of three entries for each test, so one that deletes or
// saves can't upset another. The expected counts and balances below rest on these three entries.
class LedgerTablesTest : public PaysTest {
  protected:
    LedgerTablesTest() {
        // E001 carries the code CL01 and the other two have none. It is the entry that deleting,
        // opening for editing and saving must all refuse.
        Entry posted = entry("E001", "SOWN", day(2026, 3, 5), "1200", kPayments, "CL01");
        Entry manual = entry("E002", "RCAP", day(2026, 3, 6), "300");
        manual.notes = "cash on arrival";
        Entry deposit = entry("E003", "DPAY", day(2026, 3, 7), "9240", kDeposit, "", "100");
        // E002 goes in before E001 although its date is a day later, so a read that kept the order
        // of writing would fail the date order test.
        write_entries({manual, posted, deposit});
    }
    // Live entries of the ledger by code.
    std::vector<std::string> live_codes() {
        std::vector<std::string> out;
        // A handle of its own reads the ledger through p_kod, so the codes come back in code order
        // whatever order they were written in.
        storage::TableHandle t("EXP_CREW", "p_kod", storage::TableHandle::kOwnHandle, "2026");
        for (auto st = t.table()->go_top(); st.ok() && !t.table()->eof(); st = t.table()->skip()) {
            out.push_back(storage::field_text(*t.table(), "p_kod"));
        }
        return out;
    }
};

TEST_F(LedgerTablesTest, RefreshReadsTheVesselsSectionInDateOrder) {
    auto l = refresh_exp(year_query(), "2026");
    ASSERT_TRUE(l.ok()) << l.status().message();
    ASSERT_EQ(l->rows.size(), 2u);
    EXPECT_EQ(l->rows[0].p_kod, "E001");
    EXPECT_EQ(l->rows[1].notes, "cash on arrival");
    // 300 of E002 less 1200 of E001 gives -900. The 9240 of the deposit entry belongs to the other
    // section and does not count here.
    EXPECT_EQ(l->closing, dec("-900"));
    LedgerQuery deposit = year_query();
    deposit.section = kDeposit;
    deposit.shown = Shown::kSection;
    l = refresh_exp(deposit, "2026");
    ASSERT_EQ(l->rows.size(), 1u);
    EXPECT_EQ(l->rows[0].amount_dm, dec("9240"));
    EXPECT_FALSE(refresh_exp(year_query(), "2031").ok());  // no ledger that year
}

// A file operation failing anywhere in the read gives a fault, never a ledger with rows missing
// (whose balances would be wrong without a word).
TEST_F(LedgerTablesTest, AFailedReadGivesTheFaultNeverAShortLedger) {
    const auto whole = refresh_exp(year_query(), "2026");
    ASSERT_TRUE(whole.ok());
    fault_sim::FaultEnv fault;
    storage::context().workspace().set_env(&fault);
    int faults = 0;
    // Each pass makes a later file operation fail, starting with the first. The loop ends at the
    // first pass where the armed fault is not reached, because the read then finished in fewer
    // operations.
    for (uint64_t at = 1;; ++at) {
        fault.arm(at, true);
        const auto read = refresh_exp(year_query(), "2026");
        // Taken before disarm, since it decides whether the sweep goes on.
        const bool hit = fault.hit();
        fault.disarm();
        if (!hit) break;
        // A read may succeed although an operation failed, but then its row count and closing
        // balance must equal those of the undisturbed read.
        if (read.ok()) {
            ASSERT_EQ(read->rows.size(), whole->rows.size()) << "fault at " << fault.failed();
            EXPECT_EQ(read->closing, whole->closing) << "fault at " << fault.failed();
        } else {
            ++faults;
        }
    }
    // The workspace holds a pointer to the local fault environment, so it is taken back before
    // that object goes out of scope.
    storage::context().workspace().set_env(nullptr);
    // Without at least one failed read the sweep would have proved nothing.
    EXPECT_GT(faults, 0);
}

TEST_F(LedgerTablesTest, TheWorkingTableHoldsTheRowsOfTheLastRefresh) {
    auto scratch = storage::ScratchTable::create('C', working_layout(), working_tags());
    ASSERT_TRUE(scratch.ok()) << scratch.status().message();
    ASSERT_TRUE(scratch->open("c_expenO").ok());
    LedgerQuery q = year_query();
    q.from = day(2026, 3, 6);
    // From 6 March E001 falls before the period, so the result is a balance row plus E002. That is
    // two rows, as many as the full year gives, so the count alone can't tell the two results
    // apart.
    q.input_balance = true;
    auto first = refresh_exp(q, "2026");
    ASSERT_TRUE(fill_working_table("c_expenO", first->rows).ok());
    auto again = refresh_exp(year_query(), "2026");
    ASSERT_TRUE(fill_working_table("c_expenO", again->rows).ok());
    auto shown = read_rows("c_expenO");
    ASSERT_TRUE(shown.ok()) << shown.status().message();
    // Comparing whole rows shows that the second fill replaced the first: rows left over from it
    // would make four, and the balance row would still be there.
    EXPECT_EQ(*shown, again->rows);
    ASSERT_TRUE(fill_working_table("c_expenO", first->rows).ok());
    shown = read_rows("c_expenO");
    ASSERT_EQ(shown->size(), 2u);
    EXPECT_TRUE((*shown)[0].balance_row()) << "the row without a date comes first in dat_exp";
    EXPECT_EQ((*shown)[0].acc_name, "BALANCE ON 06.03.2026");
}

TEST_F(LedgerTablesTest, OnlyManualEntriesAreDeleted) {
    const xbase::Status refused = delete_entry("E001", "2026");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(),
              "the entry was posted by a salary list and is deleted only with it");
    EXPECT_EQ(delete_entry("NONE", "2026").message(), "the entry is no longer in the ledger");
    ASSERT_TRUE(delete_entry("E002", "2026").ok());
    EXPECT_EQ(live_codes(), (std::vector<std::string>{"E001", "E003"}));
    // Deleting also leaves a record in DEL that names the table the entry came from.
    storage::TableHandle del("DEL", "", storage::TableHandle::kOwnHandle);
    ASSERT_TRUE(del);
    EXPECT_EQ(storage::field_trimmed(*del.table(), "d_name"), "EXP_CREW");
}

TEST_F(LedgerTablesTest, PostedEntriesAreNotOpenedForEditing) {
    auto posted = read_payment(kVessel, "2026", kPayments, "E001");
    ASSERT_FALSE(posted.ok());
    EXPECT_EQ(posted.status().message(),
              "the entry was posted by a salary list and is changed only there");
    auto manual = read_payment(kVessel, "2026", kPayments, "E002");
    ASSERT_TRUE(manual.ok()) << manual.status().message();
    EXPECT_EQ(manual->typ, "RCAP");
    EXPECT_EQ(manual->notes, "cash on arrival");
    EXPECT_EQ(*manual->amount, dec("300"));
}

TEST_F(LedgerTablesTest, AddingWritesANewEntryWithAFreshCode) {
    PaymentEdit e = propose_payment(kVessel, "2026", kPayments, day(2026, 4, 2));
    EXPECT_EQ(*e.roe, dec("1"));
    const PaymentTypes types = read_payment_types();
    EXPECT_FALSE(check_save(e, types));  // no type, no amount
    e.typ = "ROWN";
    e.amount = dec("2500");
    e = recalc(e);
    EXPECT_EQ(*e.amount_dm, dec("2500"));
    EXPECT_TRUE(check_save(e, types));
    e.notes = "bank transfer";
    auto code = save_payment(e, types);
    ASSERT_TRUE(code.ok()) << code.status().message();
    EXPECT_EQ(*code, std::string("\x0f\x0f\x0f\x10"));
    auto back = read_payment(kVessel, "2026", kPayments, *code);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->dat_exp, day(2026, 4, 2));
    EXPECT_EQ(back->notes, "bank transfer");
    back->amount = dec("2600");
    *back = recalc(*back);
    // The entry read back keeps its code, so this save changes it in place: the ledger then has
    // three rows, not four, with the April entry last by date.
    ASSERT_TRUE(save_payment(*back, types).ok());
    auto l = refresh_exp(year_query(), "2026");
    ASSERT_EQ(l->rows.size(), 3u);
    EXPECT_EQ(l->rows[2].amount_dm, dec("2600"));
    EXPECT_EQ(l->rows[2].kod_crls, "");
}

// The edit is built by hand because read_payment would refuse E001. The save must therefore check
// the stored entry itself, and the amount of 1200 must stay.
TEST_F(LedgerTablesTest, SavingOverAPostedEntryIsRefused) {
    PaymentEdit e = propose_payment(kVessel, "2026", kPayments, day(2026, 4, 2));
    e.mode = kEditMode;
    e.p_kod = "E001";
    e.typ = "ROWN";
    e.amount = dec("1");
    e = recalc(e);
    EXPECT_FALSE(save_payment(e, read_payment_types()).ok());
    auto l = refresh_exp(year_query(), "2026");
    EXPECT_EQ(l->rows[0].amount_dm, dec("1200"));
}

TEST(PaymentEditorTest, AmountsAndRateFollowEachOther) {
    // A null base or roe leaves that field unset, which is how recalc learns what it has to work
    // out.
    struct Case {
        const char* what;
        char section;
        const char* amount;
        const char* base;
        const char* roe;
        const char* want_base;
        const char* want_roe;
    };
    // In the deposit section the missing value is derived: 30000 / 30 = 1000, or 30000 / 1000 =
    // 30. When both are given neither changes, so 92.5 stays although 9240 / 100 is 92.4. In
    // payments the base is overwritten with the amount and the rate becomes 1.
    const Case cases[] = {
        {"deposit: the base amount from the rate", kDeposit, "30000", nullptr, "30", "1000", "30"},
        {"deposit: the rate from the two amounts", kDeposit, "30000", "1000", nullptr, "1000",
         "30"},
        {"deposit: a rate of 10 decimals", kDeposit, "1000", "3", nullptr, "3", "333.3333333333"},
        {"deposit: a given base amount stays", kDeposit, "9240", "100", "92.5", "100", "92.5"},
        {"payments: the base amount is the amount", kPayments, "1234.56", "99", nullptr, "1234.56",
         "1"},
    };
    for (const Case& c : cases) {
        PaymentEdit e;
        e.section = c.section;
        e.amount = dec(c.amount);
        if (c.base) e.amount_dm = dec(c.base);
        if (c.roe) e.roe = dec(c.roe);
        e = recalc(e);
        ASSERT_TRUE(e.amount_dm && e.roe) << c.what;
        EXPECT_EQ(*e.amount_dm, dec(c.want_base)) << c.what;
        EXPECT_EQ(*e.roe, dec(c.want_roe)) << c.what;
    }
}

TEST(PaymentEditorTest, WhatTheControlsShowAndWhenSaveIsAllowed) {
    const PaymentTypes types = sample_types();
    PaymentEdit e = propose_payment(kVessel, "2026", kDeposit, day(2026, 4, 2));
    e.mode = kEditMode;
    PaymentEditView v = view_of(e, types, "RUB");
    EXPECT_EQ(v.caption, " << EDIT >> Payments NORTHERN STAR");
    EXPECT_EQ(v.lookup_kind, "V_NTYPD");
    EXPECT_EQ(v.amount_label, "RUB");
    EXPECT_TRUE(v.base_enabled);
    EXPECT_EQ(v.direction, "");
    EXPECT_FALSE(v.save_enabled);
    e.typ = "DPAY";
    e.amount = dec("9240");
    e.roe = dec("92.4");
    // Fills the base amount with 9240 / 92.4 = 100, the last value the save was waiting for.
    e = recalc(e);
    v = view_of(e, types, "RUB");
    EXPECT_EQ(v.direction, "Credit");
    EXPECT_EQ(v.account, "Own");
    EXPECT_TRUE(v.save_enabled);
    struct Case {
        const char* what;
        void (*spoil)(PaymentEdit&);
    };
    // Each case spoils one field of a fresh copy of the valid deposit, so a refusal can come only
    // from that field. recalc is not run again, otherwise the cleared base amount would be filled
    // in from the rate.
    const Case spoiled[] = {
        {"a type of the other section", [](PaymentEdit& p) { p.typ = "ROWN"; }},
        {"no date", [](PaymentEdit& p) { p.dat_exp = Date(); }},
        {"a zero amount", [](PaymentEdit& p) { p.amount = Decimal(); }},
        {"an amount too wide", [](PaymentEdit& p) { p.amount = dec("1000000000"); }},
        {"no base amount", [](PaymentEdit& p) { p.amount_dm.reset(); }},
    };
    for (const Case& c : spoiled) {
        PaymentEdit s = e;
        c.spoil(s);
        EXPECT_FALSE(check_save(s, types)) << c.what;
    }
    PaymentEdit p = propose_payment(kVessel, "2026", kPayments, day(2026, 4, 2));
    p.typ = "SCHR";
    v = view_of(p, types, "RUB");
    EXPECT_EQ(v.direction, "Debit");
    EXPECT_EQ(v.account, "Chrs");
    EXPECT_EQ(v.amount_label, "Amount");
    // In payments the base amount follows the amount, so its control is closed, and the label is
    // plain "Amount" even though a currency was passed.
    EXPECT_FALSE(v.base_enabled);
}

}  // namespace
}  // namespace pays::testing
