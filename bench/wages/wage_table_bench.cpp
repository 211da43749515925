// The first display of a charter period's wage table with 30 ranks x 15 items (find_tabs in the
// "ALL" view, the work behind the Wages Of Crew screen), among the lines of 200 other wage
// tables, and the rows of its agreement report.
#include <benchmark/benchmark.h>

#include "wages/staff_report.h"
#include "wages/wage_store.h"
#include "wages_folder.h"

namespace {

using wages_bench::folder;
using wages_bench::kRanks;
using wages_bench::WagesFolder;

void BM_FirstDisplayAll(benchmark::State& state) {
    WagesFolder& f = folder();
    wages::ViewOptions all;
    all.view = wages::View::kAll;
    for (auto _ : state) {
        wages::WageTable t = wages::find_tabs(f.vessel(), f.kod_f(), all, {});
        if (t.ranks.size() != kRanks) state.SkipWithError("wrong number of ranks");
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_FirstDisplayAll)->Unit(benchmark::kMillisecond);

void BM_StaffRows(benchmark::State& state) {
    WagesFolder& f = folder();
    wages::ViewOptions all;
    all.view = wages::View::kAll;
    const wages::WageTable t = wages::find_tabs(f.vessel(), f.kod_f(), all, {});
    for (auto _ : state) benchmark::DoNotOptimize(wages::staff_rows(t));
}
BENCHMARK(BM_StaffRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
