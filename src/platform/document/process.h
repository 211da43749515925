// Running the external programs documents need: LibreOffice for converting binary templates (with
// a time limit, so a stuck converter never hangs the program) and the word processor that shows a
// finished document (started detached; the program never waits for it).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace document {

struct ProcessResult {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;
};

// Runs argv[0] (searched in PATH) with the extra environment variables, its output discarded,
// and waits up to `timeout_ms`; past that its whole process group is killed. While it waits,
// `while_waiting` (when given) is called about every 20 ms, so a window can go on repainting.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int timeout_ms, const std::function<void()>& while_waiting = {});

// Starts argv[0] detached from this process (it outlives it and leaves no zombie). False when it
// could not be started.
bool spawn_detached(const std::vector<std::string>& argv);

// The executable a command name means: a name with a "/" as it is, else the first match in PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace document
