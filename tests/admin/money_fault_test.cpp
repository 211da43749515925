// The money operations under failing file operations: each is run with its 1st, 2nd, 3rd ...
// file operation failing (once, and from then on, as a disk that is gone), then run again with
// the fault gone. A run that says it succeeded must have left what an unbroken run leaves; a run
// that failed must say so; and after the second run the tables equal an unbroken run's (lists,
// lines, items, amounts, ledger entries, wage lines), and every table verifies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "admin/installation.h"
#include "admin/verify.h"
#include "audit/trail.h"
#include "money_snapshot.h"
#include "pays/payment_editor.h"
#include "platform/xbase/fault_env.h"
#include "salary/generation.h"
#include "salary/header.h"
#include "salary/line_edit.h"
#include "salary/lists_view.h"
#include "salary/month_end.h"
#include "storage/storage.h"
#include "support/demo_installation.h"
#include "wages/wage_store.h"

namespace {
namespace fs = std::filesystem;
using fault_sim::FaultEnv;
using money_testing::month_of;
using testing_support::TempDir;
using xbase::Date;
using xbase::Decimal;

constexpr const char* kYear = "2032";
const std::string kVessel = "ARCTIC STAR";

std::string padded_vessel() {
    return util::padded(kVessel, 20);
}

// The live records of a table as values, code fields left out, in a stable order.
std::string values_of(const fs::path& file) {
    auto t = xbase::Table::open(file.string(), {.read_only = true, .skip_index = true});
    if (!t.ok()) return "cannot be opened: " + t.status().message();
    std::multiset<std::string> rows;
    for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
        if ((*t)->deleted()) continue;
        std::string row;
        for (const auto& f : (*t)->fields()) {
            const std::string name = util::upper_ascii(f.name);
            if (name.rfind("KOD", 0) == 0 || name == "P_KOD" || name == "ACC_PKOD") continue;
            auto v = (*t)->get(f.name);
            if (!v.ok()) continue;
            row += f.name + "=" + (v->number() ? v->number()->to_string(4) : v->text()) + "|";
        }
        rows.insert(row);
    }
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// Every table of the year (and the wage lines, for the operation on them); the faults verify
// finds.
std::string state_of(const fs::path& dir, bool wages) {
    const fs::path year = dir / kYear;
    std::string out = month_of(year) + "LEDGER\n" + values_of(year / "exp_crew.dbf");
    if (wages) out += "WAGES\n" + values_of(dir / "CLASS" / "tablist.dbf");
    for (const fs::path& file : {year / "crewls.dbf", year / "crewlist.dbf", year / "salary.dbf",
                                 year / "exp_crew.dbf", dir / "CLASS" / "tablist.dbf"}) {
        auto faults = admin::verify_table(file.string());
        if (!faults.ok()) {
            out += "VERIFY " + file.filename().string() + ": " + faults.status().message() + "\n";
            continue;
        }
        for (const std::string& f : *faults) out += "VERIFY " + f + "\n";
    }
    return out;
}

salary::MonthEndRequest batch_of(int month) {
    salary::MonthEndRequest r;
    r.year = 2032;
    r.month = month;
    r.vessel = padded_vessel();
    r.today = *Date::from_ymd(2032, 3, 1);
    return r;
}

// The code of the vessel's list of the month, or empty.
std::string list_code(int month) {
    storage::TableHandle lists("CREWLS", "vessel", storage::TableHandle::kOwnHandle, kYear);
    if (!lists || !storage::seek_key(*lists, padded_vessel() + "O")) return {};
    for (; !lists->eof() && storage::field_text(*lists, "vessel") == padded_vessel();
         (void)lists->skip()) {
        if (storage::field_whole(*lists, "nmonth") == month)
            return storage::field_text(*lists, "kod_crls");
    }
    return {};
}

xbase::Status batch_status(const salary::MonthEndResult& r) {
    return r.error.empty() ? xbase::Status() : xbase::Status(xbase::ErrorKind::kIo, r.error);
}

xbase::Status as_status(const salary::GenerationResult& r) {
    return r.error.empty() ? xbase::Status() : xbase::Status(xbase::ErrorKind::kIo, r.error);
}

// One money operation: what is made first (without faults), and the operation itself.
struct Operation {
    const char* name;
    std::function<void()> prepare;
    std::function<xbase::Status()> run;
    bool wages = false;
};

// The line the line editor saves, as it loaded it: its code and its items changed by the clerk.
struct EditedLine {
    std::string kod_crew;
    std::vector<salary::LineItem> items;
};
EditedLine edited;
std::string shown_period, shown_table;  // the wage table on the screen
std::string deleting;                   // the list the clerk deletes
pays::PaymentEdit payment;              // the payment editor's entry, kept between its saves
pays::PaymentTypes payment_types;

std::vector<Operation> operations() {
    const auto month_made = [] { ASSERT_TRUE(salary::run_month_end(batch_of(2)).error.empty()); };
    const auto accept = [] {
        return salary::accept_list(list_code(2), kYear, *Date::from_ymd(2032, 3, 10),
                                   Decimal(12345), Decimal(1), {});
    };
    return {
        {"batch", [] {}, [] { return batch_status(salary::run_month_end(batch_of(2))); }},
        {"generate",
         [] {
             salary::NewList l;
             l.vessel = padded_vessel();
             l.nyear = 2032;
             l.nmonth = 2;
             l.dat_from = *Date::from_ymd(2032, 2, 1);
             l.dat_till = *Date::from_ymd(2032, 2, 29);
             l.acc_cur = "USD";
             l.acc_roe = Decimal(1);
             ASSERT_TRUE(salary::add_list(l, kYear).ok());
         },
         [] {
             const std::optional<salary::ListHeader> h = salary::read_list(list_code(2), kYear);
             if (!h) return xbase::Status(xbase::ErrorKind::kNotFound, "no list");
             const salary::GenerationResult r = salary::generate_list(
                 *h, salary::latest_charter_period(kVessel), salary::PricingSettings{});
             return as_status(r);
         }},
        {"clear", month_made, [] { return salary::clear_list(list_code(2), kYear).status(); }},
        {"accept", month_made, accept},
        {"delete",
         [&] {
             month_made();
             ASSERT_TRUE(accept().ok());
             deleting = list_code(2);
         },
         [] {
             // Deleting again a list that is gone finds nothing left to do.
             const xbase::Status st = salary::delete_list(deleting, kYear);
             return st.message() == "The salary list is no longer there." ? xbase::Status() : st;
         }},
        {"line items",
         [&] {
             month_made();
             storage::TableHandle lines("CREWLIST", "kod_crls", storage::TableHandle::kOwnHandle,
                                        kYear);
             ASSERT_TRUE(lines && storage::seek_key(*lines, list_code(2)));
             edited.kod_crew = storage::field_text(*lines, "kod_crew");
             edited.items = salary::load_items(edited.kod_crew, kYear);
             for (salary::LineItem& item : edited.items) item.amount = item.amount + Decimal(10);
             salary::LineItem extra = edited.items.front();
             extra.kod_sal.clear();
             edited.items.push_back(extra);
         },
         [] {
             std::vector<salary::LineItem> items = edited.items;  // the editor keeps its own
             return salary::save_items(edited.kod_crew, kYear, items);
         }},
        {"payment",
         [] {
             payment = pays::propose_payment(padded_vessel(), kYear, pays::kPayments,
                                             *Date::from_ymd(2032, 2, 14));
             payment_types = pays::read_payment_types();  // as the editor reads them on opening
             for (const auto& [typ, type] : payment_types) {
                 if (type.razdel.find('P') != std::string::npos) {
                     payment.typ = typ;
                     break;
                 }
             }
             payment.amount = Decimal(500);
             payment = pays::recalc(payment);
             payment.notes = "CASH TO MASTER";
         },
         [] { return pays::save_payment(payment, payment_types).status(); }},
        {"wages generate",
         [] {
             // The screen shows the second charter period's empty table; Generate fills it.
             const std::vector<wages::CharterPeriod> periods = wages::vessel_periods("KAMA RIVER");
             ASSERT_GE(periods.size(), 2u);
             shown_period = periods[1].kod_f;
             shown_table = wages::find_or_create_table(shown_period);
         },
         [] { return wages::generate_table("KAMA RIVER", shown_period, shown_table).status(); },
         true},
    };
}

class MoneyFaults : public ::testing::Test {
  protected:
    MoneyFaults() {
        EXPECT_TRUE(testing_support::make_demo_installation(base_, scratch_, "2031").ok());
        // The year the operations work in, made once: its folder is not what is tried here.
        auto installation = admin::Installation::open(base_, kYear);
        EXPECT_TRUE(installation.ok());
        EXPECT_TRUE(storage::NEW_YEAR(kYear));
    }

    // Runs `op` in a fresh copy: prepared, then run with `fault` armed at `at` (0: no fault),
    // then, when it failed, run again without it. Its state afterwards, and whether the first
    // run said it failed.
    struct Outcome {
        std::string state;
        bool hit = false;
        bool reported = false;
        std::string state_after_first;
    };
    Outcome run(const Operation& op, uint64_t at, bool persistent) {
        Outcome out;
        const fs::path dir = money_testing::copy_installation(base_, scratch_.path() / "round");
        {
            auto installation = admin::Installation::open(dir, kYear);
            EXPECT_TRUE(installation.ok());
            // With the audit trail written as the program writes it: its writes between a
            // record's change and its unlock must not change what a fault leaves.
            audit::ScopedTrail trail("FAULTS");
            op.prepare();
            (void)storage::context().workspace().close_all();
            storage::context().workspace().set_env(&fault_);
            fault_.arm(at, persistent);
            const xbase::Status first = op.run();
            out.hit = fault_.hit();
            out.reported = !first.ok();
            fault_.disarm();
            (void)storage::context().workspace().close_all();
            if (!out.reported) out.state_after_first = state_of(dir, op.wages);
            if (out.reported) {
                const xbase::Status again = op.run();
                EXPECT_TRUE(again.ok()) << op.name << " at " << at << ": " << again.message();
            }
            (void)storage::context().workspace().close_all();
        }
        out.state = state_of(dir, op.wages);
        return out;
    }

    TempDir scratch_;
    fs::path base_ = scratch_.path() / "base";
    FaultEnv fault_;
};

TEST_F(MoneyFaults, EveryOperationIsWholeAfterAFaultAndARetry) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // An unbroken run: what every run must end in, and how many file operations it makes.
        const Outcome unbroken = run(op, 0, false);
        ASSERT_EQ(unbroken.state.find("FAULT"), std::string::npos) << unbroken.state;
        ASSERT_EQ(unbroken.state.find("VERIFY"), std::string::npos) << unbroken.state;
        const uint64_t operations_made = fault_.count();
        ASSERT_GT(operations_made, 0u);
        // Every fault in turn for the short operations; spread over the run for the long ones.
        const uint64_t step = std::max<uint64_t>(1, operations_made / 60);
        for (bool persistent : {false, true}) {
            for (uint64_t at = 1; at <= operations_made; at += step) {
                const Outcome o = run(op, at, persistent);
                const std::string where = std::string(persistent ? "from" : "at") +
                                          " file operation " + std::to_string(at) + " (" +
                                          fault_.failed() + ")";
                if (persistent && o.hit) EXPECT_TRUE(o.reported) << where;
                if (!o.reported) EXPECT_EQ(o.state_after_first, unbroken.state) << where;
                EXPECT_EQ(o.state, unbroken.state) << where;
            }
        }
    }
}

}  // namespace
