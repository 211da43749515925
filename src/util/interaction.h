// The one way storage and logic talk to the user. Nothing below the screens includes a widget
// toolkit: it asks questions, shows wait windows, waits for keys and asks for files through the
// current Interaction. The desktop program installs its own implementation; tests install a
// ScriptedInteraction (scripted_interaction.h) that answers from a queue and records every text.
//
// All texts handed to an Interaction are UTF-8. Table bytes are converted (util/codepage.h) by
// the caller before they become part of a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace util {

// The button sets of a question, in the order the buttons appear.
enum class Buttons { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };
enum class Icon { kNone, kStop, kQuestion, kExclamation, kInformation };
enum class Answer { kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo };

// The buttons of a set, in order.
std::vector<Answer> answers_of(Buttons buttons);
const char* answer_name(Answer answer);
const char* buttons_name(Buttons buttons);
const char* icon_name(Icon icon);

struct Question {
    std::string text;
    Buttons buttons = Buttons::kOk;
    Icon icon = Icon::kNone;
    // The button that Enter chooses; nullopt means the first button of the set.
    std::optional<Answer> default_button;
    std::string title;  // empty means the product name, prg_name

    // The default button, resolved: the given one if it belongs to the set, else the first.
    Answer resolved_default() const;
    // The title, resolved: prg_name when none is given.
    std::string resolved_title() const;
};

// The title of a question before a deletion: the product's name and "** Delete **", joined
// directly ("Tessavo** Delete **") or with a blank between ("Tessavo ** Delete **"), as each
// screen has it.
enum class DeleteTitle { kJoined, kSpaced };
std::string delete_title(DeleteTitle form);

// Key codes as the keyboard reports them; Esc is 27.
inline constexpr int kKeyEsc = 27;

// How long a wait window stays up.
enum class WaitMode {
    kUntilCleared,  // returns at once; stays until clear_wait_window() or the next wait window
    kTimeout,       // stays up to timeout_ms or until a key, then closes; the call waits for it
    kUntilKey,      // stays until a key; the call waits for it
};

struct FileFilter {
    std::string description;  // "Tables"
    std::string pattern;      // "*.dbf"
};

struct FileRequest {
    std::string title;           // the chooser's window title
    std::string button_caption;  // the caption of its accepting button ("Open", "Select")
    std::vector<FileFilter> filters;
    std::string start_folder;  // an operating-system path, or empty for the current folder
    bool for_saving = false;   // a name that need not exist yet may be chosen
};

// Thrown by quit_now(): ends the program at once. main() catches it so that every object on the
// way out is destroyed and every file closed. It is deliberately not a std::exception, so no
// handler of ordinary errors swallows it.
struct ProgramEnd {
    int exit_code = 0;
};

class Interaction {
  public:
    virtual ~Interaction() = default;

    // Shows a modal question and returns the button chosen.
    Answer ask(const Question& question) { return show_question(question); }

    // Shows `text` in the wait window (replacing the one shown). With kTimeout or kUntilKey the
    // call returns when the window closes: the key that closed it, or nullopt when the time ran
    // out. With kUntilCleared it returns nullopt at once.
    virtual std::optional<int> wait_window(const std::string& text, WaitMode mode,
                                           int timeout_ms = 0) = 0;
    // Closes the wait window, if one is shown.
    virtual void clear_wait_window() = 0;

    // Waits up to `timeout_ms` for a key and returns it; nullopt when none came.
    virtual std::optional<int> wait_key(int timeout_ms) = 0;

    // A pause of `timeout_ms` inside an operation (a brief lock wait, the polls while a program
    // outside runs): the screens keep painting but take no key, so nothing starts a second job
    // meanwhile. Never throws, not even ProgramEnd. The default sleeps.
    virtual void pause(int timeout_ms);

    // Lets the user choose a file; the chosen operating-system path, or empty when cancelled.
    virtual std::string choose_file(const FileRequest& request) = 0;

    // Ends the program at once by throwing ProgramEnd. Implementations may record or tidy up
    // first, but must not return.
    [[noreturn]] virtual void quit_now(int exit_code = 0);

    // Shorthands for the common questions.
    Answer ask(const std::string& text, Buttons buttons, Icon icon,
               std::optional<Answer> default_button = std::nullopt, const std::string& title = {});
    bool ask_yes_no(const std::string& text, Icon icon = Icon::kQuestion,
                    Answer default_button = Answer::kYes);

  protected:
    // The implementation of ask(): shows the question, waits for a button.
    virtual Answer show_question(const Question& question) = 0;
};

// The current instance. Until one is installed, a silent one answers every question with its
// default button, never waits, and chooses no file.
Interaction& interaction();
// Installs `instance` (nullptr re-installs the silent one) and returns the previous one. The
// caller keeps ownership; the instance must outlive its use.
Interaction* set_interaction(Interaction* instance);

// Installs an Interaction for the lifetime of the object and then restores the previous one.
class ScopedInteraction {
  public:
    explicit ScopedInteraction(Interaction& instance) : previous_(set_interaction(&instance)) {}
    ~ScopedInteraction() { set_interaction(previous_); }
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;

  private:
    Interaction* previous_;
};

}  // namespace util
