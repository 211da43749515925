// A reference folder for the wages benchmarks: 201 charter periods with a wage table of 30 ranks x
// 15 items each; the first period's table is the one measured.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/xbase/table.h"
#include "storage/storage.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace wages_bench {
namespace fs = std::filesystem;

// Builds a temporary folder of xbase tables and makes it the storage context that the measured
// wage code reads. The constructor sets the context first, then fills the tables in order of
// dependence: items, ranks and periods keep their codes in vectors, the lines and tables of each
// period refer to those, and the amounts come last. Benchmarks get the folder through folder() and
// pass on vessel() and kod_f(), which name the first period.
constexpr int kRanks = 30;
constexpr int kItems = 15;
constexpr int kOtherTables = 200;

using xbase::Value;

inline Value number(int64_t units, int decimals = 0) {
    return Value::Number(xbase::Decimal::scaled(units, decimals));
}

// A reference folder whose first charter period holds the measured table.
class WagesFolder {
  public:
    WagesFolder() {
        // The process id in the name keeps runs going on at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("tessavo_wages_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "CLASS");
        fs::create_directories(dir_ / "TMP");
        storage::StorageSettings settings;
        settings.SPR_soft = util::to_stored_path(dir_);
        settings.SPR_klas = util::to_stored_path(dir_ / "CLASS");
        settings.cur_year = "2026";
        context_.set_settings(settings);
        scoped_ = std::make_unique<storage::ScopedContext>(context_);
        interaction_ = std::make_unique<util::ScopedInteraction>(script_);

        std::string code(4, '\x0f');
        // The fills share one running code: a call moves it on and returns it, so items, ranks,
        // periods, lines and tables draw on a single sequence.
        auto next = [&code] { return code = *storage::next_record_code(code); };
        std::vector<std::string> types, positions;
        fill("SALTYP", kItems, [&](xbase::Table& t, int i) {
            types.push_back(next());
            put(t, "kod_typ", Value::Text(types.back()));
            put(t, "name_typ", Value::Text("Item " + std::to_string(i)));
            put(t, "typ_typ", number(1 + i % 5));
            put(t, "numb", number(i + 1));
            put(t, "mult", number(3, 1));
        });
        fill("POSITION", kRanks, [&](xbase::Table& t, int i) {
            positions.push_back(next());
            put(t, "KOD", Value::Text(positions.back()));
            put(t, "NAME", Value::Text("RANK " + std::to_string(i)));
            // Room for three digits and the ending zero byte: i = 0 gives "001" and the last rank,
            // i = 29, gives "030".
            char numb[4];
            std::snprintf(numb, sizeof numb, "%03d", i + 1);
            put(t, "NUMB", Value::Text(numb));
        });
        fill("FIRM", 1, [&](xbase::Table& t, int) {
            put(t, "fkey", Value::Text("CHRS"));
            put(t, "name", Value::Text("CHARTERER"));
        });
        std::vector<std::string> periods, tables, lines;
        fill("CREWFIXT", kOtherTables + 1, [&](xbase::Table& t, int i) {
            periods.push_back(next());
            put(t, "kod_f", Value::Text(periods.back()));
            put(t, "vessel", Value::Text("VESSEL " + std::to_string(i)));
            put(t, "date_f", Value::OfDate(*xbase::Date::from_ymd(2026, 1, 1)));
            put(t, "bowner", Value::Text("CHRS"));
            put(t, "wagecur", Value::Text("RUB"));
        });
        fill("TABTYP", (kOtherTables + 1) * kItems, [&](xbase::Table& t, int i) {
            lines.push_back(next());
            put(t, "kod_f", Value::Text(periods[i / kItems]));
            put(t, "kod_typ", Value::Text(types[i % kItems]));
            put(t, "kod_line", Value::Text(lines.back()));
            put(t, "isusd", Value::Logical(i % 3 != 0));
            // With 15 items to a period the isusd pattern repeats exactly, while isown shifts: it
            // is false for items 1, 5, 9 and 13 in period 0, and for items 2, 6, 10 and 14 in
            // period 1.
            put(t, "isown", Value::Logical(i % 4 != 1));
            put(t, "isinc", Value::Logical(true));
        });
        fill("TABS", kOtherTables + 1, [&](xbase::Table& t, int i) {
            tables.push_back(next());
            put(t, "kod_t", Value::Text(tables.back()));
            put(t, "kod_f", Value::Text(periods[i]));
        });
        const int per_table = kRanks * kItems;
        fill("TABLIST", (kOtherTables + 1) * per_table, [&](xbase::Table& t, int i) {
            const int table = i / per_table;
            const int in_table = i % per_table;
            put(t, "kod_t", Value::Text(tables[table]));
            put(t, "position", Value::Text(positions[in_table / kItems]));
            put(t, "kod_line", Value::Text(lines[table * kItems + in_table % kItems]));
            put(t, "amount", number(100000 + 137 * in_table, 2));
            put(t, "quan", number(1 + in_table / kItems % 3));
        });
        vessel_ = "VESSEL 0";
        kod_f_ = periods.front();
    }
    // Tables are closed before their files are deleted, and the scoped objects go in the reverse
    // of the order they were made, while context_ and script_ still exist. The error_code form of
    // remove_all keeps a failed delete from throwing here.
    ~WagesFolder() {
        (void)context_.workspace().close_all();
        interaction_.reset();
        scoped_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    const std::string& vessel() const { return vessel_; }
    const std::string& kod_f() const { return kod_f_; }

  private:
    // The row callback runs with the new blank record current, so it has just to put its fields.
    // The tags are built once, over the finished rows. A failed step aborts the process, so no
    // benchmark runs on a half-filled folder.
    template <class F>
    void fill(const char* logical, int rows, F row) {
        const storage::CatalogueEntry* entry = storage::find_entry(logical);
        const std::string path = (dir_ / "CLASS" / entry->file).string();
        if (!xbase::Table::create(path, storage::layout_of(logical)).ok()) std::abort();
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        auto table = xbase::Table::open(path, exclusive);
        if (!table.ok()) std::abort();
        for (int i = 0; i < rows; ++i) {
            if (!(*table)->append_blank().ok()) std::abort();
            row(**table, i);
        }
        if (!(*table)->create_index(entry->tags).ok()) std::abort();
        if (!(*table)->close().ok()) std::abort();
    }
    static void put(xbase::Table& t, const char* field, const Value& value) {
        if (!t.put(field, value).ok()) std::abort();
    }

    fs::path dir_;
    storage::StorageContext context_;
    std::unique_ptr<storage::ScopedContext> scoped_;
    util::ScriptedInteraction script_;
    std::unique_ptr<util::ScopedInteraction> interaction_;
    std::string vessel_;
    std::string kod_f_;
};

// The instance is built on the first call. The benchmarks call this before their timed loops,
// which keeps the building out of the measurement.
inline WagesFolder& folder() {
    static WagesFolder instance;
    return instance;
}

}  // namespace wages_bench
