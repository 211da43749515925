// The folder of the crew benchmarks: a vessel with 60 assignments over 10 years, in a reference
// folder that also holds 2 000 other seamen and the assignments of 20 other vessels, with a wage
// table of 12 ranks and 5 items and the personal bonus line. Made once per run, removed at its end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crew/crew_context.h"
#include "platform/xbase/table.h"
#include "storage/storage.h"
#include "util/paths.h"

namespace crew_bench {
namespace fs = std::filesystem;
using xbase::Value;

constexpr int kOtherSeamen = 2000;
constexpr int kOtherVessels = 20;
constexpr int kAssignments = 60;  // of the vessel on screen, over 10 years
constexpr int kRanks = 12;
constexpr int kItems = 5;

// A failed step ends the run through abort, so no benchmark measures a half-filled folder. abort
// runs no destructors, which means the temporary folder then stays on disk.
inline void check(const xbase::Status& s) {
    if (!s.ok()) std::abort();
}

// One table while it is being filled: the constructor makes the file, add() writes records, and
// the destructor builds the index and closes. The index exists only once the object's block has
// ended, so the blocks in CrewFolder decide when each table is ready for use.
class Table {
  public:
    Table(const fs::path& dir, const char* logical) {
        // logical has to be a name the catalogue knows, since the file name, the layout and the
        // tags are all looked up by it.
        const storage::CatalogueEntry* entry = storage::find_entry(logical);
        path_ = (dir / entry->file).string();
        check(xbase::Table::create(path_, storage::layout_of(logical)));
        auto t = xbase::Table::open(path_, {.exclusive = true});
        if (!t.ok()) std::abort();
        table_ = std::move(*t);
        tags_ = entry->tags;
    }
    // Indexing waits until the last add() is done, so the tags are built once over the complete
    // records. It has to come before close(), while the table is still open.
    ~Table() {
        check(table_->create_index(tags_));
        check(table_->close());
    }
    // Each put goes to the record just appended. A field that is not in the list keeps the blank
    // value append_blank gave it.
    void add(const std::vector<std::pair<const char*, Value>>& fields) {
        check(table_->append_blank());
        for (const auto& [name, value] : fields) check(table_->put(name, value));
    }

  private:
    std::string path_;
    std::unique_ptr<xbase::Table> table_;
    std::vector<xbase::TagSpec> tags_;
};

inline Value text(const std::string& s) {
    return Value::Text(s);
}
inline Value num(int64_t n) {
    return Value::Number(xbase::Decimal(n));
}
// The result of from_ymd is dereferenced directly, so the date has to exist. The callers here stay
// at day 28 or below, which every month has.
inline Value day(int y, int m, int d) {
    return Value::OfDate(*xbase::Date::from_ymd(y, m, d));
}

class CrewFolder {
  public:
    CrewFolder() {
        dir_ = fs::temp_directory_path() / ("tessavo_crew_bench_" + std::to_string(::getpid()));
        const fs::path klas = dir_ / "CLASS";
        fs::create_directories(klas);
        fs::create_directories(dir_ / "TMP");
        storage::StorageSettings settings;
        settings.SPR_soft = util::to_stored_path(dir_);
        settings.SPR_klas = util::to_stored_path(klas);
        settings.cur_year = "2026";
        context_.set_settings(settings);
        scoped_ = std::make_unique<storage::ScopedContext>(context_);

        std::string code(4, '\x0f');
        // The sequence advances before it returns, so the starting value is never handed out. The
        // lambda returns a copy, so codes already stored do not change when code moves on. All the
        // tables draw from this one sequence.
        auto next = [&code] { return code = *storage::next_record_code(code); };
        std::vector<std::string> ranks, items, lines, seamen;
        {
            Table position(klas, "POSITION");
            for (int r = 0; r < kRanks; ++r) {
                ranks.push_back(next());
                std::string numb = std::to_string(r + 1);
                // Pads to three digits, so that text order equals number order: r = 0 gives "001"
                // and r = 11 gives "012". The count is unsigned, so kRanks has to stay below 1000.
                numb.insert(0, 3 - numb.size(), '0');
                position.add({{"KOD", text(ranks.back())},
                              {"NAME", text("RANK " + numb)},
                              {"NAMER", text("RANK " + numb)},
                              {"NUMB", text(numb)}});
            }
        }
        {
            Table saltyp(klas, "SALTYP");
            for (int i = 0; i < kItems; ++i) {
                items.push_back(next());
                saltyp.add({{"kod_typ", text(items.back())},
                            {"name_typ", text("ITEM " + std::to_string(i))},
                            {"typ_typ", num(1 + i)},
                            {"numb", num(i + 1)},
                            {"mult", Value::Number(xbase::Decimal::fraction(3, 10))}});
            }
            // The bonus item has a fixed code instead of one from next(), and it is not put in
            // items; its TABTYP line is therefore written separately below.
            saltyp.add(
                {{"kod_typ", text("BONU")}, {"name_typ", text("BONUS")}, {"typ_typ", num(1)}});
        }
        // This code joins the period, its wage lines and its wage table, and context() hands the
        // same one to the crew list.
        kod_f_ = next();
        {
            Table fixt(klas, "CREWFIXT");
            fixt.add({{"kod_f", text(kod_f_)},
                      {"vessel", text("BENCH VESSEL")},
                      {"wagecur", text("RUB")}});
            Table tabtyp(klas, "TABTYP");
            // One wage line per item, with isusd alternating: items 0, 2 and 4 get true, items 1
            // and 3 false.
            for (int i = 0; i < kItems; ++i) {
                lines.push_back(next());
                tabtyp.add({{"kod_f", text(kod_f_)},
                            {"kod_typ", text(items[i])},
                            {"kod_line", text(lines.back())},
                            {"isusd", Value::Logical(i % 2 == 0)},
                            {"isinc", Value::Logical(true)}});
            }
            // The code of the bonus line is not kept in lines, so the TABLIST loop below writes no
            // amount for it.
            tabtyp.add({{"kod_f", text(kod_f_)},
                        {"kod_typ", text("BONU")},
                        {"kod_line", text(next())},
                        {"isusd", Value::Logical(true)},
                        {"isinc", Value::Logical(true)}});
            const std::string kod_t = next();
            Table tabs(klas, "TABS");
            tabs.add(
                {{"kod_t", text(kod_t)}, {"kod_f", text(kod_f_)}, {"date_t", day(2026, 1, 1)}});
            Table tablist(klas, "TABLIST");
            // Every rank gets every item line: 12 x 5 = 60 rates, each 123456 / 100 = 1234.56.
            for (const std::string& rank : ranks) {
                for (const std::string& line : lines) {
                    tablist.add({{"kod_t", text(kod_t)},
                                 {"position", text(rank)},
                                 {"kod_line", text(line)},
                                 {"amount", Value::Number(xbase::Decimal::fraction(123456, 100))},
                                 {"quan", num(1)}});
                }
            }
        }
        {
            Table seamans(klas, "SEAMANS");
            // Makes 2060 seamen. Indexes 0 to 1999 serve the other vessels and 2000 to 2059 the
            // vessel on screen, so no seaman is shared between the two loops over SHIPCREW.
            for (int i = 0; i < kOtherSeamen + kAssignments; ++i) {
                seamen.push_back(next());
                seamans.add({{"kod_man", text(seamen.back())},
                             {"fam_name", text("SEAMAN" + std::to_string(i))},
                             {"giv_name", text("GIVEN")},
                             {"famr", text("SEAMAN" + std::to_string(i))},
                             {"birthday", day(1970 + i % 30, 1 + i % 12, 1 + i % 28)},
                             {"birthplace", text("ODESSA")},
                             {"national", text("RUSSIAN")},
                             {"passport", text("PS " + std::to_string(i))}});
            }
        }
        {
            Table shipcrew(klas, "SHIPCREW");
            // The other vessels' crews first, then the one on screen, interleaved by year.
            for (int i = 0; i < kOtherSeamen; ++i) {
                // i % 20 spreads the 2000 assignments evenly, 100 to each other vessel. dat_till
                // is not given, so it stays blank.
                shipcrew.add({{"kod_scr", text(next())},
                              {"vessel", text("OTHER " + std::to_string(i % kOtherVessels))},
                              {"kod_man", text(seamen[i])},
                              {"position", text(ranks[i % kRanks])},
                              {"dat_from", day(2016 + i % 10, 1 + i % 12, 1)},
                              {"factor", num(1)}});
            }
            for (int i = 0; i < kAssignments; ++i) {
                // Six assignments a year: i = 0 to 5 fall in 2016 and i = 54 to 59 in 2025. More
                // than 60 would run on past 2025.
                const int year = 2016 + i / 6;
                // The last 12, from i = 48, have an empty end date. Codes 0 to 47 are the ended
                // ones, and BM_ChooseSeaman relies on that split when it takes its index modulo
                // 48, so change both together.
                const bool on_board = i >= kAssignments - 12;
                kod_scr_.push_back(next());
                // Starts fall in the odd months and ends on the 28th of the month after: i = 5
                // runs from 1 November to 28 December, so the month never passes 12. Even i have
                // factor 8 / 10, odd i 1 / 1, and every fifth one a bonus of 100.
                shipcrew.add(
                    {{"kod_scr", text(kod_scr_.back())},
                     {"vessel", text("BENCH VESSEL")},
                     {"kod_man", text(seamen[kOtherSeamen + i])},
                     {"position", text(ranks[i % kRanks])},
                     {"dat_from", day(year, 1 + (i % 6) * 2, 1)},
                     {"dat_till", on_board ? Value::OfDate({}) : day(year, 2 + (i % 6) * 2, 28)},
                     {"factor",
                      Value::Number(xbase::Decimal::fraction(i % 2 ? 1 : 8, i % 2 ? 1 : 10))},
                     {"bonus", num(i % 5 == 0 ? 100 : 0)},
                     {"rem", text("note")}});
            }
        }
    }
    // Tables the benchmarks left open are closed before their files are deleted. The error code
    // overload keeps a failed removal from throwing out of the destructor.
    ~CrewFolder() {
        (void)context_.workspace().close_all();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    crew::CrewContext context() const {
        crew::CrewContext c;
        // Has to equal the vessel text written to CREWFIXT and SHIPCREW above, letter for letter.
        c.mVessel = "BENCH VESSEL";
        c.mKod_f = kod_f_;
        c.mWageCur = "RUB";
        return c;
    }
    const std::vector<std::string>& kod_scr() const { return kod_scr_; }

  private:
    fs::path dir_;
    storage::StorageContext context_;
    // Declared after context_, which it was made over, so it is destroyed first.
    std::unique_ptr<storage::ScopedContext> scoped_;
    std::string kod_f_;
    std::vector<std::string> kod_scr_;
};

// Built on the first call and shared by the benchmarks of the run. They call it ahead of their
// timed loops, so filling the folder is not measured; it is removed when the program exits
// normally.
inline CrewFolder& folder() {
    static CrewFolder made;
    return made;
}

}  // namespace crew_bench
