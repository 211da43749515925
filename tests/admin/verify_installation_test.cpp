// tidvarn-admin verify DIR: every table of an installation checked, as operations would run it
// after a crash; the damaged and missing files named, exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/demo_installation.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using testing_support::TempDir;

// Runs the built admin program as a separate process and judges it by its exit code and printed
// text. The callers put the paths in single quotes, admin puts the program in front and
// run_command carries it out. The first test checks a whole installation, counts its sound tables
// with lines_ending, then damages two files and expects the same total with two fewer sound. The
// second needs no installation.
std::string admin(const std::string& args) {
    return std::string(TESSAVO_ADMIN_BIN) + " " + args;
}

// Counts every place where the text occurs, not just line ends; it is the newline inside `ending`
// that ties a match to the end of a line.
int lines_ending(const std::string& text, const std::string& ending) {
    int n = 0;
    for (size_t at = text.find(ending); at != std::string::npos; at = text.find(ending, at + 1))
        ++n;
    return n;
}

TEST(AdminVerifyInstallation, EveryTableIsCheckedAndTheDamagedOnesAreNamed) {
    TempDir scratch;
    const fs::path dir = scratch.path() / "inst";
    ASSERT_TRUE(testing_support::make_demo_installation(dir, scratch).ok());
    const std::string year = (dir / "2026").string();

    auto sound = run_command(admin("verify '" + dir.string() + "'"));
    EXPECT_EQ(sound.exit_code, 0) << sound.out;
    // CLASS, the counters of the program folder, the template and the year.
    for (const fs::path& table : {dir / "CLASS" / "shipfile.dbf", dir / "gen_kod.dbf",
                                  dir / "NEW_YEAR" / "crewls.dbf", dir / "2026" / "crewls.dbf"})
        EXPECT_NE(sound.out.find(table.string() + ": sound\n"), std::string::npos) << table;
    // The number is taken from the output so that the demo may gain tables; the floor of 30
    // catches a run that looked at only a few.
    const int tables = lines_ending(sound.out, ": sound\n");
    EXPECT_GT(tables, 30);
    EXPECT_NE(sound.out.find(std::to_string(tables) + " tables: " + std::to_string(tables) +
                             " sound, 0 damaged\n"),
              std::string::npos)
        << sound.out;

    // A table cut short by a crash, and one a year folder lost.
    fs::resize_file(year + "/crewls.dbf", fs::file_size(year + "/crewls.dbf") - 10);
    // The copy in NEW_YEAR stays, and the message for the missing file points to it.
    fs::remove(year + "/salary.dbf");
    auto damaged = run_command(admin("verify '" + dir.string() + "'"));
    EXPECT_EQ(damaged.exit_code, 1);
    EXPECT_NE(damaged.out.find(year + "/crewls.dbf: 4 faults\n"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find(year + "/salary.dbf: missing (the template " + dir.string() +
                               "/NEW_YEAR/salary.dbf has it)\n"),
              std::string::npos)
        << damaged.out;
    // A missing table still counts in the total and as damaged: with 40 tables the line reads 40
    // tables: 38 sound, 2 damaged.
    const std::string summary = std::to_string(tables) + " tables: " + std::to_string(tables - 2) +
                                " sound, 2 damaged\n  damaged: " + year +
                                "/crewls.dbf\n  damaged: " + year + "/salary.dbf\n";
    EXPECT_TRUE(damaged.out.ends_with(summary)) << damaged.out;

    // verify FILE goes on as before.
    EXPECT_EQ(run_command(admin("verify '" + dir.string() + "/CLASS/shipfile.dbf'")).out,
              (dir / "CLASS" / "shipfile.dbf").string() + ": sound\n");
}

TEST(AdminVerifyInstallation, HelpPrintsTheUsageAndExitsZero) {
    for (const char* args : {"--help", "-h"}) {
        auto r = run_command(admin(args));
        EXPECT_EQ(r.exit_code, 0) << args;
        EXPECT_EQ(r.out.rfind("usage: tidvarn-admin dump FILE", 0), 0u) << args;
        EXPECT_NE(r.out.find("tidvarn-admin verify FILE|DIR\n"), std::string::npos) << args;
    }
    // A command's --help is its own usage.
    auto r = run_command(admin("verify --help"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.rfind("usage: tidvarn-admin verify FILE|DIR\n", 0), 0u) << r.out;
    // Without a file or directory the exit code is 2, not the 1 that stands for damage.
    EXPECT_EQ(run_command(admin("verify 2>/dev/null")).exit_code, 2);
}

}  // namespace
