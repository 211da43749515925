// tidvarn-admin verify and dump --tag, run as the program: exit codes and the exact report.
#include <gtest/gtest.h>

#include <functional>

#include "platform/xbase/coding.h"
#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::TempDir;
using testing_support::write_file;
using xbase::Decimal;
using xbase::Value;

void check(const xbase::Status& st) {
    ASSERT_TRUE(st.ok()) << st.message();
}

// Records 1..3: ALPHA 10 "first note", BETA 20 (deleted), GAMMA 30; tags NAME and BIG (numb > 15).
void make_table(const std::string& path) {
    check(xbase::Table::create(path, {{"name", 'C', 10}, {"numb", 'N', 3}, {"note", 'M'}}));
    auto t = xbase::Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t) << t.status().message();
    const std::pair<const char*, int> rows[] = {{"ALPHA", 10}, {"BETA", 20}, {"GAMMA", 30}};
    for (auto [name, numb] : rows) {
        check((*t)->append_blank());
        check((*t)->put("name", Value::Text(name)));
        check((*t)->put("numb", Value::Number(Decimal(int64_t{numb}))));
    }
    check((*t)->go_to(1));
    check((*t)->put("note", Value::Text("first note")));
    check((*t)->go_to(2));
    check((*t)->mark_deleted());
    check((*t)->create_index({{"name", "name"}, {"big", "name", "numb > 15"}}));
    check((*t)->close());
}

std::string admin(const std::string& args) {
    return std::string(TESSAVO_ADMIN_BIN) + " " + args;
}

// Offsets in the files make_table writes: 0x30 header of 3 fields = 32 + 96 + 1 + 263 bytes.
constexpr size_t kHeaderLength = 392;
constexpr size_t kRecordLength = 1 + 10 + 3 + 4;

void patch(const std::string& path, size_t offset, const std::string& bytes) {
    std::string data = read_file(path);
    data.replace(offset, bytes.size(), bytes);
    write_file(path, data);
}

TEST(AdminVerify, ASoundTableSaysSoAndExitsZero) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    make_table(path);
    auto r = run_command(admin("verify '" + path + "'"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, path + ": sound\n");
}

// Each damage gives exit code 1 and a report of exactly one sentence.
TEST(AdminVerify, EachDamageIsNamedInOneSentence) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dbf, const std::string& fpt, const std::string& cdx)>
            damage;
        std::function<std::string(const std::string& dbf, const std::string& fpt,
                                  const std::string& cdx)>
            fault;
    };
    const Case cases[] = {
        {"header count",
         [](auto& dbf, auto&, auto&) { patch(dbf, 4, std::string("\x05\0\0\0", 4)); },
         [](auto& dbf, auto&, auto&) {
             return dbf + ": the header counts 5 records but the file holds 3";
         }},
        {"memo pointer",
         [](auto& dbf, auto&, auto&) {
             char le[4];
             xbase::store_le32(le, 9999);
             patch(dbf, kHeaderLength + 14, std::string(le, 4));
         },
         [](auto& dbf, auto& fpt, auto&) {
             return dbf + ": record 1, field NOTE: " + fpt +
                    ": memo block 9999 lies outside the memo file";
         }},
        {"deleted flag",
         [](auto& dbf, auto&, auto&) { patch(dbf, kHeaderLength + 2 * kRecordLength, "#"); },
         [](auto& dbf, auto&, auto&) {
             return dbf + ": record 3 has the deleted flag 0x23, neither blank nor '*'";
         }},
        {"key changed behind the index",
         [](auto& dbf, auto&, auto&) { patch(dbf, kHeaderLength + 1, "X"); },
         [](auto&, auto&, auto& cdx) {
             return cdx + ": tag NAME: record 1 is indexed under 'ALPHA' but its key is 'XLPHA'";
         }},
        {"free list into a tag",
         [](auto&, auto&, auto& cdx) {
             char le[4];
             xbase::store_le32(le, 1024);
             patch(cdx, 4, std::string(le, 4));
         },
         [](auto&, auto&, auto& cdx) {
             return cdx +
                    ": the free list: the page at offset 1024 is free and in use by the "
                    "tag-of-tags";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string dbf = dir.file("t.dbf"), fpt = dir.file("t.fpt"), cdx = dir.file("t.cdx");
        make_table(dbf);
        c.damage(dbf, fpt, cdx);
        auto r = run_command(admin("verify '" + dbf + "'"));
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, dbf + ": 1 fault\n  " + c.fault(dbf, fpt, cdx) + "\n");
    }
}

TEST(AdminVerify, AMissingFileOrIndexFails) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    EXPECT_EQ(run_command(admin("verify '" + path + "' 2>/dev/null")).exit_code, 1);
    make_table(path);
    std::remove(dir.file("t.cdx").c_str());
    auto r = run_command(admin("verify '" + path + "'"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, path + ": 1 fault\n  " + path + ": the table has a structural index, but " +
                         dir.file("t.cdx") + " is missing\n");
}

// dump --tag: the rows in the tag's order, only those the tag holds, deleted ones marked.
TEST(AdminDump, TagOrderWithDeletedRowsMarked) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    make_table(path);
    const std::string head = "_recno,_deleted,NAME,NUMB,NOTE\r\n";
    auto by_name = run_command(admin("dump '" + path + "' --tag name"));
    EXPECT_EQ(by_name.exit_code, 0);
    EXPECT_EQ(by_name.out, head + "1,,ALPHA,10,first note\r\n2,*,BETA,20,\r\n3,,GAMMA,30,\r\n");
    auto big = run_command(admin("dump '" + path + "' --tag BIG"));
    EXPECT_EQ(big.exit_code, 0);
    EXPECT_EQ(big.out, head + "2,*,BETA,20,\r\n3,,GAMMA,30,\r\n");
    EXPECT_EQ(run_command(admin("dump '" + path + "' --tag nosuch 2>/dev/null")).exit_code, 1);
}

}  // namespace
