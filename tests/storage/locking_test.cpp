// Record and table locks with waiting, appends, and the record of deletions.
#include "storage/locking.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

using util::Answer;

constexpr const char* kWaitingRecord = "Waiting Record ... Waiting Record ...";

// Another process holds record 1 of SEAMANS (or the whole table) until let go.
class HeldRecordTest : public StorageTest {
  protected:
    // The index has to exist before hold() puts the table in another process's hands, so that the
    // later opn_basa("SEAMANS") has nothing to build while a lock is held. "A" becomes record 1
    // and "B" record 2.
    HeldRecordTest() {
        path_ = make_table("SEAMANS", {{{"kod_man", text("A")}}, {{"kod_man", text("B")}}});
        EXPECT_EQ(opn_basa("?SEAMANS"), "C:\\VLMO\\CLASS\\seamans.dbf");  // builds the index
    }
    // The child opens the table for itself, so its lock belongs to another process and really
    // conflicts with ours. Its exit codes 1, 2 and 3 tell whether the open, the lock or the unlock
    // failed, and let_go() expects 0.
    void hold(bool whole_table = false) {
        holder_ = spawn([this, whole_table] {
            auto t = xbase::Table::open(path_.string());
            if (!t) return 1;
            xbase::Status st = whole_table ? (*t)->lock_table() : (*t)->lock_record(1);
            if (!st.ok()) return 2;
            ready_.send();
            release_.receive();
            return (*t)->unlock_all().ok() ? 0 : 3;
        });
        // Blocks until the child reports that its lock is in place. Opening or locking here any
        // earlier would race with the child.
        ASSERT_EQ(ready_.receive(), 'x');
        ASSERT_EQ(opn_basa("SEAMANS"), "SEAMANS");
    }
    // May be called repeatedly: released_ makes the second call, usually the destructor's, do
    // nothing. Called from an on_wait callback, it returns after the holder has ended, so the next
    // lock attempt finds the lock free.
    void let_go() {
        if (holder_ > 0 && !released_) {
            released_ = true;
            release_.send();
            EXPECT_EQ(wait_for(holder_), 0);  // the lock is gone once the holder has ended
        }
    }
    // Tests that end with the lock still held rely on this call; without it the child would stay
    // blocked in release_.receive().
    ~HeldRecordTest() override { let_go(); }

    // Valid only once hold() has opened the table, since the looked-up pointer is dereferenced
    // unchecked.
    xbase::Table& seamans() { return *ctx_.workspace().table("SEAMANS"); }

    fs::path path_;
    Pipe ready_, release_;
    pid_t holder_ = -1;
    bool released_ = false;
};

TEST_F(HeldRecordTest, RecLockWaitsShowingItsMessageOnceAndReturnsWhenFree) {
    hold();
    ASSERT_TRUE(seamans().go_to(1).ok());
    // Area 1 is not where SEAMANS is open, so the later check on selected() shows that locking by
    // alias leaves the caller's area alone.
    ctx_.workspace().select(1);
    SignallingInteraction waiting;
    util::ScopedInteraction installed(waiting);
    // Letting go at 6 leaves room for two full rounds of 2000 ms and 200 ms first, which the
    // checks on ev[0] to ev[3] need.
    waiting.on_wait = [this](int n) {
        if (n == 6) let_go();
    };
    EXPECT_TRUE(rec_lock(0, "SEAMANS"));
    EXPECT_TRUE(seamans().record_locked(1));
    EXPECT_EQ(ctx_.workspace().selected(), 1);
    EXPECT_EQ(waiting.shown_texts(), std::vector<std::string>{kWaitingRecord});
    const auto& ev = waiting.events();
    ASSERT_GE(ev.size(), 4u);
    EXPECT_EQ(ev[0].wait_mode, util::WaitMode::kTimeout);
    EXPECT_EQ(ev[0].timeout_ms, 2000);
    EXPECT_EQ(ev[1].timeout_ms, 200);   // then a key is awaited for 0.2 s
    EXPECT_EQ(ev[2].timeout_ms, 2000);  // later rounds wait 2 s without the message
    EXPECT_EQ(ev[3].timeout_ms, 200);
    EXPECT_EQ(ev.back().kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);
    // Written under the lock, seen by the next reader.
    ASSERT_TRUE(seamans().put("fam_name", text("IVANOV")).ok());
    EXPECT_TRUE(rec_unlock("SEAMANS"));
    EXPECT_FALSE(seamans().record_locked(1));
}

// The holder keeps record 1 throughout, so ProgramEnd is the one way out of the endless wait. The
// waiting message appears once although the loop goes round again after No.
TEST_F(HeldRecordTest, EscAndNoGoOnWaitingEscAndYesEndTheProgram) {
    hold();
    ASSERT_TRUE(seamans().go_to(1).ok());
    // Used up in this order: Esc and No resume the waiting, one wait passes without a key, then
    // Esc and Yes throw. That answers_left() is 0 proves that both questions were asked.
    script_.press(util::kKeyEsc)
        .answer(Answer::kNo)
        .no_key()
        .press(util::kKeyEsc)
        .answer(Answer::kYes);
    EXPECT_THROW(rec_lock(0, "SEAMANS"), util::ProgramEnd);
    EXPECT_EQ(texts(), (std::vector<std::string>{kWaitingRecord, "Do You Want To Quit ?",
                                                 "Do You Want To Quit ?"}));
    EXPECT_EQ(script_.questions()[0].buttons, util::Buttons::kYesNo);
    EXPECT_EQ(script_.questions()[0].icon, util::Icon::kQuestion);
    EXPECT_EQ(script_.answers_left(), 0u);
}

// A limit of 3 counts seconds: 3 * 1000 gives the 3000 virtual milliseconds checked below. After
// that the user is asked instead of waiting on, and Cancel makes rec_lock return false.
TEST_F(HeldRecordTest, PositiveWaitAsksRecordCantBeLocked) {
    hold();
    ASSERT_TRUE(seamans().go_to(1).ok());
    script_.answer(Answer::kCancel);
    EXPECT_FALSE(rec_lock(3, "SEAMANS"));
    EXPECT_EQ(texts(), std::vector<std::string>{"Record Can't Be Locked.."});
    EXPECT_EQ(script_.questions()[0].buttons, util::Buttons::kRetryCancel);
    EXPECT_EQ(script_.virtual_ms_waited(), 3000);
    ASSERT_TRUE(seamans().go_to(2).ok());
    EXPECT_TRUE(rec_lock(3, "SEAMANS"));  // other records stay free
}

// One record locked elsewhere is enough to keep the whole table from being locked.
TEST_F(HeldRecordTest, FilLockWaitsForTheTable) {
    hold();
    SignallingInteraction waiting;
    util::ScopedInteraction installed(waiting);
    waiting.on_wait = [this](int n) {
        if (n == 2) let_go();
    };
    // fil_lock is given no alias and works on the selected area, so area 11, where hold() opened
    // SEAMANS, is selected first.
    ctx_.workspace().select(11);
    EXPECT_TRUE(fil_lock(0));
    EXPECT_EQ(waiting.shown_texts(),
              std::vector<std::string>{"Waiting File C:\\VLMO\\CLASS\\seamans.dbf ..."});
    EXPECT_EQ(waiting.events().back().kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);
}

// The table has two records, so the appended one is number 3. add_rec leaves the pointer on it
// with the lock taken, and the waiting text is shorter than the one rec_lock shows.
TEST_F(HeldRecordTest, AppendWaitsWhileAnotherProcessHoldsTheTable) {
    hold(true);
    SignallingInteraction waiting;
    util::ScopedInteraction installed(waiting);
    waiting.on_wait = [this](int n) {
        if (n == 2) let_go();
    };
    EXPECT_TRUE(add_rec(0, "SEAMANS"));
    EXPECT_EQ(seamans().recno(), 3u);
    EXPECT_TRUE(seamans().record_locked(3));
    EXPECT_TRUE(rec_lock(0, "SEAMANS"));  // the new record is already ours
    EXPECT_EQ(waiting.shown_texts(), std::vector<std::string>{"Waiting Record ..."});
}

using LockingTest = StorageTest;

TEST_F(LockingTest, AddRecRecLockAndTheirLimits) {
    make_table("PORTS");
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    xbase::Table& ports = *ctx_.workspace().table("PORTS");
    EXPECT_FALSE(rec_lock(0, "PORTS"));  // at end of file there is no record to lock
    EXPECT_TRUE(add_rec(0, "PORTS"));
    EXPECT_TRUE(rec_lock(0, "PORTS"));
    ASSERT_TRUE(ports.put("kod_port", text("RIX")).ok());
    EXPECT_TRUE(rec_unlock("PORTS"));
    EXPECT_FALSE(rec_lock(0, "NOTOPEN"));
    EXPECT_TRUE(add_rec(0, "NOTOPEN"));  // always true, as callers expect
    // Our own shared opening must go first, or the exclusive one below would conflict with it.
    ASSERT_TRUE(ctx_.workspace().close(11).ok());

    ASSERT_EQ(opn_basa("PORTS", {}, true, 0), "PORTS");  // exclusive counts as locked
    ASSERT_TRUE(ctx_.workspace().table("PORTS")->go_top().ok());
    EXPECT_TRUE(rec_lock(0, "PORTS"));
    // Reading "RIX" back after the close and reopen shows that the value put under the record lock
    // was stored.
    EXPECT_EQ(column("PORTS", "kod_port"), std::vector<std::string>{"RIX"});
    EXPECT_TRUE(texts().empty());
}

TEST_F(LockingTest, DRecNotesEachTableOnce) {
    make_table("DEL");
    make_table("SEAMANS");
    ASSERT_EQ(opn_basa("SEAMANS"), "SEAMANS");
    // The second "CREWLS" must add no row: three calls leave two names in DEL.
    D_REC("CREWLS");
    D_REC("SHIPCREW");
    D_REC("CREWLS");
    EXPECT_EQ(ctx_.workspace().selected(), 11);     // the caller's area again
    EXPECT_FALSE(ctx_.workspace().area_of("DEL"));  // closed again
    ASSERT_EQ(opn_basa("DEL"), "DEL");
    EXPECT_EQ(column("DEL", "d_name"), (std::vector<std::string>{"CREWLS", "SHIPCREW"}));
    xbase::Table& del = *ctx_.workspace().table("DEL");
    // Each noted table must also carry d_del as true. The optional comparison fails on an empty
    // value as well as on false.
    for (auto st = del.go_top(); st.ok() && !del.eof(); st = del.skip()) {
        EXPECT_EQ(del.get("d_del")->logical(), std::optional<bool>(true));
    }
    D_REC("TABS");  // DEL open already: used and left open
    EXPECT_TRUE(ctx_.workspace().area_of("DEL"));
    EXPECT_EQ(column("DEL", "d_name"), (std::vector<std::string>{"CREWLS", "SHIPCREW", "TABS"}));
    EXPECT_TRUE(texts().empty());
}

}  // namespace
}  // namespace storage::testing
