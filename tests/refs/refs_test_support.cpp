/*
 * Builds a demo installation in a temporary directory for each test object, points the run state
 * at its ini file, and turns UTF-8 text into the Windows-1251 bytes that table fields hold.
 */
#include "refs_test_support.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "app/run_state.h"
#include "app/settings.h"
#include "app/storage_steps.h"
#include "storage/context.h"
#include "util/codepage.h"

namespace refs_testing {
namespace fs = std::filesystem;

DemoInstallation::DemoInstallation() {
    app_testing::fresh_run();
    const fs::path admin = TESSAVO_ADMIN_BIN;
    const fs::path program = admin.parent_path().parent_path() / "app" / "tidvarn";
    dir_ = root_.path() / "demo";
    const auto made = testing_support::run_command(admin.string() + " init --demo --program " +
                                                   program.string() + " " + dir_.string());
    EXPECT_EQ(made.exit_code, 0) << made.out;
    installed_ = std::make_unique<util::ScopedInteraction>(ui_);
    app::RunState& state = app::run_state();
    app::apply_start_parameters(state, {}, (dir_ / "tidvarn.ini").string());
    app::install_storage_steps(state);
    app::sync_storage_settings(state);
}

// The work areas are closed here because the members, and with them the directory, are destroyed
// after this body.
DemoInstallation::~DemoInstallation() {
    (void)storage::context().workspace().close_all();
}

std::string DemoInstallation::class_file(const std::string& name) const {
    return (dir_ / "CLASS" / name).string();
}

std::string bytes(const std::string& utf8, size_t width) {
    std::string out = util::windows1251().from_utf8(utf8);
    // The width counts converted bytes, one per Cyrillic letter; longer text is not cut.
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

}  // namespace refs_testing
