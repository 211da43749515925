// Overlapping locks of one process: giving back one claim (a record inside a held table lock, a
// table lock over another open's record) leaves another workstation locked out of what the
// process still holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

using testing_support::spawn;
using testing_support::TempDir;
using testing_support::wait_for;

// Another workstation: a process with its own open of the table that, on each request, tries a
// lock, gives it back at once and answers 'y' (granted) or 'n' (refused). Requests: '5' and '6'
// lock that record, 'T' the table; 'q' ends it.
class OtherWorkstation {
  public:
    explicit OtherWorkstation(const std::string& path) {
        if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) return;
        child_ = spawn([&] {
            auto t = Table::open(path);
            if (!t) return 1;
            Table& table = **t;
            char c = 0;
            while (::read(to_child_[0], &c, 1) == 1 && c != 'q') {
                Status st = c == 'T' ? table.lock_table() : table.lock_record(uint32_t(c - '0'));
                if (st.ok()) (void)table.unlock_all();
                char answer = st.ok() ? 'y' : st.kind() == ErrorKind::kRecordInUse ? 'n' : 'e';
                if (::write(to_parent_[1], &answer, 1) != 1) return 2;
            }
            return 0;
        });
    }
    ~OtherWorkstation() {
        if (child_ > 0) {
            (void)!::write(to_child_[1], "q", 1);
            wait_for(child_);
        }
        for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]}) ::close(fd);
    }
    // The answers to the requests, in order ("ynn").
    std::string ask(const std::string& requests) {
        std::string answers;
        for (char c : requests) {
            char a = '?';
            if (::write(to_child_[1], &c, 1) != 1 || ::read(to_parent_[0], &a, 1) != 1) a = '!';
            answers += a;
        }
        return answers;
    }

  private:
    int to_child_[2] = {-1, -1}, to_parent_[2] = {-1, -1};
    pid_t child_ = -1;
};

// Both lock schemes: a table with a structural index, and one without.
class LockUnion : public testing::TestWithParam<bool> {
  protected:
    std::string six_records() {
        std::string path = dir_.file("crew.dbf");
        EXPECT_TRUE(Table::create(path, {{"kod", 'C', 4}}).ok());
        auto t = Table::open(path, {.exclusive = true});
        EXPECT_TRUE(t.ok());
        for (int i = 0; i < 6; ++i) EXPECT_TRUE((*t)->append_blank().ok());
        if (GetParam()) EXPECT_TRUE((*t)->create_index({{.name = "KOD", .key = "kod"}}).ok());
        EXPECT_TRUE((*t)->close().ok());
        return path;
    }
    TempDir dir_;
};

TEST_P(LockUnion, UnlockingARecordUnderTheTableLockKeepsItLocked) {
    const std::string path = six_records();
    OtherWorkstation other(path);
    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    ASSERT_TRUE(table.lock_table().ok());
    ASSERT_TRUE(table.lock_record(5).ok());
    ASSERT_TRUE(table.unlock_record(5).ok());
    EXPECT_TRUE(table.record_locked(5));
    EXPECT_EQ(other.ask("56T"), "nnn");
    // And the other way round: the table lock given back, the record lock stays.
    ASSERT_TRUE(table.lock_record(5).ok());
    ASSERT_TRUE(table.unlock_all().ok());
    ASSERT_TRUE(table.lock_table().ok());
    ASSERT_TRUE(table.lock_record(5).ok());
    EXPECT_EQ(other.ask("5"), "n");
    ASSERT_TRUE(table.unlock_all().ok());
    EXPECT_EQ(other.ask("56T"), "yyy");
}

TEST_P(LockUnion, AnotherOpensTableLockGivenBackKeepsTheRecordLocked) {
    const std::string path = six_records();
    OtherWorkstation other(path);
    auto a = Table::open(path);
    auto b = Table::open(path);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE((*a)->lock_record(5).ok());
    ASSERT_TRUE((*b)->lock_table().ok());  // two opens of one process never wait for each other
    EXPECT_EQ(other.ask("56T"), "nnn");
    ASSERT_TRUE((*b)->unlock_all().ok());
    EXPECT_EQ(other.ask("56T"), "nyn");
    ASSERT_TRUE((*a)->unlock_record(5).ok());
    EXPECT_EQ(other.ask("56T"), "yyy");
}

INSTANTIATE_TEST_SUITE_P(Schemes, LockUnion, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithIndex" : "WithoutIndex");
                         });

}  // namespace
}  // namespace xbase
