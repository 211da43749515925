// tidvarn's command line, described once: its --help, the check of its options and its manual
// page come from here.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "util/usage.h"

namespace app {

const util::ProgramUsage& program_usage();

// What the command line asks before the program starts its window: the usage or the version
// printed (exit 0), a wrong option said (exit 2); nullopt when the program is to start.
std::optional<int> answer_command_line(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err);

}  // namespace app
