/*
 * Plays the user's part from three queues, filled at the back and used from the front, so scripted
 * items are consumed in the order given. Each override here appends one Event to events_, and
 * shown_texts() and questions() are worked out from that log afterwards. Keys for wait windows and
 * wait_key() come from the same queue through take_key().
 */
#include "util/scripted_interaction.h"

namespace util {

ScriptedInteraction& ScriptedInteraction::answer(Answer next) {
    answers_.push_back(next);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::press(int key) {
    keys_.push_back(key);
    return *this;
}

// The nullopt takes a place in the queue: after no_key().press(27) the first wait sees no key and
// the second gets 27.
ScriptedInteraction& ScriptedInteraction::no_key() {
    keys_.push_back(std::nullopt);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::choose(std::string path) {
    files_.push_back(std::move(path));
    return *this;
}

std::vector<std::string> ScriptedInteraction::shown_texts() const {
    std::vector<std::string> texts;
    for (const Event& event : events_) {
        if (event.kind == EventKind::kQuestion || event.kind == EventKind::kWaitWindow) {
            texts.push_back(event.text);
        }
    }
    return texts;
}

std::vector<Question> ScriptedInteraction::questions() const {
    std::vector<Question> asked;
    for (const Event& event : events_) {
        if (event.kind == EventKind::kQuestion) asked.push_back(event.question);
    }
    return asked;
}

// The recorded copy has its title and default button filled in, so a test sees the resolved values
// even where the caller left them out.
Answer ScriptedInteraction::show_question(const Question& question) {
    Question asked = question;
    asked.title = question.resolved_title();
    asked.default_button = question.resolved_default();
    Answer given;
    if (answers_.empty()) {
        // The question also goes into events_ below, with the default as its answer.
        unscripted_.push_back(asked);
        given = *asked.default_button;
    } else {
        given = answers_.front();
        answers_.pop_front();
    }
    Event event{EventKind::kQuestion, asked.text, asked, given, {}, 0, {}};
    events_.push_back(std::move(event));
    return given;
}

// nullopt has two sources: an empty queue, which stays as it is, and a queued no_key(), which is
// used up.
std::optional<int> ScriptedInteraction::take_key() {
    if (keys_.empty()) return std::nullopt;
    std::optional<int> key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<int> ScriptedInteraction::wait_window(const std::string& text, WaitMode mode,
                                                    int timeout_ms) {
    std::optional<int> key;
    wait_window_ = text;
    if (mode != WaitMode::kUntilCleared) {
        key = take_key();
        // A delivered key counts as pressed at once and adds no time; a missing one adds the full
        // timeout. A kUntilKey window without a key returns nullopt and adds nothing.
        if (!key && mode == WaitMode::kTimeout) waited_ms_ += timeout_ms;
        wait_window_.reset();
    }
    events_.push_back(Event{EventKind::kWaitWindow, text, {}, Answer::kOk, mode, timeout_ms, key});
    return key;
}

void ScriptedInteraction::clear_wait_window() {
    wait_window_.reset();
    // Recorded even when no wait window was up.
    events_.push_back(Event{EventKind::kClearWaitWindow, {}, {}, Answer::kOk, {}, 0, {}});
}

std::optional<int> ScriptedInteraction::wait_key(int timeout_ms) {
    std::optional<int> key = take_key();
    if (!key) waited_ms_ += timeout_ms;
    events_.push_back(
        Event{EventKind::kWaitKey, {}, {}, Answer::kOk, WaitMode::kTimeout, timeout_ms, key});
    return key;
}

std::string ScriptedInteraction::choose_file(const FileRequest& request) {
    std::string path;
    // An empty queue leaves the path empty, which the caller sees as a cancelled choice.
    if (!files_.empty()) {
        path = std::move(files_.front());
        files_.pop_front();
    }
    events_.push_back(
        Event{EventKind::kChooseFile, request.title, {}, Answer::kOk, {}, 0, {}, request});
    return path;
}

void ScriptedInteraction::quit_now(int exit_code) {
    // Must come before the throw, or the log would not show the quit.
    events_.push_back(Event{EventKind::kQuit, {}, {}, Answer::kOk, {}, 0, {}});
    throw ProgramEnd{exit_code};
}

// Uses the resolved title and default, so a question that leaves them out reads the same as one
// that spells them out.
std::string describe(const Question& question) {
    std::string out = "[" + question.resolved_title() + "] \"" + question.text + "\" ";
    out += buttons_name(question.buttons);
    out += ' ';
    out += icon_name(question.icon);
    out += " default=";
    out += answer_name(question.resolved_default());
    return out;
}

}  // namespace util
