// A long random run of appends, key changes, deletions and recalls on our own index, checked at
// every step against a plain ordered model; then seeks, verify, and a reopen.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "cdx_test_util.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace cdx_test;
using xbase::FieldType;

using Model = std::set<std::pair<std::string, uint32_t>>;

// Joins one or two of the seven parts, which gives at most 56 different names, so many records
// share a key and their entries differ by record number alone. The longest result, two six-letter
// parts, is 12 bytes and exactly fills the NAME field, so no name is cut.
std::string random_name(std::mt19937& rng) {
    // Some parts hold bytes above 0x7F. std::string compares characters as unsigned, so the models
    // place these after the ASCII letters, and the index has to order them the same way.
    static const char* kParts[] = {"Ivanov",           "Petrov", "Smith", "\xC8\xE2\xE0\xED",
                                   "\xCF\xE5\xF2\xF0", "Ab",     "A"};
    std::string s = kParts[rng() % 7];
    if (rng() % 2) s += kParts[rng() % 7];
    return s;
}

// Steps the cursor from one end until a step yields no entry. A failed step is reported here and
// also ends the walk, so the caller compares a shortened list instead of looping on the error.
std::vector<std::pair<std::string, uint32_t>> walk(xbase::IndexCursor& c, bool backwards) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto e = backwards ? c.last() : c.first();; e = backwards ? c.prev() : c.next()) {
        EXPECT_TRUE(e) << e.status().message();
        // The result is tested before the entry inside it, since a failed result holds no entry to
        // look at.
        if (!e || !*e) break;
        out.emplace_back((*e)->key, (*e)->recno);
    }
    return out;
}

// Shared use writes every page through; exclusive use changes cached pages in place and holds
// the writes back until flush. With a small cache, exclusive use keeps dropping decoded leaves
// (changed ones as held-back pages) and decoding them again.
enum class RunMode { kShared, kExclusive, kExclusiveSmallCache };

// Sets the decoded-page budget of the stores opened in its scope.
class NodeCacheBudget {
  public:
    // Keeps what the setter returns and passes it back in the destructor, so the earlier budget
    // also returns when a failed ASSERT leaves the test early.
    explicit NodeCacheBudget(size_t bytes) : before_(xbase::cdx::set_node_cache_budget(bytes)) {}
    ~NodeCacheBudget() { xbase::cdx::set_node_cache_budget(before_); }

  private:
    size_t before_;
};

class CdxRandomRun : public ::testing::TestWithParam<RunMode> {};

TEST_P(CdxRandomRun, EveryWalkAndSeekAgreesWithTheModel) {
    const bool exclusive = GetParam() != RunMode::kShared;
    // Some forty decoded leaves of 12-byte keys.
    NodeCacheBudget budget(GetParam() == RunMode::kExclusiveSmallCache ? 64 * 1024 : 0);
    // Locals are destroyed in reverse order, so the cursors and the index go before the table, the
    // directory and the cache budget they were opened under.
    testing_support::TempDir dir;
    MemorySource table(
        layout({{"NAME", FieldType::kChar, 12, 0}, {"NUMB", FieldType::kNumeric, 6, 0}}));
    auto created = xbase::create_cdx_index(dir.file("t.cdx"), table.fields(), exclusive);
    ASSERT_TRUE(created) << created.status().message();
    xbase::TableIndex& index = **created;
    ASSERT_TRUE(index.add_tag({"NAME", "name", "", false, false}, table).ok());
    ASSERT_TRUE(index.add_tag({"NUMB", "numb", "", true, false}, table).ok());  // descending
    ASSERT_TRUE(index.add_tag({"LIVE", "name", "!DELETED()", false, false}, table).ok());

    std::mt19937 rng(20240611);
    // The sets order entries by key bytes, then by record number, which is the order the index
    // must give among equal keys too.
    Model by_name, by_numb, live;
    // Byte 0 of a record is the deletion mark, so NAME lies in bytes 1 to 12 and NUMB in bytes 13
    // to 18.
    auto name_key = [](const std::string& rec) { return rec.substr(1, 12); };
    // The models compare keys as bytes, so the number needs a form whose byte order follows its
    // value; as text, "  -250" and "   -30" would sort the wrong way round.
    auto numb_key = [](const std::string& rec) {
        return xbase::cdx::sortable_double(std::atof(rec.substr(13, 6).c_str()));
    };
    // The cursors are opened on empty tags and stay in use through the whole run, so they have to
    // keep up with pages that change beneath them. The lower-case "numb" also needs a tag lookup
    // that ignores case.
    auto cursor_name = index.cursor("NAME").value();
    auto cursor_numb = index.cursor("numb").value();
    auto cursor_live = index.cursor("LIVE").value();
    // Fills both fields but leaves byte 0 alone, so a deleted record whose key changes stays
    // deleted.
    auto make = [&](std::string rec) {
        table.set(rec, "NAME", random_name(rng));
        char buf[8];
        // The cast comes before the subtraction because the generator's type is unsigned and would
        // wrap below zero. Values run from -1000 to 999, at most five characters, so they fit the
        // six-wide field.
        std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(rng() % 2000) - 1000);
        table.set(rec, "NUMB", buf);
        return rec;
    };
    const int kOps = 100000;
    for (int op = 0; op < kOps; ++op) {
        // The first 50 operations all append, which also keeps the modulus below from being zero.
        // After that the four kinds are equally likely; deletion just sets the mark, so the table
        // never shrinks.
        const int kind = table.record_count() < 50 ? 0 : static_cast<int>(rng() % 4);
        if (kind == 0) {
            std::string rec = make(table.blank());
            const uint32_t recno = table.append(rec);
            ASSERT_TRUE(index.record_appended(recno, rec).ok());
            by_name.insert({name_key(rec), recno});
            by_numb.insert({numb_key(rec), recno});
            live.insert({name_key(rec), recno});
        } else {
            const uint32_t recno = 1 + static_cast<uint32_t>(rng() % table.record_count());
            // A copy is needed: the record is overwritten in place below, and the index is given
            // both the old and the new contents.
            const std::string before = table.record(recno);
            std::string after = before;
            if (kind == 1) after = make(before);
            // The record may already carry this mark, and then before and after are equal and the
            // index must come out unchanged.
            if (kind == 2) after[0] = '*';
            if (kind == 3) after[0] = ' ';
            table.record(recno) = after;
            ASSERT_TRUE(index.record_changed(recno, before, after).ok());
            // Erase comes before insert because the key is often unchanged; the other way round,
            // the entry just kept would be removed.
            by_name.erase({name_key(before), recno});
            by_name.insert({name_key(after), recno});
            by_numb.erase({numb_key(before), recno});
            by_numb.insert({numb_key(after), recno});
            // The filtered tag depends on both marks: deleting only erases, recalling only
            // inserts, a key change on a live record does both, and one on a deleted record does
            // neither.
            if (before[0] != '*') live.erase({name_key(before), recno});
            if (after[0] != '*') live.insert({name_key(after), recno});
        }
        // A full walk costs time in proportion to the index, so it runs once while the index is
        // small, at 200, and then at 9999, 19999 and so on up to 99999.
        if (op % 10000 == 9999 || op == 200) {
            ASSERT_EQ(walk(*cursor_name, false), std::vector(by_name.begin(), by_name.end())) << op;
            ASSERT_EQ(walk(*cursor_name, true), std::vector(by_name.rbegin(), by_name.rend()))
                << op;
            // Walking the descending tag forwards must give the exact reverse of the model, so
            // record numbers descend among equal keys as well.
            ASSERT_EQ(walk(*cursor_numb, false), std::vector(by_numb.rbegin(), by_numb.rend()))
                << op;
            ASSERT_EQ(walk(*cursor_live, false), std::vector(live.begin(), live.end())) << op;
        }
        if (op % 97 == 0) {
            // Seek a prefix: the first key that begins with it, or the next larger one.
            const std::string prefix = random_name(rng).substr(0, 1 + rng() % 3);
            auto hit = cursor_name->seek(xbase::ExprValue::Char(prefix));
            ASSERT_TRUE(hit) << hit.status().message();
            // Record numbers start at 1, so the pair with 0 sorts before every entry of an equal
            // key, and a prefix sorts before the longer keys that begin with it. For "Smi" this
            // lands on the lowest "Smith" entry, if there is one.
            auto it = by_name.lower_bound({prefix, 0});
            if (it == by_name.end()) {
                EXPECT_FALSE(hit->entry);
            } else {
                ASSERT_TRUE(hit->entry);
                EXPECT_EQ(hit->entry->recno, it->second);
                // An entry comes back even without a match; found tells whether it begins with the
                // prefix or is merely the next larger key.
                EXPECT_EQ(hit->found, it->first.compare(0, prefix.size(), prefix) == 0);
            }
            // Stepping on after a seek continues in order.
            if (it != by_name.end() && ++it != by_name.end()) {
                auto n = cursor_name->next();
                ASSERT_TRUE(n && *n);
                EXPECT_EQ((*n)->recno, it->second);
            }
        }
    }
    // Exclusive use holds writes back, so they must reach the file before verify and the second
    // open read it by path.
    ASSERT_TRUE(index.flush().ok());
    auto faults = xbase::verify_cdx_index(dir.file("t.cdx"), table);
    ASSERT_TRUE(faults) << faults.status().message();
    // Verify can succeed and still list faults, so the list is checked apart from the status.
    EXPECT_EQ(*faults, std::vector<std::string>{});

    // A fresh open reads what was written; a rebuild gives the same order.
    auto reopened = xbase::open_cdx_index(dir.file("t.cdx"), table.fields(), false, false);
    ASSERT_TRUE(reopened) << reopened.status().message();
    EXPECT_EQ(walk(*(*reopened)->cursor("NAME").value(), false),
              std::vector(by_name.begin(), by_name.end()));
    ASSERT_TRUE((*reopened)->rebuild(table).ok());
    EXPECT_EQ(walk(*(*reopened)->cursor("LIVE").value(), false),
              std::vector(live.begin(), live.end()));
    faults = xbase::verify_cdx_index(dir.file("t.cdx"), table);
    ASSERT_TRUE(faults);
    EXPECT_EQ(*faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SharedAndExclusive, CdxRandomRun,
                         ::testing::Values(RunMode::kShared, RunMode::kExclusive,
                                           RunMode::kExclusiveSmallCache),
                         [](const ::testing::TestParamInfo<RunMode>& info) {
                             // The returned text becomes part of the test's name, so it has to be
                             // unique and free of spaces.
                             switch (info.param) {
                                 case RunMode::kShared:
                                     return std::string("Shared");
                                 case RunMode::kExclusive:
                                     return std::string("Exclusive");
                                 default:
                                     return std::string("ExclusiveSmallCache");
                             }
                         });

// Shared use, many changes held under one update (a batch of lists): keys appended in order
// (each a new largest, carried up through parents held back by the update) mixed with keys
// anywhere and changes, with a cache large and small; the tags checked against the model after
// each update and the index verified and read again from the file at the end.
TEST(CdxHeldUpdate, ManyChangesUnderOneLockAgreeWithTheModel) {
    for (size_t budget : {size_t{0}, size_t{64 * 1024}}) {
        SCOPED_TRACE(budget == 0 ? "the usual cache" : "a small cache");
        NodeCacheBudget cache(budget);
        testing_support::TempDir dir;
        MemorySource table(layout({{"NAME", FieldType::kChar, 12, 0}}));
        auto created = xbase::create_cdx_index(dir.file("t.cdx"), table.fields(), false);
        ASSERT_TRUE(created) << created.status().message();
        xbase::TableIndex& index = **created;
        ASSERT_TRUE(index.add_tag({"NAME", "name", "", false, false}, table).ok());
        ASSERT_TRUE(index.add_tag({"DESC", "name", "", true, false}, table).ok());
        std::mt19937 rng(20261224);
        Model model;
        auto cursor = index.cursor("NAME").value();
        auto descending = index.cursor("DESC").value();
        // Codes are zero-padded to seven digits, so byte order follows number order: C0100000,
        // C0100001 and so on. At most 18000 are drawn, so the width never changes.
        uint32_t next_code = 100000;
        for (int update = 0; update < 12; ++update) {
            ASSERT_TRUE(index.begin_update().ok());
            for (int op = 0; op < 1500; ++op) {
                // Of ten kinds, 0 to 6 append the next code, 7 and 8 append a random name, and 9
                // gives an existing record a random name. The first 20 operations append codes.
                const int kind = table.record_count() < 20 ? 0 : static_cast<int>(rng() % 10);
                char name[16];
                if (kind < 7) {
                    // In order: the codes a batch draws.
                    std::snprintf(name, sizeof name, "C%07u", next_code++);
                } else {
                    std::snprintf(name, sizeof name, "%s", random_name(rng).c_str());
                }
                if (kind < 9) {
                    std::string rec = table.blank();
                    table.set(rec, "NAME", name);
                    const uint32_t recno = table.append(rec);
                    ASSERT_TRUE(index.record_appended(recno, rec).ok());
                    model.insert({rec.substr(1, 12), recno});
                } else {
                    const uint32_t recno = 1 + static_cast<uint32_t>(rng() % table.record_count());
                    const std::string before = table.record(recno);
                    std::string after = before;
                    table.set(after, "NAME", name);
                    table.record(recno) = after;
                    ASSERT_TRUE(index.record_changed(recno, before, after).ok());
                    model.erase({before.substr(1, 12), recno});
                    model.insert({after.substr(1, 12), recno});
                }
            }
            // The walks wait until the update has ended, so they see its 1500 changes together.
            ASSERT_TRUE(index.end_update(true).ok());
            ASSERT_EQ(walk(*cursor, false), std::vector(model.begin(), model.end())) << update;
            ASSERT_EQ(walk(*descending, false), std::vector(model.rbegin(), model.rend()))
                << update;
        }
        // No flush comes first: this index is shared, so ending the last update must already have
        // put its changes in the file.
        auto faults = xbase::verify_cdx_index(dir.file("t.cdx"), table);
        ASSERT_TRUE(faults) << faults.status().message();
        EXPECT_EQ(*faults, std::vector<std::string>{});
        auto reopened = xbase::open_cdx_index(dir.file("t.cdx"), table.fields(), false, false);
        ASSERT_TRUE(reopened) << reopened.status().message();
        EXPECT_EQ(walk(*(*reopened)->cursor("NAME").value(), false),
                  std::vector(model.begin(), model.end()));
    }
}

}  // namespace
