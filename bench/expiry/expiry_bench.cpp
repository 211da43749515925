// The documents expiry overview over 50 000 seamen and 10 years of assignments (four each, 200 000
// in all; the last of every twelfth seaman still on board, of 200 vessels), every seaman with his
// thirteen card dates spread over two years around today. Goal: the rows of every vessel within
// 90 days under 100 ms (median).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "expiry/overview.h"
#include "platform/xbase/table.h"
#include "storage/storage.h"
#include "util/paths.h"

namespace {

namespace fs = std::filesystem;
using xbase::Date;
using xbase::Value;

// seamen[i], ranks[i % kRanks] and the vessel number i % kVessels all come from the seaman's
// index, so these sizes decide who sails where.
constexpr int kSeamen = 50000;
constexpr int kAssignmentsEach = 4;
constexpr int kVessels = 200;
constexpr int kRanks = 12;

void check(const xbase::Status& s) {
    if (!s.ok()) std::abort();
}

// Fills one new table: the constructor creates it and opens it exclusively, add appends records,
// and the destructor builds the index and closes the file. The end of the object's scope is
// therefore what makes the table ready for use.
class Table {
  public:
    // logical must name a catalogue entry, which supplies the file name and the index tags.
    Table(const fs::path& dir, const char* logical) {
        const storage::CatalogueEntry* entry = storage::find_entry(logical);
        path_ = (dir / entry->file).string();
        check(xbase::Table::create(path_, storage::layout_of(logical)));
        auto t = xbase::Table::open(path_, {.exclusive = true});
        if (!t.ok()) std::abort();
        table_ = std::move(*t);
        tags_ = entry->tags;
    }
    ~Table() {
        // The index is built once over all the records, not kept up at each append, and must be
        // made before the table closes.
        check(table_->create_index(tags_));
        check(table_->close());
    }
    void add(const std::vector<std::pair<const char*, Value>>& fields) {
        check(table_->append_blank());
        for (const auto& [name, value] : fields) check(table_->put(name, value));
    }

  private:
    std::string path_;
    std::unique_ptr<xbase::Table> table_;
    std::vector<xbase::TagSpec> tags_;
};

class ExpiryFolder {
  public:
    ExpiryFolder() {
        dir_ = fs::temp_directory_path() / ("tessavo_expiry_bench_" + std::to_string(::getpid()));
        const fs::path klas = dir_ / "CLASS";
        fs::create_directories(klas);
        fs::create_directories(dir_ / "TMP");
        // The settings go into the context before the scoped context is made on it. expiry_rows
        // gets no folder in its query and relies on this surrounding context to find the tables.
        storage::StorageSettings settings;
        settings.SPR_soft = util::to_stored_path(dir_);
        settings.SPR_klas = util::to_stored_path(klas);
        settings.cur_year = "2026";
        context_.set_settings(settings);
        scoped_ = std::make_unique<storage::ScopedContext>(context_);

        std::string code(4, '\x0f');
        // Each code is derived from the one before, and the lambda returns a copy. Ranks, seamen
        // and assignments draw on this single sequence, 12 + 50 000 + 200 000 codes in all.
        auto next = [&code] { return code = *storage::next_record_code(code); };
        std::vector<std::string> ranks, seamen;
        {
            // The inner block closes both registers, with their indexes built, before the next
            // tables are begun.
            Table position(klas, "POSITION");
            for (int r = 0; r < kRanks; ++r) {
                ranks.push_back(next());
                std::string numb = std::to_string(r + 1);
                // Pads to three digits, so the ranks run from "001" to "012". A number of more
                // than three digits would make the unsigned count wrap round.
                numb.insert(0, 3 - numb.size(), '0');
                position.add({{"KOD", Value::Text(ranks.back())},
                              {"NAME", Value::Text("RANK " + numb)},
                              {"NUMB", Value::Text(numb)}});
            }
            Table vessel(klas, "VESSEL");
            for (int v = 0; v < kVessels; ++v)
                vessel.add({{"shipname", Value::Text("VESSEL " + std::to_string(v))}});
        }
        {
            Table seamans(klas, "SEAMANS");
            for (int i = 0; i < kSeamen; ++i) {
                seamen.push_back(next());
                std::vector<std::pair<const char*, Value>> fields = {
                    {"kod_man", Value::Text(seamen.back())},
                    {"fam_name", Value::Text("SEAMAN" + std::to_string(i))},
                    {"giv_name", Value::Text("GIVEN")},
                    {"famr", Value::Text("SEAMAN" + std::to_string(i))},
                    {"passport", Value::Text("PS " + std::to_string(i))}};
                int k = 0;
                // The dates run from 365 days before today to 364 after it. For i = 10 the first
                // kind gives 370 % 730 - 365 = 5 days ahead and the third (370 + 106) % 730 - 365
                // = 111, so one is inside a 90-day limit and the other outside.
                for (const expiry::DocumentKind& kind : expiry::document_kinds())
                    fields.push_back({kind.date_field, Value::OfDate(today_.plus_days(
                                                           (i * 37 + k++ * 53) % 730 - 365))});
                seamans.add(fields);
            }
        }
        {
            Table shipcrew(klas, "SHIPCREW");
            for (int n = 0; n < kAssignmentsEach; ++n) {
                for (int i = 0; i < kSeamen; ++i) {
                    // Ten years back to today: the four contracts of a seaman, the last one
                    // still running for every twelfth.
                    const Date from = today_.plus_days(-3650 + n * 900 + i % 300);
                    // Those aboard have an i divisible by 12, so they all hold the first rank and
                    // sail on vessels whose number is divisible by 4. For i = 24 the last contract
                    // starts 3650 - 2700 - 24 = 926 days before today and has an empty end date;
                    // for i = 25 it ends after 180 days.
                    const bool aboard = n == kAssignmentsEach - 1 && i % 12 == 0;
                    shipcrew.add({{"kod_scr", Value::Text(next())},
                                  {"vessel", Value::Text("VESSEL " + std::to_string(i % kVessels))},
                                  {"kod_man", Value::Text(seamen[i])},
                                  {"position", Value::Text(ranks[i % kRanks])},
                                  {"dat_from", Value::OfDate(from)},
                                  {"dat_till", aboard ? Value::OfDate({})
                                                      : Value::OfDate(from.plus_days(180))}});
                }
            }
        }
    }
    ~ExpiryFolder() {
        // Open tables are closed before their files are removed. A failure is only reported, and
        // the removal is still tried.
        if (!context_.workspace().close_all().ok()) std::fprintf(stderr, "close failed\n");
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    Date today() const { return today_; }

  private:
    fs::path dir_;
    // A fixed day, not the clock's, gives the same rows on every run. It is initialised before the
    // constructor's body, which counts the card and contract dates from it.
    Date today_ = *Date::from_ymd(2026, 12, 24);
    storage::StorageContext context_;
    // Declared after context_ so that it is destroyed first, while the context it was made on
    // still exists.
    std::unique_ptr<storage::ScopedContext> scoped_;
};

ExpiryFolder& folder() {
    static ExpiryFolder f;
    return f;
}

// The query gets the folder's own today, the day the dates were spread around, and its limit in
// days from the benchmark's argument. The row count of the last iteration is reported as a
// counter.
void BM_ExpiryOverview(benchmark::State& state) {
    ExpiryFolder& f = folder();
    expiry::Query q;
    q.today = f.today();
    q.days = int(state.range(0));
    size_t rows = 0;
    for (auto _ : state) {
        auto made = expiry::expiry_rows(q);
        if (!made.ok()) std::abort();
        rows = made->size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ExpiryOverview)->Arg(90)->ArgName("days")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
