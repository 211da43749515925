// Whole copies: a swap stopped at any point is settled to a whole backup, a backup killed half-way
// leaves the previous one whole and restorable, and a really full disk (a small tmpfs) stops the
// backup with its message and nothing half-written.
#include "backup/whole_copy.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>

#include "admin/verify.h"
#include "backup_fixture.h"
#include "platform/xbase/table.h"

namespace backup_testing {
namespace {

using backup::Operation;
using testing_support::read_file;
using testing_support::write_file;

void make_folder(const fs::path& folder, const std::string& content) {
    fs::create_directories(folder);
    write_file((folder / "table.dbf").string(), content);
}

TEST(SettleBackup, EveryStateAStoppedSwapLeavesEndsWithOneWholeBackup) {
    struct Case {
        const char* stopped;
        bool backup, partial, previous;  // which folders the stopped run left
        const char* whole;               // the content the backup holds afterwards, or none
    };
    // The new backup is "new", the one before it "old"; "part" is one that did not finish.
    const Case cases[] = {
        {"nothing to settle", true, false, false, "old"},
        {"while copying", true, true, false, "old"},
        {"while copying the first backup", false, true, false, nullptr},
        {"after moving the old one aside", false, true, true, "new"},
        {"after putting the new one in place", true, false, true, "new"},
        {"with only the old one aside", false, false, true, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopped);
        testing_support::TempDir dir;
        const fs::path backup = dir.path() / "2026";
        const bool swapping = c.previous && (c.partial || c.backup);
        if (c.backup) make_folder(backup, swapping ? "new" : "old");
        if (c.partial) make_folder(backup::partial_of(backup), c.previous ? "new" : "part");
        if (c.previous) make_folder(backup::previous_of(backup), "old");
        ASSERT_TRUE(backup::settle_backup(backup).ok());
        EXPECT_EQ(entries(dir.path()),
                  c.whole ? std::vector<std::string>{"2026"} : std::vector<std::string>{});
        if (c.whole) EXPECT_EQ(read_file((backup / "table.dbf").string()), c.whole);
    }
}

TEST(WorkingFiles, AreThePackAndIndexScratchOfAFileAndTheJournalOfAnIndex) {
    EXPECT_EQ(backup::working_files_of("crewls.dbf"),
              (std::vector<std::string>{"crewls.dbf.pak", "crewls.dbf.pfp", "crewls.dbf.new"}));
    EXPECT_EQ(backup::working_files_of("CREWLS.CDX"),
              (std::vector<std::string>{"CREWLS.CDX.pak", "CREWLS.CDX.pfp", "CREWLS.CDX.new",
                                        "CREWLS.cdj"}));
}

// Stops the process with SIGKILL when the run is about to copy its n-th file.
class KillAt : public RecordedProgress {
  public:
    explicit KillAt(int n) : n_(n) {}
    void fields(const std::string& left, const std::string& right) override {
        if (!left.empty() && ++seen_ == n_) ::kill(::getpid(), SIGKILL);
    }

  private:
    int n_;
    int seen_ = 0;
};

TEST_F(BackupTest, ABackupKilledHalfWayLeavesThePreviousBackupWholeAndRestorable) {
    ASSERT_TRUE(run(Operation::kBackup));
    const auto previous = contents(back() / "CLASS");
    // Changes the next backup would take.
    write_file((dir_ / "CLASS" / "ports.dbf").string(), "changed since the backup");
    installation_.reset();  // no table open across the fork
    for (int n : {1, 2, 17, 40}) {
        SCOPED_TRACE(n);
        const pid_t child = testing_support::spawn([&] {
            open_installation();
            KillAt progress(n);
            util::ScopedInteraction installed(ui_);
            return backup::run_backup(Operation::kBackup, "BASE26-25", settings_, progress) ? 0 : 1;
        });
        EXPECT_EQ(testing_support::wait_for(child), 100) << "killed";
        EXPECT_EQ(contents(back() / "CLASS"), previous);
    }
    // The next run settles what the killed one left and restores the previous backup.
    open_installation();
    ui_ = {};
    ui_.answer(util::Answer::kOk);
    ASSERT_TRUE(run(Operation::kRestore, "BASE26-25"));
    EXPECT_EQ(contents(dir_ / "CLASS"), contents(back() / "CLASS"));
    EXPECT_EQ(read_file((dir_ / "CLASS" / "ports.dbf").string()), previous.at("ports.dbf"));
    EXPECT_EQ(entries(back()), (std::vector<std::string>{"2025", "2026", "CLASS"}));
}

// Runs `body` in a child with a mount namespace of its own in which `folder` is a tmpfs of
// `size`; 77 when this machine allows no such mount.
template <class F>
int with_small_disk(const fs::path& folder, const char* size, F body) {
    return testing_support::wait_for(testing_support::spawn([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return 77;
        return body();
    }));
}

TEST_F(BackupTest, AReallyFullDiskGivesBackupDiskIsFullAndLeavesTheDataAndNoHalfBackup) {
    const auto data = contents(dir_ / "CLASS");
    const fs::path small = scratch_.path() / "small";
    fs::create_directories(small);
    installation_.reset();
    for (bool space_told : {true, false}) {
        SCOPED_TRACE(space_told ? "free space told" : "the write finds the disk full");
        const int status = with_small_disk(small, "64k", [&] {
            open_installation();
            settings_.backup_folder = util::to_stored_path(small);
            // Unless told, the check before each file passes and the write itself runs out.
            if (!space_told)
                settings_.free_space = [](const fs::path&) {
                    return std::optional<uintmax_t>(uintmax_t(1) << 40);
                };
            util::ScopedInteraction installed(ui_);
            const bool ok =
                backup::run_backup(Operation::kBackup, "BASE26-25", settings_, progress_);
            const bool told = shown() == std::vector<std::string>{"Backup Disk Is Full"};
            const bool nothing_half = entries(small).empty();
            return !ok && told && nothing_half ? 0 : 1;
        });
        if (status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(contents(dir_ / "CLASS"), data);
}

TEST_F(BackupTest, AReindexWhosePackFindsTheDiskFullSaysSoAndKeepsTheTableWhole) {
    const fs::path year = dir_ / "2026";
    const fs::path salary = year / "salary.dbf";
    uint32_t records = 0;
    {
        auto t = xbase::Table::open(salary.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        for (int i = 0; i < 20000; ++i) ASSERT_TRUE((*t)->append_blank().ok());
        ASSERT_TRUE((*t)->go_to(1).ok());
        ASSERT_TRUE((*t)->mark_deleted().ok());
        records = (*t)->record_count();
        ASSERT_TRUE((*t)->close().ok());
    }
    const fs::path held = scratch_.path() / "held";
    fs::create_directories(held);
    for (const fs::path& file : backup::files_of(year)) fs::copy_file(file, held / file.filename());
    installation_.reset();
    const int status = with_small_disk(year, "4m", [&] {
        for (const fs::path& file : backup::files_of(held)) {
            fs::copy_file(file, year / file.filename());
        }
        // The disk is full but for a little more than the indexes take again.
        const uintmax_t room = *backup::file_system_free_space(year);
        write_file((year / "filler").string(), std::string(size_t(room - 64 * 1024), 'x'));
        open_installation();
        const bool ok = run(Operation::kReindex, "2026");
        const std::vector<std::string> texts = shown();
        const std::string want = "Reindex Error ...\n" + settings_.program_folder +
                                 "\\2026\\salary.dbf: deleted records not removed: ";
        if (ok || texts.size() != 1 || !texts[0].starts_with(want)) {
            ADD_FAILURE() << (texts.empty() ? "nothing shown" : texts[0]);
            return 1;
        }
        EXPECT_EQ(ui_.questions()[0].icon, util::Icon::kStop);
        installation_.reset();
        auto t = xbase::Table::open(salary.string(), {.read_only = true});
        if (!t.ok() || (*t)->record_count() != records) return 2;
        auto faults = admin::verify_table(salary.string());
        return faults.ok() && faults->empty() && !fs::exists(salary.string() + ".pak") ? 0 : 3;
    });
    if (status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace backup_testing
