/*
 * Turns a fleet described by names into rows of seven tables. Five registers are read first into
 * maps from name to code; then the writer walks the vessels, crews and remarks, looks up their
 * ports, seamen, positions and item types, draws new record codes and gathers the rows in memory.
 * Only when the whole fleet has gone through is each table filled, in one go. A name that is not
 * found therefore stops the run before any row of these tables is written.
 */
#include "admin/demo_fleet.h"

#include <map>
#include <utility>

#include "admin/demo_tables.h"
#include "storage/record_codes.h"

namespace admin::demo {
namespace fs = std::filesystem;
namespace {

using Codes = std::map<std::string, std::string>;

// The codes of the registers the fleet names, by name.
struct Registers {
    Codes ports, firms, positions, seamen, types;
};

// The lookups later are exact, so a name in the fleet has to equal the register's name as
// codes_by_name returns it, case included. The first register that cannot be read ends the work.
xbase::Result<Registers> read_registers(const fs::path& dir, const std::string& year) {
    Registers r;
    // Each entry gives a table, its name column, its code column and the map to fill; the pointers
    // lead into r, so the loop fills the result itself.
    const struct {
        const char* logical;
        const char* name;
        const char* code;
        Codes* into;
    } reads[] = {{"PORTS", "name_port", "kod_port", &r.ports},
                 {"FIRM", "name", "fkey", &r.firms},
                 {"POSITION", "NAME", "KOD", &r.positions},
                 {"SEAMANS", "fam_name", "kod_man", &r.seamen},
                 {"SALTYP", "name_typ", "kod_typ", &r.types}};
    for (const auto& read : reads) {
        auto file = table_file(dir, year, read.logical);
        if (!file.ok()) return file.status();
        auto codes = codes_by_name(*file, read.name, read.code);
        if (!codes.ok()) return codes.status();
        *read.into = std::move(*codes);
    }
    return r;
}

// The rows refer to one another by codes drawn while they are gathered, so add has to succeed
// before write is called. After a failed add the lists hold only part of the fleet.
class FleetWriter {
  public:
    explicit FleetWriter(Registers registers) : r_(std::move(registers)) {}

    // Assignments and remarks both take codes from HIST and share one list, so the remarks follow
    // all the assignments' entries, whatever their dates.
    xbase::Status add(const Fleet& fleet) {
        for (const Vessel& v : fleet.vessels) XB_RETURN_IF_ERROR(add_vessel(v));
        for (const Assignment& a : fleet.crews) XB_RETURN_IF_ERROR(add_assignment(a));
        for (const Remark& remark : fleet.remarks) {
            std::string kod_man;
            XB_RETURN_IF_ERROR(need(r_.seamen, remark.seaman, kod_man));
            history_.push_back({{"KOD_HIST", code(storage::new_name("HIST"))},
                                {"KOD_MAN", code(kod_man)},
                                {"DAT", date(remark.date)},
                                {"REM", text(remark.text)}});
        }
        return xbase::Status::Ok();
    }

    // Stops at the first table that fails; the tables before it in the list stay filled.
    xbase::Status write(const fs::path& dir, const std::string& year) const {
        const std::pair<const char*, const std::vector<Fields>*> tables[] = {
            {"VESSEL", &vessels_},  {"CREWFIXT", &fixt_}, {"TABTYP", &tabtyp_},  {"TABS", &tabs_},
            {"TABLIST", &tablist_}, {"SHIPCREW", &crew_}, {"HISTORY", &history_}};
        for (const auto& [logical, rows] : tables) {
            XB_RETURN_IF_ERROR(fill_table(dir, year, logical, *rows));
        }
        return xbase::Status::Ok();
    }

  private:
    // Leaves out as it was when the name is missing. Besides the registers, it also searches a
    // period's own agreement lines in add_period.
    static xbase::Status need(const Codes& codes, const std::string& name, std::string& out) {
        auto it = codes.find(name);
        if (it == codes.end()) {
            return xbase::Status(xbase::ErrorKind::kNotFound,
                                 "demo fleet: no " + name + " in the demo's registers");
        }
        out = it->second;
        return xbase::Status::Ok();
    }

    // The owner flag wins, and chartered is then ignored. A vessel or period without a charterer
    // gets a blank code. at() throws on a missing firm, so both firms must have been checked
    // before.
    std::string firm(bool chartered, bool owner) const {
        if (owner) return r_.firms.at(kOwner);
        return chartered ? r_.firms.at(kCharterer) : std::string();
    }

    xbase::Status add_vessel(const Vessel& v) {
        std::string homeport;
        XB_RETURN_IF_ERROR(need(r_.ports, v.homeport, homeport));
        // Makes a missing firm a status instead of an exception from firm(). The check covers the
        // periods as well, since add_period is called only from below.
        if (!r_.firms.count(kOwner) || !r_.firms.count(kCharterer)) {
            return xbase::Status(xbase::ErrorKind::kNotFound, "demo fleet: the demo's firms");
        }
        vessels_.push_back({{"shipname", text(v.name)},
                            {"shipnamer", text(v.namer)},
                            {"type", text(v.type)},
                            {"dwt", number(v.dwt)},
                            {"grt", number(v.grt)},
                            {"flag", text(v.flag)},
                            {"homeport", code(homeport)},
                            {"sowner", code(firm(false, true))},
                            {"bowner", code(firm(v.chartered, false))}});
        for (const CharterPeriod& p : v.periods) XB_RETURN_IF_ERROR(add_period(v, p));
        return xbase::Status::Ok();
    }

    // The period's kod_f ties its agreement items and its wage table to it; the table's kod_t then
    // ties the rates to the table. The vessel is referred to by name, not by a code.
    xbase::Status add_period(const Vessel& v, const CharterPeriod& p) {
        const std::string kod_f = storage::new_name("CRFI");
        fixt_.push_back({{"kod_f", code(kod_f)},
                         {"vessel", text(v.name)},
                         {"date_f", date(p.date_f)},
                         {"sowner", code(firm(false, true))},
                         {"bowner", code(firm(p.chartered, false))},
                         {"wagecur", text(p.wagecur)}});
        // A rate points to the item's line within this period, not to the salary item type, so the
        // codes are kept here for the rates below. Each type should occur once per period: a
        // second item of the same type would take over the entry, and the rates would all go to
        // its line.
        Codes lines;  // item type name -> kod_line
        for (const AgreedItem& item : p.items) {
            std::string kod_typ;
            XB_RETURN_IF_ERROR(need(r_.types, item.type, kod_typ));
            lines[item.type] = storage::new_name("TBTP");
            tabtyp_.push_back({{"kod_f", code(kod_f)},
                               {"kod_typ", code(kod_typ)},
                               {"kod_line", code(lines[item.type])},
                               {"isusd", logical(item.isusd)},
                               {"isown", logical(item.isown)},
                               {"isinc", logical(item.isinc)}});
        }
        // A period without ranks keeps its agreement items but gets no TABS row.
        if (p.ranks.empty()) return xbase::Status::Ok();
        const std::string kod_t = storage::new_name("TABS");
        Fields table = {{"kod_t", code(kod_t)}, {"kod_f", code(kod_f)}};
        // An undated table leaves the column out of the row.
        if (p.date_t) table.push_back({"date_t", date(*p.date_t)});
        tabs_.push_back(std::move(table));
        for (const RankRates& rank : p.ranks) {
            std::string position;
            XB_RETURN_IF_ERROR(need(r_.positions, rank.position, position));
            for (const Rate& rate : rank.rates) {
                std::string kod_line;
                // Searching the period's lines and not the register means that a rate for a type
                // the period has not agreed is an error, even when the type exists.
                XB_RETURN_IF_ERROR(need(lines, rate.type, kod_line));
                // One row per rank and rate, with the seats repeated: a rank of 2 seats and 3
                // rates gives 3 rows, each with quan 2. A rank without rates leaves no row.
                tablist_.push_back({{"kod_t", code(kod_t)},
                                    {"position", code(position)},
                                    {"kod_line", code(kod_line)},
                                    {"amount", number(rate.amount)},
                                    {"quan", number(rank.seats)}});
            }
        }
        return xbase::Status::Ok();
    }

    // Makes a crew row and a history row. The seaman and the position must be in the registers;
    // the vessel's name is written as given, without a look at the fleet's vessels.
    xbase::Status add_assignment(const Assignment& a) {
        std::string kod_man;
        std::string position;
        XB_RETURN_IF_ERROR(need(r_.seamen, a.seaman, kod_man));
        XB_RETURN_IF_ERROR(need(r_.positions, a.position, position));
        crew_.push_back({{"kod_scr", code(storage::new_name("SCRE"))},
                         {"vessel", text(a.vessel)},
                         {"kod_man", code(kod_man)},
                         {"position", code(position)},
                         {"dat_from", date(a.from)},
                         {"dat_till", date(a.till)},
                         {"archives", logical(a.archived)},
                         {"factor", number(a.factor)},
                         {"bonus", number(a.bonus)}});
        // The entry is dated by the start of the assignment; its end is kept only in the crew row.
        Fields entry = {{"KOD_HIST", code(storage::new_name("HIST"))},
                        {"VESSEL", text(a.vessel)},
                        {"KOD_MAN", code(kod_man)},
                        {"DAT", date(a.from)}};
        if (!a.history_note.empty()) entry.push_back({"REM", text(a.history_note)});
        history_.push_back(std::move(entry));
        return xbase::Status::Ok();
    }

    Registers r_;
    std::vector<Fields> vessels_, fixt_, tabtyp_, tabs_, tablist_, crew_, history_;
};

}  // namespace

// Appends in order, which is also the order in which the writer later draws codes, so the sequence
// of add calls decides which record gets which code.
void Fleet::add(Fleet other) {
    for (auto& v : other.vessels) vessels.push_back(std::move(v));
    for (auto& a : other.crews) crews.push_back(std::move(a));
    for (auto& r : other.remarks) remarks.push_back(std::move(r));
}

xbase::Status write_fleet(const fs::path& dir, const std::string& year, const Fleet& fleet) {
    auto registers = read_registers(dir, year);
    if (!registers.ok()) return registers.status();
    FleetWriter writer(std::move(*registers));
    XB_RETURN_IF_ERROR(writer.add(fleet));
    return writer.write(dir, year);
}

}  // namespace admin::demo
