// Several real processes on one table: appends that never collide, and record locks that exclude.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <set>
#include <thread>

#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

using testing_support::spawn;
using testing_support::TempDir;
using testing_support::wait_for;

// Appends `n` records holding (process, sequence, check), retrying while another process holds
// the header lock.
int append_records(const std::string& path, int process, int n) {
    // Each failing step returns its own code, 10 to 16, which the parent sees as the child's exit
    // code.
    auto t = Table::open(path);
    if (!t) return 10;
    Table& table = **t;
    for (int seq = 1; seq <= n; ++seq) {
        Status st;
        // Only a lock held elsewhere is retried; another error leaves the loop and returns 11.
        while ((st = table.append_blank()).kind() == ErrorKind::kRecordInUse && !st.ok())
            std::this_thread::yield();
        if (!st.ok()) return 11;
        // Ties the other two fields together: process 3, sequence 17 gives "300017". The largest
        // value here, 402000, fits the 8-character field.
        std::string check = std::to_string(process * 100000 + seq);
        if (!table.put("proc", Value::Number(Decimal(int64_t{process}))).ok()) return 12;
        if (!table.put("seq", Value::Number(Decimal(int64_t{seq}))).ok()) return 13;
        if (!table.put("check", Value::Text(check)).ok()) return 14;
        // Given back after the last put, so the record is not released half filled.
        if (!table.unlock_record(table.recno()).ok()) return 15;
    }
    return table.close().ok() ? 0 : 16;
}

TEST(ProcessTest, FourProcessesAppendWithoutLosingOrTearingARecord) {
    TempDir dir;
    std::string path = dir.file("shared.dbf");
    ASSERT_TRUE(Table::create(path, {{"proc", 'N', 2}, {"seq", 'N', 5}, {"check", 'C', 8}}).ok());
    const int kProcesses = 4, kEach = 2000;
    std::vector<pid_t> children;
    for (int p = 1; p <= kProcesses; ++p) {
        // p is captured by value because the loop goes on changing it.
        children.push_back(spawn([&, p] { return append_records(path, p, kEach); }));
    }
    // The parent opens the table after all writers have ended, so the counts below are final.
    for (pid_t c : children) EXPECT_EQ(wait_for(c), 0);

    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    EXPECT_EQ(table.record_count(), uint32_t(kProcesses * kEach));
    std::string bytes = testing_support::read_file(path);
    // The count is little-endian from byte 4; 8000 is 0x1F40, so three bytes are enough. The casts
    // stop a high byte from being sign-extended.
    uint32_t header_count = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
                            static_cast<uint8_t>(bytes[6]) << 16;
    EXPECT_EQ(header_count, uint32_t(kProcesses * kEach));

    std::set<std::pair<int, int>> seen;
    std::map<int, int> last_seq;
    for (; !table.eof(); (void)table.skip()) {
        int proc = static_cast<int>(table.get("proc")->number()->numerator());
        int seq = static_cast<int>(table.get("seq")->number()->numerator());
        std::string check = table.get("check")->text();
        // On an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        check.erase(check.find_last_not_of(' ') + 1);
        EXPECT_EQ(check, std::to_string(proc * 100000 + seq)) << "torn record " << table.recno();
        EXPECT_TRUE(seen.insert({proc, seq}).second) << "duplicate " << proc << "/" << seq;
        // A process's first lookup gives 0, so sequence 1 passes. Gaps between its records do not
        // matter, since the processes interleave.
        EXPECT_GT(seq, last_seq[proc]) << "a process's records out of order";
        last_seq[proc] = seq;
    }
    EXPECT_EQ(seen.size(), size_t(kProcesses * kEach));
}

TEST(ProcessTest, ALockedRecordIsRefusedToAnotherProcessUntilUnlocked) {
    TempDir dir;
    std::string path = dir.file("lock.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}}).ok());
    {
        // The block ends this exclusive open before the child opens the table shared.
        auto t = Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append_blank().ok());
        ASSERT_TRUE((*t)->append_blank().ok());
    }
    // The child reports 'L' once it holds the lock and 'U' once it has given it back; one byte the
    // other way tells it to unlock.
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t child = spawn([&] {
        auto t = Table::open(path);
        if (!t || !(*t)->go_to(1).ok() || !(*t)->lock_current().ok()) return 1;
        char c = 'L';
        if (::write(to_parent[1], &c, 1) != 1) return 2;
        if (::read(to_child[0], &c, 1) != 1) return 3;  // wait until the parent has tried
        if (!(*t)->unlock_record(1).ok()) return 4;
        c = 'U';
        return ::write(to_parent[1], &c, 1) == 1 ? 0 : 5;
    });
    char c = 0;
    ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    // The child holds the lock until the parent writes to it further down, so this call has to
    // come back with a refusal; waiting for the release would hang the test.
    Status refused = (*t)->lock_record(1);
    EXPECT_EQ(refused.kind(), ErrorKind::kRecordInUse);
    EXPECT_NE(refused.message().find("record 1 is in use by another workstation"),
              std::string::npos);
    EXPECT_TRUE((*t)->lock_record(2).ok());  // other records stay free
    // Record 1, still locked by the child, is enough to refuse the whole table.
    Status table_lock = (*t)->lock_table();
    EXPECT_EQ(table_lock.kind(), ErrorKind::kRecordInUse) << table_lock.message();
    ASSERT_EQ(::write(to_child[1], "g", 1), 1);
    // Waiting for 'U' keeps the next lock_record from running ahead of the child's unlock.
    ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
    EXPECT_EQ(c, 'U');
    EXPECT_TRUE((*t)->lock_record(1).ok());
    EXPECT_EQ(wait_for(child), 0);
}

}  // namespace
}  // namespace xbase
