// The kinds of salary item types (SALTYP.typ_typ): how an item's rate becomes an amount. The wage
// tables, the crew screen and the salary lists all price by these; any other value prices nothing.
#pragma once

namespace records {

enum ItemKind : int {
    kPerMonth = 1,        // the rate a month (a list: the share of the month served)
    kPerMonthFactor = 2,  // the rate x the type's factor a month
    kPerDay = 3,          // the rate a day (a list: its per-day count)
    kPerVoyage = 4,       // the rate a voyage (a list: its voyage count)
    kPerDayServed = 5,    // the rate a day served (a wage table: a month of 30 days)
};

}  // namespace records
