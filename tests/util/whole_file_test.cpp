// Whole-file writes: the old file or the new one, never a part, and nothing left by a failure.
#include "util/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Counts the direct children of the folder, hidden dot names included, so a temporary file left
// beside the target raises the count.
size_t entries(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WholeFile, ReplacesTheFileKeepingItsPermissionsAndLinks) {
    TempDir dir;
    const fs::path path = dir.path() / "out.pdf";
    ASSERT_TRUE(util::write_file_whole(path, "first").ok());
    EXPECT_EQ(read_file(path.string()), "first");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(util::write_file_whole(path, "second, longer").ok());
    EXPECT_EQ(read_file(path.string()), "second, longer");
    // The mask keeps the nine read, write and execute bits. 0640 was set after the first write, so
    // finding it here shows the second write took it over from the old file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A link stays a link; its target gets the bytes.
    fs::create_symlink(path, dir.path() / "link.pdf");
    ASSERT_TRUE(util::write_file_whole(dir.path() / "link.pdf", "third").ok());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pdf"));
    EXPECT_EQ(read_file(path.string()), "third");
    // The two entries are out.pdf and link.pdf.
    EXPECT_EQ(entries(dir.path()), 2u) << "no temporary file stays";
}

TEST(WholeFile, ANewFileNeverTakesOverAnExistingOne) {
    TempDir dir;
    const fs::path path = dir.path() / "copy.docx";
    util::WholeFileOptions private_new;
    private_new.permissions = 0600;
    private_new.must_be_new = true;
    ASSERT_TRUE(util::write_file_whole(path, "mine", private_new).ok());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The same call fails the second time because must_be_new is set and the path is now taken.
    const xbase::Status again = util::write_file_whole(path, "another's", private_new);
    EXPECT_EQ(again.kind(), xbase::ErrorKind::kExists);
    EXPECT_EQ(again.message(), path.string() + ": cannot create: File exists");
    EXPECT_EQ(read_file(path.string()), "mine");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(WholeFile, AFailedWriteNamesTheFileAndTheCauseAndLeavesNothing) {
    TempDir dir;
    const fs::path missing = dir.path() / "no such folder" / "out.SND";
    const xbase::Status st = util::write_file_whole(missing, "bytes");
    EXPECT_EQ(st.kind(), xbase::ErrorKind::kNotFound);
    EXPECT_EQ(st.message(), missing.string() + ": cannot create: No such file or directory");
    fs::create_directory(dir.path() / "a folder");
    EXPECT_FALSE(util::write_file_whole(dir.path() / "a folder", "bytes").ok());
    // The one entry is "a folder": the missing parent was not created, and neither failure left a
    // temporary file.
    EXPECT_EQ(entries(dir.path()), 1u);
    // With process id 4242 the name would be ".out.SND.4242-3.part": a leading dot, the target's
    // name, the process id, then the number passed in.
    EXPECT_EQ(util::temporary_beside(dir.path() / "out.SND", 3).filename().string(),
              ".out.SND." + std::to_string(::getpid()) + "-3.part");
}

// A writer killed at random moments: the file is always the old one or the new one, whole.
TEST(WholeFile, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const fs::path path = dir.path() / "report.pdf";
    // The contents differ in letter and in length, 1048576 against 1048583 bytes, so a cut or
    // mixed file equals neither.
    const std::string a(1 << 20, 'a'), b((1 << 20) + 7, 'b');
    ASSERT_TRUE(util::write_file_whole(path, a).ok());
    // The kill comes after 1000 microseconds in round 0 and 17500 in round 11, to hit different
    // stages of a write.
    for (int round = 0; round < 12; ++round) {
        const pid_t writer = testing_support::spawn([&] {
            for (int i = 0;; ++i) {
                // The file starts as a, so i = 0 writes b and the contents alternate from there. A
                // failed write ends the child with 1, which the check for 100 below would show.
                if (!util::write_file_whole(path, i % 2 ? a : b).ok()) return 1;
            }
            return 0;
        });
        ::usleep(useconds_t(1000 + round * 1500));
        ::kill(writer, SIGKILL);
        EXPECT_EQ(testing_support::wait_for(writer), 100);
        // The folder's entries are not counted here, since a killed process has no chance to
        // remove its temporary file.
        const std::string now = read_file(path.string());
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
