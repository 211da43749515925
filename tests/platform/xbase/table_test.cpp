// The table engine on tables it creates: values, navigation, memos, pack, code page, hostile files.
#include <gtest/gtest.h>

#include "platform/xbase/number_field.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workspace.h"
#include "support/test_support.h"

namespace xbase {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

Value text(const std::string& s) {
    return Value::Text(s);
}

// A failed open is recorded as a test failure with the status message and gives a null pointer, so
// a caller may use the result only after a successful open.
std::unique_ptr<Table> open_or_die(const std::string& path, OpenOptions options = {}) {
    auto t = Table::open(path, options);
    EXPECT_TRUE(t.ok()) << t.status().message();
    return t.ok() ? std::move(*t) : nullptr;
}

// A table of names with a number; `names` become records 1..n.
std::string make_names(const TempDir& dir, const std::vector<std::string>& names) {
    std::string path = dir.file("names.dbf");
    EXPECT_TRUE(Table::create(path, {{"name", 'C', 10}, {"numb", 'N', 3}}).ok());
    // Exclusive use lets the records be filled without locks; a table opened shared refuses put
    // until the record is locked.
    auto t = open_or_die(path, {.exclusive = true});
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(t->append_blank().ok());
        EXPECT_TRUE(t->put("name", text(names[i])).ok());
        // The number equals the record number, so a filter such as "numb > 2" selects records by
        // position.
        EXPECT_TRUE(t->put("numb", Value::Number(Decimal(int64_t(i + 1)))).ok());
    }
    // The table must be closed before the path is handed out: while it is held exclusively,
    // another open fails with kInUse.
    EXPECT_TRUE(t->close().ok());
    return path;
}

// A character value comes back padded with blanks to the field width, so the padding is cut off
// here. A failed read gives "?", which keeps it apart from the empty name expected at EOF.
std::string name_of(Table& t) {
    auto v = t.get("name");
    std::string s = v ? v->text() : "?";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// N 12,2 leaves nine digits before the point. 999999999.994 rounds down and just fills the 12
// characters, while 999999999.995 rounds up to 1000000000.00, which needs 13 and is stored as
// asterisks. 1550 * 26 / 30 is 1343.333..., stored as 1343.33.
TEST(TableTest, NumbersAreRoundedHalfAwayFromZeroAndTooWideOnesAreAsterisks) {
    TempDir dir;
    std::string path = dir.file("n.dbf");
    ASSERT_TRUE(Table::create(path, {{"amount", 'N', 12, 2}, {"small", 'N', 5, 2}}).ok());
    auto t = open_or_die(path, {.exclusive = true});
    struct Case {
        Decimal value;
        const char* amount;
    } cases[] = {
        {*Decimal::parse("50.005"), "       50.01"},
        {*Decimal::parse("-50.005"), "      -50.01"},
        {Decimal(1550) * Decimal(26) / Decimal(30), "     1343.33"},
        {*Decimal::parse("999999999.994"), "999999999.99"},
        {*Decimal::parse("999999999.995"), "************"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("amount", Value::Number(c.value)).ok());
        // A value too wide for its field is not an error: put succeeds here for each case,
        // although N 5,2 has room for 50.01 but not for -50.01.
        ASSERT_TRUE(t->put("small", Value::Number(c.value)).ok());
        ASSERT_TRUE(t->flush().ok());
        // Byte 0 of a record is the deletion mark, so amount takes bytes 1 to 12 and small takes
        // bytes 13 to 17.
        EXPECT_EQ(t->record_bytes().substr(1, 12), c.amount);
    }
    // The last case is still the current record, and its value cannot fit five characters.
    EXPECT_EQ(t->record_bytes().substr(13, 5), "*****");
}

TEST(TableTest, NavigationFollowsTheXBaseRules) {
    TempDir dir;
    std::string path = make_names(dir, {"A", "B", "C", "D"});
    auto t = open_or_die(path);
    EXPECT_EQ(t->recno(), 1u);
    EXPECT_FALSE(t->bof());

    // Stepping back from the first record is no error: the position stays on record 1 and bof()
    // becomes true.
    ASSERT_TRUE(t->skip(-1).ok());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recno(), 1u);

    ASSERT_TRUE(t->go_bottom().ok());
    EXPECT_EQ(name_of(*t), "D");
    ASSERT_TRUE(t->skip(1).ok());
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recno(), 5u);   // count + 1
    EXPECT_EQ(name_of(*t), "");  // blank values at EOF
    ASSERT_TRUE(t->skip(-1).ok());
    EXPECT_EQ(name_of(*t), "D");

    // Deleted records are hidden by default and visible on request; go_to ignores that.
    ASSERT_TRUE(t->go_to(2).ok());
    // The table is open shared here, so the record is locked before it is changed.
    ASSERT_TRUE(t->lock_current().ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->unlock_all().ok());
    ASSERT_TRUE(t->go_top().ok());
    // From record 1 the step passes over deleted record 2 and lands on record 3.
    ASSERT_TRUE(t->skip(1).ok());
    EXPECT_EQ(name_of(*t), "C");
    t->set_show_deleted(true);
    ASSERT_TRUE(t->go_top().ok());
    ASSERT_TRUE(t->skip(1).ok());
    EXPECT_EQ(name_of(*t), "B");
    EXPECT_TRUE(t->deleted());

    // A filter hides what it rejects.
    t->set_show_deleted(false);
    // The filter leaves records 3 and 4, so the top is now C.
    ASSERT_TRUE(t->set_filter("numb > 2").ok());
    ASSERT_TRUE(t->go_top().ok());
    EXPECT_EQ(name_of(*t), "C");
    // Records 1 and 2 still lie before C in the file, but the filter rejects them. The start is
    // therefore reached at the first visible record, and the position stays there.
    ASSERT_TRUE(t->skip(-1).ok());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(name_of(*t), "C");

    // Four records exist, so number 9 is refused with an error and not clamped to the end.
    EXPECT_EQ(t->go_to(9).kind(), ErrorKind::kInvalidArgument);
}

// With no records, recno() is 1 by the same count + 1 rule that holds at EOF. Going to the bottom
// succeeds and stays at EOF.
TEST(TableTest, AnEmptyTableIsAtBothEnds) {
    TempDir dir;
    auto t = open_or_die(make_names(dir, {}));
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recno(), 1u);
    EXPECT_EQ(t->record_count(), 0u);
    ASSERT_TRUE(t->go_bottom().ok());
    EXPECT_TRUE(t->eof());
}

TEST(TableTest, SharedWritesNeedTheRecordLock) {
    TempDir dir;
    auto t = open_or_die(make_names(dir, {"A"}));
    // Opened without options, the table is shared, and a put before lock_current() is refused.
    Status st = t->put("name", text("X"));
    EXPECT_EQ(st.kind(), ErrorKind::kInvalidArgument);
    EXPECT_NE(st.message().find("must be locked"), std::string::npos) << st.message();
    ASSERT_TRUE(t->lock_current().ok());
    ASSERT_TRUE(t->put("name", text("X")).ok());
    ASSERT_TRUE(t->unlock_all().ok());
    ASSERT_TRUE(t->go_top().ok());
    EXPECT_EQ(name_of(*t), "X");
}

TEST(TableTest, CreateNewLeavesATableThatExistsAlone) {
    TempDir dir;
    std::string path = dir.file("n.dbf");
    ASSERT_TRUE(Table::create_new(path, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    {
        auto t = open_or_die(path, {.exclusive = true});
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("rem", text("kept")).ok());
        ASSERT_TRUE(t->close().ok());
    }
    // The fields are the same as those of the existing table, and the call is still refused: what
    // counts is that the file is there.
    const Status again = Table::create_new(path, {{"kod", 'C', 4}, {"rem", 'M'}});
    EXPECT_EQ(again.kind(), ErrorKind::kExists);
    auto t = open_or_die(path);
    EXPECT_EQ(t->record_count(), 1u);
    // Reading the memo back shows that the memo file was left alone as well as the table.
    EXPECT_EQ(t->get("rem")->text(), "kept");
}

TEST(TableTest, MemosGrowAtNextFreeAndShrinkInPlace) {
    TempDir dir;
    std::string path = dir.file("m.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    auto t = open_or_die(path, {.exclusive = true});
    ASSERT_TRUE(t->append_blank().ok());
    auto pointer = [&] {
        // The record is one deletion byte, four bytes of kod and then the four-byte memo pointer,
        // hence offset 5.
        return decode_memo_pointer(t->fields()[1], t->record_bytes().substr(5, 4));
    };
    // A memo takes 8 bytes of header plus its text, in blocks of 64. 100 characters make 108
    // bytes, so blocks 8 and 9 are used and block 10 is the next free one.
    ASSERT_TRUE(t->put("rem", text(std::string(100, 'a'))).ok());
    uint32_t first = pointer();
    EXPECT_EQ(first, 8u);  // ceil(512 / 64)
    ASSERT_TRUE(t->put("rem", text("short")).ok());
    EXPECT_EQ(pointer(), first);  // fits: rewritten in place
    // 208 bytes need four blocks, more than the two at block 8, so the memo moves to the next free
    // block, 10. Shrinking to "short" before did not move that mark back.
    ASSERT_TRUE(t->put("rem", text(std::string(200, 'b'))).ok());
    EXPECT_EQ(pointer(), first + 2);  // 108 bytes took two blocks; 208 need a new run
    ASSERT_TRUE(t->flush().ok());
    EXPECT_EQ(t->get("rem")->text(), std::string(200, 'b'));
    // Empty text is stored as pointer 0, not as a memo of length zero.
    ASSERT_TRUE(t->put("rem", text("")).ok());
    EXPECT_EQ(pointer(), 0u);
}

TEST(TableTest, PackRemovesDeletedRecordsAndKeepsTheirNeighboursMemos) {
    TempDir dir;
    std::string path = dir.file("p.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    {
        auto t = open_or_die(path, {.exclusive = true});
        for (int i = 1; i <= 6; ++i) {
            ASSERT_TRUE(t->append_blank().ok());
            ASSERT_TRUE(t->put("kod", text("K" + std::to_string(i))).ok());
            // Length and letter both depend on i (70 times 'b', 140 times 'c' and so on), so a
            // memo attached to the wrong record after the pack would show at once.
            ASSERT_TRUE(t->put("rem", text(std::string(size_t(i) * 70, char('a' + i)))).ok());
            if (i % 2 == 0) {
                ASSERT_TRUE(t->mark_deleted().ok());
            }
        }
        ASSERT_TRUE(t->pack().ok());
        EXPECT_EQ(t->record_count(), 3u);
    }
    auto t = open_or_die(path);
    std::vector<std::string> seen;
    for (; !t->eof(); (void)t->skip()) {
        auto kod = t->get("kod")->text();
        // The digit in kod gives back the number the record had before the pack, from which its
        // expected memo is built.
        int i = kod[1] - '0';
        seen.push_back(kod.substr(0, 2));
        EXPECT_EQ(t->get("rem")->text(), std::string(size_t(i) * 70, char('a' + i)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"K1", "K3", "K5"}));
    // The header is 32 bytes, two descriptors of 32, a terminator and 263 more bytes, 360 in all.
    // Three records of 9 bytes (1 + 4 + 4) and the end-of-file byte bring the file to 388.
    EXPECT_EQ(read_file(path).size(), 32u + 2 * 32 + 1 + 263 + 3 * 9 + 1);
}

TEST(TableTest, PackNeedsExclusiveUse) {
    TempDir dir;
    auto t = open_or_die(make_names(dir, {"A"}));
    // Nobody else has the table open; the shared open alone is enough for the refusal.
    EXPECT_EQ(t->pack().kind(), ErrorKind::kInUse);
}

TEST(TableTest, CodePageMarkIsReadAndWritten) {
    TempDir dir;
    std::string path = make_names(dir, {"A"});
    {
        auto t = open_or_die(path);
        EXPECT_EQ(t->codepage_mark(), 0);
        // The mark is set on a shared open with no record lock taken, unlike a field value.
        ASSERT_TRUE(t->set_codepage_mark(201).ok());
    }
    // The mark is byte 29 of the header. Without the cast a signed char would read 201 as -55.
    EXPECT_EQ(static_cast<uint8_t>(read_file(path)[29]), 201);
    EXPECT_EQ(open_or_die(path)->codepage_mark(), 201);
}

// scan visits what navigation visits, in record order, and sees the pending change.
TEST(TableTest, ScanVisitsTheVisibleRecordsInOrder) {
    TempDir dir;
    const std::string path = make_names(dir, {"ANNA", "BORIS", "CLARA", "DMITRY"});
    auto t = open_or_die(path, {.exclusive = true});
    ASSERT_TRUE(t->go_to(2).ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->go_to(3).ok());
    ASSERT_TRUE(t->put("name", text("CARL")).ok());  // still pending
    auto names = [&] {
        std::vector<std::string> seen;
        // The callback gets the record number and the raw record, and returns whether to go on. It
        // returns false on record 4, the last one, and the scan still reports success.
        EXPECT_TRUE(t->scan([&](uint32_t recno, std::string_view record) {
                         // The name starts after the deletion byte.
                         std::string name(record.substr(1, 10));
                         while (name.back() == ' ') name.pop_back();
                         seen.push_back(std::to_string(recno) + name);
                         return recno < 4;
                     }).ok());
        return seen;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"1ANNA", "3CARL", "4DMITRY"}));
    t->set_show_deleted(true);
    // Now BORIS is back, as deleted records are shown, and ANNA is gone because her number is 1.
    ASSERT_TRUE(t->set_filter("numb > 1").ok());
    EXPECT_EQ(names(), (std::vector<std::string>{"2BORIS", "3CARL", "4DMITRY"}));
    // Neither scan moved the current record, which is still the one chosen by go_to(3).
    EXPECT_EQ(t->recno(), 3u);
}

// sum_column adds what scan visits: deleted records hidden unless shown, the filter applied.
TEST(TableTest, SumColumnAddsTheVisibleRecords) {
    TempDir dir;
    const std::string path = dir.file("sums.dbf");
    ASSERT_TRUE(Table::create(path, {{"name", 'C', 20}, {"amount", 'N', 12, 2}}).ok());
    auto t = open_or_die(path, {.exclusive = true});
    for (const char* amount : {"12.50", "-3.25", "100.00", "0.01"}) {
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("amount", Value::Number(*Decimal::parse(amount))).ok());
    }
    ASSERT_TRUE(t->go_to(3).ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    auto sum = [&] {
        // Each call starts a new ColumnSum, so no total carries over from the call before.
        ColumnSum amount(t->fields()[1]);
        EXPECT_TRUE(t->sum_column(amount).ok());
        return amount.value().to_string(2);
    };
    // Record 3 with 100.00 is deleted and hidden: 12.50 - 3.25 + 0.01 = 9.26.
    EXPECT_EQ(sum(), "9.26");
    t->set_show_deleted(true);
    EXPECT_EQ(sum(), "109.26");
    // The deleted record is still shown, but the filter rejects its 100.00, so the sum is 9.26
    // again for another reason.
    ASSERT_TRUE(t->set_filter("amount < 50").ok());
    EXPECT_EQ(sum(), "9.26");
}

TEST(TableTest, RecordCountFollowsTheFileSize) {
    TempDir dir;
    std::string path = make_names(dir, {"A", "B"});
    std::string bytes = read_file(path);
    // The record count starts at byte 4 of the header, low byte first, so this one byte is enough
    // to change a small count.
    bytes[4] = 7;  // the header claims seven records
    write_file(path, bytes);
    // The temporary table is destroyed at the end of this statement, so the file is no longer open
    // when it is rewritten below.
    EXPECT_EQ(open_or_die(path)->record_count(), 2u);
    bytes[4] = 1;  // and now fewer than there are
    write_file(path, bytes);
    EXPECT_EQ(open_or_die(path)->record_count(), 2u);
}

// Each hostile file gives an error value naming the file and the fault, and is left unchanged.
TEST(TableTest, HostileFilesGiveClearErrorsAndStayUnchanged) {
    TempDir dir;
    std::string good = dir.file("good.dbf");
    ASSERT_TRUE(Table::create(good, {{"kod", 'C', 4}, {"rem", 'M'}}).ok());
    {
        auto t = open_or_die(good, {.exclusive = true});
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("rem", text("memo text")).ok());
    }
    // Both files are read after the block has let go of the table, so they hold the appended
    // record and its memo.
    const std::string dbf = read_file(good);
    const std::string fpt = read_file(dir.file("good.fpt"));
    // Header length, 360 bytes; the first record starts at this offset.
    const size_t hl = 32 + 2 * 32 + 1 + 263;

    struct Case {
        const char* name;
        std::string dbf, fpt;
        ErrorKind kind;
        const char* message;
        // Damage to the table header is found by open. Damage to a memo or its pointer is found
        // when the memo is read, so those cases must open successfully first.
        bool fails_on_open;
    };
    std::string short_header = dbf.substr(0, 20);
    std::string long_record = dbf;
    // Bytes 10 and 11 hold the record length, low byte first: 0x7FFF is 32767 bytes, far more than
    // the file has.
    long_record[10] = char(0xFF), long_record[11] = char(0x7F);
    std::string zero_fields = dbf;
    // Bytes 8 and 9 hold the header length. 33 is the fixed 32 bytes plus a terminator, which
    // leaves no room for a field descriptor.
    zero_fields[8] = 33, zero_fields[9] = 0;
    std::string small_header = dbf;
    // A header length of 64 has room for one descriptor, but the file has two.
    small_header[8] = char((32 + 32) & 0xFF), small_header[9] = 0;
    std::string far_pointer = dbf;
    far_pointer[hl + 5] = char(0x40);  // block 64: beyond the memo file
    std::string long_memo = fpt;
    // The first memo is at block 8, and its length is in bytes 4 to 7 of the memo header, high
    // byte first. Setting the first of these adds 0x01000000 to the length.
    long_memo[8 * 64 + 4] = char(0x01);  // the memo claims 16 MiB
    std::string huge_memo = fpt;
    huge_memo[8 * 64 + 4] = char(0x7F);  // the memo claims 2 GiB
    std::string bad_version = dbf;
    bad_version[0] = char(0x99);

    std::vector<Case> cases = {
        {"truncated header", short_header, fpt, ErrorKind::kNotATable, "header is truncated", true},
        {"record length beyond the file", long_record, fpt, ErrorKind::kCorrupt,
         "runs past the end", true},
        {"zero fields", zero_fields, fpt, ErrorKind::kNotATable, "no fields", true},
        {"header smaller than descriptors", small_header, fpt, ErrorKind::kCorrupt,
         "smaller than the field descriptors", true},
        {"unknown version", bad_version, fpt, ErrorKind::kNotATable, "unknown version byte 0x99",
         true},
        {"memo pointer past the end", far_pointer, fpt, ErrorKind::kCorrupt,
         "outside the memo file", false},
        {"memo length past the end", dbf, long_memo, ErrorKind::kCorrupt,
         "past the end of the memo file", false},
        {"memo length beyond any memo", dbf, huge_memo, ErrorKind::kCorrupt,
         "more than a memo can hold", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("bad.dbf");
        write_file(path, c.dbf);
        // The memo file has the table's name with another extension, so both are replaced together
        // for each case.
        write_file(dir.file("bad.fpt"), c.fpt);
        auto t = Table::open(path);
        Status st = t.status();
        if (!c.fails_on_open) {
            ASSERT_TRUE(t.ok()) << st.message();
            st = (*t)->get("rem").status();
            (void)(*t)->close();
        }
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.kind(), c.kind) << st.message();
        // "bad." matches bad.dbf and bad.fpt alike, since a message may name either file.
        EXPECT_NE(st.message().find("bad."), std::string::npos) << st.message();
        EXPECT_NE(st.message().find(c.message), std::string::npos) << st.message();
        EXPECT_EQ(read_file(path), c.dbf);
        EXPECT_EQ(read_file(dir.file("bad.fpt")), c.fpt);
    }
}

TEST(WorkspaceTest, AliasesFollowTheFileNameOrTheArea) {
    TempDir dir;
    std::string a = make_names(dir, {"A"});
    std::filesystem::create_directory(dir.path() / "y2026");
    std::string b = (dir.path() / "y2026" / "names.dbf").string();
    std::filesystem::copy_file(a, b);

    Workspace ws;
    EXPECT_EQ(*ws.open(11, a), "NAMES");
    // Both files are called names.dbf, and NAMES is taken by area 11, so the alias is made from
    // the area number. Keeping the selection leaves area 11 selected.
    EXPECT_EQ(*ws.open(12, b, {}, {}, /*keep_selection=*/true), "W12");
    EXPECT_EQ(ws.selected(), 11);
    EXPECT_EQ(*ws.area_of("w12"), 12);
    // The search starts at the given area: 1 to 10 are unused but not returned, 11 and 12 are
    // taken, so 13 is the answer.
    EXPECT_EQ(ws.lowest_free_area(11), 13);
    EXPECT_EQ(*ws.open(13, b, {}, "SHIPFILE"), "SHIPFILE");
    // An alias asked for by name gets no fallback to the area number, and it clashes with NAMES
    // despite the different case.
    EXPECT_FALSE(ws.open(14, b, {}, "names").ok());  // an alias in use is refused

    // Two work areas of one table in one process do not block each other.
    ASSERT_TRUE(ws.table(12)->lock_current().ok());
    EXPECT_TRUE(ws.table(13)->lock_current().ok());
    ASSERT_TRUE(ws.close(12).ok());
    EXPECT_FALSE(ws.used(12));
    EXPECT_EQ(ws.highest_free_area(), Workspace::kMaxArea);
}

TEST(WorkspaceTest, ExclusiveUseExcludesOtherOpens) {
    TempDir dir;
    std::string a = make_names(dir, {"A"});
    auto shared = open_or_die(a);
    EXPECT_EQ(Table::open(a, {.exclusive = true}).status().kind(), ErrorKind::kInUse);
    // The shared open must be released first, or the exclusive open below would fail as the one
    // above did.
    shared.reset();
    auto exclusive = open_or_die(a, {.exclusive = true});
    EXPECT_EQ(Table::open(a).status().kind(), ErrorKind::kInUse);
}

TEST(MemoryRecordTest, ScatterAndGatherCopyTheNonMemoFields) {
    TempDir dir;
    std::string path = dir.file("s.dbf");
    ASSERT_TRUE(
        Table::create(path, {{"kod", 'C', 4}, {"dat", 'D'}, {"ok", 'L'}, {"rem", 'M'}}).ok());
    auto t = open_or_die(path, {.exclusive = true});
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("kod", text("AB")).ok());
    auto m = MemoryRecord::scatter(*t);
    ASSERT_TRUE(m.ok());
    // Three of the four fields are copied; the memo field is left out.
    EXPECT_EQ(m->properties().size(), 3u);
    EXPECT_FALSE(m->has("rem"));
    // Field names match in any case, and the text keeps its padding to the field width.
    EXPECT_EQ(m->get("KOD")->text(), "AB  ");
    m->set("dat", Value::OfDate(*Date::from_ymd(2026, 12, 22)));
    m->set("ok", Value::Logical(true));
    // gather writes to the current record, so a new blank one is added to receive the values.
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(m->gather(*t).ok());
    ASSERT_TRUE(t->flush().ok());
    // The 18 bytes are the deletion mark, 4 of kod, 8 of date, 1 logical and a memo pointer still
    // zero. The length is given because the literal contains zero bytes, where a plain C string
    // would end.
    EXPECT_EQ(t->record_bytes(), std::string(" AB  20261222T\0\0\0\0", 18));
}

TEST(MemoryRecordTest, AValueItsFieldCannotHoldLeavesTheRecordAsItWas) {
    TempDir dir;
    std::string path = dir.file("g.dbf");
    ASSERT_TRUE(Table::create(path, {{"kod", 'C', 4}, {"dat", 'D'}}).ok());
    auto t = open_or_die(path, {.exclusive = true});
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("kod", text("OLD")).ok());
    MemoryRecord m;
    m.set("kod", text("NEW"));
    m.set("dat", Value::Logical(true));  // no date
    // kod alone would be a valid change, but the logical value does not suit the date field, so
    // gather fails without writing either of them.
    EXPECT_EQ(m.gather(*t).kind(), ErrorKind::kInvalidArgument);
    EXPECT_EQ(t->get("kod")->text(), "OLD ");
}

}  // namespace
}  // namespace xbase
