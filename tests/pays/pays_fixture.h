// A payments account for the tests: the payment types of both sections (owner's, charterer's and
// captain's, debits and credits) and an empty ledger of 2026, with helpers for entries.
#pragma once

#include <string>
#include <vector>

#include "pays/ledger.h"
#include "storage/storage_fixture.h"

namespace pays::testing {

using storage::testing::Row;
using testing_support::date;
using testing_support::text;
using xbase::Value;

// The digits must form a valid number, because the parsed result is dereferenced without a check.
inline Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}
// The date must exist in the calendar, for the same reason.
inline Date day(int y, int m, int d) {
    return *Date::from_ymd(y, m, d);
}

inline const std::string kVessel = "NORTHERN STAR";

// Type codes: S* salary lists (debits), R* remittances and cash (credits), D* deposit section.
inline PaymentTypes sample_types() {
    PaymentTypes types;
    // The code serves as the map key and as the type's own field. Of the marks, D and C in kuda
    // make a debit or a credit, and O, F and C in r_kod appear in the ledger as Own, Chrs and Cap.
    auto add = [&](const char* typ, const char* name, char kuda, char r_kod, const char* razdel) {
        types[typ] = PaymentType{typ, name, kuda, r_kod, razdel};
    };
    add("SOWN", "OWNER'S SALARY LIST", 'D', 'O', "P");
    add("SCHR", "CHARTERER'S SALARY LIST", 'D', 'F', "P");
    add("ROWN", "OWNER'S REMITTANCE", 'C', 'O', "P");
    add("RCHR", "CHARTERER'S REMITTANCE", 'C', 'F', "P");
    add("RCAP", "CASH TO MASTER", 'C', 'C', "P");
    add("DLST", "OWNER'S DEPOSIT LIST", 'D', 'O', "D");
    add("DPAY", "DEPOSIT PAYMENT", 'C', 'O', "D");
    return types;
}

inline Entry entry(const char* p_kod, const char* typ, Date d, const char* amount,
                   char razdel = kPayments, const char* kod_crls = "",
                   const char* amount_dm = nullptr) {
    Entry e;
    e.p_kod = p_kod;
    // A code that is not empty makes the entry posted by a salary list; the default leaves it
    // manual.
    e.kod_crls = kod_crls;
    e.p_vessel = kVessel;
    e.razdel = razdel;
    e.dat_exp = d;
    e.typ = typ;
    e.amount = dec(amount);
    // Without a base amount the entry counts the same in both currencies.
    e.amount_dm = dec(amount_dm ? amount_dm : amount);
    // The rate stays 1 even when the two amounts differ, so it cannot be used to derive one from
    // the other.
    e.roe = Decimal(1);
    return e;
}

// The constructor prepares the type table from sample_types, so tests that read types from disk
// and tests that work in memory see the same set. The ledger starts empty until write_entries is
// called.
class PaysTest : public storage::testing::StorageTest {
  public:
    PaysTest() {
        // ACC_INF gets its layout but no records, and is written directly into the klas() folder.
        write_rows(klas() / "ACC_INF.DBF", storage::layout_of("ACC_INF"), {});
        std::vector<Row> types;
        for (const auto& [typ, t] : sample_types()) {
            types.push_back({{"typ", text(typ)},
                             {"acc_name", text(t.acc_name)},
                             {"kuda", text(std::string(1, t.kuda))},
                             {"r_kod", text(std::string(1, t.r_kod))},
                             {"razdel", text(t.razdel)}});
        }
        make_table("MTYPCREW", types);
        make_table("DEL");
        make_table("EXP_CREW");
    }

    // Writes entries into the ledger of 2026.
    void write_entries(const std::vector<Entry>& entries) {
        std::vector<Row> rows;
        for (const Entry& e : entries) {
            rows.push_back({{"p_kod", text(e.p_kod)},
                            {"kod_crls", text(e.kod_crls)},
                            {"p_vessel", text(e.p_vessel)},
                            {"razdel", text(std::string(1, e.razdel))},
                            {"dat_exp", Value::OfDate(e.dat_exp)},
                            {"typ", text(e.typ)},
                            {"amount", Value::Number(e.amount)},
                            {"amount_dm", Value::Number(e.amount_dm)},
                            {"roe", Value::Number(e.roe)},
                            {"notes", text(e.notes)}});
        }
        // The constructor has already made this table empty; it is made again here with the rows.
        make_table("EXP_CREW", rows);
    }
};

}  // namespace pays::testing
