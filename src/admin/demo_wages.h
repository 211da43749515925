// The demo's wage agreements beyond one charter period per vessel, for the Wages Of Crew screen
// and its rank editor:
//  - "KAMA RIVER": two charter periods, the first (1 January of last year) with a wage table, the
//    second (1 January of this year) with none yet, so that its first display creates one and
//    Generate copies the first; basic wage and subsistence in the national currency; an able
//    seaman rank of 3 seats and an oiler rank of 2; a personal bonus line on the master's rank,
//    removed when the table is shown; the daily allowance included only in the second period.
//  - "ONEGA BAY": a vessel without a charterer, every item the owner's, 4 able seamen.
#pragma once

#include "admin/demo_fleet.h"

namespace admin {

inline constexpr const char* kDemoTwoPeriodVessel = "KAMA RIVER";
inline constexpr const char* kDemoUncharteredVessel = "ONEGA BAY";

// The vessels with their charter periods, agreement items and wage tables.
demo::Fleet wage_cases_fleet();

}  // namespace admin
