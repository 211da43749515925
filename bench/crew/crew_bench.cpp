// The crew screen of a vessel with 60 assignments over 10 years, in a reference folder that also
// holds 2 000 other seamen and the assignments of 20 other vessels: opening the list (C_screw made
// and filled, OPERATING and ARCHIVE) and choosing a seaman (his row and the wage panel).
// Goals: open under 30 ms, choosing a seaman under 5 ms (medians).
#include <benchmark/benchmark.h>

#include "crew/crew_list.h"
#include "crew_folder.h"

namespace {
using crew_bench::check;
using crew_bench::CrewFolder;
using crew_bench::folder;

// Opening the crew screen: C_screw made, the wage table read, the list filled.
void BM_OpenCrewScreen(benchmark::State& state) {
    CrewFolder& f = folder();
    const auto status = static_cast<crew::CrewStatus>(state.range(0));
    for (auto _ : state) {
        auto list = crew::CrewList::create(f.context());
        if (!list.ok()) std::abort();
        if (status == crew::CrewStatus::kArchive)
            check((*list)->set_status(status));
        else
            check((*list)->refresh_exp());
        benchmark::DoNotOptimize((*list)->totals().count);
    }
}
BENCHMARK(BM_OpenCrewScreen)->Arg(1)->Arg(2)->ArgName("status")->Unit(benchmark::kMillisecond);

// Choosing a seaman in the ARCHIVE list (the longer one): his row and his wage panel.
void BM_ChooseSeaman(benchmark::State& state) {
    CrewFolder& f = folder();
    auto list = crew::CrewList::create(f.context());
    if (!list.ok()) std::abort();
    check((*list)->set_status(crew::CrewStatus::kArchive));
    size_t i = 0;
    for (auto _ : state) {
        const auto row = (*list)->row(f.kod_scr()[i++ % 48]);
        if (!row) std::abort();
        benchmark::DoNotOptimize((*list)->wage_panel(*row).total_base);
    }
}
BENCHMARK(BM_ChooseSeaman)->Unit(benchmark::kMicrosecond);

// The whole list read for the grid, in the rank order.
void BM_ReadRows(benchmark::State& state) {
    CrewFolder& f = folder();
    auto list = crew::CrewList::create(f.context());
    if (!list.ok()) std::abort();
    check((*list)->set_status(crew::CrewStatus::kArchive));
    check((*list)->set_order(crew::CrewOrder::kRank));
    for (auto _ : state) benchmark::DoNotOptimize((*list)->rows().size());
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
