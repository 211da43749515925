// Tables written by other xBase programs in ways ours never writes: character fields wider than
// 255, record layouts only the stored field offsets explain.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/xbase/coding.h"
#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace xbase {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Builds small tables byte by byte, writes them to a temporary directory and opens them through
// Table, to check how field positions follow from the descriptors. raw_table turns a list of
// RawField and ready-made record strings into a whole file image; it does not check that the two
// fit together, so a test can describe an inconsistent layout on purpose. One test reads and
// rewrites a 300-byte field and then inspects the raw file. The other keeps the record bytes and
// varies the stored offsets, which decide whether the table opens.
struct RawField {
    const char* name;
    char type;
    int width;        // bytes 16 and 17 for C fields, as the writers of wide fields store it
    uint32_t offset;  // bytes 12-15
};

// A version 0x03 table built byte by byte: header, descriptors, terminator, records.
std::string raw_table(const std::vector<RawField>& fields, uint16_t record_length,
                      const std::vector<std::string>& records) {
    std::string out(32, '\0');
    auto* b = reinterpret_cast<unsigned char*>(out.data());
    b[0] = 0x03;
    b[1] = 124, b[2] = 1, b[3] = 1;
    store_le32(b + 4, static_cast<uint32_t>(records.size()));
    // Also where the first record starts: 97 for two fields (32 + 64 + 1).
    store_le16(b + 8, static_cast<uint16_t>(32 + 32 * fields.size() + 1));
    store_le16(b + 10, record_length);
    for (const RawField& f : fields) {
        std::string d(32, '\0');
        auto* p = reinterpret_cast<unsigned char*>(d.data());
        // The name's NUL is not copied; the zero fill of d supplies it. A name over 11 bytes would
        // run into the type byte set next.
        std::memcpy(p, f.name, std::strlen(f.name));
        p[11] = static_cast<unsigned char>(f.type);
        store_le32(p + 12, f.offset);
        // For N fields byte 17 holds the decimals, so a width below 256 declares none.
        p[16] = static_cast<unsigned char>(f.width & 0xFF);
        p[17] = static_cast<unsigned char>(f.width >> 8);
        out += d;
    }
    out.push_back('\x0D');
    for (const std::string& r : records) {
        EXPECT_EQ(r.size(), record_length);
        out += r;
    }
    out.push_back('\x1A');
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(ForeignTableTest, CharacterFieldsWiderThan255KeepTheirHighByteInTheDecimals) {
    TempDir dir;
    const std::string path = dir.file("wide.dbf");
    // Text at both ends shows a lost high byte: a field read as 44 wide would miss "!end!".
    std::string wide(300, ' ');
    wide.replace(0, 5, "start");
    wide.replace(295, 5, "!end!");
    // Width 300 is stored as 44 / 1; the descriptors' offsets are left 0, as many writers do.
    write_file(path, raw_table({{"REMARK", 'C', 300, 0}, {"NUMB", 'N', 3, 0}}, 1 + 300 + 3,
                               {" " + wide + "  7"}));
    auto t = Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().message();
    ASSERT_EQ((*t)->fields()[0].width, 300);
    EXPECT_EQ((*t)->fields()[0].decimals, 0);
    // Worked out from the widths, since the stored offset is 0: one deletion flag byte plus 300.
    EXPECT_EQ((*t)->fields()[1].offset, 301);
    EXPECT_EQ((*t)->get("remark")->text(), wide);
    EXPECT_EQ((*t)->get("numb")->number(), Decimal(7));

    // A write goes to the same places.
    std::string changed(290, 'x');
    // Ten characters short of the field, so the write must also blank out the old "!end!".
    ASSERT_TRUE((*t)->put("remark", Value::Text(changed)).ok());
    ASSERT_TRUE((*t)->put("numb", Value::Number(Decimal(42))).ok());
    ASSERT_TRUE((*t)->close().ok());
    const std::string bytes = read_file(path);
    // The flag byte is at 97, REMARK at 98 to 397, NUMB from 398.
    const size_t data = 32 + 64 + 1;
    EXPECT_EQ(bytes.substr(data + 1, 300), changed + std::string(10, ' '));
    EXPECT_EQ(bytes.substr(data + 301, 3), " 42");
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 44);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 17]), 1);
}

TEST(ForeignTableTest, RecordLengthsTheWidthsDoNotExplainNeedTheStoredOffsets) {
    TempDir dir;
    const std::string path = dir.file("gap.dbf");
    // Two spare bytes between the fields, which only the stored offsets show.
    const std::string record = std::string(" ") + "abcd" + "##" + " 12";
    // The flag is at 0, CODE at 1 to 4, the spare bytes at 5 and 6, NUMB at 7 to 9.
    write_file(path, raw_table({{"CODE", 'C', 4, 1}, {"NUMB", 'N', 3, 7}}, 10, {record}));
    {
        auto t = Table::open(path, {.read_only = true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        EXPECT_EQ(trimmed((*t)->get("code")->text()), "abcd");
        EXPECT_EQ((*t)->get("numb")->number(), Decimal(12));
    }
    struct Case {
        const char* name;
        uint32_t code_offset, numb_offset;
    };
    // Overlapping: CODE covers 1 to 4 while NUMB starts at 3. Past the record: 8 + 3 is 11, beyond
    // the length of 10.
    const Case unusable[] = {
        {"offsets left 0", 0, 0},
        {"overlapping offsets", 1, 3},
        {"an offset past the record", 1, 8},
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(c.name);
        write_file(path,
                   raw_table({{"CODE", 'C', 4, c.code_offset}, {"NUMB", 'N', 3, c.numb_offset}}, 10,
                             {record}));
        auto t = Table::open(path, {.read_only = true});
        ASSERT_FALSE(t.ok());
        EXPECT_EQ(t.status().kind(), ErrorKind::kNotATable);
        // The 8 bytes are the flag, 4 for CODE and 3 for NUMB.
        EXPECT_EQ(t.status().message(),
                  path +
                      ": not a table it can read safely: its fields take 8 bytes of a record, "
                      "the header says 10, and the field offsets in the descriptors do not "
                      "agree with either");
    }
}

}  // namespace
}  // namespace xbase
