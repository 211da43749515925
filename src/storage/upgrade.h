// The one layout upgrade: a CREWLIST of a year without the numeric field `work` gets the fields
// PERIOD C(20) and WORK N(3,0) at its end.
#pragma once

#include <string_view>

namespace storage {

// For the CREWLIST open under `alias`: when it lacks a numeric field `work`, reopens it
// exclusively, adds the two fields while the wait window "UPGRADE TABLE CREWLIST /" + year is
// shown, and reopens it shared in the same area under the same alias (its tags rebuilt). True
// when the table is open with the field afterwards.
bool upgrade_crewlist(std::string_view alias, std::string_view year);

}  // namespace storage
