// The screens' print_bas over a scratch table, and the folders the report writer and the
// document output get from the storage context.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/output_settings.h"
#include "app/run_state.h"
#include "app/screens/report_folder.h"
#include "app/shared/print_lines.h"
#include "platform/document/document_settings.h"
#include "platform/document/word_basic.h"
#include "platform/report/report_data.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"
#include "support/test_support.h"
#include "util/codepage.h"

namespace {
namespace fs = std::filesystem;

// Leaving out `temp` keeps dir_tmp empty, the case in which documents go to TMP under the program
// folder.
storage::StorageSettings folders(const fs::path& program, const fs::path& temp = {}) {
    storage::StorageSettings settings;
    settings.SPR_soft = program.string();
    settings.dir_tmp = temp.string();
    return settings;
}

TEST(PrintLines, AreAScratchTableOpenUnderItsNameAndGoWithTheirOwner) {
    testing_support::TempDir dir;
    // Only the temporary folder is created; the program folder just has a name here, which is
    // enough for a scratch table.
    fs::create_directories(dir.path() / "tmp");
    storage::StorageContext storage(folders(dir.path() / "prog", dir.path() / "tmp"));
    storage::ScopedContext scoped(storage);

    // create() is given no storage and finds it through the scope above, so that scope must be in
    // force first and outlast the lines.
    auto lines = app::PrintLines::create();
    ASSERT_TRUE(lines.ok()) << lines.status().message();
    const fs::path path = (*lines)->path();
    EXPECT_EQ(path.parent_path(), dir.path() / "tmp");
    // The file's stem is the alias, eight characters starting with 'P'. The last check relies on
    // this when it looks up the area by path.stem().
    EXPECT_EQ(path.filename().string(), (*lines)->ali() + ".dbf");
    EXPECT_EQ((*lines)->ali().size(), 8u);
    EXPECT_EQ((*lines)->ali()[0], 'P');
    // Compares addresses: the workspace must hold the very table the owner uses, not a second
    // opening of the file.
    EXPECT_EQ(storage.workspace().table((*lines)->ali()), &(*lines)->table());

    (*lines)->new_pnam("SAL_DET", 20);
    ASSERT_TRUE((*lines)->new_plist({report::PrintBas::text("строка")}).ok());
    auto read = report::read_lines((*lines)->table(), util::windows1251());
    ASSERT_TRUE(read.ok());
    // One line, not two: new_pnam adds none of its own, but its name becomes the id of the line
    // that follows.
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].id, QString("SAL_DET"));

    // This empties the owning pointer inside the result. The path was copied earlier because the
    // object is gone from here on.
    lines->reset();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(storage.workspace().area_of(path.stem().string()));
}

TEST(OutputSettings, FollowTheStorageFolders) {
    testing_support::TempDir dir;
    const fs::path prog = dir.path() / "prog";
    fs::create_directories(prog);
    storage::StorageContext storage(folders(prog));
    storage::ScopedContext scoped(storage);
    app::RunState state;  // the listener as the program installs it
    // The listener refers to the local `state`, so it has to be taken out again before the test
    // returns.
    app::set_report_settings_listener([&state] { app::sync_report_settings(state); });

    app::sync_output_settings();
    EXPECT_EQ(report::report_settings().program_folder, prog);
    EXPECT_EQ(document::document_settings().program_folder, prog.string());
    EXPECT_EQ(document::template_path("salary.dot"), prog.string() + "\\salary.dot");
    // No temporary folder was given, so TMP under the program folder is used; once one is set
    // below, it takes over.
    EXPECT_EQ(document::document_temp_folder(), prog / "TMP");

    storage.set_settings(folders(prog, dir.path() / "t"));
    app::sync_output_settings();
    EXPECT_EQ(document::document_temp_folder(), dir.path() / "t");

    // Without folders: the built-in layouts, bare template names, a private temporary folder.
    storage.set_settings({});
    app::sync_output_settings();
    EXPECT_TRUE(report::report_settings().program_folder.empty());
    EXPECT_EQ(document::template_path("salary.dot"), "salary.dot");
    EXPECT_EQ(document::document_temp_folder(), document::private_temp_folder());
    // The settings are shared by the whole process, so they are emptied for the tests that follow.
    report::set_report_settings({});
    document::set_document_settings({});
    app::set_report_settings_listener({});
}

// Reports go to the user's stored printer: the name trimmed, "DEFAULT" when none is stored.
TEST(OutputSettings, ReportsGoToTheUsersPrinter) {
    // No storage context is set up here: the printer name comes from the run's variables alone.
    app::RunState state;
    app::set_report_settings_listener([&state] { app::sync_report_settings(state); });
    // "HR_Laser  " loses its two trailing blanks, an empty name becomes "DEFAULT", and a stored
    // "DEFAULT" stays as it is.
    for (const auto& [stored, printer] : std::vector<std::pair<std::string, std::string>>{
             {"HR_Laser  ", "HR_Laser"}, {"", "DEFAULT"}, {"DEFAULT", "DEFAULT"}}) {
        state.vars.set_text("USR_PRN_REP", stored);
        app::sync_output_settings();
        EXPECT_EQ(report::report_settings().usr_prn_rep.toStdString(), printer) << stored;
    }
    report::set_report_settings({});
    app::set_report_settings_listener({});
}

}  // namespace
