// The payment report file: what the sender writes, what the receiver accepts and extracts, and
// the hostile files it refuses without leaving anything behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "pays/report_file.h"
#include "pays_fixture.h"
#include "support/test_support.h"

namespace pays::testing {
namespace {

namespace fs = std::filesystem;

// The one tag most tests accept. Leaving out PAYMENT2 lets a file with that tag serve as a refused
// one.
const std::vector<std::string> kPortrait = {"PAYMENTS"};

// The totals agree with sample_rows: debits of 150 + 1200 = 1350 and credits of 400. Their leading
// spaces belong to the values and must survive the transfer. rep_OFC is empty so that a value of
// length 0 is sent too.
ReportHeader sample_header() {
    ReportHeader h;
    h.mVessel = kVessel;
    h.Vessel_r = "\xD1\xC5\xC2\xC5\xD0\xCD\xC0\xDF \xC7\xC2\xC5\xC7\xC4\xC0";  // СЕВЕРНАЯ ЗВЕЗДА
    h.rep_date = "02.04.2026";
    h.rep_period = "01.03.2026-31.03.2026";
    h.rep_OFC = "";
    h.rep_totd = "       1350.00";
    h.rep_totc = "        400.00";
    h.rep_cur = "USD";
    return h;
}

// The rows cover a balance row without date or code, a posted row and a manual one with a note.
// The codes are raw bytes below the printable range or at 0xFF, and the note holds a line break
// and Cyrillic, so a change of encoding or trimming on the way would show.
std::vector<LedgerRow> sample_rows() {
    LedgerRow balance;
    balance.acc_name = "BALANCE ON 01.03.2026";
    balance.amount_dm = dec("150");
    balance.kod_crls = "****";
    balance.kuda = 'D';
    balance.balance = dec("-150");
    LedgerRow posted;
    posted.acc_name = "OWNER'S SALARY LIST";
    posted.amount_dm = dec("1200");
    posted.p_kod = "\x0f\x0f\x0f\x10";
    posted.kod_crls = "\x0f\x0f\x1f\xff";
    posted.kuda = 'D';
    posted.dat_exp = day(2026, 3, 5);
    posted.cr_kod = "Own";
    posted.balance = dec("-1350");
    LedgerRow cash;
    cash.acc_name = "CASH TO MASTER";
    cash.amount_dm = dec("400");
    cash.p_kod = "\x0f\x0f\x0f\x11";
    cash.kuda = 'C';
    cash.dat_exp = day(2026, 3, 15);
    cash.cr_kod = "Cap";
    cash.balance = dec("-950");
    cash.notes = "paid on arrival\r\n\xCA\xC0\xD1\xD1\xC0";  // КАССА
    return {balance, posted, cash};
}

class ReportFileTest : public PaysTest {
  protected:
    // A failed build is recorded as a test failure and gives an empty string, so the caller goes
    // on with a file that holds nothing.
    std::string good_file(const std::vector<LedgerRow>& rows = sample_rows(),
                          const std::string& tag = "PAYMENTS") {
        auto bytes = build_report(tag, sample_header(), rows);
        EXPECT_TRUE(bytes.ok()) << bytes.status().message();
        return bytes.ok() ? *bytes : std::string();
    }
    // Everything in the temporary folder.
    std::vector<std::string> temp_files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(soft() / "TMP")) {
            out.push_back(e.path().filename().string());
        }
        return out;
    }
};

TEST_F(ReportFileTest, TheLengthsAddUpWithTheFortyHeaderBytes) {
    const std::string file = good_file();
    EXPECT_EQ(file.substr(0, 8), "PAYMENTS");
    // The header is the 8-byte tag and four lengths of 8 characters, 8 + 4 * 8 = 40. The lengths
    // stand for names, values, table and memo, in the order the blocks follow.
    uint64_t sum = 40;
    for (int i = 0; i < 4; ++i) sum += std::stoull(file.substr(8 + 8 * i, 8));
    EXPECT_EQ(sum, file.size());
    EXPECT_EQ(file.substr(8, 8), "     112");  // eight entries of 14 bytes
    // Names block: name padded to 10, the length right-aligned in 4; an empty value is "   0".
    EXPECT_EQ(file.substr(40, 28), "mVessel     13Vessel_r    15");
    // rep_OFC is the fifth entry, so it starts after four entries of 14 bytes.
    EXPECT_EQ(file.substr(40 + 4 * 14, 14), "rep_OFC      0");
    // The values follow the names block without separators; the first is found from the length 13
    // in its entry.
    EXPECT_EQ(file.substr(40 + 112, 13), kVessel);
    EXPECT_TRUE(temp_files().empty()) << "the sender's copy of the table is erased";
}

TEST_F(ReportFileTest, WhatIsSentIsReceivedRowForRowWithItsHeaderValues) {
    auto received = receive_report_bytes(good_file(), kPortrait);
    ASSERT_TRUE(received.ok()) << received.status().message();
    EXPECT_EQ(received->tag, "PAYMENTS");
    // The comparison is exact, so padding in the totals and the empty rep_OFC have to arrive
    // unchanged.
    EXPECT_EQ(received->header, sample_header());
    EXPECT_EQ(received->rows, sample_rows());
    // The extracted table lies in the temporary folder under a scratch name, and goes with it.
    const std::string name = received->table.name();
    EXPECT_EQ(name[0], 'R');
    // The two files are the table and its memo file, which share one scratch name.
    EXPECT_EQ(temp_files().size(), 2u);
    EXPECT_TRUE(fs::exists(soft() / "TMP" / (name + ".dbf")));
    EXPECT_TRUE(fs::exists(soft() / "TMP" / (name + ".fpt")));
    received->table.remove();
    EXPECT_TRUE(temp_files().empty());
}

TEST_F(ReportFileTest, AReportWithNoRowsStillCarriesBothFilesAndIsAccepted) {
    const std::string file = good_file({});
    // Characters 24 to 31 hold the table's length and 32 to 39 the memo's. Neither is zero without
    // rows, because both files still have their headers.
    EXPECT_GT(std::stoull(file.substr(24, 8)), 0u);
    EXPECT_GT(std::stoull(file.substr(32, 8)), 0u);
    auto received = receive_report_bytes(file, kPortrait);
    ASSERT_TRUE(received.ok()) << received.status().message();
    EXPECT_TRUE(received->rows.empty());
}

TEST_F(ReportFileTest, AnEmptyValueIsReadAsEmptyAndOtherNamesArePassedOver) {
    // Built by hand: a value of length 0, a name the receiver does not know, one value not sent.
    const std::string names = std::string("rep_cur      3") + "rep_OFC      0" + "comment      5";
    const std::string values = "RUBhello";
    // Three entries of 14 bytes make 42, and the values RUB, nothing and hello make 3 + 0 + 5 = 8.
    std::string file = std::string("PAYMENT2") + "      42" + "       8";
    // The table and memo come from a good file, so the names and values are the one part made by
    // hand.
    const auto parsed_good = parse_report(good_file(), kPortrait);
    ASSERT_TRUE(parsed_good.ok());
    char lengths[40];
    std::snprintf(lengths, sizeof lengths, "%8zu%8zu", parsed_good->table.size(),
                  parsed_good->memo.size());
    file += lengths + names + values + parsed_good->table + parsed_good->memo;
    auto parsed = parse_report(file, {"PAYMENTS", "PAYMENT2"});
    ASSERT_TRUE(parsed.ok()) << parsed.status().message();
    EXPECT_EQ(parsed->tag, "PAYMENT2");
    // The unknown name is dropped from the result, but its 5 bytes still count when the values
    // block is added up.
    ASSERT_EQ(parsed->values.size(), 2u);
    ReportHeader before = sample_header();
    // The old value is not empty, so the test can tell an empty value that was sent from one that
    // was not carried.
    before.rep_OFC = "OWNERS";
    const ReportHeader after = parsed->applied_to(before);
    EXPECT_EQ(after.rep_cur, "RUB");
    EXPECT_EQ(after.rep_OFC, "");
    EXPECT_EQ(after.mVessel, kVessel) << "a value not carried stays as it was";
}

TEST_F(ReportFileTest, TheReceivedTableReadsInDbfreadAsTheRowsSent) {
    if (!testing_support::python_has_module("dbfread")) GTEST_SKIP() << "python3-dbfread missing";
    // parse_report hands back the table and memo as bytes, so the files read below are exactly
    // what the sender packed.
    auto parsed = parse_report(good_file(), kPortrait);
    ASSERT_TRUE(parsed.ok());
    testing_support::TempDir dir;
    testing_support::write_file(dir.file("r.dbf"), parsed->table);
    // The memo file has the same base name as the table, which is how dbfread finds it.
    testing_support::write_file(dir.file("r.fpt"), parsed->memo);
    // Each row prints two lines. The codes go out as hex because they hold control bytes, and an
    // empty code leaves its place blank.
    const std::string script =
        "import dbfread\n"
        "for r in dbfread.DBF('" +
        dir.file("r.dbf") +
        "', encoding='cp1251'):\n"
        "    print('|'.join(repr(r[f]) for f in ('ACC_NAME','AMOUNT_DM','KUDA','DAT_EXP','CR_KOD',"
        "'BALANCE','REP_KOD','NOTES')))\n"
        "    print(r['P_KOD'].encode('cp1251').hex(), r['KOD_CRLS'].encode('cp1251').hex())\n";
    testing_support::write_file(dir.file("read.py"), script);
    // Error output is merged into the captured text, so a failing script shows its traceback in
    // the message.
    auto out = testing_support::run_command("/usr/bin/python3 " + dir.file("read.py") + " 2>&1");
    ASSERT_EQ(out.exit_code, 0) << out.out;
    EXPECT_EQ(out.out,
              "'BALANCE ON 01.03.2026'|150.0|'D'|None|''|-150.0|''|None\n"
              " 2a2a2a2a\n"
              "\"OWNER'S SALARY LIST\"|1200.0|'D'|datetime.date(2026, 3, 5)|'Own'|-1350.0|''|None\n"
              "0f0f0f10 0f0f1fff\n"
              "'CASH TO MASTER'|400.0|'C'|datetime.date(2026, 3, 15)|'Cap'|-950.0|''|"
              "'paid on arrival\\r\\nКАССА'\n"
              "0f0f0f11 \n");
}

// Each case names its fault: the file it gets from a good one, and the reason it is refused with.
struct Hostile {
    const char* fault;
    std::string (*make)(const std::string& good);
    // Null where the test checks only that the file is refused and with which kind.
    const char* reason;
};

// The lengths are numbered from 0: names, values, table, memo. The field must be exactly 8
// characters, or the blocks behind it shift and another check may refuse the file first.
std::string with_length(const std::string& good, int which, const std::string& field) {
    std::string f = good;
    f.replace(8 + 8 * which, 8, field);
    return f;
}

// A case aimed at a later check keeps the earlier ones satisfied, for instance by adjusting the
// lengths so that the sum still matches the file. Otherwise the file would be refused for another
// reason than the one listed.
const Hostile kHostile[] = {
    {"exactly the 40 header bytes", [](const std::string& g) { return g.substr(0, 40); },
     "the file is not longer than the 40 bytes of a report's header"},
    {"another tag", [](const std::string& g) { return "PAYMENT2" + g.substr(8); },
     "its tag \"PAYMENT2\" names no payments report expected"},
    {"a tag of control bytes", [](const std::string& g) { return "\x01\x02REPORT" + g.substr(8); },
     "its tag \"??REPORT\" names no payments report expected"},
    {"a length with a letter", [](const std::string& g) { return with_length(g, 0, "    11x2"); },
     "the length of its names block is not a number (\"    11x2\")"},
    {"a negative length", [](const std::string& g) { return with_length(g, 1, "      -5"); },
     "the length of its values block is not a number (\"      -5\")"},
    {"a blank length", [](const std::string& g) { return with_length(g, 3, "        "); },
     "the length of its memo file is not a number (\"        \")"},
    {"99999999 on a short file", [](const std::string& g) { return with_length(g, 2, "99999999"); },
     nullptr},
    {"bytes beyond what the lengths claim", [](const std::string& g) { return g + "EXTRA"; },
     nullptr},
    {"a file cut short", [](const std::string& g) { return g.substr(0, g.size() - 100); }, nullptr},
    {"a names block of broken entries",
     [](const std::string& g) {
         // 111 bytes of names, one more of values: the sum still holds.
         return with_length(with_length(g, 0, "     111"), 1, "      91");
     },
     "its names block is not made of 14-byte entries"},
    {"a value running past the values block",
     [](const std::string& g) {
         std::string f = g;
         // rep_cur is the eighth entry, hence 14 * 7, and the + 10 skips its padded name to reach
         // the length.
         f.replace(40 + 14 * 7 + 10, 4, "9999");
         return f;
     },
     "its value rep_cur runs past the end of the values block"},
    {"a value length with a sign",
     [](const std::string& g) {
         std::string f = g;
         // The first entry starts right after the 40 header bytes, so its length field is at 50.
         f.replace(40 + 10, 4, "  -1");
         return f;
     },
     "the length of its value mVessel is not a number"},
    {"values the names do not account for",
     [](const std::string& g) {
         std::string f = g;
         // The block keeps its 90 bytes, so the sum of the lengths still holds, but the names now
         // claim 90 - 3 + 1 = 88.
         f.replace(40 + 14 * 7 + 10, 4, "   1");  // rep_cur "USD" said to be 1 byte
         return f;
     },
     "its values block holds 90 bytes but its names account for 88"},
    {"no table",
     [](const std::string& g) {
         const size_t table = std::stoull(g.substr(24, 8)), memo = std::stoull(g.substr(32, 8));
         std::string f = with_length(g, 2, "       0");
         // The memo is the last block, so the table starts at the size less both lengths. Its
         // bytes are cut out along with the zero length, which keeps the sum right.
         return f.erase(f.size() - memo - table, table);
     },
     "it carries no table with its memo file"},
    {"a table that is not a table",
     [](const std::string& g) {
         const size_t table = std::stoull(g.substr(24, 8)), memo = std::stoull(g.substr(32, 8));
         std::string f = g;
         // The first 32 bytes are the fixed part of a table's header, and the very first is the
         // version byte the message quotes.
         f.replace(f.size() - memo - table, 32, std::string(32, '\x07'));
         return f;
     },
     "its table is not a table (the report's table: not a table (unknown version byte 0x07))"},
    {"a table of another layout",
     [](const std::string& g) {
         const size_t table = std::stoull(g.substr(24, 8)), memo = std::stoull(g.substr(32, 8));
         std::string f = g;
         // Field descriptions start after the 32-byte header, each with its name first. The new
         // name has 8 characters, so the size does not change.
         f.replace(f.size() - memo - table + 32, 8, "AMOUNTXX");  // the first field renamed
         return f;
     },
     "its table does not have the fields of a payments report"},
    {"a table claiming more records than it holds",
     [](const std::string& g) {
         const size_t table = std::stoull(g.substr(24, 8)), memo = std::stoull(g.substr(32, 8));
         std::string f = g;
         // Byte 4 is the low byte of the record count in a table's header, so the 3 becomes 100
         // while no record is added.
         f[f.size() - memo - table + 4] = 100;
         return f;
     },
     "its table claims 100 records but holds 3"},
    {"a memo pointer past the memo file",
     [](const std::string& g) {
         const size_t table = std::stoull(g.substr(24, 8)), memo = std::stoull(g.substr(32, 8));
         std::string f = g;
         // The notes of the last record (its last 4 bytes, before the end-of-file mark).
         const size_t end = f.size() - memo - 1;
         // The length 4 is given because the bytes include zeros, at which a plain literal would
         // stop. Read as a little-endian block number they give 65535, far beyond this small memo
         // file.
         f.replace(end - 4, 4, std::string("\xff\xff\x00\x00", 4));
         (void)table;
         return f;
     },
     nullptr},
    {"a memo file shorter than its header",
     [](const std::string& g) {
         const size_t memo = std::stoull(g.substr(32, 8));
         // The memo is cut to 100 bytes and its length is set to match, so the sum holds; a memo
         // file's header alone takes 512.
         return with_length(g.substr(0, g.size() - memo + 100), 3, "     100");
     },
     "its memo file is shorter than a memo file's header"},
};

TEST_F(ReportFileTest, HostileFilesAreRefusedAndLeaveNothingBehind) {
    const std::string good = good_file();
    for (const Hostile& h : kHostile) {
        const std::string file = h.make(good);
        auto received = receive_report_bytes(file, kPortrait);
        // This has to stop the test, because the checks below read the status of a refusal.
        ASSERT_FALSE(received.ok()) << h.fault;
        // The kind is the same for every fault, so a caller can answer them alike; the message
        // tells them apart.
        EXPECT_EQ(received.status().kind(), xbase::ErrorKind::kNotATable) << h.fault;
        if (h.reason) {
            EXPECT_EQ(received.status().message(), h.reason) << h.fault;
        }
        // The folder is checked after each case, so a file left behind is blamed on the case that
        // left it.
        EXPECT_TRUE(temp_files().empty()) << h.fault << ": something was written";
    }
}

TEST_F(ReportFileTest, LengthsThatDoNotAddUpSayBy) {
    const std::string good = good_file();
    auto parsed = parse_report(with_length(good, 2, "99999999"), kPortrait);
    ASSERT_FALSE(parsed.ok());
    const size_t memo = std::stoull(good.substr(32, 8));
    // Header, names and values make 40 + 112 + 90 = 242 bytes; the claimed table length and the
    // true memo length come on top.
    const size_t claimed = 40 + 112 + 90 + 99999999 + memo;
    EXPECT_EQ(parsed.status().message(), "its lengths add up to " + std::to_string(claimed) +
                                             " bytes but the file holds " +
                                             std::to_string(good.size()));
}

TEST_F(ReportFileTest, FilesOnDiskAreWrittenAndReadWhole) {
    testing_support::TempDir dir;
    const fs::path path = dir.path() / "REPORT.SND";
    ASSERT_TRUE(write_report_file(path, good_file()).ok());
    auto received = receive_report(path, kPortrait);
    ASSERT_TRUE(received.ok()) << received.status().message();
    EXPECT_EQ(received->rows.size(), 3u);
    // A folder that does not exist is not created; the write fails.
    EXPECT_FALSE(write_report_file(dir.path() / "no such folder" / "R.SND", "x").ok());
    // A file that cannot be found has its own kind, distinct from a file that was read and
    // refused.
    EXPECT_EQ(receive_report(dir.path() / "none.snd", kPortrait).status().kind(),
              xbase::ErrorKind::kNotFound);
    // The spaces around the path are trimmed before it goes into the message.
    EXPECT_EQ(not_a_report_message(" C:\\IN\\R.SND "),
              "Receive Payments Report: C:\\IN\\R.SND Is Not a Report Database ...");
    EXPECT_EQ(sent_message("C:\\REPORT.SND"), "Send Payments: File C:\\REPORT.SND Was Created ...");
}

}  // namespace
}  // namespace pays::testing
