// The one-time start-up step: the per-user home folder and files, the working year, the
// temporary folder, the public lists and the personal bonus salary item type.
#pragma once

#include <string>

#include "app/run_state.h"

namespace app {

// The marker text written into an empty temporary folder.
inline constexpr std::string_view kTmpMarker = "DIRECTORY FOR VELMORAN TEMPORARY FILES";
// The per-user preferences table: the template pair in the program folder and the per-user
// names (prefix + first three letters of comp_name) in the home folder.
inline constexpr std::string_view kResourceTemplate = "qtprefs";
inline constexpr std::string_view kResourcePrefix = "qtpref_";

// The home folder used when homedir.txt names none: <data home>/tessavo/home, stored form.
std::string runtime_home_folder();

// The first call does the work, in order; later calls (cur_year set) do nothing. Declining the
// creation of the working year ends the program (ProgramEnd), without the shutdown question.
void init_public(RunState& state);

// The marital states and levels of English that the seaman card and the documents offer.
void fill_public_lists(RunState& state);

// The year init_public takes as the working year (the calendar year; tests may fix it).
std::string current_year();
void set_current_year_for_tests(std::string year);

}  // namespace app
