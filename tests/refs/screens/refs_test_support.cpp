/*
 * Builds a demo company in a temporary folder and, for as long as a DemoInstallation lives, points
 * the settings, the storage context and the user interaction at it.
 */
#include "refs_test_support.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "refs/screens/view_kls.h"
#include "support/demo_installation.h"
#include "util/codepage.h"
#include "util/paths.h"

namespace refs_testing {
namespace fs = std::filesystem;

DemoInstallation::DemoInstallation() {
    app_testing::fresh_run();
    refs::install_register_picker();
    const fs::path admin = TESSAVO_ADMIN_BIN;
    const fs::path program = admin.parent_path().parent_path() / "app" / "tidvarn";
    dir_ = root_.path() / "demo";
    const xbase::Status made = testing_support::make_demo_installation(dir_, root_, {}, program);
    EXPECT_TRUE(made.ok()) << made.message();
    installed_ = std::make_unique<util::ScopedInteraction>(ui_);
    storage::StorageSettings settings;
    settings.SPR_soft = util::to_stored_path(dir_);
    settings.SPR_klas = util::to_stored_path(dir_ / "CLASS");
    settings.cur_year = app::current_year();
    context_.set_settings(settings);
    scoped_context_ = std::make_unique<storage::ScopedContext>(context_);
}

// Tables are closed in the body, while the scoped context and the folder still exist; the members
// then go in reverse order, `root_` last.
DemoInstallation::~DemoInstallation() {
    (void)context_.workspace().close_all();
}

std::string DemoInstallation::class_file(const std::string& name) const {
    return (dir_ / "CLASS" / name).string();
}

std::string bytes(const std::string& utf8, size_t width) {
    std::string out = util::windows1251().from_utf8(utf8);
    // Only pads: text longer than `width` comes back uncut, so bytes("BREMEN", 4) is still six
    // bytes.
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

}  // namespace refs_testing
