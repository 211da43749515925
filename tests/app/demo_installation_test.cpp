// tidvarn-admin init --demo, then the program started on the installation it made.
#include <gtest/gtest.h>
#include <QApplication>

#include "admin/screens/register.h"
#include "app/screens/main_window.h"
#include "app/screens/program.h"
#include "app/screens/velmo.h"
#include "app/settings.h"
#include "app/storage_steps.h"
#include "app_test_support.h"
#include "platform/xbase/table.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using testing_support::run_command;
using testing_support::TempDir;

// Runs the admin tool and the program as separate processes on one demo folder, then opens the
// same folder inside the test process. The order matters: each later step reads the files that
// init made, so the test stops at once if init fails. The separate run proves that a start needs
// no answer, while the run in this process lets the test look at the window, its picture and the
// questions asked. At the end the tables found on disk are verified one by one through the tool,
// and some of them are counted.
const fs::path kAdmin = TESSAVO_ADMIN_BIN;
// The first parent_path drops the tool's file name and the second its folder, so a tool at
// build/admin/tool leads to build/app/tidvarn. The two binaries have to stay in sibling folders
// for this to hold.
const fs::path kProgram = kAdmin.parent_path().parent_path() / "app" / "tidvarn";

TEST(DemoInstallation, ProgramStartsOnItWithoutAQuestionAndEveryTableVerifies) {
    app_testing::fresh_run();
    TempDir root;
    const fs::path dir = root.path() / "demo";
    const auto made = run_command(kAdmin.string() + " init --demo --program " + kProgram.string() +
                                  " " + dir.string());
    ASSERT_EQ(made.exit_code, 0) << made.out;
    EXPECT_EQ(made.out, "tidvarn-admin: demo installation made in " + dir.string() + "\n");

    // A second init into the same folder refuses.
    EXPECT_EQ(run_command(kAdmin.string() + " init --program " + kProgram.string() + " " +
                          dir.string() + " 2>/dev/null")
                  .exit_code,
              1);

    // The program itself, started in the installation's folder, reaches its main window without
    // a question (a question would leave it waiting until the safety limit kills it).
    const auto started =
        run_command("cd '" + dir.string() + "' && XDG_DATA_HOME='" + root.file("data") +
                    "' TESSAVO_EXIT_AFTER_START=1 " + "QT_QPA_PLATFORM=offscreen timeout 120 " +
                    kProgram.string() + " 2>/dev/null");
    EXPECT_EQ(started.exit_code, 0);
    EXPECT_EQ(started.out, "tidvarn: main window reached\n");

    app::RunState& state = app::run_state();
    // The empty parameter list leaves company and user at their default name. Parameters, storage
    // steps and screens are all in place before Velmo is made and started.
    app::apply_start_parameters(state, {}, (dir / "tidvarn.ini").string());
    app::install_storage_steps(state);
    admin_screens::register_screens();
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    {
        // The block destroys Velmo before the tool opens the same tables from other processes.
        app::Velmo velmo(state);
        ASSERT_TRUE(velmo.start());
        EXPECT_TRUE(ui.events().empty());
        ASSERT_NE(velmo.main_window(), nullptr);
        EXPECT_TRUE(velmo.main_window()->isVisible());
        EXPECT_TRUE(velmo.main_window()->mdi_area()->has_picture());
        app_testing::save_screenshot(*velmo.main_window(), "demo_main_window");
        app::VLMO_EXIT();
        EXPECT_TRUE(velmo.released());
    }

    int tables = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        // The cast matters because tolower is undefined for negative char values. Lowering the
        // case lets SHIP.DBF count as well as ship.dbf.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".dbf") continue;
        ++tables;
        const auto verified =
            run_command(kAdmin.string() + " verify '" + entry.path().string() + "'");
        EXPECT_EQ(verified.exit_code, 0) << verified.out;
    }
    // A lower bound lets the demo gain tables without a change here, and it fails when the walk
    // found nothing and so verified nothing.
    EXPECT_GE(tables, 30);

    // The demo company holds what the screens show.
    struct Count {
        const char* file;
        uint32_t records;
    };
    // These counts are exact, unlike the bound above, so a change of the demo data has to be
    // repeated here.
    for (const Count& c : {Count{"CLASS/shipfile.dbf", 6}, Count{"CLASS/seamans.dbf", 30},
                           Count{"CLASS/ports.dbf", 10}, Count{"CLASS/position.dbf", 12},
                           Count{"CLASS/firm.dbf", 2}, Count{"CLASS/saltyp.dbf", 6},
                           Count{"CLASS/crewfixt.dbf", 7}, Count{"CLASS/shipcrew.dbf", 36}}) {
        auto table = xbase::Table::open((dir / c.file).string());
        ASSERT_TRUE(table.ok()) << c.file;
        EXPECT_EQ((*table)->record_count(), c.records) << c.file;
    }
}

}  // namespace
