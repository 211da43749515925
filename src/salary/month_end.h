// The month-end batch: for every vessel (or one), a salary list of the month (or of a free
// period) and type, added when the vessel has none, its lines generated as GENERATE makes them
// and its amount stored. What a crew department runs at every month end, without a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "salary/header.h"

namespace salary {

struct MonthEndRequest {
    int year = 0;                       // the year folder the lists go into
    std::optional<int> month;           // a calendar list of this month of `year`, or
    std::optional<Period> period;       // a period list of these dates
    std::optional<std::string> vessel;  // the vessel's name as stored (bytes); all when absent
    char own_chrs = kOwnersList;
    int nvoy = 0;
    int ndaily = 0;
    PricingSettings pricing;
    Currencies currencies;
    Date today;
};

struct MonthEndLine {
    std::string vessel;  // as stored, blanks at the end removed
    std::string kod_crls;
    bool created = false;  // false: the vessel had such a list, left untouched
    int lines = 0;
    Decimal amount;
};

struct MonthEndResult {
    bool year_made = false;  // the year folder was made from the template
    std::vector<MonthEndLine> lists;
    std::string error;  // empty when the batch ran
};

MonthEndResult run_month_end(const MonthEndRequest& request);

}  // namespace salary
