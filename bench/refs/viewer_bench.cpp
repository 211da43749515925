// The register viewer over a generated SEAMANS of 1 000 000 seamen: opening the list (the model's
// first chunk, and the whole viewer), the complete walk of the FAM_NAME order, incremental-search
// keystrokes (a cycle of them, and the first on a list just opened), and the End key on a list just
// opened.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/shared/register_model.h"
#include "platform/xbase/table.h"
#include "refs/screens/view_kls.h"
#include "storage/storage.h"
#include "util/paths.h"

namespace {
namespace fs = std::filesystem;

// Sets both the size of the table and the time spent before the first benchmark, because every
// record is generated on each run of the program.
constexpr int kSeamen = 1000000;

// A reference folder with SEAMANS of kSeamen generated seamen and its index.
class SeamenFolder {
  public:
    // Makes the folder, points a storage context at it, then writes the table directly through
    // xbase and closes it. The benchmarks reopen it by its logical name through storage.
    SeamenFolder() {
        dir_ = fs::temp_directory_path() / ("tessavo_viewer_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "CLASS");
        storage::StorageSettings settings;
        settings.SPR_soft = util::to_stored_path(dir_);
        settings.SPR_klas = util::to_stored_path(dir_ / "CLASS");
        settings.cur_year = "2026";
        context_.set_settings(settings);
        scoped_ = std::make_unique<storage::ScopedContext>(context_);
        const std::string path = (dir_ / "CLASS" / "seamans.dbf").string();
        if (!xbase::Table::create(path, storage::layout_of("SEAMANS")).ok()) std::abort();
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        auto table = xbase::Table::open(path, exclusive);
        if (!table.ok()) std::abort();
        // The fixed seed makes every run generate the same names. The letters come from the raw
        // generator with %, not from a library distribution, so they do not depend on the standard
        // library in use either.
        std::mt19937 random(7);
        auto name = [&random](int length) {
            std::string text;
            for (int i = 0; i < length; ++i) text += static_cast<char>('A' + random() % 26);
            return text;
        };
        std::string code(4, '\x0f');
        // Each seaman takes the next code of the sequence, starting with the one after the initial
        // value. Family names have 4 + (0 to 7) letters, so 4 to 11.
        for (int i = 0; i < kSeamen; ++i) {
            code = *storage::next_record_code(code);
            if (!(*table)->append_blank().ok()) std::abort();
            (void)(*table)->put("kod_man", xbase::Value::Text(code));
            (void)(*table)->put("fam_name", xbase::Value::Text(name(4 + random() % 8)));
            (void)(*table)->put("giv_name", xbase::Value::Text(name(5)));
            (void)(*table)->put("passport", xbase::Value::Text(name(9)));
        }
        // The index is built after the last record, in one pass over the finished table, instead
        // of being kept up to date through a million appends. The table has to be closed
        // afterwards, as it is held exclusively.
        if (!(*table)->create_index(storage::find_entry("SEAMANS")->tags).ok()) std::abort();
        if (!(*table)->close().ok()) std::abort();
    }
    // Closes the tables still open in the workspace before deleting their files; a failed removal
    // is ignored because a destructor must not throw.
    ~SeamenFolder() {
        (void)context_.workspace().close_all();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

  private:
    fs::path dir_;
    storage::StorageContext context_;
    // Destroyed before context_, because it is declared after it.
    std::unique_ptr<storage::ScopedContext> scoped_;
};

// Made on the first call. Each benchmark calls it before its loop, so the generation of the table
// stays out of the timings whichever benchmark a filter selects to run first.
SeamenFolder& folder() {
    static SeamenFolder made;
    return made;
}

// The table is opened and ordered once, outside the loop, so an iteration covers only making a
// model over it, asking for its row count and destroying it.
void BM_ModelOpen(benchmark::State& state) {
    folder();
    const std::string alias = storage::opn_basa("SEAMANS");
    xbase::Table* table = storage::context().workspace().table(alias);
    (void)table->set_order("fam_name");
    for (auto _ : state) {
        app::RegisterModel model(*table, "kod_man", {{"Family Name", "fam_name"}});
        benchmark::DoNotOptimize(model.rowCount());
    }
    (void)storage::context().workspace().close(*storage::context().workspace().area_of(alias));
}
BENCHMARK(BM_ModelOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The whole row map, as the idle walk builds it after the opening (and End or a far search).
void BM_ModelWalkAll(benchmark::State& state) {
    folder();
    const std::string alias = storage::opn_basa("SEAMANS");
    xbase::Table* table = storage::context().workspace().table(alias);
    (void)table->set_order("fam_name");
    for (auto _ : state) {
        // A new model for each iteration: one that had already fetched everything would leave
        // fetch_all() nothing to measure.
        app::RegisterModel model(*table, "kod_man", {{"Family Name", "fam_name"}});
        model.fetch_all();
        benchmark::DoNotOptimize(model.rowCount());
    }
    (void)storage::context().workspace().close(*storage::context().workspace().area_of(alias));
}
BENCHMARK(BM_ModelWalkAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Covers the constructor and the destructor of the viewer, which is never shown here. BM_ModelOpen
// gives the share of the model alone.
void BM_ViewerOpen(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        refs::ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
        benchmark::DoNotOptimize(viewer.is_open());
    }
}
BENCHMARK(BM_ViewerOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// One keystroke per iteration, cycling through typing a name's beginning and erasing it.
void BM_SearchKeystroke(benchmark::State& state) {
    folder();
    refs::ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    viewer.show();
    // The search text goes k, ko, kov, ko, k, empty, and then the same with s, sm, smi. After 12
    // steps it is empty again, so the cycle can wrap without the text growing; a changed script
    // needs as many Backspaces as letters.
    const struct {
        int key;
        const char* text;
    } script[] = {{Qt::Key_K, "k"},        {Qt::Key_O, "o"},        {Qt::Key_V, "v"},
                  {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""},
                  {Qt::Key_S, "s"},        {Qt::Key_M, "m"},        {Qt::Key_I, "i"},
                  {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}};
    size_t next = 0;
    for (auto _ : state) {
        // The viewer lives through all 100 iterations of a repetition, which make 8 full cycles
        // and 4 steps. Rows learnt by the early searches stay learnt for the later ones, unlike in
        // BM_FirstKeystroke.
        const auto& step = script[next++ % std::size(script)];
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier, QString::fromLatin1(step.text));
        // sendEvent delivers at once and returns when the key has been handled, so the work falls
        // inside the iteration. It does not take ownership, which allows the event to live on the
        // stack.
        QApplication::sendEvent(viewer.list(), &press);
    }
}
BENCHMARK(BM_SearchKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The first keystroke on a list just opened, "K": a name far beyond the rows learnt.
void BM_FirstKeystroke(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        // A new viewer is needed each time, since the first search changes what the list has
        // learnt. Making and showing it is kept out of the timing, and the benchmark runs no event
        // loop between show() and the key.
        state.PauseTiming();
        auto viewer = std::make_unique<refs::ViewKls>(QStringLiteral("V_NSEAM"), 50, 50, "", false);
        viewer->show();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
        QApplication::sendEvent(viewer->list(), &press);
        benchmark::DoNotOptimize(viewer->list()->currentIndex().row());
        state.PauseTiming();
        // The viewer is destroyed while the timing is paused. Without this reset its destructor
        // would run at the end of the iteration, after ResumeTiming.
        viewer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// End on a list just opened: the last row is learnt, made current and shown.
void BM_EndKey(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto viewer = std::make_unique<refs::ViewKls>(QStringLiteral("V_NSEAM"), 50, 50, "", false);
        viewer->show();
        // Only the key itself is timed, as in BM_FirstKeystroke: the event returns once the list
        // has handled it, and reading the current row keeps the result in use.
        state.ResumeTiming();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(viewer->list(), &end);
        benchmark::DoNotOptimize(viewer->list()->currentIndex().row());
        state.PauseTiming();
        viewer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndKey)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, whose constructor picks the platform plugin. It replaces a
    // value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a QApplication, so it is made before any benchmark runs and outlives them all.
    // Qt takes its own options from the arguments first, and the benchmark library reads what is
    // left.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
