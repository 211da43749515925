// The compound index shared by real processes: writers append and replace key fields while
// readers seek and walk; afterwards the index verifies clean and holds every record in every tag.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <thread>

#include "cdx_table_util.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace cdx_table;
using testing_support::spawn;
using testing_support::wait_for;
using xbase::ErrorKind;
using xbase::ExprValue;
using xbase::Status;
using xbase::Table;

// Exercises one table and its index from several processes at once. Each test builds the same
// table of stable records, then spawns children that open it by path. Children report through exit
// codes, a different number for each failing step, and the parent checks them with wait_for. In
// the large test the parent waits for the writers, creates a marker file that lets the readers
// stop, and only then examines the index.
const std::vector<xbase::FieldSpec> kLayout = {
    {"proc", 'N', 2}, {"seq", 'N', 6}, {"name", 'C', 12}, {"code", 'C', 6}};
// The tags cover different key patterns: name has many duplicates, code is unique, and procseq is
// computed. Its str calls pad to fixed widths, so process 1 with seq 15 gives " 1    15" and text
// order equals numeric order.
const std::vector<xbase::TagSpec> kTags = {
    {"name", "name"}, {"procseq", "str(proc,2,0)+str(seq,6,0)"}, {"code", "code"}};
constexpr int kStable = 200;  // records 1..200 hold the codes P0001..P0200 and never change

// Zero padding makes text order follow the record number: P0009 sorts before P0010.
std::string stable_code(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "P%04d", i);
    return buf;
}

void make_shared_table(const std::string& path) {
    ASSERT_OK(Table::create(path, kLayout));
    auto t = Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t);
    for (int i = 1; i <= kStable; ++i) {
        ASSERT_OK((*t)->append_blank());
        // Only 17 different names for 200 records, so walks of the name tag cross long runs of
        // equal keys.
        ASSERT_OK((*t)->put("name", text("stable " + std::to_string(i % 17))));
        ASSERT_OK((*t)->put("code", text(stable_code(i))));
    }
    ASSERT_OK((*t)->create_index(kTags));
    // The exclusive open must end before any child opens the table.
    ASSERT_OK((*t)->close());
}

template <class Step>
Status retry_while_in_use(Step step) {
    for (;;) {
        Status st = step();
        // Only kRecordInUse is retried; success and every other error go back to the caller. There
        // is no limit on the attempts, so the holder must release its lock.
        if (st.ok() || st.kind() != ErrorKind::kRecordInUse) return st;
        std::this_thread::yield();
    }
}

// Appends `n` records and renames every third one it appended so far.
int write_records(const std::string& path, int process, int n) {
    auto t = Table::open(path);
    if (!t) return 10;
    Table& table = **t;
    // Seeding by process number repeats each writer's choices from run to run, though the
    // interleaving of the processes still varies.
    std::mt19937 rng(static_cast<unsigned>(process));
    std::vector<uint32_t> mine;
    for (int seq = 1; seq <= n; ++seq) {
        if (!retry_while_in_use([&] { return table.append_blank(); }).ok()) return 11;
        mine.push_back(table.recno());
        if (!table.put("proc", number(process)).ok()) return 12;
        if (!table.put("seq", number(seq)).ok()) return 13;
        if (!table.put("name", text("w" + std::to_string(rng() % 500))).ok()) return 14;
        // Process 2 with seq 15 gives W20015, exactly the six characters of the field. Codes stay
        // unique while process is a single digit and seq is below 10000.
        if (!table.put("code", text("W" + std::to_string(process * 10000 + seq))).ok()) return 15;
        if (!table.unlock_record(table.recno()).ok()) return 16;
        if (seq % 3 == 0) {
            // Picks only among this writer's own records, so writers never rename each other's and
            // the stable ones stay untouched.
            const uint32_t r = mine[rng() % mine.size()];
            if (!retry_while_in_use([&] { return table.lock_record(r); }).ok()) return 17;
            if (!table.go_to(r).ok()) return 18;
            // The first rename turns a "w" name into an "r" name, which moves its entry across all
            // the "stable" names while readers may be walking there.
            if (!table.put("name", text("r" + std::to_string(rng() % 500))).ok()) return 19;
            if (!table.unlock_record(r).ok()) return 20;
        }
    }
    return table.close().ok() ? 0 : 21;
}

// Seeks stable codes and walks the name tag, again and again until the writers are done (the
// file `done` exists): every answer must be right.
int read_records(const std::string& path, const std::string& done) {
    auto t = Table::open(path);
    if (!t) return 30;
    Table& table = **t;
    // Runs at least 20 rounds even if the writers finish early, and otherwise until the marker
    // file appears.
    for (int round = 0; round < 20 || !xbase::file_exists(done); ++round) {
        if (round > 1'000'000) return 38;
        if (!table.set_order("code").ok()) return 31;
        // Each round seeks every seventh code from a shifting start: round 0 takes 1, 8, 15, round
        // 1 takes 2, 9, 16. Seven rounds cover all 200.
        for (int i = 1 + round % 7; i <= kStable; i += 7) {
            auto found = table.seek(ExprValue::Char(stable_code(i)));
            if (!found) return 32;
            // Writers' codes begin with W, so each stable code has one right answer: the record of
            // the same number.
            if (!*found || table.recno() != static_cast<uint32_t>(i)) return 33;
        }
        if (!table.set_order("name").ok()) return 34;
        uint32_t walked = 0;
        Status st = table.go_top();
        for (; st.ok() && !table.eof(); st = table.skip(1)) ++walked;
        if (!st.ok()) return 35;
        // Appends change the total during the walk, so only a lower bound can be asked: the stable
        // records are there throughout.
        if (walked < kStable) return 36;
    }
    return table.close().ok() ? 0 : 37;
}

TEST(CdxProcess, FourWritersAndTwoReadersLeaveASoundIndex) {
    testing_support::TempDir dir;
    const std::string path = dir.file("shared.dbf");
    make_shared_table(path);
    const int kWriters = 4, kEach = 800;
    std::vector<pid_t> children;
    for (int p = 1; p <= kWriters; ++p) {
        children.push_back(spawn([&, p] { return write_records(path, p, kEach); }));
    }
    const std::string done = dir.file("writers.done");
    std::vector<pid_t> readers;
    for (int r = 0; r < 2; ++r) readers.push_back(spawn([&] { return read_records(path, done); }));
    for (pid_t c : children) EXPECT_EQ(wait_for(c), 0);
    // Must come after the wait for the writers and before the wait for the readers, who would
    // otherwise never stop. The writers' checks do not end the test, so the file is written even
    // when one failed.
    testing_support::write_file(done, "");
    for (pid_t c : readers) EXPECT_EQ(wait_for(c), 0);

    auto t = Table::open(path, {.read_only = true});
    ASSERT_TRUE(t);
    Table& table = **t;
    // 200 stable records and 4 times 800 appended ones make 3400; a lost or doubled append shows
    // here.
    ASSERT_EQ(table.record_count(), uint32_t(kStable + kWriters * kEach));
    auto faults = xbase::verify_cdx_index(table.index_path(), table);
    ASSERT_TRUE(faults) << faults.status().message();
    EXPECT_EQ(*faults, std::vector<std::string>{});
    for (const xbase::TagSpec& tag : kTags) {
        auto cursor = table.index()->cursor(tag.name);
        ASSERT_TRUE(cursor);
        for (uint32_t r = 1; r <= table.record_count(); ++r) {
            // Loads record r first, because locate is given the bytes of the current record.
            ASSERT_OK(table.go_to(r));
            auto entry = (*cursor)->locate(r, table.record_bytes());
            ASSERT_TRUE(entry) << entry.status().message();
            ASSERT_TRUE(entry->has_value()) << "record " << r << " missing from " << tag.name;
        }
    }
}

// Another process's append is found by the next seek and reached by the next skip.
TEST(CdxProcess, AppendsOfAnotherProcessShowInTheNextSeekAndSkip) {
    testing_support::TempDir dir;
    const std::string path = dir.file("shared.dbf");
    make_shared_table(path);
    auto t = Table::open(path);
    ASSERT_TRUE(t);
    Table& table = **t;
    ASSERT_OK(table.set_order("code"));
    // No code begins with Q yet. The same seek is repeated after the second append, when it must
    // succeed.
    ASSERT_FALSE(*table.seek(ExprValue::Char("Q")));
    ASSERT_OK(table.go_bottom());
    ASSERT_EQ(table.recno(), uint32_t(kStable));
    auto append_code = [&](const char* code) {
        return spawn([&, code] {
            auto other = Table::open(path);
            if (!other) return 1;
            if (!(*other)->append_blank().ok()) return 2;
            if (!(*other)->put("code", text(code)).ok()) return 3;
            return (*other)->close().ok() ? 0 : 4;
        });
    };
    // Z1 sorts after P0200, where the table stands, so the next skip must reach the new record 201
    // instead of the end.
    ASSERT_EQ(wait_for(append_code("Z1")), 0);
    ASSERT_OK(table.skip(1));
    ASSERT_FALSE(table.eof()) << "the skip did not see the other process's append";
    EXPECT_EQ(table.recno(), uint32_t(kStable + 1));

    // Q1 falls between P0200 and Z1, and the shorter probe "Q" finds it as a prefix.
    ASSERT_EQ(wait_for(append_code("Q1")), 0);
    auto found = table.seek(ExprValue::Char("Q"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(table.recno(), uint32_t(kStable + 2));
}

// A walk in tag order reads records from a mapping of the file: another process's change of a
// field no tag holds shows at the next step, as a read would show it.
TEST(CdxProcess, AWalkInTagOrderSeesAnotherProcesssRecordChanges) {
    testing_support::TempDir dir;
    const std::string path = dir.file("shared.dbf");
    make_shared_table(path);
    auto t = Table::open(path);
    ASSERT_TRUE(t);
    Table& table = **t;
    ASSERT_OK(table.set_order("code"));
    ASSERT_OK(table.go_top());
    // The table stands on record 1 before the child writes, so the changed record 2 is the next
    // step in code order.
    ASSERT_EQ(table.recno(), 1u);
    const pid_t other = spawn([&] {
        auto o = Table::open(path);
        if (!o || !(*o)->go_to(2).ok() || !(*o)->lock_current().ok()) return 1;
        if (!(*o)->put("seq", xbase::Value::Number(xbase::Decimal(int64_t{4242}))).ok()) return 2;
        return (*o)->close().ok() ? 0 : 3;
    });
    ASSERT_EQ(wait_for(other), 0);
    ASSERT_OK(table.skip(1));
    ASSERT_EQ(table.recno(), 2u);
    EXPECT_EQ(table.get("seq")->number(), xbase::Decimal(int64_t{4242}));
}

}  // namespace
