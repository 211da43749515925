// The installation of the salary benchmarks: 200 vessels, each with a charter period whose wage
// table has 12 ranks of 10 priced items, the personal bonus line, and 40 crew assignments on board
// (some joined in March 2026, some with a factor of 80 %, some with a personal bonus). Made once
// per run by init in the system temporary folder, filled by the demo's table writers, removed at
// the end of the run.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "admin/demo_tables.h"
#include "admin/init.h"
#include "admin/installation.h"
#include "storage/record_codes.h"

namespace salary_bench {
namespace fs = std::filesystem;
using admin::demo::code;
using admin::demo::Fields;
using admin::demo::logical;
using admin::demo::number;
using admin::demo::text;

// Vessel names are padded to three digits, so this can go no higher than 999.
constexpr int kVessels = 200;
constexpr int kAssignments = 40;  // of every vessel, all on board
constexpr int kRanks = 12;
constexpr int kItems = 10;             // priced items of every rank, two of each item kind
constexpr char kYear[] = "2026";       // the working year made by init
constexpr int kFirstBatchYear = 2027;  // the month-end batch's fresh year folders start here

// Being noreturn, it can end a branch without a return value. abort skips the destructor of
// SalaryFolder, so after a failure the folder is left in the temporary directory.
[[noreturn]] inline void fail(const std::string& what) {
    std::cerr << "salary_bench: " << what << "\n";
    std::abort();
}

inline void check(const xbase::Status& s, const char* what) {
    if (!s.ok()) fail(std::string(what) + ": " + s.message());
}

// The date is taken without a test, so it has to exist in the calendar; the callers use only days
// 1 and 10.
inline xbase::Value day(int y, int m, int d) {
    return admin::demo::date(*xbase::Date::from_ymd(y, m, d));
}

// Numbers start at 1 and have three digits: v = 0 gives "BENCH 001" and v = 199 gives "BENCH 200",
// so the names sort in the order of v.
inline std::string vessel_name(int v) {
    std::string n = std::to_string(v + 1);
    return "BENCH " + std::string(3 - n.size(), '0') + n;
}

// Holds an installation made by init and opened for the working year. The tables are filled after
// the opening, and the benchmarks reach the data through the current storage context, with
// vessel() and first_period() naming the list they price.
class SalaryFolder {
  public:
    SalaryFolder() {
        dir_ = fs::temp_directory_path() / ("tessavo_salary_bench_" + std::to_string(::getpid()));
        // A run that aborted leaves its folder behind, and a later process can get the same id;
        // init has to start from an empty place.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        admin::InitOptions options;
        options.program = dir_ / "program";  // init copies a program file; any file will do
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before init copies it.
        std::ofstream(options.program) << "#!/bin/sh\n";
        options.year = kYear;
        // Takes the messages of init, which are dropped, so they do not mix with the benchmark
        // report.
        std::ostringstream said;
        check(admin::init_installation(dir_ / "VLMO", options, said), "init");
        auto opened = admin::Installation::open(dir_ / "VLMO", kYear);
        check(opened.status(), "open");
        installation_ = std::move(*opened);
        fill();
    }
    ~SalaryFolder() {
        // The installation is released by hand because members are destroyed only after this body,
        // when its files would already be gone.
        installation_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The first vessel's name and charter period (its latest, the one its list is priced in).
    std::string vessel() const { return vessel_name(0); }
    const std::string& first_period() const { return first_period_; }

  private:
    // Takes all the rows of a table in one call; logical_name also serves as the prefix of the
    // message if the filling fails.
    void put(const char* logical_name, const std::vector<Fields>& rows) {
        check(admin::demo::fill_table(dir_ / "VLMO", kYear, logical_name, rows), logical_name);
    }

    // Collects rows in memory and writes each table once. Ranks and item types come first, because
    // the rows of every vessel refer to their codes.
    void fill() {
        std::string last(4, '\x0f');
        // Advances and then returns a copy, so stored codes stay as they are. One sequence serves
        // all the tables, and adding a call shifts every code after it.
        auto next = [&last] { return last = *storage::next_record_code(last); };

        std::vector<std::string> ranks, types;
        std::vector<Fields> rows;
        for (int r = 0; r < kRanks; ++r) {
            ranks.push_back(next());
            std::string numb = std::to_string(r + 1);
            numb.insert(0, 3 - numb.size(), '0');
            rows.push_back({{"KOD", code(ranks.back())},
                            {"NAME", text("RANK " + numb)},
                            {"NUMB", text(numb)}});
        }
        put("POSITION", rows);

        rows.clear();
        // The kind runs 1 to 5 twice, so items 0 and 5 share kind 1. The multiplier 0.3 goes to
        // items 1 and 6, both of kind 2; the others have 0.
        for (int i = 0; i < kItems; ++i) {
            types.push_back(next());
            rows.push_back({{"kod_typ", code(types.back())},
                            {"name_typ", text("ITEM " + std::to_string(i + 1))},
                            {"typ_typ", number(1 + i % 5)},
                            {"numb", number(i + 1)},
                            {"mult", number(i % 5 == 1 ? "0.3" : "0")}});
        }
        rows.push_back({{"kod_typ", code("BONU")},
                        {"name_typ", text("PERSONAL BONUS")},
                        {"typ_typ", number(1)},
                        {"numb", number(kItems + 1)},
                        {"mult", number("0")}});
        put("SALTYP", rows);

        std::vector<Fields> ships, periods, lines, tables, rates, crew;
        for (int v = 0; v < kVessels; ++v) {
            const std::string name = vessel_name(v);
            ships.push_back({{"shipname", text(name)}});
            const std::string kod_f = next();
            // Belongs to the same vessel that vessel() names, so the two have to keep pointing at
            // v = 0 together.
            if (v == 0) first_period_ = kod_f;
            periods.push_back({{"kod_f", code(kod_f)},
                               {"vessel", text(name)},
                               {"date_f", day(2026, 1, 1)},
                               {"wagecur", text("RUB")}});
            // Filled anew for each vessel, in the order of types, so kod_lines[i] is this period's
            // line for item i and its rates never point at another vessel's lines.
            std::vector<std::string> kod_lines;
            for (const std::string& kod_typ : types) {
                kod_lines.push_back(next());
                lines.push_back({{"kod_f", code(kod_f)},
                                 {"kod_typ", code(kod_typ)},
                                 {"kod_line", code(kod_lines.back())},
                                 {"isusd", logical(true)},
                                 {"isown", logical(true)},
                                 {"isinc", logical(true)}});
            }
            // The line code is not kept, so the bonus gets no rate in the table; the amounts stand
            // in the crew rows instead.
            lines.push_back({{"kod_f", code(kod_f)},
                             {"kod_typ", code("BONU")},
                             {"kod_line", code(next())},
                             {"isusd", logical(true)},
                             {"isown", logical(true)},
                             {"isinc", logical(true)}});
            const std::string kod_t = next();
            tables.push_back(
                {{"kod_t", code(kod_t)}, {"kod_f", code(kod_f)}, {"date_t", day(2026, 1, 1)}});
            for (int r = 0; r < kRanks; ++r) {
                for (int i = 0; i < kItems; ++i) {
                    // 12 x 10 = 120 rates per vessel, 24 000 in all. Amounts differ by rank and
                    // item: 100 for r = 0, i = 0, and 100 + 407 + 99 = 606 for r = 11, i = 9.
                    rates.push_back({{"kod_t", code(kod_t)},
                                     {"position", code(ranks[r])},
                                     {"kod_line", code(kod_lines[i])},
                                     {"amount", number(std::to_string(100 + 37 * r + 11 * i))},
                                     {"quan", number(1)}});
                }
            }
            for (int a = 0; a < kAssignments; ++a) {
                // True for a = 3, 11, 19, 27 and 35, so 5 of the 40 start on 10 March 2026 and the
                // rest on the first of a month in 2025.
                const bool joined = a % 8 == 3;  // signed on during the list's month
                // Ten assignments (a = 1, 5, 9 and so on) have factor 0.8 and eight (a = 0, 5, 10
                // and so on) a bonus of 150; a = 5 has both. No dat_till is given, which leaves
                // everyone on board. The kod_man codes get no SEAMANS rows here.
                crew.push_back({{"kod_scr", code(next())},
                                {"vessel", text(name)},
                                {"kod_man", code(next())},
                                {"position", code(ranks[a % kRanks])},
                                {"dat_from", joined ? day(2026, 3, 10) : day(2025, 1 + a % 12, 1)},
                                {"factor", number(a % 4 == 1 ? "0.8" : "1")},
                                {"bonus", number(a % 5 == 0 ? 150 : 0)}});
            }
        }
        // Written after the loop, so each table is filled once with the rows of all 200 vessels
        // and not 200 times.
        put("VESSEL", ships);
        put("CREWFIXT", periods);
        put("TABTYP", lines);
        put("TABS", tables);
        put("TABLIST", rates);
        put("SHIPCREW", crew);
    }

    fs::path dir_;
    std::unique_ptr<admin::Installation> installation_;
    std::string first_period_;
};

// The first call does the whole set-up. The benchmarks make it before their timed loops, and the
// destructor removes the folder at normal exit.
inline SalaryFolder& folder() {
    static SalaryFolder made;
    return made;
}

}  // namespace salary_bench
