// The Interaction of tests: answers questions and delivers keys and file choices from queues that
// the test fills beforehand, and records everything shown, in order, so that a test can assert
// every message word for word. It never sleeps: waits only add to a virtual clock.
//
// A question with no scripted answer left is a fault of the test or of the code under test: it is
// recorded in unscripted_questions() and answered with the question's default button.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "util/interaction.h"

namespace util {

class ScriptedInteraction : public Interaction {
  public:
    enum class EventKind { kQuestion, kWaitWindow, kClearWaitWindow, kWaitKey, kChooseFile, kQuit };

    struct Event {
        EventKind kind;
        std::string text;  // question or wait-window text; the chooser's title
        // kQuestion: the question as asked, with its title resolved, and the answer given.
        Question question;
        Answer answer = Answer::kOk;
        // kWaitWindow: its mode; kWaitWindow and kWaitKey: the time asked for.
        WaitMode wait_mode = WaitMode::kUntilCleared;
        int timeout_ms = 0;
        std::optional<int> key;  // the key delivered, if any
        // kChooseFile: the request as made.
        FileRequest file_request;
    };

    // Scripts the answer of the next question not yet answered.
    ScriptedInteraction& answer(Answer next);
    // Scripts the next key press. Waits for a key (wait_key, and wait windows that close on a
    // key) take from this queue; with the queue empty they time out at once.
    ScriptedInteraction& press(int key);
    // Scripts a wait that sees no key although keys are queued behind it.
    ScriptedInteraction& no_key();
    // Scripts the path the next file chooser returns (empty: the user cancels).
    ScriptedInteraction& choose(std::string path);

    const std::vector<Event>& events() const { return events_; }
    // The texts of the questions and wait windows shown, in order.
    std::vector<std::string> shown_texts() const;
    // The questions asked, in order.
    std::vector<Question> questions() const;
    // Questions that found no scripted answer (each was answered with its default button).
    const std::vector<Question>& unscripted_questions() const { return unscripted_; }
    // The text of the wait window now shown, or nullopt when none is up.
    const std::optional<std::string>& wait_window_shown() const { return wait_window_; }
    // Answers, keys and files scripted but not used.
    size_t answers_left() const { return answers_.size(); }
    size_t keys_left() const { return keys_.size(); }
    size_t files_left() const { return files_.size(); }
    // How often pause() was called.
    long long pauses() const { return pauses_; }
    // Milliseconds the code under test would have waited on a real screen.
    long long virtual_ms_waited() const { return waited_ms_; }

    std::optional<int> wait_window(const std::string& text, WaitMode mode,
                                   int timeout_ms = 0) override;
    void clear_wait_window() override;
    std::optional<int> wait_key(int timeout_ms) override;
    std::string choose_file(const FileRequest& request) override;
    void pause(int timeout_ms) override {
        ++pauses_;
        Interaction::pause(timeout_ms);
    }
    [[noreturn]] void quit_now(int exit_code = 0) override;

  protected:
    Answer show_question(const Question& question) override;

  private:
    std::optional<int> take_key();

    std::deque<Answer> answers_;
    std::deque<std::optional<int>> keys_;
    std::deque<std::string> files_;
    std::vector<Event> events_;
    std::vector<Question> unscripted_;
    std::optional<std::string> wait_window_;
    long long waited_ms_ = 0;
    long long pauses_ = 0;
};

// Formats a question for assertions and failure messages:
//   [Tessavo] "Do You Want To Quit ?" Yes/No question default=Yes
std::string describe(const Question& question);

}  // namespace util
