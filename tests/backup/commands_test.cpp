// tidvarn-admin backup, restore and reindex on the demo installation: what they print, their exit
// status, and the folder options.
#include <algorithm>
#include <sstream>

#include "admin/admin_usage.h"
#include "admin/backup_commands.h"
#include "backup_fixture.h"

namespace backup_testing {
namespace {

// Runs the backup, restore and reindex commands in-process and compares their exit status and two
// output streams with what the demo installation should give. CommandsTest builds on BackupTest,
// so the installation, its settings and the scratch folder come from the fixture. A test passes a
// command name and options to command(), gets back a CommandRun, and then checks the printed lines
// as well as the folders on disk. Commands in one test work on the same installation, so a restore
// reads what an earlier backup wrote.
struct CommandRun {
    int status = 0;
    std::string out, err;
};

class CommandsTest : public BackupTest {
  protected:
    // Puts the installation folder in front of the options, so callers pass options alone. Output
    // and error text are captured apart, which lets a test tell a progress line from a failure
    // message. The fixture's installation stays closed afterwards.
    CommandRun command(const std::string& name, std::vector<std::string> args) {
        installation_.reset();  // the command opens the installation itself
        args.insert(args.begin(), dir_.string());
        std::ostringstream out, err;
        CommandRun r;
        r.status = admin::run_backup_command(name, args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Matches a whole line, not a part of one. The newline put in front lets the first line match
    // too: "CLASS\n" becomes "\nCLASS\n", while "CLASSES\n" would not match. A last line without
    // its newline is not found.
    static bool has_line(const std::string& text, const std::string& line) {
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    }
};

TEST_F(CommandsTest, BackupRestoreAndReindexPrintTheirProgressAndFinalMessages) {
    const fs::path elsewhere = scratch_.path() / "nightly";
    const CommandRun backed = command("backup", {"--to", elsewhere.string()});
    ASSERT_EQ(backed.status, 0) << backed.err;
    EXPECT_TRUE(has_line(backed.out, "CLASS")) << backed.out;
    EXPECT_TRUE(has_line(backed.out, "  " + settings_.program_folder + "\\2026\\salary.dbf -> " +
                                         util::to_stored_path(elsewhere) + "\\2026\\salary.dbf"))
        << backed.out;
    EXPECT_TRUE(has_line(backed.out, "  100 %"));
    EXPECT_TRUE(backed.out.ends_with("Backup IsComplete ...\n")) << backed.out;
    EXPECT_EQ(contents(elsewhere / "2026"), contents(dir_ / "2026"));
    EXPECT_TRUE(entries(back()).empty()) << "the settings' folder is left alone";

    const CommandRun restored =
        command("restore", {"--from", elsewhere.string(), "--year", "2025"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(
        has_line(restored.out, "WARNING! All Changes Since Last Backup Will Be Lost ... [OK]"))
        << restored.out;
    const size_t restore_done =
        restored.out.find("Restore Is Complete, Databases Will Be Reindexed ...\n");
    ASSERT_NE(restore_done, std::string::npos) << restored.out;
    // Searching from restore_done proves the order: the table's reindex line has to come after the
    // message that ends the restore.
    EXPECT_NE(
        restored.out.find("  " + settings_.program_folder + "\\2025\\crewls.dbf\n", restore_done),
        std::string::npos)
        << restored.out;
    EXPECT_TRUE(restored.out.ends_with("Reindex Is Complete\n")) << restored.out;

    const CommandRun reindexed = command("reindex", {"--year", "2023"});
    // A year without data is reported on the error stream, yet the reindex finishes and exits with
    // 0. A restore of such a year exits with 1.
    EXPECT_EQ(reindexed.status, 0);
    EXPECT_EQ(reindexed.err, "No Data For 2023\n");
    EXPECT_TRUE(reindexed.out.ends_with("Reindex Is Complete\n"));
}

// A year given handles that year's folder alone, as a year chosen on the screen does, and the
// command's help says so.
TEST_F(CommandsTest, AYearGivenIsBackedUpAloneWithoutClass) {
    const fs::path elsewhere = scratch_.path() / "one_year";
    const CommandRun backed = command("backup", {"--to", elsewhere.string(), "--year", "2025"});
    ASSERT_EQ(backed.status, 0) << backed.err;
    EXPECT_FALSE(has_line(backed.out, "CLASS")) << backed.out;
    EXPECT_EQ(entries(elsewhere), std::vector<std::string>{"2025"});
    EXPECT_EQ(contents(elsewhere / "2025"), contents(dir_ / "2025"));
    for (const char* name : {"backup", "restore", "reindex"}) {
        const util::CommandUsage* usage = util::find_command(admin::admin_usage(), name);
        ASSERT_NE(usage, nullptr) << name;
        const auto year =
            std::find_if(usage->options.begin(), usage->options.end(),
                         [](const util::OptionUsage& o) { return o.name == "--year"; });
        ASSERT_NE(year, usage->options.end()) << name;
        EXPECT_EQ(year->help,
                  "Only this year's folder (CLASS is left out), as a year chosen on the screen.");
    }
}

TEST_F(CommandsTest, AFailedRunExitsWithOneAndAWrongCommandLineWithTwo) {
    const CommandRun missing = command("restore", {"--year", "2019"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "No Data For 2019\n");
    const CommandRun bad = command("backup", {"--to", dir_.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Bad Backup Directory: " + settings_.program_folder + "\n");
    // Status 2 is for a command line that is refused: reindex takes no --to, and 1991 lies just
    // below 1992, the last year offered as a choice.
    EXPECT_EQ(command("reindex", {"--to", "x"}).status, 2);
    EXPECT_EQ(command("backup", {"--year", "1991"}).status, 2);
    std::ostringstream out, err;
    // Called directly because command() would put the valid demo folder first.
    EXPECT_EQ(admin::run_backup_command("backup", {(scratch_.path() / "none").string()}, out, err),
              1);
    EXPECT_NE(err.str().find("not an installation"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace backup_testing
