#include "admin/demo_crew.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/record_codes.h"
#include "util/codepage.h"

namespace admin {
namespace fs = std::filesystem;
namespace {

using xbase::Value;
using Fields = std::vector<std::pair<const char*, Value>>;

Value text(const std::string& utf8) {
    return Value::Text(util::windows1251().from_utf8(utf8));
}
Value code(const std::string& bytes) {
    return Value::Text(bytes);
}
Value number(const char* digits) {
    return Value::Number(xbase::Decimal::parse(digits));
}
Value logical(bool b) {
    return Value::Logical(b);
}
Value date(xbase::Date d) {
    return Value::OfDate(d);
}

xbase::Date today() {
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{days};
    return *xbase::Date::from_ymd(static_cast<int>(ymd.year()),
                                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                                  static_cast<int>(static_cast<unsigned>(ymd.day())));
}

std::string trimmed(const std::string& bytes) {
    const size_t end = bytes.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : bytes.substr(0, end + 1);
}

struct Rank {
    const char* position;  // the demo's position name
    const char* basic;     // basic wage a month, base currency
    const char* daily;     // daily allowance a day, wage currency
};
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
    xbase::Result<std::unique_ptr<xbase::Table>> open(const char* logical) {
        const storage::CatalogueEntry* entry = storage::find_entry(logical);
        if (!entry) return xbase::Status(xbase::ErrorKind::kNotFound, logical);
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        return xbase::Table::open((dir_ / "CLASS" / entry->file).string(), exclusive);
    }

    // name field (trimmed) -> code field, over every record of a table.
    xbase::Result<std::map<std::string, std::string>> codes(const char* logical,
                                                            const char* name_field,
                                                            const char* code_field) {
        auto table = open(logical);
        if (!table.ok()) return table.status();
        std::map<std::string, std::string> out;
        for (xbase::Status st = (*table)->go_top(); !(*table)->eof(); st = (*table)->skip()) {
            XB_RETURN_IF_ERROR(st);
            out[trimmed((*table)->get(name_field)->text())] = (*table)->get(code_field)->text();
        }
        XB_RETURN_IF_ERROR((*table)->close());
        return out;
    }

    xbase::Status fill(const char* logical, const std::vector<Fields>& rows) {
        auto table = open(logical);
        if (!table.ok()) return table.status();
        for (const Fields& row : rows) {
            XB_RETURN_IF_ERROR((*table)->append_blank());
            for (const auto& [name, value] : row) XB_RETURN_IF_ERROR((*table)->put(name, value));
        }
        return (*table)->close();
    }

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

    xbase::Status read_codes() {
        auto positions = codes("POSITION", "NAME", "KOD");
        if (!positions.ok()) return positions.status();
        positions_ = std::move(*positions);
        auto seamen = codes("SEAMANS", "fam_name", "kod_man");
        if (!seamen.ok()) return seamen.status();
        seamen_ = std::move(*seamen);
        auto items = codes("SALTYP", "name_typ", "kod_typ");
        if (!items.ok()) return items.status();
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
        const xbase::Date now = today();
        std::vector<Fields> crew;
        std::vector<Fields> history;
        for (const Sailor& s : kSailors) {
            std::string position;
            std::string kod_man;
            XB_RETURN_IF_ERROR(need(positions_, s.position, position));
            XB_RETURN_IF_ERROR(need(seamen_, s.fam, kod_man));
            const xbase::Date from = now.plus_days(s.from);
            crew.push_back({{"kod_scr", code(storage::new_name("SCRE"))},
                            {"vessel", text(kDemoCrewVessel)},
                            {"kod_man", code(kod_man)},
                            {"position", code(position)},
                            {"dat_from", date(from)},
                            {"dat_till", date(s.till ? now.plus_days(s.till) : xbase::Date{})},
                            {"archives", logical(s.till < 0)},
                            {"factor", number(s.factor)},
                            {"bonus", number(s.bonus)}});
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

xbase::Status write_demo_crew(const fs::path& dir, const std::string& year) {
    return CrewDemo(dir, year).run();
}

}  // namespace admin
