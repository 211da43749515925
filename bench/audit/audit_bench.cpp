// The cost of the audit trail: saving a register entry through the screens' save step (one
// vessel's type changed), and generating a salary list of 40 lines with their items, each without
// the trail (argument 0) and with it (argument 1), on the salary benchmark's folder of 200
// vessels. median_ms is the median of the iterations. Goal: the trail adds under 10 % to both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "../salary/salary_folder.h"
#include "app/save_step.h"
#include "app/storage_edit_store.h"
#include "audit/trail.h"
#include "salary/header.h"
#include "storage/storage.h"

namespace {
using Clock = std::chrono::steady_clock;
using salary_bench::folder;

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The first vessel's type, saved as the register editor saves it, with another value each time.
void BM_SaveRegisterEntry(benchmark::State& state) {
    const std::string vessel = folder().vessel();
    std::optional<audit::ScopedTrail> trail;
    if (state.range(0)) trail.emplace("BENCH");
    app::SaveTarget target;
    target.alias = "SHIPFILE";
    target.table = "VESSEL";
    target.tag = "shipfile";
    target.code = vessel;
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        xbase::Result<xbase::MemoryRecord> m = [&]() -> xbase::Result<xbase::MemoryRecord> {
            storage::TableHandle ships("VESSEL", "shipfile", storage::TableHandle::kOwnHandle);
            if (!ships || !storage::seek_key(*ships, vessel))
                salary_bench::fail("no vessel to save");
            return xbase::MemoryRecord::scatter(*ships);
        }();
        if (!m.ok()) salary_bench::fail("the vessel cannot be read");
        m->set("type", xbase::Value::Text("TYPE " + std::to_string(++n)));
        state.ResumeTiming();
        const auto start = Clock::now();
        const app::SaveResult saved =
            app::save_record(app::storage_edit_store(), target, *m, nullptr);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!saved.saved) salary_bench::fail("the vessel could not be saved");
    }
    if (trail && trail->trail().failed()) salary_bench::fail("the trail was not written");
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_SaveRegisterEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// GENERATE on a fresh list each iteration (made outside the timing): 40 lines and their items.
void BM_GenerateList(benchmark::State& state) {
    const std::string period = folder().first_period();
    std::optional<audit::ScopedTrail> trail;
    if (state.range(0)) trail.emplace("BENCH");
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        const salary::Period march = salary::calc_period(2026, 3);
        salary::NewList added;
        added.vessel = folder().vessel();
        added.nyear = 2026;
        added.nmonth = 3;
        added.dat_from = march.from;
        added.dat_till = march.till;
        added.date_ls = march.till;
        added.nvoy = 1;
        added.ndaily = 10;
        added.acc_cur = "USD";
        added.acc_roe = xbase::Decimal(1);
        const xbase::Result<std::string> kod_crls = salary::add_list(added, salary_bench::kYear);
        const std::optional<salary::ListHeader> list =
            kod_crls ? salary::read_list(*kod_crls, salary_bench::kYear) : std::nullopt;
        if (!list) salary_bench::fail("a new list cannot be added");
        state.ResumeTiming();
        const auto start = Clock::now();
        const salary::GenerationResult result =
            salary::generate_list(*list, period, salary::PricingSettings{2, "BONU"});
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result.generated || result.lines != salary_bench::kAssignments)
            salary_bench::fail("generation: " + result.error);
    }
    if (trail && trail->trail().failed()) salary_bench::fail("the trail was not written");
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_GenerateList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
