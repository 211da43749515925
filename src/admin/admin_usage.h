// tidvarn-admin's command line: every command, its synopsis and options, described once. The
// --help texts, the check of the options, the manual page and the bash completion come from it.
#pragma once

#include <string>
#include <string_view>

#include "util/usage.h"

namespace admin {

const util::ProgramUsage& admin_usage();

// The synopsis of one command ("usage: tidvarn-admin send DIR ..."), for the lines after an
// error; every command's for a name that is none.
std::string command_synopsis(std::string_view command);

}  // namespace admin
