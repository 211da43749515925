// A demo installation for the tests that read or work on it, made by init --demo as an office
// would make one. For test binaries that link tidvarn_admin_lib.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "admin/init.h"
#include "support/test_support.h"

namespace testing_support {

// Makes the demo installation in `dir` with the working year `year` (empty: today's). The program
// file it installs is a stand-in script made in `scratch`.
inline xbase::Status make_demo_installation(const std::filesystem::path& dir,
                                            const TempDir& scratch, const std::string& year = {}) {
    admin::InitOptions o;
    o.demo = true;
    o.program = scratch.file("tidvarn");
    write_file(o.program.string(), "#!/bin/sh\n");
    o.resources = std::filesystem::path(TESSAVO_SOURCE_DIR) / "resources";
    o.year = year;
    std::ostringstream out;
    return admin::init_installation(dir, o, out);
}

}  // namespace testing_support
