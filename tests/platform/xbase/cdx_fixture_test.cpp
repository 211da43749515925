// The real .cdx files of other programs: every tag walks as Debian's index_dump walks it, the
// golden numeric and date keys of TEST10K verify, and damaged files give clear errors.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include <set>

#include "cdx_test_util.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"

namespace {

using namespace cdx_test;
namespace fs = std::filesystem;

// Checks the index reader against real .cdx files from four sides. Two parameterised tests run
// once for each indexed fixture and compare a walk with index_dump's, first straight through the
// index and then through an open table; both skip when that tool is absent. The verify and seek
// tests need no outside tool and pin known results instead. The last test feeds damaged files to
// the same calls and accepts only orderly errors.
struct FixtureCase {
    const char* table;
    const char* index;
};

// Paths are relative to fixtures_dir() and keep the exact letter case of the files, which matters
// on a case-sensitive file system. A row added here joins both walk tests and, unless its index
// path contains TEST10K, the verify test, which expects no faults. File stems must stay distinct
// because they become the test names.
const FixtureCase kIndexed[] = {
    {"indexed/calls.dbf", "indexed/calls.CDX"},
    {"indexed/contacts.dbf", "indexed/contacts.CDX"},
    {"indexed/setup.dbf", "indexed/setup.CDX"},
    {"indexed/types.dbf", "indexed/types.CDX"},
    {"indexed/staff.dbf", "indexed/staff.CDX"},
    {"indexed/nw_orders.dbf", "indexed/nw_orders.cdx"},
    {"indexed/nw_products.dbf", "indexed/nw_products.cdx"},
    {"indexed/nw_employees.dbf", "indexed/nw_employees.cdx"},
    {"odd/TEST10K.DBF", "odd/TEST10K.CDX"},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter.
// Without it a failure would print the raw bytes of the two pointers.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.table;
}

class CdxFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CdxFixture, EveryTagWalksAsIndexDumpWalksIt) {
    if (!have_index_dump())
        GTEST_SKIP() << "index_dump (Debian libdbd-xbase-perl) is not installed";
    const FixtureCase& c = GetParam();
    const std::string cdx = (testing_support::fixtures_dir() / c.index).string();
    DbfSource table((testing_support::fixtures_dir() / c.table).string());
    auto index = xbase::open_cdx_index(cdx, table.fields(), false, true);
    ASSERT_TRUE(index) << index.status().message();
    // An index that listed no tags would otherwise pass, as the loop would run zero times.
    ASSERT_FALSE((*index)->tags().empty());
    for (const xbase::TagInfo& tag : (*index)->tags()) {
        // Every key type but kChar counts as numeric, dates included. Both walks get the same
        // flag, so their keys are read alike and can be compared.
        const bool numeric = tag.key_type != xbase::ValueType::kChar;
        std::vector<DumpLine> ours = walk_tag(**index, tag.name, numeric);
        std::vector<DumpLine> theirs = index_dump(cdx, tag.name, numeric);
        // Two empty walks would agree with each other, so an empty one is a failure in itself.
        EXPECT_FALSE(ours.empty()) << tag.name;
        EXPECT_EQ(first_difference(ours, theirs), "") << c.index << " tag " << tag.name;
    }
}

// The same walk through the table, as `dump --tag` takes it: the records in the tag's stored
// order, also where the key expression names long field names of a database container that
// only the container could resolve (types.dbf: contact_type_id over CONTACT_TY and CONTACT_T2).
TEST_P(CdxFixture, EveryTagWalksThroughTheTableAsIndexDumpWalksIt) {
    if (!have_index_dump())
        GTEST_SKIP() << "index_dump (Debian libdbd-xbase-perl) is not installed";
    const FixtureCase& c = GetParam();
    const std::string cdx = (testing_support::fixtures_dir() / c.index).string();
    auto table = xbase::Table::open((testing_support::fixtures_dir() / c.table).string(),
                                    {.read_only = true});
    ASSERT_TRUE(table) << table.status().message();
    // Only the .dbf path was given, so this also proves that opening the table attached its index.
    ASSERT_NE((*table)->index(), nullptr);
    (*table)->set_show_deleted(true);
    for (const xbase::TagInfo& tag : (*table)->index()->tags()) {
        SCOPED_TRACE(tag.name);
        const bool numeric = tag.key_type != xbase::ValueType::kChar;
        // Only record numbers are kept; the keys are compared by the test above.
        std::vector<uint32_t> theirs;
        for (const DumpLine& line : index_dump(cdx, tag.name, numeric))
            theirs.push_back(line.recno);
        // The order must be set before go_top, which then starts at the tag's first entry and not
        // at record 1.
        ASSERT_TRUE((*table)->set_order(tag.name).ok());
        std::vector<uint32_t> ours;
        for (auto st = (*table)->go_top(); !(*table)->eof(); st = (*table)->skip(1)) {
            // Checks the step that led here before its record number is used, so a failed skip
            // cannot add a stale one.
            ASSERT_TRUE(st.ok()) << st.message();
            ours.push_back((*table)->recno());
        }
        // Comparing whole vectors catches a wrong order as well as a missing, extra or repeated
        // record.
        EXPECT_EQ(ours, theirs);
    }
}

// Tests are named after the table, e.g.
// CdxFixtures/CdxFixture.EveryTagWalksAsIndexDumpWalksIt/nw_orders.
std::string fixture_name(const ::testing::TestParamInfo<FixtureCase>& info) {
    // Directory and extension fall away: "odd/TEST10K.DBF" becomes "TEST10K".
    std::string stem = fs::path(info.param.table).stem().string();
    for (char& ch : stem) {
        // GoogleTest allows only letters, digits and underscores in these names. The cast is
        // needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return stem;
}

INSTANTIATE_TEST_SUITE_P(CdxFixtures, CdxFixture, ::testing::ValuesIn(kIndexed), fixture_name);

TEST(CdxFixtureVerify, MachineOrderFixturesAreSound) {
    for (const FixtureCase& c : kIndexed) {
        // The character tags of TEST10K follow another collation and would be reported as faults
        // here; the next test expects exactly those.
        if (std::string(c.index).find("TEST10K") != std::string::npos) continue;
        DbfSource table((testing_support::fixtures_dir() / c.table).string());
        std::vector<std::string> not_checked;
        // A failed result means that verification could not run, while a filled list holds what it
        // found wrong. Tags whose expression cannot be evaluated go to not_checked.
        auto faults = xbase::verify_cdx_index((testing_support::fixtures_dir() / c.index).string(),
                                              table, &not_checked);
        ASSERT_TRUE(faults) << faults.status().message();
        for (const auto& f : *faults) ADD_FAILURE() << c.index << ": " << f;
        // Long field names of a database container resolve by their first 10 characters, except
        // where two fields share them and only the container (not among the fixtures) can tell.
        const bool types = std::string(c.table) == "indexed/types.dbf";
        // Comparing the skipped tags too keeps a tag that was never verified from passing as
        // sound.
        EXPECT_EQ(not_checked,
                  types ? std::vector<std::string>{"tag TYPE_ID: expression \"contact_type_id\": "
                                                   "unknown field CONTACT_TYPE_ID"}
                        : std::vector<std::string>{})
            << c.index;
    }
}

TEST(CdxFixtureVerify, Test10kNamesTheTagsOfAnotherCollation) {
    DbfSource table((testing_support::fixtures_dir() / "odd/TEST10K.DBF").string());
    auto faults = xbase::verify_cdx_index(
        (testing_support::fixtures_dir() / "odd/TEST10K.CDX").string(), table);
    ASSERT_TRUE(faults) << faults.status().message();
    std::set<std::string> blamed;
    for (const auto& f : *faults) {
        // A fault of any other sort fails here, so real damage cannot hide among the expected
        // collation reports.
        ASSERT_NE(f.find("another collation"), std::string::npos) << f;
        // Keeps the text before the first colon, such as "tag CITY". The set folds several faults
        // of one tag into one name.
        blamed.insert(f.substr(0, f.find(':')));
    }
    // The numeric and date tags (AGE, HIREDATE, SALARY) are sound: the golden sortable keys.
    // STATE holds only upper-case codes, whose order is the same in both collations.
    EXPECT_EQ(blamed, (std::set<std::string>{"tag CITY", "tag FIRST", "tag LAST"}));
}

TEST(CdxFixtureSeek, DateAndNumericKeysOfTest10k) {
    DbfSource table((testing_support::fixtures_dir() / "odd/TEST10K.DBF").string());
    auto index =
        xbase::open_cdx_index((testing_support::fixtures_dir() / "odd/TEST10K.CDX").string(),
                              table.fields(), false, true);
    ASSERT_TRUE(index) << index.status().message();
    // The tag is named HIREDATE; asking in lower case also checks that the lookup ignores case.
    auto cursor = (*index)->cursor("hiredate");
    ASSERT_TRUE(cursor);
    // index_dump's first HIREDATE key is Julian day 2444606 (record 2337).
    auto hit = (*cursor)->seek(xbase::ExprValue::OfDate(xbase::Date::from_julian_day(2444606)));
    ASSERT_TRUE(hit) << hit.status().message();
    // Must stop the test on a miss, since the next line reads the entry.
    ASSERT_TRUE(hit->found);
    EXPECT_EQ(hit->entry->recno, 2337u);
    auto salary = (*index)->cursor("SALARY");
    ASSERT_TRUE(salary);
    auto s = (*salary)->seek(xbase::ExprValue::Number(2));
    ASSERT_TRUE(s) << s.status().message();
    EXPECT_TRUE(s->found);
    EXPECT_EQ(s->entry->recno, 192u);
}

const FixtureCase kCorrupt[] = {
    {"corrupt/CORRUPT1.DBF", "corrupt/CORRUPT1.CDX"},
    {"corrupt/Corrupt2.dbf", "corrupt/Corrupt2.cdx"},
    {"corrupt/Corrupt3.DBF", "corrupt/Corrupt3.CDX"},
};

// Opening, walking, seeking and verifying damaged files end in kCorrupt or in named faults.
TEST(CdxFixtureCorrupt, DamageIsReportedNeverACrash) {
    for (const FixtureCase& c : kCorrupt) {
        const std::string cdx = (testing_support::fixtures_dir() / c.index).string();
        DbfSource table((testing_support::fixtures_dir() / c.table).string());
        // Set by a fault from verify, a refused open or a walk that breaks off. A failing seek
        // alone does not count.
        bool reported = false;
        auto faults = xbase::verify_cdx_index(cdx, table);
        // Even for a damaged file verify must succeed as a call and deliver the damage as list
        // entries.
        ASSERT_TRUE(faults) << faults.status().message();
        for (const auto& f : *faults) {
            reported = true;
            EXPECT_FALSE(f.empty());
        }
        auto index = xbase::open_cdx_index(cdx, table.fields(), false, true);
        if (!index) {
            EXPECT_EQ(index.status().kind(), xbase::ErrorKind::kCorrupt)
                << index.status().message();
            // The message has to name the file, so that a user with many indexes knows which one
            // is damaged.
            EXPECT_NE(index.status().message().find(cdx), std::string::npos);
            reported = true;
        } else {
            for (const auto& tag : (*index)->tags()) {
                auto cursor = (*index)->cursor(tag.name);
                ASSERT_TRUE(cursor);
                size_t steps = 0;
                // The walk may end in three ways: an error, an empty entry at the end of the tag,
                // or the step limit. The result is tested before the entry inside it is read.
                for (auto e = (*cursor)->first();; e = (*cursor)->next(), ++steps) {
                    if (!e) {
                        EXPECT_EQ(e.status().kind(), xbase::ErrorKind::kCorrupt)
                            << e.status().message();
                        reported = true;
                        break;
                    }
                    if (!*e) break;
                    // Damaged page links can form a ring. The limit turns an endless loop into a
                    // failed test.
                    ASSERT_LT(steps, 10'000'000u) << "endless walk of " << tag.name;
                }
                // The same character probe goes to every tag whatever its key type. Found and not
                // found are both accepted; only the kind of an error is checked.
                auto seek = (*cursor)->seek(xbase::ExprValue::Char("M"));
                if (!seek)
                    EXPECT_EQ(seek.status().kind(), xbase::ErrorKind::kCorrupt)
                        << seek.status().message();
            }
        }
        EXPECT_TRUE(reported) << c.index << " looks sound to us";
    }
}

}  // namespace
