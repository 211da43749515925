// Shared pieces of the engine benchmarks: the salary-item layout, scratch folders, SQLite helpers.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xbase/table.h"

namespace bench_support {

// kod_sal C4, kod_crew C4, kod_typ C4, numb N3, mamount N12.2, amount N12.2, nds N3, nvoy N2.
inline std::vector<xbase::FieldSpec> salary_layout() {
    // The order counts: put_row writes by these positions, and the benchmarks read amount as field
    // 5. The SQLite schema and insert follow the same order.
    return {{"kod_sal", 'C', 4},     {"kod_crew", 'C', 4},   {"kod_typ", 'C', 4}, {"numb", 'N', 3},
            {"mamount", 'N', 12, 2}, {"amount", 'N', 12, 2}, {"nds", 'N', 3},     {"nvoy", 'N', 2}};
}

inline const char* kSqliteSchema =
    "CREATE TABLE salary (kod_sal TEXT, kod_crew TEXT, kod_typ TEXT, numb INTEGER, mamount "
    "NUMERIC, "
    "amount NUMERIC, nds INTEGER, nvoy INTEGER)";

// A 4-byte record code of the kind the system issues: bytes 15..255, most significant first.
inline std::string code_of(uint32_t n) {
    // n is written in base 241, lowest digit last: 0 gives bytes 15 15 15 15 and 241 gives 15 15
    // 16 15. Codes are distinct below 241^4 = 3,373,402,561, and comparing them as unsigned bytes
    // keeps the order of n.
    std::string s(4, '\0');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<size_t>(i)] = static_cast<char>(15 + n % 241);
        n /= 241;
    }
    return s;
}

class ScratchDir {
  public:
    ScratchDir() {
        char templ[] = "/tmp/tessavo-bench-XXXXXX";
        if (!::mkdtemp(templ)) throw std::runtime_error("mkdtemp");
        path_ = templ;
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void check(const xbase::Status& st) {
    if (!st.ok()) throw std::runtime_error(st.message());
}

inline void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases it, since the exception outlives err.
        std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// Fills one salary item: the values every benchmark writes for row i.
struct SalaryRow {
    std::string kod_sal, kod_crew, kod_typ;
    int numb, nds, nvoy;
    int64_t mamount_cents, amount_cents;
};

// The values follow from i alone, so both engines get equal rows and an expected sum can be worked
// out without reading a file. Eight neighbouring rows share a crew code: i = 1000 gives crew 125,
// type 1000 % 37 = 1, nds 8, mamount 819000 cents and amount 4729000 cents. The products are
// 32-bit unsigned and wrap for larger i, the same way at each call.
inline SalaryRow salary_row(uint32_t i) {
    return {code_of(i),
            code_of(i / 8),
            code_of(i % 37),
            static_cast<int>(i % 100),
            static_cast<int>(i % 31),
            static_cast<int>(i % 5),
            100000 + (i * 7919) % 900000,
            (i * 104729) % 10000000};
}

// Writes into the current record, so the caller must have appended or moved to it first.
// Decimal::fraction takes whole cents, with no floating point on the way.
inline void put_row(xbase::Table& t, const SalaryRow& r) {
    using xbase::Decimal;
    using xbase::Value;
    check(t.put(0, Value::Text(r.kod_sal)));
    check(t.put(1, Value::Text(r.kod_crew)));
    check(t.put(2, Value::Text(r.kod_typ)));
    check(t.put(3, Value::Number(Decimal(int64_t{r.numb}))));
    check(t.put(4, Value::Number(Decimal::fraction(r.mamount_cents, 100))));
    check(t.put(5, Value::Number(Decimal::fraction(r.amount_cents, 100))));
    check(t.put(6, Value::Number(Decimal(int64_t{r.nds}))));
    check(t.put(7, Value::Number(Decimal(int64_t{r.nvoy}))));
}

inline void bind_row(sqlite3_stmt* st, const SalaryRow& r) {
    sqlite3_bind_text(st, 1, r.kod_sal.data(), 4, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, r.kod_crew.data(), 4, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, r.kod_typ.data(), 4, SQLITE_STATIC);
    sqlite3_bind_int(st, 4, r.numb);
    // SQLite gets the cents as a double, not as a decimal.
    sqlite3_bind_double(st, 5, static_cast<double>(r.mamount_cents) / 100);
    sqlite3_bind_double(st, 6, static_cast<double>(r.amount_cents) / 100);
    sqlite3_bind_int(st, 7, r.nds);
    sqlite3_bind_int(st, 8, r.nvoy);
}

inline const char* kSqliteInsert = "INSERT INTO salary VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

}  // namespace bench_support
