/*
 * Adds one more vessel to a demo company that is already written, with its charter period, wage
 * table and crew. CrewDemo first looks up existing codes by name, then writes rows that refer to
 * them, so the code lookup has to come before every other step. New codes tie the new rows
 * together: the charter's code joins its wage lines and wage table, and the line codes join those
 * to the amounts. The first error ends the run, and nothing here takes back tables filled before
 * it.
 */
#include "admin/demo_crew.h"

#include <map>
#include <vector>

#include "admin/demo_tables.h"
#include "admin/installation.h"
#include "storage/record_codes.h"

namespace admin {
namespace fs = std::filesystem;
namespace {

using namespace demo;

struct Rank {
    const char* position;  // the demo's position name
    const char* basic;     // basic wage a month, base currency
    const char* daily;     // daily allowance a day, wage currency
};
// Every position used in kSailors needs a row here, since TABLIST gets its amounts from this table
// alone; a rank left out would have an assignment but no wage amounts. The names must also exist
// in the demo company's POSITION table.
const Rank kRanks[] = {
    {"MASTER", "6500.00", "900.00"}, {"CHIEF ENGINEER", "6200.00", "900.00"},
    {"BOSUN", "1800.00", "300.00"},  {"ABLE SEAMAN", "1000.00", "200.00"},
    {"COOK", "1700.00", "250.00"},
};

// Seamen of the demo company whose earlier assignment is in the archive, signed on here.
struct Sailor {
    const char* fam;
    const char* position;
    int from;  // days from today the assignment began
    int till;  // days from today it ends; 0: on board
    // Factor and bonus account for the totals listed in the header: 6500.00 + 300 gives the
    // master's 6800.00, and 1000.00 x 0.5 gives the able seaman's 500.00.
    const char* factor;
    const char* bonus;
};
const Sailor kSailors[] = {
    {"ZAKHAROV", "MASTER", -95, 0, "1", "300"},
    {"SOLOVIEV", "CHIEF ENGINEER", -95, 0, "1", "0"},
    {"GUSEV", "ABLE SEAMAN", -40, 0, "0.5", "0"},
    {"TITOV", "BOSUN", -60, 20, "1", "0"},  // signs off in the future
    {"KOVALENKO", "COOK", -760, -580, "1", "0"},
    {"BELOVA", "ABLE SEAMAN", -740, -560, "0.8", "0"},
};

// Meant for a single run: read_codes fills the members at the bottom, and the later steps only
// read them.
class CrewDemo {
  public:
    CrewDemo(const fs::path& dir, std::string year) : dir_(dir), year_(std::move(year)) {}

    xbase::Status run() {
        XB_RETURN_IF_ERROR(read_codes());
        XB_RETURN_IF_ERROR(vessel());
        XB_RETURN_IF_ERROR(agreement());
        XB_RETURN_IF_ERROR(crew());
        return xbase::Status::Ok();
    }

  private:
    // name field -> code field, over every record of a table.
    xbase::Result<std::map<std::string, std::string>> codes(const char* logical,
                                                            const char* name_field,
                                                            const char* code_field) {
        auto file = table_file(dir_, year_, logical);
        if (!file.ok()) return file.status();
        return codes_by_name(*file, name_field, code_field);
    }

    xbase::Status fill(const char* logical, const std::vector<Fields>& rows) {
        return fill_table(dir_, year_, logical, rows);
    }

    // Makes a missing name an error, so that a renamed entry in the demo company stops the run
    // before a row is written with an empty code. out is left as it was on failure.
    xbase::Status need(const std::map<std::string, std::string>& map, const char* name,
                       std::string& out) {
        auto it = map.find(name);
        if (it == map.end()) {
            return xbase::Status(xbase::ErrorKind::kNotFound,
                                 std::string("demo crew: no ") + name + " in the demo company");
        }
        out = it->second;
        return xbase::Status::Ok();
    }

    // Positions and seamen are kept as whole maps because agreement and crew look up one entry per
    // row; of the other tables only the few codes needed are kept. Seamen are found by family name
    // alone, so family names in the demo company have to be unique.
    xbase::Status read_codes() {
        auto positions = codes("POSITION", "NAME", "KOD");
        if (!positions.ok()) return positions.status();
        positions_ = std::move(*positions);
        auto seamen = codes("SEAMANS", "fam_name", "kod_man");
        if (!seamen.ok()) return seamen.status();
        seamen_ = std::move(*seamen);
        auto items = codes("SALTYP", "name_typ", "kod_typ");
        if (!items.ok()) return items.status();
        // These names must match the rows written by the demo company's item_types letter for
        // letter, including case. The personal bonus needs no lookup, as its code is the fixed
        // "BONU".
        XB_RETURN_IF_ERROR(need(*items, "Basic Wage", basic_));
        XB_RETURN_IF_ERROR(need(*items, "Daily Allowance", daily_));
        XB_RETURN_IF_ERROR(need(*items, "Overtime", overtime_));
        auto firms = codes("FIRM", "name", "fkey");
        if (!firms.ok()) return firms.status();
        XB_RETURN_IF_ERROR(need(*firms, "BALTIC OWNERS LTD", owner_));
        auto ports = codes("PORTS", "name_port", "kod_port");
        if (!ports.ok()) return ports.status();
        return need(*ports, "MURMANSK", homeport_);
    }

    // No bowner is set, which is what leaves this vessel without a charterer. Owner and home port
    // are codes found by read_codes.
    xbase::Status vessel() {
        return fill("VESSEL", {{{"shipname", text(kDemoCrewVessel)},
                                {"shipnamer", text("КАНДАЛАКША")},
                                {"type", text("REEFER")},
                                {"dwt", number("6300")},
                                {"grt", number("4900")},
                                {"flag", text("RU")},
                                {"homeport", code(homeport_)},
                                {"sowner", code(owner_)}}});
    }

    // One charter period without a charterer, paid in roubles; its agreement and wage table.
    xbase::Status agreement() {
        // January 1 exists in every year, so the result can be used unchecked. The period starts
        // in the current calendar year; year_ serves only to find the table files.
        const xbase::Date start = *xbase::Date::from_ymd(today().year(), 1, 1);
        const std::string kod_f = storage::new_name("CRFI");
        XB_RETURN_IF_ERROR(fill("CREWFIXT", {{{"kod_f", code(kod_f)},
                                              {"vessel", text(kDemoCrewVessel)},
                                              {"date_f", date(start)},
                                              {"sowner", code(owner_)},
                                              {"wagecur", text("RUB")}}}));
        struct Line {
            std::string kod_typ;
            bool isusd;
            bool isinc;
        };
        // The order matters: the amounts below are matched to the first three lines by index. The
        // bonus line stays last because it has no amount in the wage table; each seaman's bonus is
        // in his SHIPCREW row.
        const Line lines[] = {
            {basic_, true, true},
            {daily_, false, true},     // per day, in the wage currency
            {overtime_, true, false},  // agreed out
            {"BONU", true, true},      // the personal bonus is priced, in the base currency
        };
        std::vector<Fields> tabtyp;
        std::vector<std::string> kod_lines;
        for (const Line& l : lines) {
            kod_lines.push_back(storage::new_name("TBTP"));
            tabtyp.push_back({{"kod_f", code(kod_f)},
                              {"kod_typ", code(l.kod_typ)},
                              {"kod_line", code(kod_lines.back())},
                              {"isusd", logical(l.isusd)},
                              {"isown", logical(true)},
                              {"isinc", logical(l.isinc)}});
        }
        XB_RETURN_IF_ERROR(fill("TABTYP", tabtyp));
        const std::string kod_t = storage::new_name("TABS");
        XB_RETURN_IF_ERROR(fill(
            "TABS", {{{"kod_t", code(kod_t)}, {"kod_f", code(kod_f)}, {"date_t", date(start)}}}));
        std::vector<Fields> tablist;
        for (const Rank& r : kRanks) {
            std::string position;
            XB_RETURN_IF_ERROR(need(positions_, r.position, position));
            // One amount for each of the lines basic, daily and overtime, in that order; overtime
            // takes the basic wage as its amount. The master gets 6500.00, 900.00 and 6500.00.
            // With five ranks this makes 15 rows.
            const char* amounts[] = {r.basic, r.daily, r.basic};
            for (size_t i = 0; i < std::size(amounts); ++i) {
                tablist.push_back({{"kod_t", code(kod_t)},
                                   {"position", code(position)},
                                   {"kod_line", code(kod_lines[i])},
                                   {"amount", number(amounts[i])},
                                   {"quan", number("1")}});
            }
        }
        return fill("TABLIST", tablist);
    }

    xbase::Status crew() {
        // Read once, so that all periods count from the same day even if midnight passes during
        // the loop.
        const xbase::Date now = today();
        std::vector<Fields> crew;
        std::vector<Fields> history;
        for (const Sailor& s : kSailors) {
            std::string position;
            std::string kod_man;
            XB_RETURN_IF_ERROR(need(positions_, s.position, position));
            XB_RETURN_IF_ERROR(need(seamen_, s.fam, kod_man));
            const xbase::Date from = now.plus_days(s.from);
            // The sign of till decides the case. 0 writes an empty end date, 20 an end date still
            // to come with archives false, and -580 a past end date with archives true.
            crew.push_back({{"kod_scr", code(storage::new_name("SCRE"))},
                            {"vessel", text(kDemoCrewVessel)},
                            {"kod_man", code(kod_man)},
                            {"position", code(position)},
                            {"dat_from", date(from)},
                            {"dat_till", date(s.till ? now.plus_days(s.till) : xbase::Date{})},
                            {"archives", logical(s.till < 0)},
                            {"factor", number(s.factor)},
                            {"bonus", number(s.bonus)}});
            // Each assignment also gets a history entry dated at its start, whether or not it has
            // ended.
            history.push_back({{"KOD_HIST", code(storage::new_name("HIST"))},
                               {"VESSEL", text(kDemoCrewVessel)},
                               {"KOD_MAN", code(kod_man)},
                               {"DAT", date(from)}});
        }
        XB_RETURN_IF_ERROR(fill("SHIPCREW", crew));
        return fill("HISTORY", history);
    }

    fs::path dir_;
    std::string year_;
    std::map<std::string, std::string> positions_;
    std::map<std::string, std::string> seamen_;
    std::string basic_, daily_, overtime_;
    std::string owner_, homeport_;
};

}  // namespace

// Call it after the demo company's POSITION, SEAMANS, SALTYP, FIRM and PORTS tables are filled;
// otherwise read_codes returns an error.
xbase::Status write_demo_crew(const fs::path& dir, const std::string& year) {
    return CrewDemo(dir, year).run();
}

}  // namespace admin
