// tidvarn-admin dump on tables other programs wrote: their code pages, damaged and missing memos.
#include <gtest/gtest.h>

#include "platform/xbase/coding.h"
#include "platform/xbase/table.h"
#include "support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::TempDir;
using testing_support::write_file;
using xbase::Value;

// The arguments join the command line as they are, so a caller quotes its own paths and can add
// shell redirections such as 2>&1.
std::string admin(const std::string& args) {
    return std::string(TESSAVO_ADMIN_BIN) + " " + args;
}

// Single quotes keep blanks and shell characters in a path literal. The text itself must hold no
// single quote, which would end the quoting.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string hex_of(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up positive, so both indexes stay within 0 to 15.
    // The first UTF-8 byte of "Ł", 0xC5, gives "c" and "5".
    for (unsigned char c : s) out += std::string{digits[c >> 4], digits[c & 15]};
    return out;
}

// A table written by python3-dbf in the given Python code page, one C field NAME holding `text`.
void python_table(const std::string& path, const char* encoding, const std::string& text) {
    // The text goes into the script as the hex of its UTF-8 bytes, so it needs no escaping there;
    // python3-dbf then encodes it in the table's code page.
    const std::string script =
        "import dbf\n"
        "t = dbf.Table('" +
        path + "', 'name C(30)', codepage='" + encoding +
        "', dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append((bytes.fromhex('" +
        hex_of(text) +
        "').decode('utf-8'),))\n"
        "t.close()\n";
    const std::string file = path + ".py";
    write_file(file, script);
    // Python's error output is merged into r.out so that a failure shows it. The ASSERT leaves
    // only this helper: the calling test runs on after it.
    auto r = run_command("/usr/bin/python3 " + quoted(file) + " 2>&1");
    ASSERT_EQ(r.exit_code, 0) << r.out;
}

TEST(AdminDumpCodePages, TheLanguageDriverByteChoosesTheCodePage) {
    if (!testing_support::python_has_module("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    struct Case {
        const char* python;  // the encoding python3-dbf writes, and marks in byte 29
        uint8_t mark;
        const char* text;
    };
    const Case cases[] = {
        {"cp1250", 0xC8, "Łódź Żółć"},        // Central European Windows
        {"cp852", 0x1F, "Příliš žluťoučký"},  // Central European DOS
        {"cp437", 0x01, "Ärger über Öl"},     // U.S. DOS
        {"cp1253", 0xCB, "Ναυτικός"},         // Greek Windows
        {"mac_cyrillic", 0x96, "Экипаж"},     // Russian Macintosh
        {"cp932", 0x13, "船員 ｶﾅ"},           // Japanese, multi-byte
        {"cp950", 0x4F, "船員名冊"},          // Traditional Chinese, multi-byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.python);
        TempDir dir;
        const std::string path = dir.file("t.dbf");
        python_table(path, c.python, c.text);
        // Checked before the dump runs, so that a wrong text below can't be due to a mark other
        // than the one the case names.
        ASSERT_EQ(static_cast<uint8_t>(read_file(path)[29]), c.mark);
        auto r = run_command(admin("dump " + quoted(path)));
        EXPECT_EQ(r.exit_code, 0);
        // The dump writes UTF-8 whatever the table's code page is, so the case's text comes back
        // byte for byte. The blanks that fill the field to 30 are dropped, and _deleted is empty
        // for a live record.
        EXPECT_EQ(r.out, "_recno,_deleted,NAME\r\n1,," + std::string(c.text) + "\r\n");
    }
}

TEST(AdminDumpCodePages, ANamedCodePageOverridesTheMark) {
    if (!testing_support::python_has_module("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    python_table(path, "cp1250", "Łódź");
    // The same bytes read as windows-1252.
    auto r = run_command(admin("dump " + quoted(path) + " --codepage Windows-1252"));
    EXPECT_EQ(r.exit_code, 0);
    // In cp1250 "Łódź" is the bytes A3 F3 64 9F. Windows-1252 reads A3 as "£" and 9F as "Ÿ", while
    // F3 and 64 are "ó" and "d" in both.
    EXPECT_EQ(r.out, "_recno,_deleted,NAME\r\n1,,£ódŸ\r\n");
    auto unknown = run_command(admin("dump " + quoted(path) + " --codepage koi8-r 2>&1"));
    EXPECT_EQ(unknown.exit_code, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // code pages listed after cp437 can change without breaking it.
    EXPECT_EQ(unknown.out.rfind("tidvarn-admin: unknown code page \"koi8-r\" (known: cp437,", 0),
              0u)
        << unknown.out;
}

// Records 1..3 with memos "one", "two", "three"; record 2's pointer then points past the file.
TEST(AdminDumpMemos, ADamagedMemoPointerIsShownAndTheDumpGoesOn) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    ASSERT_TRUE(xbase::Table::create(path, {{"name", 'C', 5}, {"note", 'M'}}).ok());
    {
        auto t = xbase::Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        for (const char* name : {"one", "two", "three"}) {
            ASSERT_TRUE((*t)->append_blank().ok());
            ASSERT_TRUE((*t)->put("name", Value::Text(name)).ok());
            ASSERT_TRUE((*t)->put("note", Value::Text(std::string(name) + " note")).ok());
        }
        // The table is closed before its file is read and patched as raw bytes below.
        ASSERT_TRUE((*t)->close().ok());
    }
    std::string bytes = read_file(path);
    // The header is 32 bytes, 32 for each of the two fields, 1 terminator and 263 more: 360. A
    // record is the deletion flag, 5 bytes of name and a 4-byte memo pointer: 10.
    const size_t header = 32 + 2 * 32 + 1 + 263, record = 1 + 5 + 4;
    // Record 2 starts at 360 + 10 = 370, and its pointer follows the flag and the name, at 376.
    xbase::store_le32(bytes.data() + header + record + 6, 9999);
    write_file(path, bytes);

    const std::string err = dir.file("err.txt");
    auto r = run_command(admin("dump " + quoted(path) + " 2>" + quoted(err)));
    // The exit code reports the damage although all three records are written, so a caller can't
    // take the output for a complete dump.
    EXPECT_EQ(r.exit_code, 1);
    const std::string fpt = dir.file("t.fpt");
    EXPECT_EQ(r.out,
              "_recno,_deleted,NAME,NOTE\r\n1,,one,one note\r\n2,,two,<memo error: " + fpt +
                  ": memo block 9999 lies outside the memo file>\r\n3,,three,three note\r\n");
    EXPECT_EQ(read_file(err), "tidvarn-admin: " + path +
                                  ": 1 memo field could not be read (the first: record 2, field "
                                  "NOTE)\n");
}

TEST(AdminDumpMemos, AMissingMemoFileIsRefusedBeforeAnyOutput) {
    TempDir dir;
    const std::string path = testing_support::copy_fixture(dir, "odd/no_memofile.dbf");
    const std::string err = dir.file("err.txt");
    // Errors go to a file of their own, so the empty r.out below proves that not even the header
    // row was written.
    auto r = run_command(admin("dump " + quoted(path) + " 2>" + quoted(err)));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(err), "tidvarn-admin: " + dir.file("no_memofile.fpt") +
                                  ": the memo file of the table is missing\n");
}

}  // namespace

namespace {

// Codes of four raw bytes (from 0x0F up, most unprintable) are shown as hex with --codes hex in
// the fields the catalogue knows to hold them; without it the output stays as it was.
TEST(AdminDumpCodes, CodeFieldsAreShownAsHexOnRequest) {
    TempDir dir;
    const std::string path = dir.file("shipcrew.dbf");
    ASSERT_TRUE(xbase::Table::create(
                    path, {{"kod_scr", 'C', 4, 0}, {"vessel", 'C', 20, 0}, {"kod_man", 'C', 4, 0}})
                    .ok());
    {
        auto t = xbase::Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append_blank().ok());
        ASSERT_TRUE((*t)->put("kod_scr", xbase::Value::Text("\x0f\x0f\x0f\x1c")).ok());
        ASSERT_TRUE((*t)->put("vessel", xbase::Value::Text("ARCTIC STAR")).ok());
        ASSERT_TRUE((*t)->close().ok());
    }
    auto hex = run_command(admin("dump " + quoted(path) + " --codes hex"));
    EXPECT_EQ(hex.exit_code, 0);
    // KOD_MAN was never filled, and its four blanks come out as an empty value, not as 20202020.
    // VESSEL stays text, as it holds no code.
    EXPECT_EQ(hex.out, "_recno,_deleted,KOD_SCR,VESSEL,KOD_MAN\r\n1,,0f0f0f1c,ARCTIC STAR,\r\n");
    auto plain = run_command(admin("dump " + quoted(path)));
    EXPECT_EQ(plain.out,
              "_recno,_deleted,KOD_SCR,VESSEL,KOD_MAN\r\n1,,\x0f\x0f\x0f\x1c,ARCTIC STAR,\r\n");
}

}  // namespace
