// Seek and ordered moves through Table: found and not found, EOF or the next larger key after a
// failed seek, prefixes, deleted records and filters hidden, and a pack that keeps every tag right.
#include <gtest/gtest.h>

#include "cdx_table_util.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace cdx_table;
using xbase::ExprValue;
using xbase::Table;

// The fields and tags that a test table is created with.
struct Spec {
    std::vector<xbase::FieldSpec> layout;
    std::vector<xbase::TagSpec> tags;
};

// The tag named has the same key as name but descending, so both directions can be checked on the
// same rows.
const Spec kNames = {{{"name", 'C', 10}, {"numb", 'N', 3}},
                     {{"name", "name"}, {"numb", "numb"}, {"named", "name", "", true}}};

// Records 1..6: BETA 20, ALPHA 10, BETAX 30, GAMMA 40, BETA 50 (deleted), DELTA 60.
std::unique_ptr<Table> names_table(const testing_support::TempDir& dir) {
    // The rows are not in key order, so a walk that ignored the tag would show up at once.
    auto t = create_with_rows(dir.file("names.dbf"), kNames,
                              {{{"name", text("BETA")}, {"numb", number(20)}},
                               {{"name", text("ALPHA")}, {"numb", number(10)}},
                               {{"name", text("BETAX")}, {"numb", number(30)}},
                               {{"name", text("GAMMA")}, {"numb", number(40)}},
                               {{"name", text("BETA")}, {"numb", number(50)}},
                               {{"name", text("DELTA")}, {"numb", number(60)}}});
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a table. Record 5 shares its key with record 1, which puts a deleted
    // entry among equal keys.
    EXPECT_TRUE(t->go_to(5).ok());
    EXPECT_TRUE(t->mark_deleted().ok());
    return t;
}

TEST(CdxSeek, FoundNotFoundNearAndPrefix) {
    testing_support::TempDir dir;
    auto t = names_table(dir);
    struct Case {
        const char* tag;
        ExprValue value;
        bool near;
        bool found;
        uint32_t recno;  // 0 = EOF
    };
    // In the descending tag the order is GAMMA, DELTA, BETAX, BETA, BETA, ALPHA. BETA as a prefix
    // therefore meets BETAX, record 3, first, and a near seek for C goes past DELTA and also stops
    // on BETAX, the next key in tag order.
    const Case cases[] = {
        {"name", ExprValue::Char("BETA"), false, true, 1},
        {"name", ExprValue::Char("BET"), false, true, 1},  // a prefix finds the first match
        {"name", ExprValue::Char("BETAX"), false, true, 3},
        {"name", ExprValue::Char("C"), false, false, 0},      // not found: EOF
        {"name", ExprValue::Char("C"), true, false, 6},       // near: the next larger key
        {"name", ExprValue::Char("ZZZ"), true, false, 0},     // nothing larger: EOF
        {"name", ExprValue::Char("alpha"), false, false, 0},  // machine order: case counts
        {"numb", ExprValue::Number(40), false, true, 4},
        {"numb", ExprValue::Number(45), false, false, 0},
        {"numb", ExprValue::Number(45), true, false, 6},     // 50 is deleted and hidden
        {"named", ExprValue::Char("BETA"), false, true, 3},  // descending: BETAX first
        {"named", ExprValue::Char("C"), true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.value.text + std::to_string(c.value.number));
        ASSERT_OK(t->set_order(c.tag));
        t->set_near(c.near);
        auto found = t->seek(c.value);
        // Two answers are checked: the result itself says whether the seek could run, its value
        // whether a key matched.
        ASSERT_TRUE(found) << found.status().message();
        EXPECT_EQ(*found, c.found);
        EXPECT_EQ(t->found(), c.found);
        EXPECT_EQ(t->eof(), c.recno == 0);
        if (c.recno != 0) EXPECT_EQ(t->recno(), c.recno);
    }
    // The near setting stays on the table, and the last case left it on.
    t->set_near(false);
    ASSERT_OK(t->set_order("name"));
    // A number sought in a character tag is an error, not merely a key that was not found.
    auto wrong = t->seek(ExprValue::Number(1));
    EXPECT_FALSE(wrong);
    ASSERT_OK(t->set_order(""));
    EXPECT_FALSE(t->seek(ExprValue::Char("BETA"))) << "a seek needs an order";
}

TEST(CdxSeek, DeletedAndFilteredRecordsAreSkippedWhileHidden) {
    testing_support::TempDir dir;
    auto t = names_table(dir);
    ASSERT_OK(t->set_order("numb"));
    // The key of record 5 is in the tag, but the record is deleted and hidden, so the seek counts
    // as a miss and ends at EOF.
    EXPECT_FALSE(*t->seek(ExprValue::Number(50)));
    EXPECT_TRUE(t->eof());
    t->set_show_deleted(true);
    EXPECT_TRUE(*t->seek(ExprValue::Number(50)));
    EXPECT_EQ(t->recno(), 5u);
    t->set_show_deleted(false);

    // The first BETA (record 1) is filtered out: the seek stops on the next visible match.
    ASSERT_OK(t->set_filter("numb > 25"));
    ASSERT_OK(t->set_order("name"));
    // Record 1 has numb 20 and fails the filter, record 5 is deleted, and BETAX with 30 still
    // begins with BETA, so the seek counts as found.
    EXPECT_TRUE(*t->seek(ExprValue::Char("BETA")));
    EXPECT_EQ(t->recno(), 3u);
    // ALPHA with 10 and BETA with 20 drop out, which leaves BETAX, DELTA, GAMMA.
    EXPECT_EQ(walk_recnos(*t, "name"), (std::vector<uint32_t>{3, 6, 4}));
    ASSERT_OK(t->set_filter(""));
}

TEST(CdxSeek, TopBottomAndSkipFollowTheTagWithDeletedHidden) {
    testing_support::TempDir dir;
    auto t = names_table(dir);
    ASSERT_OK(t->set_order("name"));
    EXPECT_EQ(walk_recnos(*t, "name"), (std::vector<uint32_t>{2, 1, 3, 6, 4}));
    ASSERT_OK(t->go_bottom());
    EXPECT_EQ(t->recno(), 4u);
    // From GAMMA, record 4, two steps back pass DELTA and land on BETAX, record 3.
    ASSERT_OK(t->skip(-2));
    EXPECT_EQ(t->recno(), 3u);
    // Only two visible records lie before BETAX, so the move runs out, sets BOF and stays on the
    // first record in tag order.
    ASSERT_OK(t->skip(-5));
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recno(), 2u);
    ASSERT_OK(t->go_bottom());
    ASSERT_OK(t->skip(1));
    EXPECT_TRUE(t->eof());
    ASSERT_OK(t->skip(-1));
    EXPECT_EQ(t->recno(), 4u) << "a step back from EOF lands on the last record in tag order";
    t->set_show_deleted(true);
    // Once shown, record 5 comes right after record 1, as equal keys go by record number; the
    // descending tag turns that around as well.
    EXPECT_EQ(walk_recnos(*t, "name"), (std::vector<uint32_t>{2, 1, 5, 3, 6, 4}));
    EXPECT_EQ(walk_recnos(*t, "named"), (std::vector<uint32_t>{4, 6, 3, 5, 1, 2}));
    // A record whose key changes moves in the tag; the next skip goes on from its new place.
    ASSERT_OK(t->set_order("name"));
    ASSERT_TRUE(*t->seek(ExprValue::Char("ALPHA")));
    // EPSILON belongs between DELTA and GAMMA, so the next record is 4. Going on from the old
    // place of ALPHA would give record 1.
    ASSERT_OK(t->put("name", text("EPSILON")));
    ASSERT_OK(t->skip(1));
    EXPECT_EQ(t->recno(), 4u);
}

TEST(CdxSeek, PackInTheMiddleKeepsEveryTagRight) {
    testing_support::TempDir dir;
    auto t = names_table(dir);
    // With record 5 already deleted, this makes one gap at the start and one in the middle, so
    // every record left gets a new number.
    ASSERT_OK(t->go_to(1));
    ASSERT_OK(t->mark_deleted());
    ASSERT_OK(t->set_order("numb"));
    ASSERT_OK(t->pack());
    // Left: ALPHA 10, BETAX 30, GAMMA 40, DELTA 60 as records 1..4.
    EXPECT_EQ(t->record_count(), 4u);
    // The chosen order survives the pack, and its name is reported in upper case although it was
    // set in lower case.
    EXPECT_EQ(t->order(), "NUMB");
    EXPECT_EQ(walk_recnos(*t, "name"), (std::vector<uint32_t>{1, 2, 4, 3}));
    EXPECT_EQ(walk_recnos(*t, "numb"), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(walk_recnos(*t, "named"), (std::vector<uint32_t>{3, 4, 2, 1}));
    ASSERT_OK(t->append_blank());
    ASSERT_OK(t->put("name", text("ANT")));
    ASSERT_OK(t->put("numb", number(5)));
    ASSERT_OK(t->set_order("name"));
    // ALPHA sorts before AN, so the prefix finds only the record just appended: the tags are still
    // maintained after a pack.
    EXPECT_TRUE(*t->seek(ExprValue::Char("AN")));
    EXPECT_EQ(t->recno(), 5u);
    ASSERT_OK(t->close());
    auto again = Table::open(dir.file("names.dbf"), {.read_only = true});
    ASSERT_TRUE(again);
    auto faults = xbase::verify_cdx_index((*again)->index_path(), **again);
    ASSERT_TRUE(faults);
    EXPECT_EQ(*faults, std::vector<std::string>{});
}

}  // namespace
