/*
 * Carries questions from the code below the screens to whichever Interaction is installed, or to a
 * built-in silent one. The shorthand forms of ask() pack their arguments into a Question, which
 * reaches the installed object through the virtual show_question(). One process-wide pointer
 * selects that object, and null there stands for the silent instance. The order of the button
 * lists matters, because the first entry serves as the default when no usable one is given.
 */
#include "util/interaction.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "util/constants.h"

namespace util {
namespace {

// Answers every question with its default button and never waits: the instance in force until
// the program or a test installs its own.
class SilentInteraction final : public Interaction {
  public:
    // Returns at once in every mode, so a caller waiting for a key gets the same nullopt as after
    // a time-out.
    std::optional<int> wait_window(const std::string&, WaitMode, int) override {
        return std::nullopt;
    }
    void clear_wait_window() override {}
    std::optional<int> wait_key(int) override { return std::nullopt; }
    std::string choose_file(const FileRequest&) override { return {}; }

  protected:
    // A yes/no question that names no default is therefore answered Yes; a caller that must not
    // proceed unattended has to pass kNo.
    Answer show_question(const Question& question) override { return question.resolved_default(); }
};

SilentInteraction& silent() {
    // Built on first use, so interaction() already works while other files' static objects are
    // being constructed.
    static SilentInteraction instance;
    return instance;
}

// Not owned: whoever installs an instance must put another in its place before destroying it.
Interaction* current = nullptr;

}  // namespace

std::vector<Answer> answers_of(Buttons buttons) {
    switch (buttons) {
        case Buttons::kOk:
            return {Answer::kOk};
        case Buttons::kOkCancel:
            return {Answer::kOk, Answer::kCancel};
        case Buttons::kAbortRetryIgnore:
            return {Answer::kAbort, Answer::kRetry, Answer::kIgnore};
        case Buttons::kYesNoCancel:
            return {Answer::kYes, Answer::kNo, Answer::kCancel};
        case Buttons::kYesNo:
            return {Answer::kYes, Answer::kNo};
        case Buttons::kRetryCancel:
            return {Answer::kRetry, Answer::kCancel};
    }
    // Reached only by a value outside the enum; the list stays non-empty because
    // resolved_default() calls front() on it.
    return {Answer::kOk};
}

const char* answer_name(Answer answer) {
    switch (answer) {
        case Answer::kOk:
            return "OK";
        case Answer::kCancel:
            return "Cancel";
        case Answer::kAbort:
            return "Abort";
        case Answer::kRetry:
            return "Retry";
        case Answer::kIgnore:
            return "Ignore";
        case Answer::kYes:
            return "Yes";
        case Answer::kNo:
            return "No";
    }
    return "?";
}

const char* buttons_name(Buttons buttons) {
    switch (buttons) {
        case Buttons::kOk:
            return "OK";
        case Buttons::kOkCancel:
            return "OK/Cancel";
        case Buttons::kAbortRetryIgnore:
            return "Abort/Retry/Ignore";
        case Buttons::kYesNoCancel:
            return "Yes/No/Cancel";
        case Buttons::kYesNo:
            return "Yes/No";
        case Buttons::kRetryCancel:
            return "Retry/Cancel";
    }
    return "?";
}

const char* icon_name(Icon icon) {
    switch (icon) {
        case Icon::kNone:
            return "none";
        case Icon::kStop:
            return "stop";
        case Icon::kQuestion:
            return "question";
        case Icon::kExclamation:
            return "exclamation";
        case Icon::kInformation:
            return "information";
    }
    return "?";
}

Answer Question::resolved_default() const {
    const std::vector<Answer> answers = answers_of(buttons);
    // A default outside the set is dropped: kNo with kOkCancel gives kOk.
    if (default_button &&
        std::find(answers.begin(), answers.end(), *default_button) != answers.end()) {
        return *default_button;
    }
    return answers.front();
}

std::string Question::resolved_title() const {
    return title.empty() ? std::string(prg_name) : title;
}

std::string delete_title(DeleteTitle form) {
    return std::string(prg_name) + (form == DeleteTitle::kSpaced ? " " : "") + "** Delete **";
}

void Interaction::pause(int timeout_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
}

void Interaction::quit_now(int exit_code) {
    throw ProgramEnd{exit_code};
}

Answer Interaction::ask(const std::string& text, Buttons buttons, Icon icon,
                        std::optional<Answer> default_button, const std::string& title) {
    return ask(Question{text, buttons, icon, default_button, title});
}

bool Interaction::ask_yes_no(const std::string& text, Icon icon, Answer default_button) {
    // Any answer other than Yes counts as refusal.
    return ask(text, Buttons::kYesNo, icon, default_button) == Answer::kYes;
}

Interaction& interaction() {
    return current ? *current : silent();
}

Interaction* set_interaction(Interaction* instance) {
    // Null is never returned, so the result can be used directly or handed back later to restore
    // it. Nested installations must be undone in reverse order, or a finished one becomes current
    // again.
    Interaction* previous = current ? current : &silent();
    current = instance;
    return previous;
}

}  // namespace util
