/*
 * Checks the translation between stored paths, written with drive letters and backslashes, and
 * paths of the operating system, and the lookup of files whose names differ in case. The drive and
 * network roots are state shared by the whole process, so the tests that set them also reset them.
 * Environment variables are shared in the same way and are changed only through a guard object
 * that puts them back. The lookup tests work on real files in a temporary directory.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_support.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    // A null value removes the variable for the scope. The old text is copied into a string
    // because the pointer from getenv may not survive the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_drive_root('C', "/data/drive_c");
        set_unc_root("/data/unc");
    }
    void TearDown() override { reset_path_roots(); }
};

TEST_F(PathsTest, StoredPathsMapToTheOperatingSystem) {
    struct Case {
        const char* stored;
        const char* os;
    };
    // The drive letter is matched in either case, but the rest keeps its spelling. A trailing
    // backslash survives after a directory, not after the bare drive.
    const Case cases[] = {
        {"C:\\VLMO\\CLASS", "/data/drive_c/VLMO/CLASS"},
        {"c:\\vlmo\\shipfile.dbf", "/data/drive_c/vlmo/shipfile.dbf"},
        {"C:\\VLMO\\", "/data/drive_c/VLMO/"},
        {"C:\\", "/data/drive_c"},
        {"C:", "/data/drive_c"},
        {"C:VLMO", "/data/drive_c/VLMO"},
        {"\\\\SERVER\\DATA\\VLMO", "/data/unc/SERVER/DATA/VLMO"},
        {"\\srv\\vlmo\\CLASS", "/srv/vlmo/CLASS"},
        {"/srv/vlmo/CLASS", "/srv/vlmo/CLASS"},
        {"TMP\\A1234567.DBF", "TMP/A1234567.DBF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_os_path(c.stored), fs::path(c.os)) << c.stored;
    }
}

TEST_F(PathsTest, OperatingSystemPathsMapBackForStoring) {
    struct Case {
        const char* os;
        const char* stored;
    };
    // Dot-dot parts are resolved before the root is compared, and the comparison goes by whole
    // path components.
    const Case cases[] = {
        {"/data/drive_c/VLMO/CLASS", "C:\\VLMO\\CLASS"},
        {"/data/drive_c/VLMO/../VLMO/CLASS", "C:\\VLMO\\CLASS"},
        {"/data/drive_c", "C:\\"},
        {"/data/drive_cx/VLMO", "\\data\\drive_cx\\VLMO"},  // a name that only begins like the root
        {"/data/unc/SERVER/DATA", "\\\\SERVER\\DATA"},
        {"/srv/vlmo/CLASS", "\\srv\\vlmo\\CLASS"},
        {"TMP/A1234567.DBF", "TMP\\A1234567.DBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_stored_path(c.os), c.stored) << c.os;
    }
    // These forms survive the round trip unchanged. A bare "C:" would not: it maps to the drive
    // root, which is stored as "C:\".
    for (const char* stored :
         {"C:\\VLMO\\CLASS", "\\\\SERVER\\DATA\\VLMO", "\\srv\\vlmo", "TMP\\X"}) {
        EXPECT_EQ(to_stored_path(to_os_path(stored)), stored);
    }
}

TEST_F(PathsTest, DefaultRootsComeFromTheEnvironment) {
    // Drops the roots that SetUp installed, since they would hide the defaults taken from the
    // environment.
    reset_path_roots();
    {
        ScopedEnv drive("TESSAVO_DRIVE_C", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(drive_root('c'), fs::path("/xdg/tessavo/drives/c"));
        EXPECT_EQ(to_os_path("D:\\BACK"), fs::path("/xdg/tessavo/drives/d/BACK"));
        EXPECT_EQ(to_stored_path("/xdg/tessavo/drives/d/BACK"), "D:\\BACK");
        ScopedEnv unc("TESSAVO_UNC_ROOT", nullptr);
        EXPECT_EQ(unc_root(), fs::path("/xdg/tessavo/unc"));
    }
    {
        ScopedEnv drive("TESSAVO_DRIVE_C", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/crew");
        EXPECT_EQ(drive_root('C'), fs::path("/home/crew/.local/share/tessavo/drives/c"));
    }
    {
        // The variable names the root of the drive itself; no "drives/c" is added as it is below
        // the data directory.
        ScopedEnv drive("TESSAVO_DRIVE_C", "/srv/c");
        EXPECT_EQ(to_os_path("C:\\VLMO"), fs::path("/srv/c/VLMO"));
        set_drive_root('c', "/set/c");  // an explicit root wins over the environment
        EXPECT_EQ(to_os_path("C:\\VLMO"), fs::path("/set/c/VLMO"));
    }
}

TEST(CaseInsensitiveLookup, MatchesEveryComponentIgnoringCase) {
    TempDir dir;
    fs::create_directories(dir.path() / "VLMO" / "CLASS");
    testing_support::write_file((dir.path() / "VLMO" / "CLASS" / "SHIPFILE.DBF").string(), "x");
    fs::create_directories(dir.path() / "Отчёты");

    const fs::path wanted = dir.path() / "vlmo" / "Class" / "shipfile.dbf";
    EXPECT_EQ(find_path_nocase(wanted), dir.path() / "VLMO" / "CLASS" / "SHIPFILE.DBF");
    EXPECT_EQ(find_path_nocase(dir.path() / "ОТЧЁТЫ"), dir.path() / "Отчёты");
    EXPECT_EQ(find_path_nocase(dir.path() / "vlmo" / "missing.dbf"), std::nullopt);
    // A file in the middle of the path cannot be entered, so the result is "not found" and not an
    // error.
    EXPECT_EQ(find_path_nocase(dir.path() / "vlmo" / "class" / "shipfile.dbf" / "x"), std::nullopt);

    // A stored path resolves through the drive root; missing parts stay as written.
    set_drive_root('C', dir.path());
    EXPECT_EQ(resolve_path("c:\\vlmo\\class\\ShipFile.Dbf"),
              dir.path() / "VLMO" / "CLASS" / "SHIPFILE.DBF");
    EXPECT_EQ(resolve_path("C:\\vlmo\\class\\NEW\\new.dbf"),
              dir.path() / "VLMO" / "CLASS" / "NEW" / "new.dbf");
    // This test has no fixture to do it, and a root left set would point later tests to a deleted
    // directory.
    reset_path_roots();
}

TEST(CaseInsensitiveLookup, ExactSpellingWinsOverOtherCases) {
    TempDir dir;
    // Needs a file system that keeps names apart by case; otherwise the three writes would end up
    // in one file.
    for (const char* name : {"crew.dbf", "CREW.DBF", "Crew.dbf"}) {
        testing_support::write_file(dir.file(name), name);
    }
    EXPECT_EQ(find_path_nocase(dir.path() / "Crew.dbf"), dir.path() / "Crew.dbf");
    EXPECT_EQ(find_path_nocase(dir.path() / "cReW.DbF"), dir.path() / "CREW.DBF");  // byte order
    EXPECT_TRUE(same_name_ignoring_case("ПРИКАЗ.DOC", "приказ.doc"));
    // One name is longer by a letter: a shared beginning is not enough.
    EXPECT_FALSE(same_name_ignoring_case("приказ.doc", "приказы.doc"));
}

}  // namespace
}  // namespace util
