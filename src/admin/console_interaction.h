// The Interaction of tidvarn-admin: no one sits at a command, so the waits of storage (another
// workstation holding a table or a record) are told on stderr and really waited, up to a limit the
// command line gives (--wait SECONDS); then the console gives up the way a clerk would: Esc, and
// Yes to "Do You Want To Quit ?", which ends the command (util::ProgramEnd) with nothing more
// written. Every question is printed with the answer given: the default button, except that a
// question offering Retry is answered Cancel (Abort), since a retry nobody watches never ends.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "util/interaction.h"

namespace admin {

inline constexpr int kDefaultWaitSeconds = 60;

class ConsoleInteraction final : public util::Interaction {
  public:
    ConsoleInteraction(std::ostream& err, int wait_seconds);

    std::optional<int> wait_window(const std::string& text, util::WaitMode mode,
                                   int timeout_ms = 0) override;
    void clear_wait_window() override;
    std::optional<int> wait_key(int timeout_ms) override;
    std::string choose_file(const util::FileRequest& request) override;

    // True once a wait went past the limit.
    bool gave_up() const { return gave_up_; }
    int wait_seconds() const { return wait_seconds_; }
    // "tidvarn-admin: gave up waiting after N seconds"
    std::string gave_up_message() const;

  protected:
    util::Answer show_question(const util::Question& question) override;

  private:
    using Clock = std::chrono::steady_clock;
    // Starts a new wait unless this call continues the one going on.
    void continue_wait();
    // Sleeps up to `ms` of the wait's remaining time; Esc when the limit is reached.
    std::optional<int> sleep_in_wait(int ms);

    std::ostream& err_;
    int wait_seconds_;
    bool in_wait_ = false;
    long long waited_ms_ = 0;
    Clock::time_point last_wait_end_{};
    std::set<std::string> told_;  // the texts printed in this wait
    bool gave_up_ = false;
};

// Takes every "--wait SECONDS" out of `args` and returns the last value (default
// kDefaultWaitSeconds); nullopt with `error` set for a value that is not 0 to 86400.
std::optional<int> take_wait_option(std::vector<std::string>& args, std::string& error);

}  // namespace admin
