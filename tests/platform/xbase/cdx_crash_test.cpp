// What a writer that stops half-way leaves in the compound index, and how the next user repairs
// it: the rollback journal beside the index, the mid-update mark in its header, the blank record
// of an append indexed at once, and the index lock taken before the record is written. The kill
// harness (tests/kill) does the same with real kills at random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "cdx_table_util.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/cdx_journal.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/lock.h"

namespace {

using namespace cdx_table;
using testing_support::spawn;
using testing_support::wait_for;
using xbase::ErrorKind;
using xbase::Table;
namespace cdx = xbase::cdx;

const std::vector<xbase::FieldSpec> kLayout = {{"code", 'C', 6}, {"name", 'C', 20}};
const std::vector<xbase::TagSpec> kTags = {{"code", "code"}, {"name", "name+code"}};

std::string code(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "C%05d", i);
    return buf;
}

// A table of `n` records with both tags; returns its path.
std::string make_table(testing_support::TempDir& dir, int n) {
    const std::string path = dir.file("crew.dbf");
    EXPECT_TRUE(Table::create(path, kLayout).ok());
    auto t = Table::open(path, {.exclusive = true});
    EXPECT_TRUE(t);
    for (int i = 1; i <= n; ++i) {
        EXPECT_TRUE((*t)->append_blank().ok());
        EXPECT_TRUE((*t)->put("code", text(code(i))).ok());
        EXPECT_TRUE((*t)->put("name", text("name " + std::to_string(i % 37))).ok());
    }
    EXPECT_TRUE((*t)->create_index(kTags).ok());
    EXPECT_TRUE((*t)->close().ok());
    return path;
}

std::vector<std::string> faults_of(const std::string& path) {
    auto t = Table::open(path, {.read_only = true});
    if (!t) return {"open: " + t.status().message()};
    auto faults = xbase::verify_cdx_index((*t)->index_path(), **t);
    if (!faults) return {faults.status().message()};
    return *faults;
}

void write_mark(const std::string& cdx, uint32_t first, uint32_t last) {
    unsigned char mark[cdx::kUpdateMarkSize];
    xbase::store_le32(mark, cdx::kUpdateMagic);
    xbase::store_le32(mark + 4, first);
    xbase::store_le32(mark + 8, last);
    auto f = xbase::open_file(cdx, xbase::OpenMode::kReadWrite);
    ASSERT_TRUE(f);
    ASSERT_TRUE((*f)->write_at(cdx::kHdrUpdateMark, mark, sizeof mark).ok());
}

TEST(CdxCrashTest, AJournalLeftBehindIsRolledBackToTheIndexAsItWas) {
    testing_support::TempDir dir;
    const std::string path = make_table(dir, 2000);
    const std::string cdx = xbase::sibling_path(path, ".cdx");
    const std::string before = testing_support::read_file(cdx);
    // A writer that saved every page, overwrote them half-way, added pages and then stopped.
    {
        cdx::Journal journal(xbase::default_env(), cdx::journal_path(cdx));
        for (size_t at = 0; at < before.size(); at += cdx::kPageSize) {
            cdx::PageBytes page;
            std::memcpy(page.data(), before.data() + at, cdx::kPageSize);
            ASSERT_TRUE(journal
                            .save(static_cast<uint32_t>(at), page, before.size(),
                                  xbase::load_be32(before.data() + cdx::kHdrCounter))
                            .ok());
        }
        ASSERT_TRUE(journal.sync().ok());
        journal.forget();
        std::string torn = before;
        for (size_t at = 1024; at < torn.size(); at += 3 * cdx::kPageSize) torn[at + 7] ^= 0x5A;
        torn += std::string(3 * cdx::kPageSize, '\x77');
        testing_support::write_file(cdx, torn);
        write_mark(cdx, cdx::kPagesOnly, cdx::kPagesOnly);
    }
    EXPECT_TRUE(xbase::cdx_left_mid_update(cdx));
    // A reader cannot repair it and says so.
    auto reader = Table::open(path, {.read_only = true});
    ASSERT_FALSE(reader);
    EXPECT_NE(reader.status().message().find("left in the middle of an update"), std::string::npos)
        << reader.status().message();
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().message();
    ASSERT_TRUE((*t)->close().ok());
    // Byte for byte as before, but for the change counter: other programs read the old index.
    std::string after = testing_support::read_file(cdx);
    ASSERT_EQ(after.size(), before.size());
    std::memcpy(after.data() + cdx::kHdrCounter, before.data() + cdx::kHdrCounter, 4);
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(cdx::Journal::present(xbase::default_env(), cdx::journal_path(cdx)));
    EXPECT_FALSE(xbase::cdx_left_mid_update(cdx));
    EXPECT_TRUE(faults_of(path).empty());
}

// A journal whose change counter is not the index's any more (another program wrote the index
// after the writer stopped) is not rolled back over that program's work: the index is rebuilt.
TEST(CdxCrashTest, AStaleJournalIsDroppedAndTheIndexRebuilt) {
    testing_support::TempDir dir;
    const std::string path = make_table(dir, 500);
    const std::string cdx = xbase::sibling_path(path, ".cdx");
    std::string bytes = testing_support::read_file(cdx);
    {
        cdx::Journal journal(xbase::default_env(), cdx::journal_path(cdx));
        cdx::PageBytes page{};  // a page that would wreck the tag-of-tags if written back
        ASSERT_TRUE(journal.save(1024, page, bytes.size(), 12345).ok());
        ASSERT_TRUE(journal.sync().ok());
        journal.forget();
    }
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().message();
    ASSERT_TRUE((*t)->close().ok());
    EXPECT_FALSE(cdx::Journal::present(xbase::default_env(), cdx::journal_path(cdx)));
    EXPECT_FALSE(xbase::cdx_left_mid_update(cdx));
    EXPECT_EQ(faults_of(path), std::vector<std::string>{});
}

// A writer that wrote the record and stopped before its keys were in: the mark names the record
// (or a range around it), and the next user indexes it again from the table, in shared and in
// exclusive use. A mark from record 0 rebuilds every tag.
TEST(CdxCrashTest, AMarkedRecordIsIndexedAgainFromTheTable) {
    for (const bool exclusive : {false, true}) {
        for (const auto& [first, last] :
             std::vector<std::pair<uint32_t, uint32_t>>{{7, 7}, {5, 60}, {cdx::kRebuildAll, 0}}) {
            SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + " mark " +
                         std::to_string(first) + ".." + std::to_string(last));
            testing_support::TempDir dir;
            const std::string path = make_table(dir, 50);
            const std::string cdx = xbase::sibling_path(path, ".cdx");
            {
                // Record 7 gets a new code and name behind the index's back.
                auto t = Table::open(path, {.exclusive = true, .skip_index = true});
                ASSERT_TRUE(t);
                ASSERT_TRUE((*t)->go_to(7).ok());
                ASSERT_TRUE((*t)->put("code", text("Z00007")).ok());
                ASSERT_TRUE((*t)->put("name", text("renamed")).ok());
                ASSERT_TRUE((*t)->close().ok());
            }
            EXPECT_FALSE(faults_of(path).empty());
            write_mark(cdx, first, last);
            auto t = Table::open(path, {.exclusive = exclusive});
            ASSERT_TRUE(t) << t.status().message();
            ASSERT_TRUE((*t)->set_order("code").ok());
            auto found = (*t)->seek(xbase::ExprValue::Char("Z00007"));
            ASSERT_TRUE(found);
            EXPECT_TRUE(*found);
            EXPECT_EQ((*t)->recno(), 7u);
            ASSERT_TRUE((*t)->close().ok());
            EXPECT_FALSE(xbase::cdx_left_mid_update(cdx));
            EXPECT_EQ(faults_of(path), std::vector<std::string>{});
        }
    }
}

// A blank record appended in shared use is in the index as soon as it is in the table: another
// open sees a sound index before the first value is written.
TEST(CdxCrashTest, ABlankAppendedRecordIsIndexedAtOnce) {
    testing_support::TempDir dir;
    const std::string path = make_table(dir, 20);
    auto writer = Table::open(path);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->append_blank().ok());
    EXPECT_EQ((*writer)->recno(), 21u);
    EXPECT_EQ(faults_of(path), std::vector<std::string>{});
    ASSERT_TRUE((*writer)->put("code", text("N00021")).ok());
    ASSERT_TRUE((*writer)->unlock_record(21).ok());
    EXPECT_EQ(faults_of(path), std::vector<std::string>{});
}

// The index lock is taken before the record is written: a writer that cannot get it writes
// nothing (and one killed while it waits leaves nothing behind).
TEST(CdxCrashTest, AWriterWaitingForTheIndexLockHasWrittenNothing) {
    testing_support::TempDir dir;
    const std::string path = make_table(dir, 5);
    const std::string cdx = xbase::sibling_path(path, ".cdx");
    int go[2], ready[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Forked before this process opens the table, so the two do not share a lock table.
    pid_t holder = spawn([&] {
        char c = 0;
        if (::read(go[0], &c, 1) != 1) return 3;
        auto f = xbase::open_file(cdx, xbase::OpenMode::kReadWrite);
        if (!f) return 1;
        auto lock = xbase::FileLock::attach((*f)->descriptor(), cdx);
        if (!lock || !(*lock)->try_lock(xbase::kIndexLock, 1, xbase::LockMode::kExclusive).ok())
            return 2;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        return 0;
    });
    const std::string before = testing_support::read_file(path);
    {
        auto t = Table::open(path);
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->lock_record(3).ok());
        ASSERT_TRUE((*t)->go_to(3).ok());
        ASSERT_TRUE((*t)->put("name", text("changed")).ok());
        char c = 'x';
        ASSERT_EQ(::write(go[1], &c, 1), 1);
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        const auto st = (*t)->unlock_record(3);
        EXPECT_EQ(st.kind(), ErrorKind::kRecordInUse) << st.message();
        EXPECT_EQ(testing_support::read_file(path), before);
        EXPECT_EQ((*t)->append_blank().kind(), ErrorKind::kRecordInUse);
        EXPECT_EQ(testing_support::read_file(path), before);
        ASSERT_EQ(::write(done[1], &c, 1), 1);
        EXPECT_EQ(wait_for(holder), 0);
        // Once the index is free, the change goes in with its keys.
        EXPECT_TRUE((*t)->unlock_record(3).ok());
    }
    EXPECT_EQ(faults_of(path), std::vector<std::string>{});
}

// Two shared opens take turns appending, each time enough keys to split leaves and move the
// roots: an update held back under the index lock must find each tag's root as the other open
// left it, not as its own last update did.
TEST(CdxCrashTest, SharedWritersTakingTurnsFindTheRootsTheOtherMoved) {
    testing_support::TempDir dir;
    const std::string path = make_table(dir, 20);
    auto a = Table::open(path);
    auto b = Table::open(path);
    ASSERT_TRUE(a && b);
    int next = 21;
    for (int turn = 0; turn < 12; ++turn) {
        Table& t = turn % 2 == 0 ? **a : **b;
        for (int i = 0; i < 60; ++i, ++next) {
            ASSERT_TRUE(t.append_blank().ok());
            ASSERT_TRUE(t.put("code", text(code(next))).ok());
            ASSERT_TRUE(t.put("name", text("name " + std::to_string(next % 37))).ok());
            ASSERT_TRUE(t.unlock_record(t.recno()).ok());
        }
    }
    ASSERT_TRUE((*a)->close().ok());
    ASSERT_TRUE((*b)->close().ok());
    EXPECT_EQ(faults_of(path), std::vector<std::string>{});
}

// A writer holding the index over many appends writes their keys once, at the release; one that
// stops while holding (its held-back pages gone) leaves the records it appended marked, and the
// next open indexes them again: none of them is missing from either tag.
TEST(CdxCrashTest, AppendsUnderAHeldIndexAreIndexedOnceReleasedOrAfterTheWriterStopped) {
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "the writer stops while holding" : "the writer releases");
        testing_support::TempDir dir;
        const std::string path = make_table(dir, 20);
        const std::string cdx = xbase::sibling_path(path, ".cdx");
        const std::string index_before = testing_support::read_file(cdx);
        pid_t writer = spawn([&] {
            auto t = Table::open(path);
            if (!t || !(*t)->hold_index().ok()) return 1;
            for (int i = 21; i <= 320; ++i) {
                if (!(*t)->append_blank().ok()) return 2;
                if (!(*t)->put("code", text(code(i))).ok()) return 3;
                if (!(*t)->put("name", text("name " + std::to_string(i % 37))).ok()) return 4;
                if (!(*t)->unlock_record((*t)->recno()).ok()) return 5;
            }
            // Nothing but the mark reached the index file while it was held.
            std::string now = testing_support::read_file(cdx);
            if (now.size() != index_before.size()) return 6;
            now.replace(cdx::kHdrUpdateMark, cdx::kUpdateMarkSize,
                        index_before.substr(cdx::kHdrUpdateMark, cdx::kUpdateMarkSize));
            if (now != index_before) return 7;
            if (stops) ::_exit(0);  // no release, no close: as if killed
            if (!(*t)->release_index().ok()) return 8;
            return (*t)->close().ok() ? 0 : 9;
        });
        ASSERT_EQ(wait_for(writer), 0);
        EXPECT_EQ(xbase::cdx_left_mid_update(cdx), stops);
        {
            auto t = Table::open(path);
            ASSERT_TRUE(t) << t.status().message();
            ASSERT_TRUE((*t)->set_order("code").ok());
            for (int i : {1, 21, 170, 320}) {
                auto found = (*t)->seek(xbase::ExprValue::Char(code(i)));
                ASSERT_TRUE(found);
                EXPECT_TRUE(*found) << code(i);
            }
            ASSERT_TRUE((*t)->close().ok());
        }
        EXPECT_FALSE(xbase::cdx_left_mid_update(cdx));
        EXPECT_EQ(faults_of(path), std::vector<std::string>{});
    }
}

// A batch of appends is kept in memory under the header lock: another open's append or change
// waits meanwhile (one in this process as well), and the table file does not change until the
// batch ends. Ended, every record is
// there with its keys; a writer that stops before the end has added none of them.
TEST(CdxCrashTest, ABatchOfAppendsIsWrittenWholeAtItsEndOrNotAtAll) {
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "the writer stops before the end" : "the writer ends the batch");
        testing_support::TempDir dir;
        const std::string path = make_table(dir, 20);
        const std::string table_before = testing_support::read_file(path);
        pid_t writer = spawn([&] {
            auto t = Table::open(path);
            auto other = Table::open(path);
            if (!t || !other || !(*t)->begin_appends().ok()) return 1;
            for (int i = 21; i <= 320; ++i) {
                if (!(*t)->append_blank().ok()) return 2;
                if ((*t)->recno() != static_cast<uint32_t>(i)) return 3;
                if (!(*t)->put("code", text(code(i))).ok()) return 4;
                if (!(*t)->put("name", text("name " + std::to_string(i % 37))).ok()) return 5;
                if (!(*t)->unlock_record((*t)->recno()).ok()) return 6;
            }
            if ((*other)->append_blank().kind() != ErrorKind::kRecordInUse) return 7;
            // A change of another open in this process waits for the batch's index update too.
            if (!(*other)->go_to(3).ok() || !(*other)->lock_current().ok()) return 13;
            if (!(*other)->put("name", text("changed")).ok()) return 14;
            if ((*other)->unlock_record(3).kind() != ErrorKind::kRecordInUse) return 15;
            if ((*other)->record_count() != 20) return 8;
            if (testing_support::read_file(path) != table_before) return 9;
            if (stops) ::_exit(0);  // no end, no close: as if killed
            if (!(*t)->end_appends().ok()) return 10;
            if ((*other)->record_count() != 320) return 11;
            if (!(*other)->unlock_record(3).ok()) return 16;
            return (*t)->close().ok() && (*other)->close().ok() ? 0 : 12;
        });
        ASSERT_EQ(wait_for(writer), 0);
        {
            auto t = Table::open(path);
            ASSERT_TRUE(t) << t.status().message();
            EXPECT_EQ((*t)->record_count(), stops ? 20u : 320u);
            ASSERT_TRUE((*t)->set_order("code").ok());
            for (int i : {1, 21, 170, 320}) {
                auto found = (*t)->seek(xbase::ExprValue::Char(code(i)));
                ASSERT_TRUE(found);
                EXPECT_EQ(*found, i <= 20 || !stops) << code(i);
            }
            ASSERT_TRUE((*t)->close().ok());
        }
        EXPECT_EQ(faults_of(path), std::vector<std::string>{});
    }
}

}  // namespace
