// Salary lists of 200 vessels, each with 40 crew assignments on board and a wage table of 10 items
// for each rank: generating one list's lines and items (what GENERATE and the month-end batch
// run), and the month-end batch that adds, generates and sums a list for every vessel.
// Goal: under 10 ms per list (median), in both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "salary/header.h"
#include "salary/month_end.h"
#include "salary_folder.h"
#include "storage/context.h"
#include "storage/years.h"

namespace {
namespace fs = std::filesystem;
using salary_bench::folder;
using salary_bench::kAssignments;
using salary_bench::kVessels;

salary::PricingSettings pricing() {
    return {2, "BONU"};  // as the program prices after its start-up
}

// A new empty calendar list of March 2026 for the first vessel, read back as generation reads it.
salary::ListHeader new_march_list() {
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
    const std::optional<salary::ListHeader> header =
        kod_crls ? salary::read_list(*kod_crls, salary_bench::kYear) : std::nullopt;
    if (!header) salary_bench::fail("a new list cannot be added");
    return *header;
}

// GENERATE on a fresh list each iteration (made outside the timing): 40 lines and their items.
// The year's tables grow by one list's lines and items an iteration, as a year's do. median_ms
// is the median of the iterations (the time column their mean: the syncs of the index commits
// now and then wait longer for the disk).
void BM_GenerateList(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string period = folder().first_period();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        const salary::ListHeader list = new_march_list();
        state.ResumeTiming();
        const auto start = Clock::now();
        const salary::GenerationResult result = salary::generate_list(list, period, pricing());
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result.generated || result.lines != kAssignments)
            salary_bench::fail("generation: " + result.error);
        benchmark::DoNotOptimize(result.amount);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
}
BENCHMARK(BM_GenerateList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The month-end batch of March over all 200 vessels, each iteration into a year folder of its
// own made from the template outside the timing (the previous one removed), so that every
// vessel's list is added and generated. per_list is the batch time divided by the 200 lists;
// three runs, their median reported.
void BM_MonthEndBatch(benchmark::State& state) {
    folder();  // the installation the batch runs in
    static int year = salary_bench::kFirstBatchYear;  // a new one every iteration of the run
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder_year = std::to_string(year);
        if (!storage::NEW_YEAR(folder_year)) salary_bench::fail("no year folder " + folder_year);
        salary::MonthEndRequest request;
        request.year = year;
        request.month = 3;
        request.nvoy = 1;
        request.ndaily = 10;
        request.pricing = pricing();
        request.today = salary::calc_period(year, 3).till;
        state.ResumeTiming();

        const salary::MonthEndResult result = salary::run_month_end(request);

        state.PauseTiming();
        if (!result.error.empty()) salary_bench::fail("the batch: " + result.error);
        if (result.lists.size() != kVessels) salary_bench::fail("the batch missed vessels");
        for (const salary::MonthEndLine& line : result.lists) {
            if (!line.created || line.lines != kAssignments)
                salary_bench::fail("the batch's list of " + line.vessel + " is not a new one");
        }
        (void)storage::context().workspace().close_all();
        fs::remove_all(storage::os_path(storage::context().year_folder(folder_year)));
        ++year;
        state.ResumeTiming();
    }
    state.counters["lists"] = kVessels;
    state.counters["per_list"] = benchmark::Counter(
        kVessels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonthEndBatch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
