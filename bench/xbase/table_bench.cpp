// The table engine against SQLite: bulk append, full scan, shared one-at-a-time append.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "platform/xbase/number_field.h"

namespace {

using namespace bench_support;

// Times the xbase table engine against SQLite on rows from salary_row, with no index on either
// side. The append benchmarks create a new folder and file in each iteration, while the scans
// share ScanData, which fills both files once on first use. The scans range from a raw pass over
// the file's bytes, through summing digits straight from the records, to moving record by record,
// so their times show what each layer adds. Items processed are rows, which makes the rates
// comparable between the large and the small runs.
constexpr uint32_t kRows = 1'000'000;
// Smaller than kRows because in shared use each record is locked, or committed, on its own.
constexpr uint32_t kSharedRows = 20'000;

// (a) 1 000 000 appends to a table opened exclusively.
void BM_Append_Exclusive_Xbase(benchmark::State& state) {
    for (auto _ : state) {
        // A new folder lets each iteration start from an empty table; creating, closing and
        // deleting it fall inside the measured time.
        ScratchDir dir;
        std::string path = dir.file("salary.dbf");
        check(xbase::Table::create(path, salary_layout()));
        auto t = xbase::Table::open(path, {.exclusive = true});
        check(t.status());
        for (uint32_t i = 0; i < kRows; ++i) {
            check((*t)->append_blank());
            put_row(**t, salary_row(i));
        }
        check((*t)->close());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// (a) the same rows inserted by SQLite in one transaction.
void BM_Append_Exclusive_Sqlite(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("salary.db").c_str(), &db);
        exec(db, kSqliteSchema);
        // The single transaction is the counterpart of the exclusive opening: the cost of
        // committing is paid once for all rows.
        exec(db, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, kSqliteInsert, -1, &ins, nullptr);
        for (uint32_t i = 0; i < kRows; ++i) {
            bind_row(ins, salary_row(i));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A table of kRows rows for the scans, made once.
struct ScanData {
    ScratchDir dir;
    std::string dbf = dir.file("salary.dbf");
    std::string db = dir.file("salary.db");
    ScanData() {
        check(xbase::Table::create(dbf, salary_layout()));
        auto t = xbase::Table::open(dbf, {.exclusive = true});
        check(t.status());
        sqlite3* s = nullptr;
        sqlite3_open(db.c_str(), &s);
        exec(s, kSqliteSchema);
        exec(s, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(s, kSqliteInsert, -1, &ins, nullptr);
        for (uint32_t i = 0; i < kRows; ++i) {
            // Both files are filled in the same pass from the same i, so the two engines scan
            // equal rows in equal order.
            check((*t)->append_blank());
            put_row(**t, salary_row(i));
            bind_row(ins, salary_row(i));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(s, "COMMIT");
        sqlite3_close(s);
        check((*t)->close());
    }
};

// The scans call this before their timed loops, so the fill is not measured and happens once for
// all of them.
ScanData& scan_data() {
    static ScanData data;
    return data;
}

// (b) a full scan summing `amount` exactly, as the analyses read: the records in large reads,
// the field's digits added position by position and weighed once at the end.
void BM_Scan_Sum_Xbase(benchmark::State& state) {
    auto& data = scan_data();
    xbase::Decimal expected;
    for (uint32_t i = 0; i < kRows; ++i)
        expected += xbase::Decimal::fraction(salary_row(i).amount_cents, 100);
    for (auto _ : state) {
        auto t = xbase::Table::open(data.dbf);
        check(t.status());
        xbase::ColumnSum amount((*t)->fields()[5]);
        check((*t)->sum_column(amount));
        if (amount.value() != expected) throw std::runtime_error("the scan's sum is wrong");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same sum moving the current record and reading the field's value, as a screen does.
void BM_Scan_Sum_Navigate_Xbase(benchmark::State& state) {
    auto& data = scan_data();
    for (auto _ : state) {
        auto t = xbase::Table::open(data.dbf);
        check(t.status());
        xbase::Decimal sum;
        // There is no go_top here: the walk counts on a newly opened table standing on its first
        // record, which is why the table is opened inside the loop.
        for (; !(*t)->eof(); check((*t)->skip())) sum += *(*t)->get(5)->number();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The physical limit: the same file read in the same large reads and passed over by memchr.
void BM_Scan_Memchr_Baseline(benchmark::State& state) {
    auto& data = scan_data();
    for (auto _ : state) {
        auto file = xbase::open_file(data.dbf, xbase::OpenMode::kReadOnly);
        check(file.status());
        std::string buffer(1 << 20, '\0');
        size_t found = 0;
        // Steps through the file in 1 MiB reads (1 << 20 bytes). The last one may return less, so
        // memchr gets *got as its length and never looks at bytes left from the read before; a
        // read of 0 bytes marks the end.
        for (uint64_t at = 0;; at += buffer.size()) {
            auto got = (*file)->read_at(at, buffer.data(), buffer.size());
            check(got.status());
            if (*got == 0) break;
            // A byte no record holds: memchr passes over every byte.
            if (std::memchr(buffer.data(), '\x7F', *got) != nullptr) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Scan_Sum_Sqlite(benchmark::State& state) {
    auto& data = scan_data();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(data.db.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        // An aggregate without GROUP BY gives exactly one row, so one step does the whole scan.
        sqlite3_prepare_v2(db, "SELECT SUM(amount) FROM salary", -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// (c) appends in shared use, one record at a time: header lock, record lock, write, unlock.
void BM_Append_Shared_Xbase(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        std::string path = dir.file("salary.dbf");
        check(xbase::Table::create(path, salary_layout()));
        auto t = xbase::Table::open(path);
        check(t.status());
        for (uint32_t i = 0; i < kSharedRows; ++i) {
            check((*t)->append_blank());
            put_row(**t, salary_row(i));
            // The lock is released after put_row, so the new record stays locked until its fields
            // are written.
            check((*t)->unlock_record((*t)->recno()));
        }
        check((*t)->close());
    }
    state.SetItemsProcessed(state.iterations() * kSharedRows);
}

// (c) the same appends made whole, as the application appends a record whose values it has:
// one header lock round per record, the record written with its values and the count after it.
void BM_Append_Shared_Whole_Xbase(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        std::string path = dir.file("salary.dbf");
        check(xbase::Table::create(path, salary_layout()));
        auto t = xbase::Table::open(path);
        check(t.status());
        for (uint32_t i = 0; i < kSharedRows; ++i) {
            check((*t)->begin_appends());
            check((*t)->append_blank());
            put_row(**t, salary_row(i));
            check((*t)->end_appends());
        }
        check((*t)->close());
    }
    state.SetItemsProcessed(state.iterations() * kSharedRows);
}

// (c) SQLite autocommit inserts in WAL mode with synchronous=NORMAL.
void BM_Append_Shared_Sqlite(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("salary.db").c_str(), &db);
        // With WAL and synchronous=NORMAL a commit appends to the log without waiting for a disk
        // sync each time. There is no BEGIN below, so every insert is its own transaction.
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=NORMAL");
        exec(db, kSqliteSchema);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, kSqliteInsert, -1, &ins, nullptr);
        for (uint32_t i = 0; i < kSharedRows; ++i) {
            bind_row(ins, salary_row(i));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kSharedRows);
}

BENCHMARK(BM_Append_Exclusive_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append_Exclusive_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Scan_Sum_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan_Sum_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan_Sum_Navigate_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan_Memchr_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append_Shared_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append_Shared_Whole_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append_Shared_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Supplies main. The BENCHMARK lines above register their functions during static initialisation,
// so the list is complete before main starts.
BENCHMARK_MAIN();
