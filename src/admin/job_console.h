// The Interaction of the backup, restore and reindex commands, which run a screen's job without a window: what the
// job says is printed (stop messages on the error stream, the rest on the output), waits sleep,
// and questions take the answer a command line has already given by being typed: OK to go on
// (the restore's warning), No to "Quit ?", Cancel to Retry/Cancel.
#pragma once

#include <ostream>

#include "util/interaction.h"

namespace admin {

class JobConsole final : public util::Interaction {
  public:
    JobConsole(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    std::optional<int> wait_window(const std::string& text, util::WaitMode mode,
                                   int timeout_ms = 0) override;
    void clear_wait_window() override {}
    std::optional<int> wait_key(int timeout_ms) override;
    std::string choose_file(const util::FileRequest&) override { return {}; }

  protected:
    util::Answer show_question(const util::Question& question) override;

  private:
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace admin
