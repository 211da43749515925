// The Wages Of Crew screen's first display of a charter period with 30 ranks x 15 items: the
// screen made on the application object's vessel and period (the wage table read, the working
// table c_tabl written, the grid and the lists filled) and closed again, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "wages/screens/tabs_screen.h"
#include "wages_folder.h"

namespace {

void BM_ScreenFirstDisplay(benchmark::State& state) {
    wages_bench::WagesFolder& f = wages_bench::folder();
    app::Velmo velmo(app::run_state());
    velmo.mVessel = QString::fromStdString(f.vessel());
    velmo.mKod_f = f.kod_f();
    for (auto _ : state) {
        wages_screens::TabsScreen screen(velmo);
        if (screen.table().ranks.size() != size_t(wages_bench::kRanks))
            state.SkipWithError("wrong number of ranks");
        benchmark::DoNotOptimize(screen.rank_model);
    }
}
BENCHMARK(BM_ScreenFirstDisplay)->Unit(benchmark::kMillisecond);

// The open screen showing the period again (as after a choice in its lookup).
void BM_ScreenPeriodShown(benchmark::State& state) {
    wages_bench::WagesFolder& f = wages_bench::folder();
    app::Velmo velmo(app::run_state());
    velmo.mVessel = QString::fromStdString(f.vessel());
    velmo.mKod_f = f.kod_f();
    wages_screens::TabsScreen screen(velmo);
    for (auto _ : state) {
        screen.period_chosen();
        benchmark::DoNotOptimize(screen.rank_model);
    }
}
BENCHMARK(BM_ScreenPeriodShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
