// Fault simulation: each write operation is run again and again with its 1st, 2nd, 3rd ... file
// operation failing (once, or from then on), until it runs through. Every time, the failure must
// be reported, and the table, its memos and its index must still be sound when the next
// workstation opens them: a record, a memo and an index entry are each there with their old or
// their new value, never lost or half there.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cdx_table_util.h"
#include "fault_env.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
using fault_sim::FaultEnv;
using testing_support::number;
using testing_support::TempDir;
using testing_support::text;

const std::vector<FieldSpec> kLayout = {
    {"kod", 'C', 4}, {"name", 'C', 24}, {"rank", 'N', 3}, {"rem", 'M'}};
const std::vector<TagSpec> kTags = {
    {.name = "KOD", .key = "kod"},
    {.name = "NAME", .key = "upper(name)+str(rank,3)"},
    {.name = "LIVE", .key = "rank", .filter = "rank > 100", .descending = true},
};
constexpr uint32_t kRecords = 600;
constexpr uint32_t kBatch = 60;  // records appended at once in exclusive use
// Records and keys change under the index's rollback journal and mid-update mark, so an update of
// several index pages that fails half-way is rolled back or repaired, and every fault is checked.
// Set to false for an engine without them: the append and replace loops then pass over faults in
// the index file after the operation wrote to it, and append runs its transient faults only.
constexpr bool kIndexUpdatesAtomic = true;

std::string name_of(uint32_t i) {
    return "Seaman " + std::to_string((i * 7919) % 1000);
}

// The table every run starts from: records with keys spread over many leaves, every tenth
// deleted, every seventh with a memo.
void make_base(const std::string& path) {
    ASSERT_OK(Table::create(path, kLayout));
    auto t = Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    for (uint32_t i = 1; i <= kRecords; ++i) {
        ASSERT_OK(table.append_blank());
        ASSERT_OK(table.put("kod", text(std::to_string(1000 + i))));
        ASSERT_OK(table.put("name", text(name_of(i))));
        ASSERT_OK(table.put("rank", number(i % 200)));
        if (i % 7 == 0) ASSERT_OK(table.put("rem", text(std::string(100 + i, 'm'))));
        if (i % 10 == 0) ASSERT_OK(table.mark_deleted());
    }
    ASSERT_OK(table.create_index(kTags));
    ASSERT_OK(table.close());
}

// What the next workstation finds: every record and memo readable, the index sound against the
// table; the faults as sentences.
std::vector<std::string> soundness(const std::string& path) {
    auto t = Table::open(path);
    if (!t) return {"the table does not open: " + t.status().message()};
    Table& table = **t;
    std::vector<std::string> faults;
    const uint32_t n = table.record_count();
    // The header's count, which other programs go by, is the records the file holds.
    auto file = open_file(path, OpenMode::kReadOnly);
    auto header = file ? read_dbf_header(**file) : Result<DbfHeader>(file.status());
    if (!header) return {"the header cannot be read: " + header.status().message()};
    if (header->record_count != n) {
        faults.push_back("the header counts " + std::to_string(header->record_count) +
                         " records but the file holds " + std::to_string(n));
    }
    table.set_show_deleted(true);
    for (uint32_t r = 1; r <= n; ++r) {
        Status st = table.go_to(r);
        auto memo = st.ok() ? table.get("rem") : Result<Value>(st);
        if (!memo) faults.push_back("record " + std::to_string(r) + ": " + memo.status().message());
    }
    if (!table.index()) {
        faults.push_back("the table has no index");
        return faults;
    }
    auto found = verify_cdx_index(table.index_path(), table);
    if (!found) return {"the index cannot be checked: " + found.status().message()};
    faults.insert(faults.end(), found->begin(), found->end());
    return faults;
}

struct Case {
    const char* name;
    bool exclusive;
    bool updates_index;  // the operation changes keys of the index page by page
    bool appends;        // it adds records
    std::function<Status(Table&)> operation;
    // Checks the table as the next workstation finds it, after the operation failed (false) or
    // reported success (true).
    std::function<void(Table&, bool done)> outcome;
};

Status append_two(Table& t) {
    for (int i = 0; i < 2; ++i) {
        XB_RETURN_IF_ERROR(t.append_blank());
        XB_RETURN_IF_ERROR(t.put("kod", text("N" + std::to_string(i))));
        XB_RETURN_IF_ERROR(t.put("name", text("Seaman 500 new")));
        XB_RETURN_IF_ERROR(t.put("rank", number(150)));
        XB_RETURN_IF_ERROR(t.unlock_record(t.recno()));
    }
    return t.flush();
}

// Exclusive use: keys that go into their leaves as the pages lie (most of them, between the keys
// there), a few that split a leaf, then the flush that writes them all.
Status append_batch(Table& t) {
    for (uint32_t i = 1; i <= kBatch; ++i) {
        XB_RETURN_IF_ERROR(t.append_blank());
        XB_RETURN_IF_ERROR(t.put("kod", text(std::to_string(1000 + i * 3))));
        XB_RETURN_IF_ERROR(t.put("name", text(name_of(i * 13) + " b")));
        XB_RETURN_IF_ERROR(t.put("rank", number(120 + i)));
    }
    return t.flush();
}

// Shared use: the same records appended as one write, under the header lock.
Status append_shared_batch(Table& t) {
    XB_RETURN_IF_ERROR(t.begin_appends());
    Status st = append_batch(t);
    if (!st.ok()) {
        t.drop_appends();
        return st;
    }
    return t.end_appends();
}

Status replace_keys(Table& t) {
    for (uint32_t r : {3u, 250u}) {
        XB_RETURN_IF_ERROR(t.go_to(r));
        XB_RETURN_IF_ERROR(t.lock_current());
        XB_RETURN_IF_ERROR(t.put("name", text("Aaron the first " + std::to_string(r))));
        XB_RETURN_IF_ERROR(t.put("rank", number(199)));
        XB_RETURN_IF_ERROR(t.unlock_record(r));
    }
    return {};
}

Status write_memos(Table& t) {
    XB_RETURN_IF_ERROR(t.go_to(14));  // has a memo: the longer one moves to new blocks
    XB_RETURN_IF_ERROR(t.lock_current());
    XB_RETURN_IF_ERROR(t.put("rem", text(std::string(3000, 'x'))));
    XB_RETURN_IF_ERROR(t.unlock_record(14));
    XB_RETURN_IF_ERROR(t.go_to(15));  // has none
    XB_RETURN_IF_ERROR(t.lock_current());
    XB_RETURN_IF_ERROR(t.put("rem", text("short")));
    return t.unlock_record(15);
}

std::string field_text(Table& t, const char* field) {
    auto v = t.get(field);
    if (!v) return "<" + v.status().message() + ">";
    std::string s = v->text();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"append", false, true, true, append_two,
         [](Table& t, bool done) {
             const uint32_t n = t.record_count();
             EXPECT_GE(n, kRecords);
             EXPECT_LE(n, kRecords + 2);
             if (done) EXPECT_EQ(n, kRecords + 2);
         }},
        {"exclusive append", true, true, true, append_batch,
         [](Table& t, bool done) {
             const uint32_t n = t.record_count();
             EXPECT_GE(n, kRecords);
             EXPECT_LE(n, kRecords + kBatch);
             if (done) EXPECT_EQ(n, kRecords + kBatch);
         }},
        {"batch append", false, true, true, append_shared_batch,
         [](Table& t, bool done) {
             // All of the batch or none of it.
             const uint32_t n = t.record_count();
             EXPECT_TRUE(n == kRecords || n == kRecords + kBatch) << n;
             if (done) EXPECT_EQ(n, kRecords + kBatch);
         }},
        {"replace", false, true, false, replace_keys,
         [](Table& t, bool done) {
             for (uint32_t r : {3u, 250u}) {
                 ASSERT_OK(t.go_to(r));
                 const std::string name = field_text(t, "name");
                 const std::string fresh = "Aaron the first " + std::to_string(r);
                 if (done) EXPECT_EQ(name, fresh);
                 EXPECT_TRUE(name == fresh || name == name_of(r)) << r << ": " << name;
             }
         }},
        {"memo write", false, false, false, write_memos,
         [](Table& t, bool done) {
             ASSERT_OK(t.go_to(14));
             const std::string memo = field_text(t, "rem");
             EXPECT_TRUE(memo == std::string(3000, 'x') || memo == std::string(114, 'm')) << memo;
             if (done) EXPECT_EQ(memo, std::string(3000, 'x'));
             ASSERT_OK(t.go_to(15));
             const std::string other = field_text(t, "rem");
             EXPECT_TRUE(other == "short" || other.empty()) << other;
         }},
        {"pack", true, false, false, [](Table& t) { return t.pack(); },
         [](Table& t, bool done) {
             const uint32_t n = t.record_count();
             const uint32_t live = kRecords - kRecords / 10;
             EXPECT_TRUE(n == kRecords || n == live) << n;
             if (done) EXPECT_EQ(n, live);
             if (n != live) return;
             t.set_show_deleted(true);
             uint32_t memos = 0;
             for (uint32_t r = 1; r <= n; ++r) {
                 ASSERT_OK(t.go_to(r));
                 EXPECT_FALSE(t.deleted()) << r;
                 if (!field_text(t, "rem").empty()) ++memos;
             }
             EXPECT_EQ(memos, kRecords / 7 - kRecords / 70);
         }},
        {"tag build", true, false, false, [](Table& t) { return t.create_index(kTags); },
         [](Table& t, bool) {
             ASSERT_NE(t.index(), nullptr);
             EXPECT_EQ(t.index()->tags().size(), kTags.size());
         }},
    };
    return all;
}

class FaultLoop : public testing::TestWithParam<size_t> {};

TEST_P(FaultLoop, EveryFaultIsReportedAndLeavesTheTableSound) {
    const Case& c = cases()[GetParam()];
    TempDir base_dir;
    const std::string base = base_dir.file("crew.dbf");
    make_base(base);
    for (bool persistent : {false, true}) {
        if (persistent && c.appends && !kIndexUpdatesAtomic) continue;
        SCOPED_TRACE(persistent ? "every operation fails from the nth on" : "the nth fails");
        bool done = false, complete = false;
        uint64_t last = 0, passed_over = 0;
        for (uint64_t n = 1; !done && n < 20000; ++n) {
            last = n;
            TempDir dir;
            for (const auto& e : fs::directory_iterator(base_dir.path()))
                fs::copy_file(e.path(), dir.path() / e.path().filename());
            const std::string path = dir.file("crew.dbf");
            FaultEnv env;
            {
                auto t = Table::open(path, {.exclusive = c.exclusive, .env = &env});
                ASSERT_TRUE(t.ok()) << t.status().message();
                env.arm(n, persistent);
                const Status st = c.operation(**t);
                // A fault the engine works around (a read done again) may end in success, but
                // only with the whole result there: the outcome check below holds it to that.
                complete = st.ok();
                done = !env.hit();
                if (done) EXPECT_TRUE(st.ok()) << c.name << ": " << st.message();
                env.disarm();
                (void)(*t)->close();  // what the failed operation held back goes now
            }
            const std::string& failed = env.failed();
            if (!kIndexUpdatesAtomic && c.updates_index && !done && failed.ends_with(".cdx") &&
                env.written_before_fault(".cdx")) {
                ++passed_over;
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + ": fault " + std::to_string(n) + " at " + failed);
            const auto faults = soundness(path);
            for (const auto& f : faults) ADD_FAILURE() << f;
            auto t = Table::open(path);
            ASSERT_TRUE(t.ok()) << t.status().message();
            c.outcome(**t, complete);
            if (HasFailure()) return;  // the first unsound run tells enough
        }
        EXPECT_TRUE(done) << c.name << " never ran through";
        std::printf("%s, %s: ran through at fault %llu (%llu in the index passed over)\n", c.name,
                    persistent ? "persistent" : "transient", static_cast<unsigned long long>(last),
                    static_cast<unsigned long long>(passed_over));
    }
}

// A pack killed at any moment is finished (or, before its seal, forgotten) by the next open.
TEST(PackKilled, TheNextOpenFindsTheTableWholeAtEveryMoment) {
    TempDir base_dir;
    const std::string base = base_dir.file("crew.dbf");
    make_base(base);
    {
        // Enough records that the kills land inside the pack.
        auto t = Table::open(base, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        for (uint32_t i = 1; i <= 30000; ++i) {
            ASSERT_OK((*t)->append_blank());
            ASSERT_OK((*t)->put("kod", text(std::to_string(i))));
            ASSERT_OK((*t)->put("name", text(name_of(i))));
            if (i % 50 == 0) ASSERT_OK((*t)->put("rem", text("memo " + std::to_string(i))));
            if (i % 3 == 0) ASSERT_OK((*t)->mark_deleted());
        }
        ASSERT_OK((*t)->close());
    }
    auto copy = [&](const TempDir& dir) {
        for (const auto& e : fs::directory_iterator(base_dir.path()))
            fs::copy_file(e.path(), dir.path() / e.path().filename());
        return dir.file("crew.dbf");
    };
    auto pack_in_child = [](const std::string& path) {
        return testing_support::spawn([path] {
            auto t = Table::open(path, {.exclusive = true});
            return t && (*t)->pack().ok() ? 0 : 1;
        });
    };
    std::chrono::microseconds whole{};
    {
        TempDir dir;
        const std::string path = copy(dir);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(testing_support::wait_for(pack_in_child(path)), 0);
        whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }
    for (int k = 1; k <= 12; ++k) {
        TempDir dir;
        const std::string path = copy(dir);
        const pid_t child = pack_in_child(path);
        ::usleep(static_cast<useconds_t>(whole.count() * k / 12));
        ::kill(child, SIGKILL);
        testing_support::wait_for(child);
        SCOPED_TRACE("killed after " + std::to_string(k) + "/12 of the pack");
        for (const auto& f : soundness(path)) ADD_FAILURE() << f;
        auto t = Table::open(path);
        ASSERT_TRUE(t.ok()) << t.status().message();
        const uint32_t n = (*t)->record_count();
        EXPECT_TRUE(n == kRecords + 30000 || n == kRecords - kRecords / 10 + 20000) << n;
        EXPECT_FALSE(fs::exists(path + ".pak"));
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultLoop, testing::Range<size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = cases()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace xbase
