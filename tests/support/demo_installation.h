// The one maker of a demo installation for the tests that read or work on one: tidvarn-admin
// init --demo, run as an office runs it, with the resources of this source tree.
#pragma once

#include <filesystem>
#include <string>

#include "platform/xbase/status.h"
#include "support/test_support.h"

namespace testing_support {

// Makes the demo installation in `dir` with the working year `year` (empty: today's). The program
// file it installs is `program`, or a stand-in script made in `scratch` when none is given.
inline xbase::Status make_demo_installation(const std::filesystem::path& dir,
                                            const TempDir& scratch, const std::string& year = {},
                                            std::filesystem::path program = {}) {
    const auto quoted = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
    if (program.empty()) {
        program = scratch.file("tidvarn");
        write_file(program.string(), "#!/bin/sh\n");
    }
    std::string command = quoted(TESSAVO_ADMIN_BIN) + " init --demo --program " + quoted(program) +
                          " --resources " +
                          quoted(std::filesystem::path(TESSAVO_SOURCE_DIR) / "resources");
    if (!year.empty()) command += " --year " + year;
    command += " " + quoted(dir) + " 2>&1";
    const CommandResult made = run_command(command);
    if (made.exit_code == 0) return xbase::Status::Ok();
    return xbase::Status(xbase::ErrorKind::kIo, "init --demo failed: " + made.out);
}

}  // namespace testing_support
