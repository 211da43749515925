// The Vessel's Crew screen itself over the crew benchmarks' folder (a vessel with 60 assignments
// over 10 years among 2 000 other seamen and 20 other vessels), offscreen: opening the screen
// (C_screw made and filled, the grid filled, the window shown and laid out) and choosing a seaman
// on the WAGE page (the grid's current row, the wage panel and its redraw).
// Goals: open under 30 ms, choosing a seaman under 5 ms (medians).
#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>
#include <memory>

#include "../crew/crew_folder.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "crew/screens/money.h"
#include "crew/screens/screw.h"

namespace {
using crew_bench::folder;
using crew_screens::Screw;

app::Velmo& velmo() {
    static app::Velmo made(app::run_state());
    static bool chosen = false;
    if (!chosen) {
        const crew::CrewContext c = folder().context();
        made.set_vessel(QString::fromStdString(c.mVessel), {}, {}, c.mKod_f,
                        QString::fromStdString(c.mWageCur));
        chosen = true;
    }
    return made;
}

void BM_OpenScrewScreen(benchmark::State& state) {
    app::Velmo& v = velmo();
    for (auto _ : state) {
        auto screen = std::make_unique<Screw>(v);
        screen->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen->grid1->model()->rowCount());
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenScrewScreen)->Unit(benchmark::kMillisecond);

void BM_ChooseSeamanOnTheWagePage(benchmark::State& state) {
    Screw screen(velmo());
    screen.show();
    QApplication::processEvents();
    screen.pages->setCurrentIndex(Screw::kWage);
    QApplication::processEvents();
    const int rows = screen.grid1->model()->rowCount();
    if (rows < 2) std::abort();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % rows;
        screen.grid1->setCurrentIndex(screen.grid1->model()->index(row, 1));
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen.money1->total_base()->text());
    }
}
BENCHMARK(BM_ChooseSeamanOnTheWagePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
