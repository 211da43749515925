// tidvarn-admin verify and dump --tag, run as the program: exit codes and the exact report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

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

// ASSERT returns only from this function. A failed step marks the test as failed, but the caller
// goes on with its next line.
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
    // Only record 1 gets a memo, so its pointer is the one the memo damage overwrites; the notes
    // of records 2 and 3 stay empty.
    check((*t)->go_to(1));
    check((*t)->put("note", Value::Text("first note")));
    check((*t)->go_to(2));
    check((*t)->mark_deleted());
    // The third member of big is a filter: it holds records 2 and 3 (20 and 30) but not record 1
    // (10). Being deleted does not take BETA out of either tag.
    check((*t)->create_index({{"name", "name"}, {"big", "name", "numb > 15"}}));
    // The tests change the files byte by byte afterwards, so the table has to be written out and
    // closed first.
    check((*t)->close());
}

std::string admin(const std::string& args) {
    return std::string(TESSAVO_ADMIN_BIN) + " " + args;
}

// Offsets in the files make_table writes: 0x30 header of 3 fields = 32 + 96 + 1 + 263 bytes.
constexpr size_t kHeaderLength = 392;
// Deleted flag, NAME, NUMB and the memo pointer make 18 bytes. Record 1 thus has its flag at 392,
// its name at 393 and its memo pointer at 392 + 14 = 406, and the flag of record 3 is at 392 + 2 x
// 18 = 428.
constexpr size_t kRecordLength = 1 + 10 + 3 + 4;

void patch(const std::string& path, size_t offset, const std::string& bytes) {
    std::string data = read_file(path);
    // Overwrites as many bytes as it is given, so inside the file nothing moves and the length
    // stays the same. An offset past the end makes replace throw.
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
        // Changes the closed files; exactly one place is damaged per case, so that one sentence is
        // the full report.
        std::function<void(const std::string& dbf, const std::string& fpt, const std::string& cdx)>
            damage;
        // Builds the expected sentence at run time, because it contains the paths of the case's
        // own temporary folder.
        std::function<std::string(const std::string& dbf, const std::string& fpt,
                                  const std::string& cdx)>
            fault;
    };
    // The record count is a little-endian number at offset 4 of the table. Its bytes are given
    // with an explicit length of 4, since a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"header count",
         [](auto& dbf, auto&, auto&) { patch(dbf, 4, std::string("\x05\0\0\0", 4)); },
         [](auto& dbf, auto&, auto&) {
             return dbf + ": the header counts 5 records but the file holds 3";
         }},
        {"memo pointer",
         [](auto& dbf, auto&, auto&) {
             char le[4];
             // Stored low byte first: 9999 is 0x270F, so the pointer becomes 0F 27 00 00.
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
             // The damage writes the character #, which is 0x23, where the flag of record 3
             // stands.
             return dbf + ": record 3 has the deleted flag 0x23, neither blank nor '*'";
         }},
        {"key changed behind the index",
         [](auto& dbf, auto&, auto&) { patch(dbf, kHeaderLength + 1, "X"); },
         [](auto&, auto&, auto& cdx) {
             // The first letter of the name is changed in the table alone, so the index still
             // holds ALPHA while the key computed from the record is XLPHA.
             return cdx + ": tag NAME: record 1 is indexed under 'ALPHA' but its key is 'XLPHA'";
         }},
        {"free list into a tag",
         [](auto&, auto&, auto& cdx) {
             char le[4];
             // Makes the free list start at offset 1024, a page the tag-of-tags already uses, so
             // the same page is claimed twice.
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
        // A new folder per case, so that damage does not add up from one case to the next.
        TempDir dir;
        const std::string dbf = dir.file("t.dbf"), fpt = dir.file("t.fpt"), cdx = dir.file("t.cdx");
        make_table(dbf);
        c.damage(dbf, fpt, cdx);
        auto r = run_command(admin("verify '" + dbf + "'"));
        EXPECT_EQ(r.exit_code, 1);
        // The full output is compared, so a second fault reported as a consequence of the damage
        // would fail the case.
        EXPECT_EQ(r.out, dbf + ": 1 fault\n  " + c.fault(dbf, fpt, cdx) + "\n");
    }
}

TEST(AdminVerify, AMissingFileOrIndexFails) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    EXPECT_EQ(run_command(admin("verify '" + path + "' 2>/dev/null")).exit_code, 1);
    make_table(path);
    // Only the index file goes; the table header still says that there is one, and that is how
    // verify can notice the loss.
    std::remove(dir.file("t.cdx").c_str());
    auto r = run_command(admin("verify '" + path + "'"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, path + ": 1 fault\n  " + path + ": the table has a structural index, but " +
                         dir.file("t.cdx") + " is missing\n");
}

// A table of a database container: fields DEPARTMENT, CONTACT_TY, CONTACT_T2 stand for
// departmentname, contact_type_id and contact_type_name, and its tags are written with the long
// names, as the container's programs write them.
class ContainerTable {
  public:
    explicit ContainerTable(const TempDir& dir)
        : dbf(dir.file("crew.dbf")), dbc(dir.file("crew.dbc")) {}

    void write_table() {
        check(xbase::Table::create(
            dbf, {{"department", 'C', 12}, {"contact_ty", 'N', 3}, {"contact_t2", 'C', 10}}));
        auto t = xbase::Table::open(dbf, {.exclusive = true});
        ASSERT_TRUE(t) << t.status().message();
        const std::tuple<const char*, int, const char*> rows[] = {
            {"deck", 2, "master"}, {"Engine", 1, "cook"}, {"catering", 3, "bosun"}};
        for (auto [dept, id, name] : rows) {
            check((*t)->append_blank());
            check((*t)->put("department", Value::Text(dept)));
            check((*t)->put("contact_ty", Value::Number(Decimal(int64_t{id}))));
            check((*t)->put("contact_t2", Value::Text(name)));
        }
        // The tags are made with the short field names, which are the only ones the table itself
        // knows at this point; the long names are put into the closed index file below.
        check((*t)->create_index({{"dept", "UPPER(department)"}, {"tname", "contact_t2"}}));
        check((*t)->close());
        rename_in_pool("UPPER(department)", "UPPER(departmentname)");
        rename_in_pool("contact_t2", "contact_type_name");
        // The header is 32 bytes, three field descriptors of 32 and one end byte, so offset 129
        // starts the area that names the container. The name is written with its terminating zero.
        patch(dbf, 32 + 3 * 32 + 1, std::string("crew.dbc") + '\0');
    }

    // The container's records for this table (only the columns the engine reads). Written under
    // another name, so that our writer does not take crew.cdx for the container's own index.
    void write_container() {
        // Cuts the eight characters of crew.dbc off the path and keeps the folder.
        const std::string made = dbc.substr(0, dbc.size() - 8) + "container.dbf";
        check(xbase::Table::create(made, {{"objectid", 'N', 5},
                                          {"parentid", 'N', 5},
                                          {"objecttype", 'C', 10},
                                          {"objectname", 'C', 128}}));
        auto t = xbase::Table::open(made, {.exclusive = true});
        ASSERT_TRUE(t) << t.status().message();
        // Each Field row has parentid 2, the objectid of the Table row for crew. The three rows
        // stand in the order of the table's columns, which is what pairs contact_type_name with
        // CONTACT_T2.
        const std::tuple<int, int, const char*, const char*> rows[] = {
            {1, 1, "Database", "Database"},       {2, 1, "Table", "crew"},
            {3, 2, "Field", "departmentname"},    {4, 2, "Field", "contact_type_id"},
            {5, 2, "Field", "contact_type_name"},
        };
        for (auto [id, parent, type, name] : rows) {
            check((*t)->append_blank());
            check((*t)->put("objectid", Value::Number(Decimal(int64_t{id}))));
            check((*t)->put("parentid", Value::Number(Decimal(int64_t{parent}))));
            check((*t)->put("objecttype", Value::Text(type)));
            check((*t)->put("objectname", Value::Text(name)));
        }
        check((*t)->close());
        std::filesystem::rename(made, dbc);
    }

    const std::string dbf, dbc;

  private:
    // Replaces a key expression in its tag header's pool (at the header's offset 512) and its
    // length (at 510).
    void rename_in_pool(const std::string& from, const std::string& to) {
        const std::string cdx = xbase::sibling_path(dbf, ".cdx");
        std::string bytes = read_file(cdx);
        // The terminating zero is part of the search, so an expression that merely begins with the
        // same text does not match.
        const size_t at = bytes.find(from + '\0');
        ASSERT_NE(at, std::string::npos);
        // The pool starts on a 512-byte boundary. A match anywhere else would be some other
        // occurrence, and writing the length in front of it would damage the index.
        ASSERT_EQ(at % 512, 0u);
        // Replaces as many bytes as it writes, so the bytes behind the shorter old name are
        // overwritten and no page of the index moves.
        bytes.replace(at, to.size() + 1, to + '\0');
        // The length counts the terminating zero: contact_type_name has 17 characters, so 18 is
        // stored in the two bytes before the pool.
        xbase::store_le16(bytes.data() + at - 2, static_cast<uint16_t>(to.size() + 1));
        write_file(cdx, bytes);
    }
};

TEST(AdminVerify, TagsOverLongNamesOfAContainerAreResolvedOrNotChecked) {
    TempDir dir;
    ContainerTable crew(dir);
    crew.write_table();
    const std::string cdx = dir.file("crew.cdx");
    const std::string head = "_recno,_deleted,DEPARTMENT,CONTACT_TY,CONTACT_T2\r\n";
    // The order of the names bosun, cook, master, which are records 3, 2 and 1.
    const std::string by_name =
        head + "3,,catering,3,bosun\r\n2,,Engine,1,cook\r\n1,,deck,2,master\r\n";
    // Without the container: departmentname is the only field stored as DEPARTMENT, but
    // contact_type_name may be CONTACT_TY or CONTACT_T2, and only the container knows.
    auto r = run_command(admin("verify '" + crew.dbf + "'"));
    // A tag whose expression cannot be resolved is listed as not checked but is no fault, so the
    // exit code stays 0.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, crew.dbf + ": sound\n  not checked: " + cdx +
                         ": tag TNAME: expression \"contact_type_name\": unknown field "
                         "CONTACT_TYPE_NAME\n");
    // Dumping by this tag works even though its expression cannot be evaluated: the order comes
    // from the keys stored in the index.
    auto dump = run_command(admin("dump '" + crew.dbf + "' --tag tname"));
    EXPECT_EQ(dump.exit_code, 0);
    EXPECT_EQ(dump.out, by_name);
    auto dept = run_command(admin("dump '" + crew.dbf + "' --tag dept"));
    // The keys are CATERING, DECK and ENGINE, which gives records 3, 1, 2. Plain byte order of the
    // field would put Engine first, because capitals sort before small letters.
    EXPECT_EQ(dept.out, head + "3,,catering,3,bosun\r\n1,,deck,2,master\r\n2,,Engine,1,cook\r\n");

    // With it, every tag is checked, and the table knows its fields' long names.
    crew.write_container();
    r = run_command(admin("verify '" + crew.dbf + "'"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, crew.dbf + ": sound\n");
    auto t = xbase::Table::open(crew.dbf, {.read_only = true});
    ASSERT_TRUE(t) << t.status().message();
    EXPECT_EQ((*t)->fields()[2].long_name, "contact_type_name");
    // The short name must still find the field after the container has supplied the long one.
    EXPECT_EQ((*t)->field_index("contact_t2"), 2);
    ASSERT_TRUE((*t)->set_order("tname").ok());
    ASSERT_TRUE((*t)->seek(xbase::ExprValue::Char("cook")).value());
    // cook is the second row written, so a correct seek through the renamed tag stops at record 2.
    EXPECT_EQ((*t)->recno(), 2u);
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
    // The tag was created as big and is asked for as BIG, so tag names must match whatever the
    // case. ALPHA is missing because 10 does not pass the filter.
    auto big = run_command(admin("dump '" + path + "' --tag BIG"));
    EXPECT_EQ(big.exit_code, 0);
    EXPECT_EQ(big.out, head + "2,*,BETA,20,\r\n3,,GAMMA,30,\r\n");
    EXPECT_EQ(run_command(admin("dump '" + path + "' --tag nosuch 2>/dev/null")).exit_code, 1);
}

}  // namespace
