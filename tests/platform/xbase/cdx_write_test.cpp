// Files we write: read back by index_dump in our order, seek semantics, the change counter, the
// free list, and a second open seeing the first one's changes.
#include <gtest/gtest.h>

#include <random>

#include "cdx_test_util.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace cdx_test;
using xbase::ExprValue;
using xbase::FieldType;

// The fixed seed repeats the same records from run to run, so a failure can be reproduced. Keys
// repeat, mix Latin letters with bytes above 0x7F and are sometimes blank. VAL_ENGNAM is blank in
// about a third of the records, which gives a filtered tag something to leave out.
MemorySource catalogue_table(int records) {
    MemorySource t(layout({{"KOD_MAN", FieldType::kChar, 4, 0},
                           {"DAT_FROM", FieldType::kDate, 8, 0},
                           {"NUMB", FieldType::kNumeric, 3, 0},
                           {"NAME_TYP", FieldType::kChar, 20, 0},
                           {"VAL_NAME", FieldType::kChar, 10, 0},
                           {"VAL_DATE", FieldType::kDate, 8, 0},
                           {"KOD_VAL", FieldType::kChar, 3, 0},
                           {"VAL_ENGNAM", FieldType::kChar, 10, 0}}));
    std::mt19937 rng(7);
    const char* names[] = {"\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xE5\xF2\xF0\xEE\xE2", "Smith",
                           "\xDF\xF0\xEE\xF1\xEB\xE0\xE2", "Ab"};
    for (int i = 0; i < records; ++i) {
        std::string r = t.blank();
        char buf[16];
        // The first two bytes run from 15 to 254, so neither is NUL and buf, read as a C string,
        // keeps all four characters.
        std::snprintf(buf, sizeof buf, "%c%c%c%c", 15 + rng() % 240, 15 + rng() % 240,
                      'A' + rng() % 3, 'A' + rng() % 3);
        t.set(r, "KOD_MAN", buf);
        // Days stop at 28, so the date is valid in any month.
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", 1990 + static_cast<int>(rng() % 40),
                      1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
        // About one DAT_FROM in ten is blank, while VAL_DATE takes buf either way, so the
        // subtraction in the VAL_DAT tag has a real date in each record.
        t.set(r, "DAT_FROM", rng() % 10 ? buf : "        ");
        t.set(r, "VAL_DATE", buf);
        std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(rng() % 1000));
        t.set(r, "NUMB", buf);
        t.set(r, "NAME_TYP", names[rng() % 5]);
        t.set(r, "VAL_NAME", names[rng() % 5]);
        std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(rng() % 300));
        t.set(r, "KOD_VAL", buf);
        t.set(r, "VAL_ENGNAM", rng() % 3 ? names[2] : "");
        t.append(r);
    }
    return t;
}

// The two flags at the end are descending and unique. VAL_DAT counts the days left until 2095, so
// later dates sort first within a name: 1990-01-01 gives 38351 and 2029-12-28 gives 23745. Both
// fill the five places of STR, so the text sorts as the numbers do.
const xbase::TagSpec kCatalogueTags[] = {
    {"KOD_DAT", "kod_man+dtos(dat_from)", "", false, false},
    {"NUMB_TYP", "str(numb,3,0)+name_typ", "", false, false},
    {"VAL_DAT", "val_name+STR((CTOD('01.01.2095')-val_date),5,0)", "", false, false},
    {"KOD_VAL", "kod_val", "!EMPTY(val_engnam)", false, false},
    {"DAT_FROM", "dat_from", "", false, false},
    {"NUMB", "numb", "", false, false},
    {"UNAME", "name_typ", "", false, true},
};

// Builds the tags over a filled table, changes 400 records, then checks the file in two ways: by
// verify_cdx_index against the table, and by comparing our walk of each tag with that of
// index_dump.
TEST(CdxWrite, IndexDumpReadsOurTagsInOurOrder) {
    testing_support::TempDir dir;
    MemorySource table = catalogue_table(3000);
    const std::string path = dir.file("cat.cdx");
    auto index = xbase::create_cdx_index(path, table.fields());
    ASSERT_TRUE(index) << index.status().message();
    for (const auto& spec : kCatalogueTags)
        ASSERT_TRUE((*index)->add_tag(spec, table).ok()) << spec.name;
    // Updates after the bulk build split and rewrite pages in place.
    for (uint32_t recno = 1; recno <= 400; ++recno) {
        // record() returns a reference into the table, so the old bytes are copied before they are
        // overwritten; record_changed takes both versions.
        std::string before = table.record(recno), after = before;
        table.set(after, "KOD_MAN", "ZZ" + std::to_string(recno % 7));
        // After this, odd records pass the KOD_VAL filter and even ones fail it, so entries enter
        // and leave that tag as well as move within others. NAME_TYP stays as it was, which keeps
        // the five keys of UNAME.
        table.set(after, "VAL_ENGNAM", recno % 2 ? "x" : "");
        table.record(recno) = after;
        ASSERT_TRUE((*index)->record_changed(recno, before, after).ok());
    }
    auto faults = xbase::verify_cdx_index(path, table);
    ASSERT_TRUE(faults) << faults.status().message();
    EXPECT_EQ(*faults, std::vector<std::string>{});
    // The skip returns from the test, so it comes after the checks that don't need the tool.
    if (!have_index_dump())
        GTEST_SKIP() << "index_dump (Debian libdbd-xbase-perl) is not installed";
    for (const auto& tag : (*index)->tags()) {
        // Date keys count as numeric here too, since they are stored in binary and index_dump has
        // to be told so.
        const bool numeric = tag.key_type != xbase::ValueType::kChar;
        auto ours = walk_tag(**index, tag.name, numeric);
        // A tag without a filter holds one entry per record, blank keys included, and the unique
        // one holds one per name, of which catalogue_table draws five. How many records pass the
        // KOD_VAL filter depends on the random data, so its length is compared with itself and
        // left to the dump comparison.
        EXPECT_EQ(ours.size(),
                  tag.name == "KOD_VAL" ? ours.size() : (tag.name == "UNAME" ? 5u : 3000u))
            << tag.name;
        EXPECT_EQ(first_difference(ours, index_dump(path, tag.name, numeric)), "") << tag.name;
    }
}

// A character seek matches any key that begins with the value. Without a match the cursor stops on
// the first entry past the place the value would have in tag order, or on none when the walk ends
// there.
TEST(CdxWrite, SeekMatchesThePrefixOrStopsOnTheNextLargerKey) {
    testing_support::TempDir dir;
    MemorySource table(
        layout({{"NAME", FieldType::kChar, 8, 0}, {"N", FieldType::kNumeric, 5, 1}}));
    // By name the ascending order is records 2, 1, 3, 4, and by number it is 2, 3, 1, 4. No two
    // tags can agree by chance on insertion order.
    const std::pair<const char*, const char*> rows[] = {
        {"BETA", " 2.5"}, {"ALPHA", "-1.0"}, {"BETAX", " 0.0"}, {"GAMMA", "10.0"}};
    for (auto [name, n] : rows) {
        std::string r = table.blank();
        table.set(r, "NAME", name);
        table.set(r, "N", n);
        table.append(r);
    }
    auto index = xbase::create_cdx_index(dir.file("s.cdx"), table.fields());
    ASSERT_TRUE(index);
    ASSERT_TRUE((*index)->add_tag({"NAME", "name", "", false, false}, table).ok());
    ASSERT_TRUE((*index)->add_tag({"DNAME", "name", "", true, false}, table).ok());
    ASSERT_TRUE((*index)->add_tag({"N", "n", "", false, false}, table).ok());
    struct Case {
        const char* tag;
        ExprValue value;
        bool found;
        uint32_t recno;  // 0 = nullopt
    };
    // In the descending tag the walk is GAMMA, BETAX, BETA, ALPHA. So BETA finds record 3, because
    // BETAX comes first and shares the prefix, and C stops on record 3, the next smaller key. An
    // empty value is a prefix of every key and finds the first entry. For numbers, 1 stops on 2.5
    // in record 1, and -0.0 has to find 0.
    const Case cases[] = {
        {"NAME", ExprValue::Char("BET"), true, 1},   {"NAME", ExprValue::Char("BETAX"), true, 3},
        {"NAME", ExprValue::Char("B"), true, 1},     {"NAME", ExprValue::Char("C"), false, 4},
        {"NAME", ExprValue::Char("Z"), false, 0},    {"NAME", ExprValue::Char(""), true, 2},
        {"DNAME", ExprValue::Char("BETA"), true, 3}, {"DNAME", ExprValue::Char("C"), false, 3},
        {"DNAME", ExprValue::Char("A"), true, 2},    {"DNAME", ExprValue::Char("0"), false, 0},
        {"N", ExprValue::Number(0), true, 3},        {"N", ExprValue::Number(-0.0), true, 3},
        {"N", ExprValue::Number(1), false, 1},       {"N", ExprValue::Number(-5), false, 2},
        {"N", ExprValue::Number(11), false, 0},
    };
    for (const Case& c : cases) {
        auto cursor = (*index)->cursor(c.tag);
        ASSERT_TRUE(cursor);
        auto hit = (*cursor)->seek(c.value);
        ASSERT_TRUE(hit) << hit.status().message();
        // Both text and number are printed because the message doesn't know which of them the case
        // uses.
        const std::string what =
            std::string(c.tag) + " " + c.value.text + " " + std::to_string(c.value.number);
        EXPECT_EQ(hit->found, c.found) << what;
        EXPECT_EQ(hit->entry ? hit->entry->recno : 0u, c.recno) << what;
    }
    auto cursor = (*index)->cursor("N");
    // A character value sought in a numeric tag is an error of the call, not a search that finds
    // nothing.
    auto wrong = (*cursor)->seek(ExprValue::Char("x"));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.status().kind(), xbase::ErrorKind::kInvalidArgument);
}

TEST(CdxWrite, KeyEncodingsAreTheSortableForms) {
    using xbase::cdx::sortable_double;
    // The explicit length is needed because the expected keys contain NUL bytes, which would
    // otherwise end the string.
    EXPECT_EQ(sortable_double(0.0), std::string("\x80\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(sortable_double(-0.0), sortable_double(0.0));
    // A positive double gets its sign bit set, so 3FF0... becomes BFF0...; a negative one has all
    // its bits inverted, so BFF0... becomes 400FFF.... Plain byte comparison then follows numeric
    // order.
    EXPECT_EQ(sortable_double(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
    EXPECT_EQ(sortable_double(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    // std::string compares bytes as unsigned, so this checks the order a search in the index
    // relies on, across both signs and very large and small magnitudes.
    const double ordered[] = {-1e300, -2.5, -1, -1e-300, 0, 1e-300, 1, 2.5, 2444606, 1e300};
    for (size_t i = 1; i < std::size(ordered); ++i) {
        EXPECT_LT(sortable_double(ordered[i - 1]), sortable_double(ordered[i])) << ordered[i];
    }
    // A four-byte integer is big-endian with the sign bit flipped: -1 is FFFFFFFF and becomes
    // 7FFFFFFF, just below the 80000000 of zero.
    xbase::cdx::KeyFormat integer{xbase::cdx::KeyKind::kInteger, 4, false};
    EXPECT_EQ(xbase::cdx::encode_key(integer, ExprValue::Number(1)).value(),
              std::string("\x80\0\0\x01", 4));
    EXPECT_EQ(xbase::cdx::encode_key(integer, ExprValue::Number(-1)).value(),
              std::string("\x7F\xFF\xFF\xFF", 4));
    // Dates are keyed as the double of their Julian day, and the empty date as 0, which puts it
    // before all real dates.
    xbase::cdx::KeyFormat date{xbase::cdx::KeyKind::kDouble, 8, false};
    EXPECT_EQ(xbase::cdx::encode_key(date, ExprValue::OfDate(xbase::Date())).value(),
              sortable_double(0));
    EXPECT_EQ(xbase::cdx::encode_key(date, ExprValue::OfDate(*xbase::Date::from_ymd(1980, 12, 31)))
                  .value(),
              sortable_double(2444605));
}

// Two opens of one file in shared use: the change counter moves on every update, and the other
// open sees the change at its next seek; deleted pages are reused.
TEST(CdxWrite, SharedOpensSeeEachOthersChangesAndPagesAreReused) {
    testing_support::TempDir dir;
    MemorySource table(layout({{"NAME", FieldType::kChar, 30, 0}}));
    const std::string path = dir.file("sh.cdx");
    {
        auto created = xbase::create_cdx_index(path, table.fields());
        ASSERT_TRUE(created);
        ASSERT_TRUE((*created)->add_tag({"NAME", "name", "", false, false}, table).ok());
    }
    auto writer = xbase::open_cdx_index(path, table.fields(), false, false);
    auto reader = xbase::open_cdx_index(path, table.fields(), false, true);
    ASSERT_TRUE(writer && reader);
    // Reads the big-endian counter at byte 8 from the file itself each time, so it shows what has
    // reached the file and not what an open index holds in memory.
    auto counter = [&] { return xbase::load_be32(testing_support::read_file(path).data() + 8); };
    // This cursor is taken while the tag is still empty and kept through all the changes, so each
    // later seek has to notice them by itself.
    auto rcursor = (*reader)->cursor("NAME").value();
    const uint32_t start = counter();
    for (int i = 1; i <= 2000; ++i) {
        std::string r = table.blank();
        // 7919 shares no factor with 2000, so the products modulo 2000 give each number from 0 to
        // 1999 once, in scattered order: 1919, 1838, 1757 and so on. Inserts therefore land all
        // over the tree, and "name 1999" is sure to exist.
        table.set(r, "NAME", "name " + std::to_string(i * 7919 % 2000));
        ASSERT_TRUE((*writer)->record_appended(table.append(r), r).ok());
        if (i == 1) {
            EXPECT_EQ(counter(), start + 1);
            auto hit = rcursor->seek(ExprValue::Char("name"));
            ASSERT_TRUE(hit && hit->found);
        }
    }
    EXPECT_EQ(counter(), start + 2000);
    auto hit = rcursor->seek(ExprValue::Char("name 1999"));
    ASSERT_TRUE(hit && hit->found);
    for (uint32_t recno = 1; recno <= 2000; ++recno) {
        std::string before = table.record(recno), after = before;
        table.set(after, "NAME", "");  // every key moves to the blank key
        table.record(recno) = after;
        ASSERT_TRUE((*writer)->record_changed(recno, before, after).ok());
    }
    // The emptied leaves are on the free list now; the next keys fit in them.
    const size_t size_moved = testing_support::read_file(path).size();
    // Blank keys sort below "name", so the seek succeeds as a call but finds nothing. A reader
    // still using old pages would find one.
    hit = rcursor->seek(ExprValue::Char("name"));
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->found);
    for (uint32_t recno = 1; recno <= 2000; ++recno) {
        std::string before = table.record(recno), after = before;
        table.set(after, "NAME", "again " + std::to_string(recno));
        table.record(recno) = after;
        ASSERT_TRUE((*writer)->record_changed(recno, before, after).ok());
    }
    EXPECT_EQ(testing_support::read_file(path).size(), size_moved) << "freed pages were not reused";
    auto faults = xbase::verify_cdx_index(path, table);
    ASSERT_TRUE(faults);
    EXPECT_EQ(*faults, std::vector<std::string>{});
}

// Bytes flipped anywhere in a file give errors or faults, never a crash or a hang.
TEST(CdxWrite, FlippedBytesAreReportedNotFatal) {
    testing_support::TempDir dir;
    MemorySource table = catalogue_table(500);
    const std::string path = dir.file("f.cdx");
    {
        auto index = xbase::create_cdx_index(path, table.fields());
        ASSERT_TRUE(index);
        for (const auto& spec : kCatalogueTags) ASSERT_TRUE((*index)->add_tag(spec, table).ok());
    }
    // Read after the block above has closed the index, so the copy holds the finished file.
    const std::string good = testing_support::read_file(path);
    std::mt19937 rng(3);
    for (int round = 0; round < 300; ++round) {
        std::string bad = good;
        // The XOR value is 1 to 255 and never 0, so each flip changes its byte. Each round starts
        // again from the good bytes, so damage does not pile up, nor do writes made by the
        // previous round.
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
        testing_support::write_file(path, bad);
        auto faults = xbase::verify_cdx_index(path, table);
        // Damage may show as a list of faults or stop the check altogether, but then only with
        // kCorrupt.
        ASSERT_TRUE(faults || faults.status().kind() == xbase::ErrorKind::kCorrupt);
        auto index = xbase::open_cdx_index(path, table.fields(), true, false);
        if (!index) continue;
        for (const auto& tag : (*index)->tags()) {
            auto cursor = (*index)->cursor(tag.name);
            if (!cursor) continue;
            // The cap turns an endless walk, such as one through pages linked in a circle, into a
            // failed assertion. The table has 500 records, so an undamaged tag stays far below it.
            size_t steps = 0;
            for (auto e = (*cursor)->first(); e && *e && steps < 100000; e = (*cursor)->next())
                ++steps;
            ASSERT_LT(steps, 100000u);
            (void)(*cursor)->seek(ExprValue::Char("A"));
        }
        // The new record is cut to five bytes, the deleted flag and KOD_MAN, so the other fields
        // lie past its end. The results of this call and the seek are dropped because the test
        // only asks that they return.
        std::string r = table.record(1);
        (void)(*index)->record_changed(1, r, r.substr(0, 5));
    }
}

}  // namespace
