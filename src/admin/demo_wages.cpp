/*
 * Adds two vessels with their wage agreements to the CLASS tables, from literals held in nested
 * structs: a vessel has periods, a period has items and ranks. WageDemo turns names into codes
 * through the registers, builds the rows of five tables in memory while new_name supplies the
 * linking codes, and appends them at the end. Positions, item types, ports and firms must already
 * be in their registers, as the rows refer to them by code.
 */
#include "admin/demo_wages.h"

#include <chrono>
#include <map>
#include <vector>

#include "admin/demo_tables.h"
#include "storage/record_codes.h"
#include "util/dates.h"

namespace admin {
namespace fs = std::filesystem;
namespace {

using namespace demo;
using xbase::Value;

// Counted from today's year: in 2025 the periods of KAMA RIVER start on 1 January 2024 and 2025.
// That day exists in every year, hence the unchecked dereference.
xbase::Date first_of_january(int years_back) {
    return *xbase::Date::from_ymd(util::today().year() - years_back, 1, 1);
}

// An agreement item of a period: the item type's name, paid in the base currency, the owner's,
// included.
struct Item {
    const char* type;
    bool isusd;
    bool isown;
    bool isinc;
};

// A rank of a wage table: its seats and one rate per priced item, in the order of the items.
struct Rank {
    const char* position;
    int seats;
    // Matched by index with kPricedTypes, which is walked to its end, so a rank needs a rate for
    // each of its four names.
    std::vector<const char*> rates;
};

struct Period {
    int years_back;  // date_f: 1 January this many years back
    // Fills the charterer of the agreement; the vessel's own flag fills that of the ship record,
    // and the two are set separately.
    bool chartered;
    std::vector<Item> items;
    std::vector<Rank> ranks;  // empty: no wage table yet
    const char* bonus_rank;   // a personal bonus line on this rank (nullptr: none)
};

struct Vessel {
    const char* name;
    const char* namer;
    const char* type;
    int dwt;
    int grt;
    const char* flag;
    const char* homeport;
    bool chartered;
    std::vector<Period> periods;
};

// Items priced in the wage tables, in this order: basic wage, overtime, voyage bonus,
// subsistence. Basic wage and subsistence are in roubles, the national currency, and so the
// owner's; the voyage bonus is the charterer's where there is one.
const std::vector<Rank> kKamaRanks = {
    {"MASTER", 1, {"540000", "900", "300", "1200"}},
    {"CHIEF OFFICER", 1, {"410000", "700", "250", "1200"}},
    {"CHIEF ENGINEER", 1, {"520000", "850", "250", "1200"}},
    {"BOSUN", 1, {"160000", "300", "150", "1200"}},
    {"ABLE SEAMAN", 3, {"135000", "250", "120", "1200"}},
    {"OILER", 2, {"130000", "250", "120", "1200"}},
    {"COOK", 1, {"145000", "250", "120", "1200"}},
};

// The onega items set isusd on the basic wage, so 6800 here is in the base currency, where KAMA
// RIVER's 540000 is in roubles. Subsistence is in roubles for both.
const std::vector<Rank> kOnegaRanks = {
    {"MASTER", 1, {"6800", "1000", "400", "950"}},
    {"CHIEF ENGINEER", 1, {"6400", "950", "350", "950"}},
    {"ABLE SEAMAN", 4, {"1650", "300", "150", "950"}},
    {"OILER", 2, {"1600", "300", "150", "950"}},
};

// A name here must also be among the items of every period that has ranks, or its wage lines get
// an empty kod_line.
const char* const kPricedTypes[] = {"Basic Wage", "Overtime", "Voyage Bonus", "Subsistence"};

std::vector<Vessel> demo_vessels() {
    const std::vector<Item> kama_first = {
        {"Basic Wage", false, true, true},  {"Pers. Bonus", true, true, true},
        {"Overtime", true, true, true},     {"Voyage Bonus", true, false, true},
        {"Subsistence", false, true, true}, {"Daily Allowance", true, false, false}};
    std::vector<Item> kama_second = kama_first;
    // Relies on the daily allowance being last in kama_first; an item added after it would be
    // changed instead.
    kama_second.back().isinc = true;  // the daily allowance agreed from this period on
    const std::vector<Item> onega = {
        {"Basic Wage", true, true, true},   {"Pers. Bonus", true, true, false},
        {"Overtime", true, true, true},     {"Voyage Bonus", true, true, true},
        {"Subsistence", false, true, true}, {"Daily Allowance", true, true, false}};
    return {
        {"KAMA RIVER",
         "КАМА РИВЕР",
         "GENERAL CARGO",
         5400,
         3900,
         "RU",
         "ST.PETERSBURG",
         true,
         {{1, true, kama_first, kKamaRanks, "MASTER"}, {0, true, kama_second, {}, nullptr}}},
        {"ONEGA BAY",
         "ОНЕГА БЭЙ",
         "PRODUCT TANKER",
         12600,
         8100,
         "RU",
         "MURMANSK",
         false,
         {{0, false, onega, kOnegaRanks, nullptr}}},
    };
}

// Rows pile up in the vectors and are not cleared, so an object serves one run(): a second would
// append the first rows again.
class WageDemo {
  public:
    explicit WageDemo(const fs::path& dir) : klas_(dir / "CLASS") {}

    xbase::Status run() {
        auto positions = codes_by_name(klas_ / "position.dbf", "NAME", "KOD");
        auto types = codes_by_name(klas_ / "saltyp.dbf", "name_typ", "kod_typ");
        auto ports = codes_by_name(klas_ / "ports.dbf", "name_port", "kod_port");
        auto firms = codes_by_name(klas_ / "firm.dbf", "name", "fkey");
        for (const auto* read : {&positions, &types, &ports, &firms}) {
            if (!read->ok()) return read->status();
        }
        positions_ = *positions;
        types_ = *types;
        // operator[] gives an empty code for a name that is not in the register, so the literals
        // must be spelled as the register has them.
        owner_ = (*firms)["BALTIC OWNERS LTD"];
        charterer_ = (*firms)["NORDIC CHARTERING AS"];
        for (const Vessel& v : demo_vessels()) {
            ships_.push_back({{"shipname", text(v.name)},
                              {"shipnamer", text(v.namer)},
                              {"type", text(v.type)},
                              {"dwt", number(std::to_string(v.dwt))},
                              {"grt", number(std::to_string(v.grt))},
                              {"flag", text(v.flag)},
                              {"homeport", Value::Text((*ports)[v.homeport])},
                              {"sowner", Value::Text(owner_)},
                              {"bowner", Value::Text(v.chartered ? charterer_ : "")}});
            for (const Period& p : v.periods) add_period(v, p);
        }
        // None of these five tables is opened until all rows are built. A failure stops the
        // sequence and leaves the tables already filled as they are.
        XB_RETURN_IF_ERROR(append_rows(klas_ / "shipfile.dbf", ships_));
        XB_RETURN_IF_ERROR(append_rows(klas_ / "crewfixt.dbf", fixt_));
        XB_RETURN_IF_ERROR(append_rows(klas_ / "tabtyp.dbf", tabtyp_));
        XB_RETURN_IF_ERROR(append_rows(klas_ / "tabs.dbf", tabs_));
        return append_rows(klas_ / "tablist.dbf", tablist_);
    }

  private:
    void add_period(const Vessel& v, const Period& p) {
        const std::string kod_f = storage::new_name("CRFI");
        fixt_.push_back({{"kod_f", Value::Text(kod_f)},
                         {"vessel", text(v.name)},
                         {"date_f", date(first_of_january(p.years_back))},
                         {"sowner", Value::Text(owner_)},
                         {"bowner", Value::Text(p.chartered ? charterer_ : "")},
                         {"wagecur", text("RUB")}});
        // The codes made for the item rows are used again by the wage lines below, which ties a
        // rate to its item, so the items have to come first.
        std::map<std::string, std::string> lines;  // item type name -> kod_line
        for (const Item& item : p.items) {
            lines[item.type] = storage::new_name("TBTP");
            tabtyp_.push_back({{"kod_f", Value::Text(kod_f)},
                               {"kod_typ", Value::Text(types_[item.type])},
                               {"kod_line", Value::Text(lines[item.type])},
                               {"isusd", Value::Logical(item.isusd)},
                               {"isown", Value::Logical(item.isown)},
                               {"isinc", Value::Logical(item.isinc)}});
        }
        // The second period of KAMA RIVER ends here: it has its agreement and items, but no row in
        // tabs or tablist.
        if (p.ranks.empty()) return;
        const std::string kod_t = storage::new_name("TABS");
        tabs_.push_back({{"kod_t", Value::Text(kod_t)}, {"kod_f", Value::Text(kod_f)}});
        for (const Rank& rank : p.ranks) {
            auto line = [&](const std::string& kod_line, const std::string& rate) {
                tablist_.push_back({{"kod_t", Value::Text(kod_t)},
                                    {"position", Value::Text(positions_[rank.position])},
                                    {"kod_line", Value::Text(kod_line)},
                                    {"amount", number(rate)},
                                    {"quan", number(std::to_string(rank.seats))}});
            };
            // Seven ranks give KAMA RIVER 28 lines here, four ranks give ONEGA BAY 16. The daily
            // allowance is an item of both but is not priced, so it gets none.
            for (size_t i = 0; i < std::size(kPricedTypes); ++i) {
                line(lines[kPricedTypes[i]], rank.rates[i]);
            }
            // A line that a wage table should not hold: the display removes it.
            if (p.bonus_rank && std::string(p.bonus_rank) == rank.position) {
                // Gives the MASTER of KAMA RIVER a fifth line beside his four priced ones. The
                // rank names are compared through std::string because both are C strings, whose ==
                // would compare addresses.
                line(lines["Pers. Bonus"], "250");
            }
        }
    }

    fs::path klas_;
    std::map<std::string, std::string> positions_;
    std::map<std::string, std::string> types_;
    std::string owner_;
    std::string charterer_;
    std::vector<Fields> ships_, fixt_, tabtyp_, tabs_, tablist_;
};

}  // namespace

xbase::Status write_demo_wages(const fs::path& dir) {
    return WageDemo(dir).run();
}

}  // namespace admin
