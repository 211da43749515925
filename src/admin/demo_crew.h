// The demo's vessel for the crew screens' cases: KANDALAKSHA, a reefer without a charterer,
// whose agreement includes the personal bonus ("BONU", base currency) and a daily allowance paid
// per day in the wage currency (RUB), overtime agreed out. Its crew are seamen of the demo
// company whose earlier assignment is in the archive:
//
//   seaman            rank            period                          factor  bonus
//   ZAKHAROV LEONID   MASTER          on board                        1       300  6800.00 27000.00
//   SOLOVIEV VADIM    CHIEF ENGINEER  on board                        1       0
//   GUSEV TIMUR       ABLE SEAMAN     on board                        0.5     0     500.00  3000.00
//   TITOV RUSLAN      BOSUN           signs off in 20 days (future)   1       0
//   KOVALENKO OLGA    COOK            two years ago (archive)         1       0
//   BELOVA IRINA      ABLE SEAMAN     two years ago (archive)         0.8     0
//
// The seamen, positions and item types are the demo company's.
#pragma once

#include "admin/demo_fleet.h"

namespace admin {

inline constexpr char kDemoCrewVessel[] = "KANDALAKSHA";

demo::Fleet crew_case_fleet();

}  // namespace admin
