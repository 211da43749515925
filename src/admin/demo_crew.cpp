#include "admin/demo_crew.h"

#include "admin/installation.h"

namespace admin {
namespace {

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

}  // namespace

demo::Fleet crew_case_fleet() {
    const xbase::Date now = today();
    const xbase::Date start = *xbase::Date::from_ymd(now.year(), 1, 1);
    // One charter period without a charterer, paid in roubles: the basic wage, the daily
    // allowance per day in the wage currency, overtime agreed out, and the personal bonus priced
    // in the base currency.
    demo::CharterPeriod period{start,
                               false,
                               "RUB",
                               {{"Basic Wage", true, true, true},
                                {"Daily Allowance", false, true, true},
                                {"Overtime", true, true, false},
                                {"Pers. Bonus", true, true, true}},
                               {},
                               start};
    for (const Rank& r : kRanks) {
        period.ranks.push_back(
            {r.position,
             1,
             {{"Basic Wage", r.basic}, {"Daily Allowance", r.daily}, {"Overtime", r.basic}}});
    }
    demo::Fleet fleet;
    fleet.vessels.push_back(
        {kDemoCrewVessel, "КАНДАЛАКША", "REEFER", 6300, 4900, "RU", "MURMANSK", false, {period}});
    for (const Sailor& s : kSailors) {
        fleet.crews.push_back({kDemoCrewVessel, s.fam, s.position, now.plus_days(s.from),
                               s.till ? now.plus_days(s.till) : xbase::Date{}, s.till < 0, s.factor,
                               s.bonus, ""});
    }
    return fleet;
}

}  // namespace admin
