// The Interaction of the backup, restore and reindex commands, which run a screen's job without a
// window: what the job says is printed (stop messages on the error stream, the rest on the
// output), and questions take the answer a command line has already given by being typed: OK to
// go on (the restore's warning), No to "Quit ?", Cancel to Retry/Cancel. Waits for another
// workstation go to the command's console, which gives up after --wait seconds; after that the
// quit question that follows is answered Yes, and the job ends.
#pragma once

#include <ostream>

#include "admin/console_interaction.h"
#include "util/interaction.h"

namespace admin {

class JobConsole final : public util::Interaction {
  public:
    JobConsole(std::ostream& out, std::ostream& err, ConsoleInteraction& waits)
        : out_(out), err_(err), waits_(waits) {}

    std::optional<int> wait_window(const std::string& text, util::WaitMode mode,
                                   int timeout_ms = 0) override {
        return waits_.wait_window(text, mode, timeout_ms);
    }
    void clear_wait_window() override { waits_.clear_wait_window(); }
    std::optional<int> wait_key(int timeout_ms) override { return waits_.wait_key(timeout_ms); }
    std::string choose_file(const util::FileRequest&) override { return {}; }

  protected:
    util::Answer show_question(const util::Question& question) override;

  private:
    std::ostream& out_;
    std::ostream& err_;
    ConsoleInteraction& waits_;
};

}  // namespace admin
