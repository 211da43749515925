// The brief waits for another workstation's index lock pause through the Interaction, so the
// window keeps painting, and take no key.
#include <fcntl.h>

#include "platform/xbase/lock.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

// Counts the pauses and calls `on_pause` with the running count.
class PausingInteraction : public util::ScriptedInteraction {
  public:
    std::function<void(int)> on_pause;
    void pause(int timeout_ms) override {
        ++pauses_;
        if (on_pause) on_pause(pauses_);
        ScriptedInteraction::pause(timeout_ms);
    }
    int pauses() const { return pauses_; }

  private:
    int pauses_ = 0;
};

class IndexLockWaitTest : public StorageTest {};

TEST_F(IndexLockWaitTest, AnIndexLockHeldElsewhereIsWaitedForThroughTheInteraction) {
    make_table("SEAMANS", {{{"kod_man", text("A")}}, {{"kod_man", text("B")}}});
    ASSERT_EQ(opn_basa("?SEAMANS"), "C:\\VLMO\\CLASS\\seamans.dbf");  // builds the index
    ASSERT_EQ(opn_basa("SEAMANS"), "SEAMANS");
    xbase::Table& seamans = *ctx_.workspace().table("SEAMANS");
    ASSERT_NE(seamans.index(), nullptr);
    const std::string cdx = seamans.index_path();
    const std::string tag = seamans.index()->tags().front().name;
    Pipe ready, release;
    // Another workstation in the middle of an index update: it holds the index lock.
    const pid_t holder = spawn([&] {
        const int fd = ::open(cdx.c_str(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = static_cast<off_t>(xbase::kIndexLock);
        lock.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) return 1;
        ready.send();
        release.receive();
        return 0;
    });
    ASSERT_EQ(ready.receive(), 'x');
    PausingInteraction pausing;
    util::ScopedInteraction installed(pausing);
    pausing.on_pause = [&](int n) {
        if (n == 20) release.send();
    };
    const xbase::Status st = seamans.set_order(tag);  // reads the index under its lock
    EXPECT_TRUE(st.ok()) << st.message();
    EXPECT_GE(pausing.pauses(), 20);
    EXPECT_TRUE(pausing.events().empty());  // no message, no key taken
    release.send();                         // in case the wait ended without it
    EXPECT_EQ(wait_for(holder), 0);
}

}  // namespace
}  // namespace storage::testing
