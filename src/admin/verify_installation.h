// `tidvarn-admin verify DIR` on an installation: every table of the reference folder (CLASS), of
// the program folder (the record code counters), of the new-year template (NEW_YEAR) and of every
// year folder checked as `verify FILE` checks one,
// as operations would run it after a crash, with the damaged files named at the end.
#pragma once

#include <filesystem>
#include <ostream>

namespace admin {

// True when `dir` holds an installation's settings file ("TIDVARN7.mem").
bool is_installation(const std::filesystem::path& dir);

// Prints one report per table (as run_verify does: "PATH: sound", or the faults), a table a year
// folder lacks that the template has as "PATH: missing", then the summary
// "N tables: M sound, K damaged" with a line "  damaged: PATH" for each. Exit code 0 when every
// table is sound, 1 otherwise (also when the installation cannot be read).
int run_verify_installation(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace admin
