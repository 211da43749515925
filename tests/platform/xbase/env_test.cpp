// The engine's brief lock waits run on the clock of the table's Env and pause through it: a
// program decides how the time passes, and the wait ends after the patience on that clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "platform/xbase/env.h"
#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

using testing_support::spawn;
using testing_support::TempDir;
using testing_support::wait_for;

// Time passes only when the engine pauses.
class VirtualClockEnv final : public EnvWrapper {
  public:
    VirtualClockEnv() : EnvWrapper(default_env()) {}
    Clock::time_point now() override { return now_; }
    void sleep(std::chrono::microseconds duration) override {
        now_ += duration;
        ++pauses_;
    }
    int pauses() const { return pauses_; }
    Clock::duration waited() const { return now_ - Clock::time_point{}; }

  private:
    Clock::time_point now_{};
    int pauses_ = 0;
};

TEST(Env, BriefLockWaitsRunOnTheEnvsClock) {
    TempDir dir;
    const std::string path = dir.file("notes.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    {
        auto t = Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append_blank().ok());
    }
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Another workstation placing a memo: it holds the memo lock until let go.
    const pid_t holder = spawn([&] {
        const int fd = ::open(dir.file("notes.fpt").c_str(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = static_cast<off_t>(kMemoLock);
        lock.l_len = 1;
        char c = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'L' : 'f';
        if (::write(ready[1], &c, 1) != 1) return 2;
        return ::read(release[0], &c, 1) == 1 ? 0 : 3;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    VirtualClockEnv env;
    auto t = Table::open(path, {.env = &env});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->go_to(1).ok());
    ASSERT_TRUE((*t)->lock_current().ok());
    const auto started = std::chrono::steady_clock::now();
    const Status refused = (*t)->put("rem", Value::Text("Signed off in Gdansk"));
    EXPECT_EQ(refused.kind(), ErrorKind::kRecordInUse);
    EXPECT_NE(refused.message().find("the memo file is locked by another workstation"),
              std::string::npos)
        << refused.message();
    // The whole patience passed on the Env's clock, in its pauses; hardly any real time did.
    EXPECT_GE(env.waited(), kBriefLockPatience);
    EXPECT_LT(env.waited(), kBriefLockPatience + std::chrono::milliseconds(10));
    EXPECT_GT(env.pauses(), 100);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kBriefLockPatience / 2);
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    EXPECT_EQ(wait_for(holder), 0);
    EXPECT_TRUE((*t)->put("rem", Value::Text("Signed off in Gdansk")).ok());
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace xbase
