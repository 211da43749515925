/*
 * Prints a job's questions and answers them without a keyboard; only the quit question after an
 * expired wait goes to the command's console.
 */
#include "admin/job_console.h"

#include <algorithm>

namespace admin {

util::Answer JobConsole::show_question(const util::Question& question) {
    const std::vector<util::Answer> buttons = util::answers_of(question.buttons);
    util::Answer answer = buttons.front();
    if (waits_.gave_up() && question.buttons == util::Buttons::kYesNo &&
        question.text.find("Quit") != std::string::npos) {
        return waits_.ask(question);
    }
    // No is looked for before Cancel, so a question offering both gets No; one with neither keeps
    // its first button.
    for (util::Answer wanted : {util::Answer::kNo, util::Answer::kCancel}) {
        // Leaving the loop here keeps Cancel from being found.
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
