// tidvarn-admin send and receive between two demo installations, and the demo's payments.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "admin/installation.h"
#include "admin/receive_command.h"
#include "admin/send_command.h"
#include "admin/verify.h"
#include "pays/ledger.h"
#include "pays/report_file.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/codepage.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

struct CommandRun {
    int status = 0;
    std::string out, err;
};

// Calls the command inside the test process, with string streams for its output and errors, so the
// arguments need no shell quoting and both texts can be compared exactly.
template <class F>
CommandRun run(F command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun r;
    r.status = command(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

class PaysCommands : public ::testing::Test {
  protected:
    PaysCommands() {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // doesn't allow.
        for (const fs::path& dir : {sender_, receiver_})
            EXPECT_TRUE(testing_support::make_demo_installation(dir, scratch_).ok());
    }
    // The names come in whatever order the folder gives them. The tests compare with "tmp.txt"
    // alone, the file init puts there, so any working file left behind by a command shows up as an
    // extra name.
    std::vector<std::string> temp_files(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "TMP")) {
            out.push_back(e.path().filename().string());
        }
        return out;
    }
    // The ledger as the sending installation's screen computes it.
    pays::Ledger ledger(const pays::LedgerQuery& q) {
        // refresh_exp is given no folder: it works on the installation opened here, which stays
        // open until this function returns.
        auto inst = admin::Installation::open(sender_, year_);
        EXPECT_TRUE(inst.ok());
        auto l = pays::refresh_exp(q, year_);
        EXPECT_TRUE(l.ok());
        // A failed ledger becomes an empty one, so the calling test fails on its own checks
        // instead of reading a result that isn't there.
        return l.ok() ? *l : pays::Ledger{};
    }
    // Members are initialised in the order of their declaration, and the paths below are built
    // from scratch_, so it has to stay first.
    TempDir scratch_;
    fs::path sender_ = scratch_.path() / "hamburg";
    fs::path receiver_ = scratch_.path() / "limassol";
    // The year comes from the clock, so the tests build their expected dates from it instead of
    // writing them out.
    std::string year_ = std::to_string(admin::today().year());
    std::string file_ = scratch_.file("REPORT.SND");
};

TEST_F(PaysCommands, AReportSentByOneOfficeIsReceivedByAnotherWithTheSameRowsAndValues) {
    const CommandRun sent =
        run(admin::run_send,
            {sender_.string(), "--vessel", "Arctic Star", "--year", year_, "--from",
             year_ + "-02-01", "--till", year_ + "-12-31", "--balance", "--out", file_});
    ASSERT_EQ(sent.status, 0) << sent.err;
    pays::LedgerQuery q;
    // The same request as the command's, which was given the name in mixed case: the vessel is
    // found whatever the case typed.
    q.vessel = "ARCTIC STAR";
    q.from = *xbase::Date::from_ymd(admin::today().year(), 2, 1);
    q.till = *xbase::Date::from_ymd(admin::today().year(), 12, 31);
    q.input_balance = true;
    const pays::Ledger expected = ledger(q);
    // One balance row and at least one entry, so that the comparison of rows further down has
    // something to compare.
    ASSERT_GE(expected.rows.size(), 2u);
    EXPECT_TRUE(expected.rows[0].balance_row()) << "the advance of January is brought forward";
    EXPECT_EQ(sent.out, "Send Payments: File " + file_ + " Was Created ... " +
                            std::to_string(expected.rows.size()) + " rows\n");

    auto inst = admin::Installation::open(receiver_, year_);
    ASSERT_TRUE(inst.ok());
    auto received = pays::receive_report(file_, {"PAYMENTS"});
    ASSERT_TRUE(received.ok()) << received.status().message();
    EXPECT_EQ(received->rows, expected.rows);
    // The header keeps the blanks of its fields: 11 characters of name and 9 blanks make 20.
    EXPECT_EQ(received->header.mVessel, "ARCTIC STAR         ");
    EXPECT_EQ(util::windows1251().to_utf8(received->header.Vessel_r), "АРКТИК СТАР         ");
    EXPECT_EQ(received->header.rep_period, "01.02." + year_ + "-31.12." + year_);
    // The totals travel as text of 14 characters with 2 decimals, so the ledger's own are brought
    // to that form before comparing.
    EXPECT_EQ(received->header.rep_totd, expected.totals.debit.to_field(14, 2));
    EXPECT_EQ(received->header.rep_totc, expected.totals.credit.to_field(14, 2));
    EXPECT_EQ(received->header.rep_cur, "USD");
    EXPECT_EQ(received->header.rep_OFC, "");
    // The received table is removed and the installation closed before run_receive opens the same
    // folder. A table left here would also show up in the check of TMP at the end.
    received->table.remove();
    inst->reset();

    const CommandRun shown = run(admin::run_receive, {receiver_.string(), file_, "--csv"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("rep_cur,USD\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\npayment,date,debit,credit,balance,account,posted,notes\n"
                             "BALANCE ON 01.02." +
                             year_ + ",,,"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(temp_files(receiver_), (std::vector<std::string>{"tmp.txt"}));
    EXPECT_EQ(temp_files(sender_), (std::vector<std::string>{"tmp.txt"}));
}

TEST_F(PaysCommands, TheDepositPageAfterAnAlbumPrintIsReceivedInItsLayout) {
    ASSERT_EQ(run(admin::run_send, {sender_.string(), "--vessel", "ARCTIC STAR", "--year", year_,
                                    "--section", "D", "--album", "--out", file_})
                  .status,
              0);
    const CommandRun shown = run(admin::run_receive, {receiver_.string(), file_});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // "layout: " and "PAYMENT2" are 8 characters each and the line end is 1, so 17 characters are
    // exactly the first line.
    EXPECT_EQ(shown.out.substr(0, 17), "layout: PAYMENT2\n");
    EXPECT_NE(shown.out.find("rep_OFC: OWNERS\n"), std::string::npos);
    EXPECT_NE(shown.out.find("rep_cur: RUB\n"), std::string::npos);
    // A debit of 180000.00 with no credit takes the balance to -180000.00. The two tabs together
    // are the empty credit column.
    EXPECT_NE(shown.out.find("OWNER'S DEPOSIT LIST\t10.02." + year_ + "\t180000.00\t\t-180000.00"),
              std::string::npos)
        << shown.out;
}

TEST_F(PaysCommands, BadInputIsOneLineAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // Null where only the exit status is checked and the message is left open.
        const char* first_line;
    };
    const std::string s = sender_.string();
    // Status 2 stands for arguments that are refused as such: one missing, a month 13, a section
    // and a kind that exclude each other. Status 1 is for a well-formed request that can't be
    // carried out.
    const Case sends[] = {
        {{s, "--vessel", "ARCTIC STAR", "--year", year_},
         2,
         "tidvarn-admin: a folder, --vessel, --year and --out are needed"},
        {{s, "--vessel", "ARCTIC STAR", "--year", year_, "--from", "2026-13-01", "--till",
          "2026-12-31", "--out", file_},
         2,
         "tidvarn-admin: not a value of --from: 2026-13-01"},
        {{s, "--vessel", "ARCTIC STAR", "--year", year_, "--section", "D", "--kind", "F", "--out",
          file_},
         2,
         "tidvarn-admin: the deposit section holds the owner's entries only"},
        {{s, "--vessel", "NO SUCH SHIP", "--year", year_, "--out", file_},
         1,
         "tidvarn-admin: no vessel NO SUCH SHIP in the register"},
        {{s, "--vessel", "ARCTIC STAR", "--year", year_, "--out", scratch_.file("no/such/R.SND")},
         1,
         nullptr},
    };
    for (const Case& c : sends) {
        const CommandRun r = run(admin::run_send, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.first_line) {
            // Only the text before the first line end is compared, so more lines may follow it.
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
        }
        EXPECT_FALSE(fs::exists(file_));
    }
    // The head is 40 characters: the layout's name and four lengths, 8 characters each. The
    // lengths add up to 112 + 90 + 9999999 + 6000 = 10006201, and with the head to 10006241, while
    // the file holds 40 + 100 = 140 bytes.
    testing_support::write_file(file_,
                                "PAYMENTS     112      90 9999999    6000" + std::string(100, ' '));
    const CommandRun hostile = run(admin::run_receive, {receiver_.string(), file_});
    EXPECT_EQ(hostile.status, 1);
    EXPECT_EQ(hostile.err, "tidvarn-admin: " + file_ +
                               ": not a report database: its lengths add up to 10006241 bytes "
                               "but the file holds 140\n");
    EXPECT_EQ(temp_files(receiver_), (std::vector<std::string>{"tmp.txt"}));
    EXPECT_EQ(run(admin::run_receive, {receiver_.string()}).status, 2);
    EXPECT_EQ(run(admin::run_receive, {receiver_.string(), file_, "--pdf"}).status, 2);
}

TEST_F(PaysCommands, TheDemoPaysAgainstItsPostedListsAndItsLedgerIsSound) {
    std::ostringstream out, err;
    EXPECT_EQ(admin::run_verify((sender_ / year_ / "exp_crew.dbf").string(), out, err), 0)
        << out.str() << err.str();
    pays::LedgerQuery q;
    q.vessel = "NORTHERN LIGHT";
    const pays::Period p = pays::year_period(admin::today().year());
    q.from = p.from;
    q.till = p.till;
    const pays::Ledger payments = ledger(q);
    int posted = 0, credits = 0;
    for (const pays::LedgerRow& r : payments.rows) {
        posted += r.posted();
        credits += r.credit();
    }
    // With 3 posted lists there must be 1 + 2 x 3 = 7 credits. The test holds for any number of
    // lists, so it doesn't depend on how many the demo has posted by today.
    EXPECT_EQ(credits, 1 + 2 * posted) << "an advance, and a transfer and cash for each list";
    EXPECT_EQ(payments.totals.captain.sign(), 1);
    // The vessel and the period stay as set above; only the section, the kind and what is shown
    // change.
    q.section = pays::kDeposit;
    q.kind = pays::Kind::kOwner;
    q.shown = pays::Shown::kSection;
    const pays::Ledger deposit = ledger(q);
    ASSERT_EQ(deposit.rows.size(), 2u);
    EXPECT_EQ(deposit.closing, xbase::Decimal(-120000));
}

}  // namespace
