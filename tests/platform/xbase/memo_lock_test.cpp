// A memo written while another workstation holds the memo file's lock for a moment (it is
// placing a memo of its own) waits for the lock instead of failing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

TEST(MemoLock, AMemoWaitsForAnotherWorkstationsMemoLock) {
    testing_support::TempDir dir;
    const std::string path = dir.file("notes.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    {
        auto t = Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append_blank().ok());
        ASSERT_TRUE((*t)->close().ok());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The memo lock, as another workstation's engine takes it: byte 0 of the .fpt.
        const int fd = ::open(dir.file("notes.fpt").c_str(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        const char c = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? '0' : 'f';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        ::usleep(300'000);
        ::_exit(0);  // the lock goes with the process
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '0');
    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->go_to(1).ok());
    ASSERT_TRUE((*t)->lock_current().ok());
    EXPECT_TRUE((*t)->put("rem", Value::Text("Signed on in Rotterdam")).ok());
    EXPECT_EQ((*t)->get("rem")->text(), "Signed on in Rotterdam");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace xbase
