#include "admin/job_console.h"

#include <algorithm>

namespace admin {

std::optional<int> JobConsole::wait_window(const std::string& text, util::WaitMode mode,
                                                   int timeout_ms) {
    out_ << text << "\n";
    out_.flush();
    if (mode == util::WaitMode::kTimeout) pause(timeout_ms);
    return std::nullopt;
}

std::optional<int> JobConsole::wait_key(int timeout_ms) {
    pause(timeout_ms);
    return std::nullopt;
}

util::Answer JobConsole::show_question(const util::Question& question) {
    const std::vector<util::Answer> buttons = util::answers_of(question.buttons);
    util::Answer answer = buttons.front();
    for (util::Answer wanted : {util::Answer::kNo, util::Answer::kCancel}) {
        if (question.buttons == util::Buttons::kOkCancel) break;  // the command asked to go on
        if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end()) {
            answer = wanted;
            break;
        }
    }
    std::ostream& stream = question.icon == util::Icon::kStop ? err_ : out_;
    stream << question.text;
    if (buttons.size() > 1) stream << " [" << util::answer_name(answer) << "]";
    stream << "\n";
    stream.flush();
    return answer;
}

}  // namespace admin
