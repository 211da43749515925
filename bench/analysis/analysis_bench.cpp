// The salary report (FULL) of the Analysis screen over ten years of salary lists: 200 vessels
// with 12 lists a year of 25 lines each (24 000 lists, 600 000 lines in ten year folders), 5 000
// seamen, 12 ranks. The installation is made once per run in the system temporary folder and
// removed at the end; the year tables are written without their index, which the first report
// builds (outside the timing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "admin/demo_tables.h"
#include "admin/init.h"
#include "admin/installation.h"
#include "analysis/reports.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"

namespace {

namespace fs = std::filesystem;
using xbase::Date;
using xbase::Decimal;
using xbase::Value;

// The sizes are tied together: kVessels * kLines equals kSeamen (200 * 25 = 5 000), which gives
// each line of a month its own seaman, and the last year, 2017 + 10 - 1 = 2026, is the year the
// installation is made and opened with.
constexpr int kFirstYear = 2017;
constexpr int kYears = 10;
constexpr int kVessels = 200;
constexpr int kLines = 25;
constexpr int kSeamen = 5000;
constexpr int kRanks = 12;

// Ends the run by std::abort, which runs no destructors, so after a failure the temporary folder
// stays on the disk.
[[noreturn]] void fail(const std::string& what) {
    std::cerr << "analysis_bench: " << what << "\n";
    std::abort();
}
void check(const xbase::Status& s, const char* what) {
    if (!s.ok()) fail(std::string(what) + ": " + s.message());
}

// A 4-byte code of number n, its bytes above the blank as codes are.
std::string code(char family, int n) {
    // Three base-90 digits, each shifted to the characters 33 to 122, follow the family letter.
    // For family L, n = 2400 gives the digits 0, 26 and 60, hence "L!;]". Codes stay distinct for
    // n below 90 * 90 * 90 = 729 000.
    return std::string{family, char(33 + n / 8100 % 90), char(33 + n / 90 % 90), char(33 + n % 90)};
}

// Pads the one-based number to three digits, so v = 0 gives "BENCH 001". v must stay below 999:
// with four digits the unsigned 3 - n.size() would wrap round to a huge length. The salary lists
// name their vessel by this same text.
std::string vessel_name(int v) {
    std::string n = std::to_string(v + 1);
    return "BENCH " + std::string(3 - n.size(), '0') + n;
}

// Writes `count` records into a new table of `logical`'s layout at `path` (no index).
void write_table(const fs::path& path, const std::string& logical, int count,
                 const std::function<void(xbase::Table&, int)>& fill) {
    // The table may already exist from the installation's setup, so its index and memo files go
    // with it; an old index would not match the new records.
    fs::remove(path);
    fs::path index = path;
    fs::remove(index.replace_extension(".cdx"));
    fs::path memo = path;
    fs::remove(memo.replace_extension(".fpt"));
    check(xbase::Table::create(path.string(), storage::layout_of(logical)), "create");
    auto table = xbase::Table::open(path.string(), {.exclusive = true});
    check(table.status(), "open");
    for (int i = 0; i < count; ++i) {
        // The blank record must come first, because fill then puts its fields into that record.
        check((*table)->append_blank(), "append");
        fill(**table, i);
    }
    check((*table)->close(), "close");
}

class ReportFolder {
  public:
    ReportFolder() {
        // The process number keeps runs going on at the same time apart, and remove_all clears
        // what an earlier process with the same number may have left.
        dir_ = fs::temp_directory_path() / ("tessavo_analysis_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        admin::InitOptions options;
        options.program = dir_ / "program";
        std::ofstream(options.program) << "#!/bin/sh\n";
        options.year = "2026";
        std::ostringstream said;
        // The installation has to be made before the tables are written: its CLASS folder receives
        // the registers, and its NEW_YEAR folder is the template for the year folders below.
        check(admin::init_installation(dir_ / "VLMO", options, said), "init");
        const fs::path vlmo = dir_ / "VLMO";
        write_table(vlmo / "CLASS" / "shipfile.dbf", "VESSEL", kVessels,
                    [](xbase::Table& t, int v) {
                        check(t.put("shipname", Value::Text(vessel_name(v))), "shipname");
                    });
        write_table(vlmo / "CLASS" / "seamans.dbf", "SEAMANS", kSeamen, [](xbase::Table& t, int s) {
            check(t.put("kod_man", Value::Text(code('M', s))), "kod_man");
            check(t.put("fam_name", Value::Text("SEAMAN" + std::to_string(s))), "fam_name");
            check(t.put("giv_name", Value::Text("GIVEN")), "giv_name");
        });
        write_table(vlmo / "CLASS" / "position.dbf", "POSITION", kRanks,
                    [](xbase::Table& t, int r) {
                        check(t.put("KOD", Value::Text(code('P', r))), "kod");
                        check(t.put("NAME", Value::Text("RANK " + std::to_string(r))), "name");
                    });
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
            const fs::path folder = vlmo / std::to_string(y);
            fs::create_directories(folder);
            // Each year folder starts as a copy of the whole template, and then only crewls.dbf
            // and crewlist.dbf are replaced. overwrite_existing lets the copy succeed in a year
            // folder that already has these files.
            for (const auto& file : fs::directory_iterator(vlmo / "NEW_YEAR"))
                fs::copy_file(file.path(), folder / file.path().filename(),
                              fs::copy_options::overwrite_existing);
            const int lists = kVessels * 12;
            write_table(folder / "crewls.dbf", "CREWLS", lists, [y](xbase::Table& t, int i) {
                // Twelve successive records belong to one vessel, one for each month: i = 30 is
                // vessel 2 in month 7.
                const int v = i / 12, month = i % 12 + 1;
                const Date from = *Date::from_ymd(y, month, 1);
                // List numbers run on through the years, so no code repeats between folders: the
                // first list of 2018 is number 2400. The literal 2400 is kVessels * 12 and must
                // change with kVessels, here and in the lines' kod_crls below.
                check(t.put("kod_crls", Value::Text(code('L', (y - kFirstYear) * 2400 + i))), "k");
                check(t.put("vessel", Value::Text(vessel_name(v))), "vessel");
                check(t.put("own_chrs", Value::Text(v % 5 == 0 ? "F" : "O")), "own_chrs");
                check(t.put("type_list", Value::Number(Decimal(1))), "type_list");
                check(t.put("nmonth", Value::Number(Decimal(month))), "nmonth");
                check(t.put("nYear", Value::Number(Decimal(y))), "nyear");
                check(t.put("dat_from", Value::OfDate(from)), "dat_from");
                // 27 days after the first is the 28th, which lies in the same month even in
                // February.
                check(t.put("dat_till", Value::OfDate(from.plus_days(27))), "dat_till");
                // The accounting date falls in a later month than the list: a January list gets 10
                // February, and a December list gets 10 January of the next year.
                check(t.put("acc_date", Value::OfDate(from.plus_days(40))), "acc_date");
                // 25 lines of 1500 make 37 500, the sum of the amounts written to the list's lines
                // below.
                check(t.put("acc_amodm", Value::Number(Decimal(kLines * 1500))), "acc_amodm");
            });
            write_table(
                folder / "crewlist.dbf", "CREWLIST", lists * kLines, [y](xbase::Table& t, int i) {
                    // Record 777 is seat 2 of list 31, which belongs to vessel 31 / 12 = 2 and
                    // gets the seaman 2 * 25 + 2 = 52. The month plays no part, so a seaman keeps
                    // his vessel and seat through all the years.
                    const int list = i / kLines, seat = i % kLines;
                    const int v = list / 12;
                    check(t.put("kod_crls", Value::Text(code('L', (y - kFirstYear) * 2400 + list))),
                          "k");
                    // i starts from 0 in each year, so the same kod_crew codes come back in every
                    // year folder.
                    check(t.put("kod_crew", Value::Text(code('C', i % 729000))), "kod_crew");
                    check(t.put("kod_man", Value::Text(code('M', (v * kLines + seat) % kSeamen))),
                          "m");
                    // Seats 0, 12 and 24 share rank 0. The code must be built as in position.dbf
                    // above for the line to find its rank.
                    check(t.put("position", Value::Text(code('P', seat % kRanks))), "p");
                    check(t.put("numb", Value::Text(std::to_string(100 + seat % kRanks))), "n");
                    check(t.put("amount", Value::Number(Decimal(1500))), "amount");
                });
        }
        // Opened only now, when the tables are written and closed, since write_table needs them
        // exclusively.
        auto opened = admin::Installation::open(vlmo, "2026");
        check(opened.status(), "open");
        installation_ = std::move(*opened);
    }
    ~ReportFolder() {
        // The installation is released before its files are deleted. The error_code form of
        // remove_all keeps a failed deletion from throwing out of the destructor.
        installation_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

  private:
    fs::path dir_;
    std::unique_ptr<admin::Installation> installation_;
};

// Built on the first call and shared by the benchmarks, which call it before their timing loops so
// that the setup is not measured.
ReportFolder& folder() {
    static ReportFolder f;
    return f;
}

analysis::AnalysisQuery ten_years() {
    analysis::AnalysisQuery q;
    q.from = *Date::from_ymd(kFirstYear, 1, 1);
    q.till = *Date::from_ymd(kFirstYear + kYears - 1, 12, 31);
    return q;
}

// The report takes only the query, so folder() is called for its effect of opening the
// installation. lines lives outside the loop because the counter is set after it.
void BM_SalaryReportFull(benchmark::State& state) {
    folder();
    const analysis::AnalysisQuery q = ten_years();
    check(analysis::build_salary_report(q).status(), "first report");  // builds the indexes
    size_t lines = 0;
    for (auto _ : state) {
        auto made = analysis::build_salary_report(q);
        check(made.status(), "report");
        lines = made->lines.size();
        benchmark::DoNotOptimize(made->total);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_SalaryReportFull)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same period with full switched off. Benchmarks run in the order they are registered, so in a
// complete run the full report has already built the indexes.
void BM_SalaryReportBrief(benchmark::State& state) {
    folder();
    analysis::AnalysisQuery q = ten_years();
    q.full = false;
    for (auto _ : state) {
        auto made = analysis::build_salary_report(q);
        check(made.status(), "report");
        benchmark::DoNotOptimize(made->total);
    }
}
BENCHMARK(BM_SalaryReportBrief)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {
// Reads the lines of the ten years one folder at a time without building a report, which gives the
// reading's own cost to set against the reports above. The sum of the sizes keeps the results in
// use.
void BM_ReadLinesOnly(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        size_t n = 0;
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
            auto lines = analysis::read_lines(std::to_string(y), {});
            n += lines->size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
BENCHMARK_MAIN();
