#include "admin/demo_wages.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/dates.h"

namespace admin {
namespace {

using demo::AgreedItem;
using demo::CharterPeriod;
using demo::RankRates;

// Counted from today's year: in 2025 the periods of KAMA RIVER start on 1 January 2024 and 2025.
// That day exists in every year, hence the unchecked dereference.
xbase::Date first_of_january(int years_back) {
    return *xbase::Date::from_ymd(util::today().year() - years_back, 1, 1);
}

// Items priced in the wage tables, in this order: basic wage, overtime, voyage bonus,
// subsistence. Basic wage and subsistence are in roubles, the national currency, and so the
// owner's; the voyage bonus is the charterer's where there is one.
const char* const kPricedTypes[] = {"Basic Wage", "Overtime", "Voyage Bonus", "Subsistence"};

// A rank of a wage table: its seats and one rate per priced item, in the order of the items.
struct Rank {
    const char* position;
    int seats;
    // Matched by index with kPricedTypes, which is walked to its end, so a rank needs a rate for
    // each of its four names.
    std::vector<const char*> rates;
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

// A charter period from 1 January `years_back` years back, paid in roubles, with a wage table of
// `ranks` (none when empty); `bonus_rank` holds a personal bonus line (nullptr: none).
CharterPeriod period(int years_back, bool chartered, std::vector<AgreedItem> items,
                     const std::vector<Rank>& ranks, const char* bonus_rank) {
    CharterPeriod out{
        first_of_january(years_back), chartered, "RUB", std::move(items), {}, std::nullopt};
    for (const Rank& rank : ranks) {
        RankRates rates{rank.position, rank.seats, {}};
        for (size_t i = 0; i < std::size(kPricedTypes); ++i) {
            rates.rates.push_back({kPricedTypes[i], rank.rates[i]});
        }
        // A line that a wage table should not hold: the display removes it.
        if (bonus_rank && std::string(bonus_rank) == rank.position) {
            rates.rates.push_back({"Pers. Bonus", "250"});
        }
        out.ranks.push_back(std::move(rates));
    }
    return out;
}

}  // namespace

demo::Fleet wage_cases_fleet() {
    const std::vector<AgreedItem> kama_first = {
        {"Basic Wage", false, true, true},  {"Pers. Bonus", true, true, true},
        {"Overtime", true, true, true},     {"Voyage Bonus", true, false, true},
        {"Subsistence", false, true, true}, {"Daily Allowance", true, false, false}};
    std::vector<AgreedItem> kama_second = kama_first;
    kama_second.back().isinc = true;  // the daily allowance agreed from this period on
    const std::vector<AgreedItem> onega = {
        {"Basic Wage", true, true, true},   {"Pers. Bonus", true, true, false},
        {"Overtime", true, true, true},     {"Voyage Bonus", true, true, true},
        {"Subsistence", false, true, true}, {"Daily Allowance", true, true, false}};
    demo::Fleet fleet;
    fleet.vessels.push_back({kDemoTwoPeriodVessel,
                             "КАМА РИВЕР",
                             "GENERAL CARGO",
                             5400,
                             3900,
                             "RU",
                             "ST.PETERSBURG",
                             true,
                             {period(1, true, kama_first, kKamaRanks, "MASTER"),
                              period(0, true, kama_second, {}, nullptr)}});
    fleet.vessels.push_back({kDemoUncharteredVessel,
                             "ОНЕГА БЭЙ",
                             "PRODUCT TANKER",
                             12600,
                             8100,
                             "RU",
                             "MURMANSK",
                             false,
                             {period(0, false, onega, kOnegaRanks, nullptr)}});
    return fleet;
}

}  // namespace admin
