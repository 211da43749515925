// The whole-table lock of a table without a structural index while other processes have the
// table open: it is granted, and unlocking it leaves the open's own claim in place.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

// Runs `in_child` in a process that opens `path` shared first; the parent's `in_parent` runs
// while the child keeps it open, after the child's step is done. The parent has nothing open
// at the fork.
void with_other_process(const std::string& path, const std::function<int(Table&)>& in_child,
                        const std::function<void()>& in_parent) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    if (child == 0) {
        auto t = Table::open(path);
        char c = t.ok() ? static_cast<char>('0' + in_child(**t)) : 'f';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        if (::read(done[0], &c, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    in_parent();
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST(PlainTableLock, GrantedWhileAnotherProcessHasTheTableOpen) {
    testing_support::TempDir dir;
    const std::string path = dir.file("plain.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}}).ok());
    with_other_process(
        path, [](Table&) { return 0; },
        [&] {
            auto t = Table::open(path);
            ASSERT_TRUE(t.ok());
            EXPECT_TRUE((*t)->lock_table().ok());
            EXPECT_TRUE((*t)->append_blank().ok());  // the header lock lies inside the table lock
            EXPECT_TRUE((*t)->unlock_all().ok());
        });
}

TEST(PlainTableLock, UnlockingKeepsTheOpenClaimedAgainstExclusiveUse) {
    testing_support::TempDir dir;
    const std::string path = dir.file("plain.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}}).ok());
    with_other_process(
        path, [](Table& t) { return t.lock_table().ok() && t.unlock_all().ok() ? 0 : 1; },
        [&] {
            auto t = Table::open(path, {.exclusive = true});
            ASSERT_FALSE(t.ok()) << "opened exclusively while another process has it open";
            EXPECT_EQ(t.status().kind(), ErrorKind::kInUse);
        });
}

}  // namespace
}  // namespace xbase
