// Opening by logical name: aliases, reuse, index rebuilding, code-page reset, the "?" form, and
// the waiting and Retry/Cancel paths when another process holds the table.
#include "storage/opening.h"
#include "storage/conflicts.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

using util::Answer;
using util::Buttons;
using util::Icon;

using OpeningTest = StorageTest;

// The fifth argument is notselect. With it true, a table already open under its name is reused and
// its alias returned; with it false, the same request is refused with an empty string. These
// refusals show no message, as the last check confirms.
TEST_F(OpeningTest, ReuseWithNotselectAndNoSecondOpenUnderTheSameName) {
    make_table("SEAMANS");
    xbase::Workspace& ws = ctx_.workspace();
    ws.select(1);
    EXPECT_EQ(opn_basa("seamans", {}, false, 0, true), "SEAMANS");
    EXPECT_EQ(ws.selected(), 1);  // notselect keeps the caller's area
    EXPECT_EQ(ws.area_of("SEAMANS"), 11);
    EXPECT_EQ(opn_basa("SEAMANS", {}, false, 0, true), "SEAMANS");
    EXPECT_FALSE(ws.used(12));                                // the second call opened nothing
    EXPECT_EQ(opn_basa("SEAMANS", {}, false, 0, false), "");  // not twice under its own name
    EXPECT_EQ(opn_basa("SEAMANS", {}, true, 0, true), "");    // nor exclusively
    EXPECT_FALSE(ws.used(12));
    EXPECT_EQ(opn_basa("NOSUCH"), "");
    EXPECT_EQ(opn_basa("?NOSUCH"), "");
    EXPECT_TRUE(texts().empty());
}

// The test creates just the 2025 directory, so opening has to create the table there. CREWLS
// already has area 11, so the other year's table goes to 12 and its alias is "W" plus that number,
// "W12".
TEST_F(OpeningTest, AnotherYearsTableOpensUnderWAndItsArea) {
    fs::create_directories(year_dir("2025"));
    EXPECT_EQ(opn_basa("CREWLS"), "CREWLS");
    EXPECT_EQ(opn_basa("CREWLS", {}, false, 0, false, std::string("2025")), "W12");
    xbase::Table* other = ctx_.workspace().table("W12");
    ASSERT_NE(other, nullptr);
    // The alias alone would not show which year was opened, so the directory of the file is
    // checked too.
    EXPECT_EQ(fs::path(other->path()).parent_path().filename(), "2025");
    EXPECT_EQ(ctx_.workspace().selected(), 12);
    EXPECT_EQ(ctx_.workspace().table("CREWLS")->fields().size(), layout_of("CREWLS").size());
}

// The result is the table's own name even when the caller chose the alias: the call returns
// "PORTS" while area 30 is known as "P_OTHER". Code that wants to reach that opening must use its
// own alias or the area.
TEST_F(OpeningTest, CallerAliasAndExplicitArea) {
    make_table("PORTS", {{{"kod_port", text("P1")}, {"name_port", text("RIGA")}}});
    EXPECT_EQ(opn_basa("PORTS", "30", false, 0, false, std::nullopt, std::string("P_OTHER")),
              "PORTS");
    EXPECT_EQ(ctx_.workspace().alias_of(30), "P_OTHER");
    EXPECT_EQ(ctx_.workspace().table(30)->order(), "PORTS");
    // Area 30 being in use does not move the next free area, which is still 11. It becomes 12 once
    // PORTS is opened there under its own name.
    EXPECT_EQ(GET_AREA(), "11");
    EXPECT_EQ(opn_basa("PORTS"), "PORTS");
    EXPECT_EQ(GET_AREA(), "12");
    // Even under another alias, a table is not opened twice from its own name.
    EXPECT_EQ(opn_basa("PORTS", "0", false, 0, false, std::nullopt, std::string("P3")), "");
    make_table("CARGO");
    EXPECT_EQ(opn_basa("CARGO", "0", false, 0), "CARGO");  // area 0: the lowest free
    EXPECT_EQ(ctx_.workspace().alias_of(12), "CARGO");
    // An area that is not a number is refused with an empty result and no message.
    EXPECT_EQ(opn_basa("CARGO", "area", false, 0), "");
    EXPECT_TRUE(texts().empty());
}

TEST_F(OpeningTest, DeletedIndexIsRebuiltWithTheFilteredCurrencyTag) {
    // The rows differ in which codes they fill: LV has a country code alone, USD and EUR a
    // currency code alone, and RU has both. That mix makes the difference between the tags visible
    // below.
    make_table(
        "KLASVAL",
        {{{"kod_count", text("LV")}, {"name_count", text("LATVIA")}},
         {{"kod_val", text("USD")}, {"val_engnam", text("US DOLLAR")}},
         {{"kod_count", text("RU")}, {"name_count", text("RUSSIA")}, {"kod_val", text("RUB")}},
         {{"kod_val", text("EUR")}, {"val_engnam", text("EURO")}}});
    ASSERT_EQ(opn_basa("KLASVAL"), "KLASVAL");
    ASSERT_TRUE(ctx_.workspace().close(11).ok());
    // fs::remove returns true only if the file existed, so this also proves that there was an
    // index to lose. The table is closed beforehand so that the next open has to look for the
    // index again.
    ASSERT_TRUE(fs::remove(klas() / "klasval.cdx"));

    ASSERT_EQ(opn_basa("KLASVAL"), "KLASVAL");
    EXPECT_TRUE(fs::exists(klas() / "klasval.cdx"));
    xbase::Table* t = ctx_.workspace().table("KLASVAL");
    EXPECT_FALSE(t->exclusive());  // reopened as asked, shared
    EXPECT_EQ(t->order(), "NAME_COUNT");
    ASSERT_TRUE(t->set_order("kod_val").ok());
    // RUB is missing although its row has a kod_val: in this data the tag holds just the rows
    // whose kod_count is empty. The kod_count tag below is not filtered and lists all four rows,
    // the two empty codes first.
    EXPECT_EQ(column("KLASVAL", "kod_val"), (std::vector<std::string>{"EUR", "USD"}));
    ASSERT_TRUE(t->set_order("kod_count").ok());
    EXPECT_EQ(column("KLASVAL", "kod_count"), (std::vector<std::string>{"", "", "LV", "RU"}));
    EXPECT_TRUE(texts().empty());
}

TEST_F(OpeningTest, CodePageMarkIsResetToZero) {
    // A table written with mark 201 (windows-1251), stored under an upper-case name.
    fs::copy_file(testing_support::fixtures_dir() / "indexed/cp1251.dbf", klas() / "OILTYPE.DBF");
    // The copy may inherit a read-only mode from the fixture file, and resetting the mark has to
    // write to it.
    fs::permissions(klas() / "OILTYPE.DBF", fs::perms::owner_write, fs::perm_options::add);
    // Byte 29 of the header holds the mark. Checking 201 first makes the later 0 a real change,
    // and the cast is needed because a signed char would give -55.
    ASSERT_EQ(
        static_cast<uint8_t>(testing_support::read_file((klas() / "OILTYPE.DBF").string())[29]),
        201);
    EXPECT_EQ(opn_basa("OILTYPE"), "OILTYPE");
    EXPECT_EQ(ctx_.workspace().table("OILTYPE")->codepage_mark(), 0);
    // The mark must be 0 in the file as well as in the open table, so the bytes are read again
    // from disk.
    EXPECT_EQ(testing_support::read_file((klas() / "OILTYPE.DBF").string())[29], 0);
    const auto& events = script_.events();
    // Exactly two events: the notice and its removal. Anything else shown during the open would
    // fail here.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "CPZERO C:\\VLMO\\CLASS\\OILTYPE.DBF");
    EXPECT_EQ(events[0].wait_mode, util::WaitMode::kUntilCleared);
    EXPECT_EQ(events[1].kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);
}

// CPZERO writes its second argument into byte 29, but must refuse a file when byte 0, 30 or 31 has
// one of the values below. A refused file stays byte for byte the same and gives one message.
TEST_F(OpeningTest, CpzeroLeavesFilesThatAreNotPlainTablesAlone) {
    struct Case {
        int offset;
        char byte;
    };
    for (const Case& c : {Case{0, '\x8B'}, Case{0, '\xCB'}, Case{30, 1}, Case{31, 1}}) {
        std::string bytes(64, '\0');
        // Every case starts from the same header and changes one byte. For offset 0 the case's own
        // byte replaces this one.
        bytes[0] = '\x30';
        bytes[c.offset] = c.byte;
        const std::string path = (klas() / "odd.dbf").string();
        testing_support::write_file(path, bytes);
        CPZERO(path, 7);
        EXPECT_EQ(testing_support::read_file(path), bytes) << c.offset;
    }
    EXPECT_EQ(texts(), std::vector<std::string>(4, "C:\\VLMO\\CLASS\\odd.dbf: NON DBF <<CPZERO>>"));
    EXPECT_EQ(script_.events()[0].wait_mode, util::WaitMode::kUntilKey);

    // The accepted counterpart: 40 zero bytes pass the checks, so byte 29 becomes 201 and no fifth
    // message appears.
    const std::string plain = (klas() / "plain.dbf").string();
    testing_support::write_file(plain, std::string(40, '\0'));
    CPZERO(plain, 201);
    EXPECT_EQ(static_cast<uint8_t>(testing_support::read_file(plain)[29]), 201);
    CPZERO((klas() / "missing.dbf").string(), 0);  // nothing to do, nothing shown
    EXPECT_EQ(texts().size(), 4u);
}

// The file is renamed to upper case to show that the lookup ignores case and returns the name as
// it stands on disk. The new index takes over that stem with a lower-case extension, giving
// SHIPFILE.cdx.
TEST_F(OpeningTest, QuestionMarkGivesTheFullNameAndBuildsAMissingIndex) {
    make_table("VESSEL");
    fs::rename(klas() / "shipfile.dbf", klas() / "SHIPFILE.DBF");
    EXPECT_EQ(opn_basa("?VESSEL"), "C:\\VLMO\\CLASS\\SHIPFILE.DBF");
    EXPECT_TRUE(fs::exists(klas() / "SHIPFILE.cdx"));
    EXPECT_EQ(opn_basa("?seamans"), "C:\\VLMO\\CLASS\\seamans.dbf");  // created on the way
    EXPECT_TRUE(fs::exists(klas() / "seamans.cdx"));
    EXPECT_EQ(GET_AREA(), "11");  // nothing left open
    // The top area must be free as well as area 11, in case building an index took one from that
    // end.
    EXPECT_EQ(ctx_.workspace().highest_free_area(), xbase::Workspace::kMaxArea);
    // The result is the stem of the file, not the logical name that was asked for.
    EXPECT_EQ(opn_basa("VESSEL"), "SHIPFILE");
}

// FIRM is not created when its file is missing, unlike SEAMANS in the test above. No gives an
// empty result and lets the program go on, and Yes throws ProgramEnd; each call asks once.
TEST_F(OpeningTest, MissingFileAsksWhetherToQuit) {
    script_.answer(Answer::kNo).answer(Answer::kYes);
    EXPECT_EQ(opn_basa("FIRM"), "");
    EXPECT_THROW(opn_basa("FIRM"), util::ProgramEnd);
    ASSERT_EQ(script_.questions().size(), 2u);
    const util::Question q = script_.questions()[0];
    EXPECT_EQ(q.text, "C:\\VLMO\\CLASS\\firm.dbf Not Found ... Quit ? ");
    EXPECT_EQ(q.buttons, Buttons::kYesNo);
    EXPECT_EQ(q.icon, Icon::kQuestion);
    EXPECT_EQ(q.title, "Tessavo");
}

TEST_F(OpeningTest, CnrecTellsEndsAndRecordNumbers) {
    make_table("PORTS");
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    EXPECT_EQ(CNREC("PORTS"), "BOTTOM");  // empty: end of file is tested first
    ASSERT_TRUE(ctx_.workspace().close(11).ok());
    // In tag order A, B, C the records are 2, 3 and 1, so record numbers and positions cannot be
    // mistaken for each other below.
    make_table("PORTS",
               {{{"kod_port", text("C")}}, {{"kod_port", text("A")}}, {{"kod_port", text("B")}}});
    // Drops any index that belongs to the earlier empty table, so the next open builds one for the
    // three new rows.
    fs::remove(klas() / "ports.cdx");
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    xbase::Table* t = ctx_.workspace().table("PORTS");
    ASSERT_TRUE(t->go_top().ok());
    EXPECT_EQ(CNREC("PORTS"), "         2");  // "A" first in the tag
    // Stepping back from the first row in tag order passes the beginning of the table, which CNREC
    // reports as "TOP" instead of a number.
    ASSERT_TRUE(t->skip(-1).ok());
    EXPECT_EQ(CNREC("PORTS"), "TOP");
    ASSERT_TRUE(t->go_bottom().ok());
    const std::string last = CNREC("PORTS");
    EXPECT_EQ(last, "         1");
    ASSERT_TRUE(t->skip().ok());
    EXPECT_EQ(CNREC("PORTS"), "BOTTOM");
    // What CNREC returned can be handed back: the padded "1" leads to record 1 again, and "TOP"
    // goes to the first row of the tag, record 2.
    ASSERT_TRUE(go_to_position("PORTS", last));
    EXPECT_EQ(t->recno(), 1u);
    ASSERT_TRUE(go_to_position("PORTS", "TOP"));
    EXPECT_EQ(t->recno(), 2u);
    EXPECT_EQ(CNREC("NOTOPEN"), "");
}

// Another process holds the table exclusively.
class HeldTableTest : public StorageTest {
  protected:
    // Opening exclusively is the whole conflict, with no separate lock: it lasts until the child's
    // lambda returns and the table object goes away. Our own side must not have the table open at
    // this point, or the child could not get it.
    void hold(const fs::path& path) {
        holder_ = spawn([this, path] {
            auto t = xbase::Table::open(path.string(), {.exclusive = true});
            if (!t) return 1;
            ready_.send();
            release_.receive();
            return 0;
        });
        ASSERT_EQ(ready_.receive(), 'x');
    }
    // Signals without waiting for the child to end, so the table can stay held for a moment
    // longer. The tests must therefore allow for further waits after this call.
    void let_go() {
        if (holder_ > 0 && !released_) {
            released_ = true;
            release_.send();
        }
    }
    // The signal has to come before wait_for(), because the child ends only after receiving it.
    ~HeldTableTest() override {
        let_go();
        if (holder_ > 0) {
            EXPECT_EQ(wait_for(holder_), 0);
        }
    }
    Pipe ready_, release_;
    pid_t holder_ = -1;
    bool released_ = false;
};

TEST_F(HeldTableTest, WaitLimitZeroWaitsOnceShownUntilTheOtherSideLetsGo) {
    const fs::path path = make_table("SEAMANS");
    ASSERT_EQ(opn_basa("SEAMANS"), "SEAMANS");  // builds the index while nobody holds it
    ASSERT_TRUE(ctx_.workspace().close(11).ok());
    hold(path);
    SignallingInteraction waiting;
    util::ScopedInteraction installed(waiting);
    waiting.on_wait = [this](int n) {
        if (n == 3) let_go();
    };
    // A wait limit of 0 means no limit: the open keeps retrying until it succeeds or the user
    // quits.
    EXPECT_EQ(opn_basa("SEAMANS", {}, false, 0), "SEAMANS");
    // At least 3, not exactly 3, since the holder may need another round to let go after being
    // signalled.
    EXPECT_GE(waiting.waits(), 3);
    const std::string message = "Waiting File C:\\VLMO\\CLASS\\seamans.dbf ...";
    EXPECT_EQ(waiting.shown_texts(), std::vector<std::string>{message});
    // The message is put up until cleared and the timed waits of 1000 ms follow it, so later
    // rounds need not show it again.
    EXPECT_EQ(waiting.events().front().wait_mode, util::WaitMode::kUntilCleared);
    EXPECT_EQ(waiting.events()[1].timeout_ms, 1000);
    EXPECT_EQ(waiting.events().back().kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);
    EXPECT_FALSE(waiting.wait_window_shown());
}

// Nobody releases the table while the open is waiting, so without the scripted Esc and Yes this
// call would go on forever.
TEST_F(HeldTableTest, EscAndYesEndTheWaiting) {
    const fs::path path = make_table("SEAMANS");
    hold(path);
    script_.press(util::kKeyEsc).answer(Answer::kYes);
    EXPECT_THROW(opn_basa("SEAMANS", {}, false, 0), util::ProgramEnd);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Waiting File C:\\VLMO\\CLASS\\seamans.dbf ...",
                                                 "Do You Want To Quit ?"}));
    EXPECT_EQ(script_.questions()[0].buttons, Buttons::kYesNo);
    EXPECT_EQ(script_.questions()[0].icon, Icon::kQuestion);
}

TEST_F(HeldTableTest, PositiveWaitLimitAsksRetryOrCancel) {
    const fs::path path = make_table("SEAMANS");
    hold(path);
    // Retry starts a second round of 5 seconds and Cancel ends it. That makes two questions and 2
    // * 5000 = 10000 virtual milliseconds, then a final message that waits for a key.
    script_.answer(Answer::kRetry).answer(Answer::kCancel);
    EXPECT_EQ(opn_basa("SEAMANS"), "");  // default wait limit: 5 seconds
    const std::string locked = "File C:\\VLMO\\CLASS\\seamans.dbf Can't Be Locked..";
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           locked, locked, "C:\\VLMO\\CLASS\\seamans.dbf Can't Be Used ..."}));
    EXPECT_EQ(script_.questions()[0].buttons, Buttons::kRetryCancel);
    EXPECT_EQ(script_.questions()[0].title, "Tessavo");
    EXPECT_EQ(script_.events().back().wait_mode, util::WaitMode::kUntilKey);
    EXPECT_EQ(script_.virtual_ms_waited(), 2 * 5000);  // the engine retried 5 s before each
    EXPECT_FALSE(ctx_.workspace().used(11));
}

// The number depends on the operation as well as on the error: kRecordInUse gives 109 when locking
// a record or appending, but 108 when locking a table. A corrupt table must fall outside the
// conflict numbers.
TEST(ConflictNumbers, EngineKindsMapOntoTheFourNumbers) {
    using xbase::ErrorKind;
    const auto st = [](ErrorKind k) { return xbase::Status(k, "x"); };
    EXPECT_EQ(error_number(st(ErrorKind::kInUse), Operation::kOpen), 108);
    EXPECT_EQ(error_number(st(ErrorKind::kRecordInUse), Operation::kLockRecord), 109);
    EXPECT_EQ(error_number(st(ErrorKind::kRecordInUse), Operation::kAppend), 109);
    EXPECT_EQ(error_number(st(ErrorKind::kRecordInUse), Operation::kLockTable), 108);
    EXPECT_EQ(error_number(st(ErrorKind::kAccessDenied), Operation::kOpen), 1705);
    EXPECT_EQ(error_number(st(ErrorKind::kIndexMissing), Operation::kOpen), 1707);
    EXPECT_FALSE(is_conflict_number(error_number(st(ErrorKind::kCorrupt), Operation::kOpen)));
}

// There is no fixture here, so the test installs its own interaction and storage context, and both
// must be in place before err_lock is called. With a limit above 0 the user decides: Cancel maps
// to kGiveUp and Retry to kRetry.
TEST(ErrLock, OtherErrorsWaitOrAskWithTheirNumber) {
    util::ScriptedInteraction script;
    util::ScopedInteraction installed(script);
    StorageContext ctx;
    ScopedContext scoped(ctx);
    script.answer(Answer::kCancel).answer(Answer::kRetry);
    EXPECT_EQ(err_lock(1104, "t.dbf: read failed", 3, "t.dbf"), ErrLockAction::kGiveUp);
    EXPECT_EQ(err_lock(1104, "t.dbf: read failed", 3, "t.dbf"), ErrLockAction::kRetry);
    ASSERT_EQ(script.questions().size(), 2u);
    EXPECT_EQ(script.questions()[0].text, "t.dbf: read failed (1104 )");
    EXPECT_EQ(script.questions()[0].icon, Icon::kStop);
    EXPECT_EQ(script.questions()[0].buttons, Buttons::kRetryCancel);

    // Wait limit 0: the waiting message once, for up to 2 seconds; Esc and Yes end the program.
    ctx.meswin = false;
    // With meswin false this counts as the first round and shows the message; the second, equal
    // call finds it already shown. Both return kRetry without asking.
    EXPECT_EQ(err_lock(114, "t.dbf: corrupt", 0, "t.dbf"), ErrLockAction::kRetry);
    EXPECT_EQ(err_lock(114, "t.dbf: corrupt", 0, "t.dbf"), ErrLockAction::kRetry);
    EXPECT_EQ(count_text(script.shown_texts(), "Waiting t.dbf: corrupt (114 ) ..."), 1);
    // The two questions above are events 0 and 1, so event 2 is the first waiting message.
    EXPECT_EQ(script.events()[2].timeout_ms, 2000);
    EXPECT_EQ(err_lock(1707, "no index", 0, "t.dbf"), ErrLockAction::kRetry);  // silently
    script.press(util::kKeyEsc).answer(Answer::kYes);
    EXPECT_THROW(err_lock(114, "t.dbf: corrupt", 0, "t.dbf"), util::ProgramEnd);
    EXPECT_EQ(script.shown_texts().back(), "Do You Want To Quit ?");
    // Ends the waiting by resetting meswin, so a later wait would show its message again.
    end_waiting();
    EXPECT_FALSE(ctx.meswin);
}

}  // namespace
}  // namespace storage::testing
