// The compound index against SQLite's indexes, on 1 000 000 salary items with the three tags of
// SALARY: building the tags, random seeks, an ordered walk, and appends that keep the tags.
//
// Run one group under /usr/bin/time -v for its peak memory, e.g.
//   xbase_bench --benchmark_filter='Index_Build'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench_support.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace bench_support;

// Times the same index work on an xbase table and on a SQLite database holding equal rows. The
// build pair works on PlainData, which is filled without indexes; the seek, walk and verify pairs
// share IndexedData, filled and indexed beforehand; the append pair makes a new folder in each
// iteration. Both data sets are function statics built on first use, ahead of the timed loops, so
// filling them is not measured. Failed xbase calls and wrong row counts throw, which ends the run
// instead of reporting a time for incomplete work.
constexpr uint32_t kRows = 1'000'000;
constexpr uint32_t kSeeks = 100'000;

// STR(numb,3,0) turns the number into three right-aligned characters, so text order agrees with
// number order within a crew: 7 becomes "  7" and sorts before " 12". SQLite's matching index uses
// the two columns themselves.
const std::vector<xbase::TagSpec> kSalaryTags = {
    {"kod_sal", "kod_sal", "", false, false},
    {"kod_crew", "kod_crew+STR(numb,3,0)", "", false, false},
    {"kod_crew2", "kod_crew", "", false, false},
};

const char* const kSqliteIndexes[] = {
    "CREATE INDEX kod_sal ON salary(kod_sal)",
    "CREATE INDEX kod_crew ON salary(kod_crew, numb)",
    "CREATE INDEX kod_crew2 ON salary(kod_crew)",
};

// Rows in a shuffled order, so no tag is built from keys that arrive sorted.
std::vector<uint32_t> shuffled_rows() {
    // Holds each number from 0 to kRows - 1 once. The fixed seed gives the same order at every
    // call, so both engines and the append benchmarks load identical sequences.
    std::vector<uint32_t> rows(kRows);
    for (uint32_t i = 0; i < kRows; ++i) rows[i] = i;
    std::shuffle(rows.begin(), rows.end(), std::mt19937(42));
    return rows;
}

sqlite3* open_db(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    return db;
}

void fill_table(const std::string& dbf, const std::vector<uint32_t>& rows) {
    check(xbase::Table::create(dbf, salary_layout()));
    auto t = xbase::Table::open(dbf, {.exclusive = true});
    check(t.status());
    for (uint32_t i : rows) {
        check((*t)->append_blank());
        put_row(**t, salary_row(i));
    }
    check((*t)->close());
}

void fill_db(sqlite3* db, const std::vector<uint32_t>& rows) {
    exec(db, kSqliteSchema);
    // One transaction covers the whole load; without it SQLite would commit after every insert.
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, kSqliteInsert, -1, &ins, nullptr);
    for (uint32_t i : rows) {
        bind_row(ins, salary_row(i));
        sqlite3_step(ins);
        // A statement that has been stepped refuses new bindings until it is reset, so this must
        // come before the next bind_row.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
}

// 1 000 000 rows without indexes (table and SQLite), made once.
struct PlainData {
    // Declared first because the two paths below are initialised from it; it is also destroyed
    // last, which deletes the files.
    ScratchDir dir;
    std::string dbf = dir.file("salary.dbf");
    std::string db = dir.file("salary.db");
    PlainData() {
        const auto rows = shuffled_rows();
        fill_table(dbf, rows);
        sqlite3* s = open_db(db);
        fill_db(s, rows);
        sqlite3_close(s);
    }
};

// The static is built once, on the first call, and both build benchmarks then work on the same two
// files.
PlainData& plain_data() {
    static PlainData data;
    return data;
}

// The same rows with the three tags and the three indexes, made once.
struct IndexedData {
    ScratchDir dir;
    std::string dbf = dir.file("salary.dbf");
    std::string db = dir.file("salary.db");
    std::vector<std::string> probes;
    IndexedData() {
        const auto rows = shuffled_rows();
        fill_table(dbf, rows);
        {
            auto t = xbase::Table::open(dbf, {.exclusive = true});
            check(t.status());
            check((*t)->create_index(kSalaryTags));
            check((*t)->close());
        }
        sqlite3* s = open_db(db);
        fill_db(s, rows);
        for (const char* sql : kSqliteIndexes) exec(s, sql);
        sqlite3_close(s);
        std::mt19937 rng(7);
        // The remainder is below kRows and the table holds each of those codes, so every probe
        // must be found; 0 to 999 999 are all valid, and a code may be drawn twice. The fixed seed
        // repeats the same probes in each run.
        for (uint32_t i = 0; i < kSeeks; ++i) probes.push_back(code_of(rng() % kRows));
    }
};

IndexedData& indexed_data() {
    static IndexedData data;
    return data;
}

// (a) building the three tags of an existing table opened exclusively.
void BM_Index_Build_Xbase(benchmark::State& state) {
    auto& data = plain_data();
    for (auto _ : state) {
        auto t = xbase::Table::open(data.dbf, {.exclusive = true});
        check(t.status());
        check((*t)->create_index(kSalaryTags));
        check((*t)->close());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Index_Build_Sqlite(benchmark::State& state) {
    auto& data = plain_data();
    for (auto _ : state) {
        sqlite3* db = open_db(data.db);
        for (const char* sql : kSqliteIndexes) exec(db, sql);
        // The indexes are dropped with the clock stopped, so the next iteration starts from a bare
        // table; CREATE INDEX would fail on a name that still exists.
        state.PauseTiming();
        exec(db, "DROP INDEX kod_sal; DROP INDEX kod_crew; DROP INDEX kod_crew2");
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// (b) 100 000 random seeks on kod_sal, each reading the found row's amount (shared use).
void BM_Index_Seek_Xbase(benchmark::State& state) {
    auto& data = indexed_data();
    auto t = xbase::Table::open(data.dbf);
    check(t.status());
    // Selects the tag that the seeks below search.
    check((*t)->set_order("kod_sal"));
    for (auto _ : state) {
        xbase::Decimal sum;
        for (const std::string& code : data.probes) {
            auto found = (*t)->seek(xbase::ExprValue::Char(code));
            check(found.status());
            // An error and a miss are told apart: status() reports a failed search, while a false
            // value means the key is not in the tag. Here either one ends the run.
            if (!*found) throw std::runtime_error("a seek missed");
            sum += *(*t)->get(5)->number();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_Index_Seek_Sqlite(benchmark::State& state) {
    auto& data = indexed_data();
    sqlite3* db = open_db(data.db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT amount FROM salary WHERE kod_sal = ?1", -1, &st, nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& code : data.probes) {
            // SQLITE_STATIC binds without a copy, which holds because the probes outlive the loop
            // and are not changed in it.
            sqlite3_bind_text(st, 1, code.data(), 4, SQLITE_STATIC);
            // One step is enough, as kod_sal is different in each row.
            if (sqlite3_step(st) != SQLITE_ROW) throw std::runtime_error("a query missed");
            sum += sqlite3_column_double(st, 0);
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

// (c) the whole table in the order of kod_crew, summing amount (shared use).
void BM_Index_Walk_Xbase(benchmark::State& state) {
    auto& data = indexed_data();
    auto t = xbase::Table::open(data.dbf);
    check(t.status());
    check((*t)->set_order("kod_crew"));
    for (auto _ : state) {
        xbase::Decimal sum;
        uint32_t n = 0;
        // The table stays open across iterations and the last walk left it at the end, so each
        // walk has to go back to the top first.
        for (check((*t)->go_top()); !(*t)->eof(); check((*t)->skip())) {
            sum += *(*t)->get(5)->number();
            ++n;
        }
        // A tag that lacked entries would give a shorter and faster walk; the count keeps such a
        // time from being reported.
        if (n != kRows) throw std::runtime_error("the walk missed rows");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Index_Walk_Sqlite(benchmark::State& state) {
    auto& data = indexed_data();
    sqlite3* db = open_db(data.db);
    sqlite3_stmt* st = nullptr;
    // The sort columns are those of the kod_crew index, so SQLite can take the order from it
    // without sorting. amount is not in that index and is read from the table row.
    sqlite3_prepare_v2(db, "SELECT amount FROM salary ORDER BY kod_crew, numb", -1, &st, nullptr);
    for (auto _ : state) {
        double sum = 0;
        uint32_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_double(st, 0);
            ++n;
        }
        // Restarts the query, so the next iteration reads from the first row again.
        sqlite3_reset(st);
        if (n != kRows) throw std::runtime_error("the query missed rows");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// (d) 1 000 000 appends to a table with the three tags, opened exclusively.
void BM_Index_Append_Xbase(benchmark::State& state) {
    const auto rows = shuffled_rows();
    for (auto _ : state) {
        // Each iteration appends to a new, empty table. Locals go in reverse order, so the table
        // object opened for checking is destroyed before the folder is deleted.
        ScratchDir dir;
        const std::string dbf = dir.file("salary.dbf");
        check(xbase::Table::create(dbf, salary_layout()));
        {
            auto t = xbase::Table::open(dbf, {.exclusive = true});
            check(t.status());
            // The tags are made while the table is empty, so the cost of keeping them falls on the
            // appends and not on one build at the end.
            check((*t)->create_index(kSalaryTags));
            for (uint32_t i : rows) {
                check((*t)->append_blank());
                put_row(**t, salary_row(i));
            }
            check((*t)->close());
        }
        state.PauseTiming();  // the tags must be right, not only fast
        auto t = xbase::Table::open(dbf, {.read_only = true});
        check(t.status());
        // status() says whether the check itself could run; the list holds the mismatches it
        // found, and an empty list means the tags agree with the records.
        auto faults = xbase::verify_cdx_index((*t)->index_path(), **t);
        check(faults.status());
        if (!faults->empty()) throw std::runtime_error(faults->front());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Index_Append_Sqlite(benchmark::State& state) {
    const auto rows = shuffled_rows();
    for (auto _ : state) {
        ScratchDir dir;
        sqlite3* db = open_db(dir.file("salary.db"));
        exec(db, kSqliteSchema);
        // The indexes exist before the first insert, as the tags do in the xbase run, so each
        // insert has to update all three.
        for (const char* sql : kSqliteIndexes) exec(db, sql);
        exec(db, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, kSqliteInsert, -1, &ins, nullptr);
        for (uint32_t i : rows) {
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

// Checking the three tags against every record (peak memory stays bounded) vs SQLite's own check.
void BM_Index_Verify_Xbase(benchmark::State& state) {
    auto& data = indexed_data();
    for (auto _ : state) {
        auto t = xbase::Table::open(data.dbf, {.read_only = true});
        check(t.status());
        auto faults = xbase::verify_cdx_index((*t)->index_path(), **t);
        check(faults.status());
        if (!faults->empty()) throw std::runtime_error(faults->front());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Index_Verify_Sqlite(benchmark::State& state) {
    auto& data = indexed_data();
    for (auto _ : state) {
        sqlite3* db = open_db(data.db);
        // integrity_check goes through the whole database and also compares index entries with
        // table rows, which makes it the counterpart of verify_cdx_index.
        exec(db, "PRAGMA integrity_check");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The iteration counts are fixed so that the library does not repeat these long runs until its own
// time target is met. The append and verify pairs below run once.
BENCHMARK(BM_Index_Build_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Build_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Seek_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Seek_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Walk_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Walk_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index_Append_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Index_Append_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Index_Verify_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Index_Verify_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
