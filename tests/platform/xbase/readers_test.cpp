// Tables read by our engine and by independent readers (python3-dbfread, python3-dbf) must agree:
// the fixtures written by other programs, and tables we write ourselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
using testing_support::run_command;
using testing_support::TempDir;

std::string shell_quoted(const std::string& s) {
    return "'" + s + "'";
}

struct Encoding {
    const char* ours;
    const char* python;
};

// The dump takes the code page the mark names (windows-1251 for none): the reader is told the
// same page.
Encoding encoding_of_mark(uint8_t mark) {
    switch (mark) {
        case 0x00:
        case 0xC9:
            return {"", "cp1251"};
        case 0x65:
            return {"", "cp866"};
        case 0x03:
            return {"", "cp1252"};
        default:
            return {"windows-1252", "cp1252"};
    }
}

// Dumps the table with tidvarn-admin and has the reader compare; returns the reader's complaints.
testing_support::CommandResult compare(const std::string& reader, const std::string& table,
                                       Encoding enc, const TempDir& dir) {
    std::string csv = dir.file("dump.csv");
    const std::string codepage = *enc.ours ? std::string(" --codepage ") + enc.ours : "";
    auto dump = run_command(std::string(TESSAVO_ADMIN_BIN) + " dump " + shell_quoted(table) +
                            codepage + " > " + shell_quoted(csv) + " 2>&1");
    if (dump.exit_code != 0)
        return {dump.exit_code, "dump failed: " + testing_support::read_file(csv)};
    return run_command("/usr/bin/python3 " + std::string(TESSAVO_SOURCE_DIR) +
                       "/tests/support/compare_with_readers.py " + reader + " " +
                       shell_quoted(table) + " " + shell_quoted(csv) + " " + enc.python + " 2>&1");
}

#define SKIP_WITHOUT(module)                         \
    if (!testing_support::python_has_module(module)) \
    GTEST_SKIP() << "python3-" module                \
                    " is not installed, so nothing independent can check the files"

TEST(ReadersTest, EveryFixtureReadsAsDbfreadReadsIt) {
    SKIP_WITHOUT("dbfread");
    TempDir dir;
    int tables = 0;
    for (const auto& entry : fs::recursive_directory_iterator(testing_support::fixtures_dir())) {
        std::string ext = entry.path().extension().string();
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".dbf") continue;
        std::string path = entry.path().string();
        SCOPED_TRACE(path);
        auto table = Table::open(path, {.read_only = true, .skip_index = true});
        ASSERT_TRUE(table.ok()) << table.status().message();
        Encoding enc = encoding_of_mark((*table)->codepage_mark());
        ++tables;
        std::string name = entry.path().filename().string();
        if (name == "no_header_terminator.dbf") {
            // dbfread cannot read this one: it looks for the terminator inside the records.
            EXPECT_EQ((*table)->record_count(), 7u);
            EXPECT_EQ((*table)->get(0)->text().substr(0, 14), "North America ");
            continue;
        }
        if (name == "count_smaller_than_file.dbf") {
            // The header says 1 record; the file, from the header length on, holds 2 whole ones
            // (zero-filled by an interrupted write) and a partial third. dbfread skips the zero
            // records and reads the partial one; we count whole records from the file size.
            EXPECT_EQ((*table)->record_count(), 2u);
            EXPECT_TRUE((*table)->get(0).ok());
            continue;
        }
        if (name == "no_memofile.dbf") {
            // Its memos cannot be read; the error says why, and the other fields still read.
            auto memo = (*table)->get("MEMO");
            ASSERT_FALSE(memo.ok());
            EXPECT_NE(memo.status().message().find("memo file of the table is missing"),
                      std::string::npos);
            EXPECT_TRUE((*table)->get(0).ok());
            continue;
        }
        auto result = compare("dbfread", path, enc, dir);
        EXPECT_EQ(result.exit_code, 0) << result.out;
    }
    EXPECT_GE(tables, 20);
}

// A table with every field type we create, memos around the block boundaries, a picture,
// Cyrillic text, a deleted record.
std::string make_every_type(const TempDir& dir) {
    std::string path = dir.file("types.dbf");
    EXPECT_TRUE(Table::create(path, {{"name", 'C', 20},
                                     {"amount", 'N', 12, 2},
                                     {"numb", 'N', 3},
                                     {"dat", 'D'},
                                     {"ok", 'L'},
                                     {"rem", 'M'},
                                     {"photo", 'P'}})
                    .ok());
    auto t = Table::open(path, {.exclusive = true});
    EXPECT_TRUE(t.ok());
    Table& table = **t;
    const size_t sizes[] = {0, 1, 63, 64, 65, 100000};
    int i = 0;
    for (size_t size : sizes) {
        EXPECT_TRUE(table.append_blank().ok());
        std::string cyrillic = "\xC8\xE2\xE0\xED\xEE\xE2 " + std::to_string(i);  // "Иванов"
        EXPECT_TRUE(
            table.put("name", Value::Text(i % 2 ? cyrillic : "SMITH " + std::to_string(i))).ok());
        EXPECT_TRUE(
            table.put("amount", Value::Number(Decimal::fraction(-12345 + i * 1000, 100))).ok());
        EXPECT_TRUE(table.put("numb", Value::Number(Decimal(int64_t{i}))).ok());
        if (i != 2) {
            EXPECT_TRUE(
                table.put("dat", Value::OfDate(*Date::from_ymd(2000 + i, 2, 27 + i % 2))).ok());
        }
        if (i != 3) {
            EXPECT_TRUE(table.put("ok", Value::Logical(i % 2 == 0)).ok());
        }
        std::string memo(size, 'x');
        for (size_t k = 0; k < size; ++k) memo[k] = static_cast<char>('a' + k % 26);
        EXPECT_TRUE(table.put("rem", Value::Text(memo)).ok());
        if (i == 4) {
            std::string picture = "BM";
            for (int k = 0; k < 300; ++k) picture.push_back(static_cast<char>(k));
            EXPECT_TRUE(table.put("photo", Value::Text(picture)).ok());
        }
        if (i == 1) {
            EXPECT_TRUE(table.mark_deleted().ok());
        }
        ++i;
    }
    EXPECT_TRUE(table.close().ok());
    return path;
}

TEST(ReadersTest, TablesWeWriteReadTheSameInBothReaders) {
    SKIP_WITHOUT("dbfread");
    SKIP_WITHOUT("dbf");
    TempDir dir;
    std::string path = make_every_type(dir);
    for (const char* reader : {"dbfread", "dbf"}) {
        SCOPED_TRACE(reader);
        auto result = compare(reader, path, {"windows-1251", "cp1251"}, dir);
        EXPECT_EQ(result.exit_code, 0) << result.out;
    }

    // The same after a pack.
    {
        auto t = Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->pack().ok());
        EXPECT_EQ((*t)->record_count(), 5u);
    }
    for (const char* reader : {"dbfread", "dbf"}) {
        SCOPED_TRACE(std::string("after pack, ") + reader);
        auto result = compare(reader, path, {"windows-1251", "cp1251"}, dir);
        EXPECT_EQ(result.exit_code, 0) << result.out;
    }

    // And a table with no records.
    std::string empty = dir.file("empty.dbf");
    ASSERT_TRUE(Table::create(empty, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    for (const char* reader : {"dbfread", "dbf"}) {
        SCOPED_TRACE(std::string("empty, ") + reader);
        auto result = compare(reader, empty, {"windows-1251", "cp1251"}, dir);
        EXPECT_EQ(result.exit_code, 0) << result.out;
    }
}

}  // namespace
}  // namespace xbase
