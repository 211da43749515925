/*
 * Answers storage's waits and questions on a console where nobody can press a key. Calls that
 * follow each other closely count as one wait: continue_wait decides that, sleep_in_wait adds up
 * the time slept, and Esc is returned once the limit is spent. Spending it also sets gave_up_,
 * which is not cleared again and turns a later Yes/No question about Quit into Yes.
 * take_wait_option takes the limit out of the command line.
 */
#include "admin/console_interaction.h"

#include <algorithm>
#include <thread>

#include "admin/command_args.h"

namespace admin {

namespace {

// Calls of storage's wait loops follow each other within a lock try; a longer pause between two
// means the program went on with its work, and a later wait is a new one.
constexpr auto kSameWaitGap = std::chrono::seconds(1);
constexpr int kKeyEnter = 13;

bool contains(const std::vector<util::Answer>& answers, util::Answer a) {
    return std::find(answers.begin(), answers.end(), a) != answers.end();
}

}  // namespace

ConsoleInteraction::ConsoleInteraction(std::ostream& err, int wait_seconds)
    : err_(err), wait_seconds_(wait_seconds) {}

std::string ConsoleInteraction::gave_up_message() const {
    return "tidvarn-admin: gave up waiting after " + std::to_string(wait_seconds_) + " seconds";
}

void ConsoleInteraction::continue_wait() {
    // The gap counts from the end of the last sleep, not from its start, so a long sleep does not
    // split one wait in two.
    if (in_wait_ && Clock::now() - last_wait_end_ <= kSameWaitGap) return;
    in_wait_ = true;
    waited_ms_ = 0;
    told_.clear();
}

std::optional<int> ConsoleInteraction::sleep_in_wait(int ms) {
    const long long limit_ms = wait_seconds_ * 1000LL;
    // Only the time left is slept: with a limit of 60 s and 59,500 ms used, a call for 1,000 ms
    // sleeps 500 and returns Esc. A limit of 0 gives Esc at once.
    const long long step = std::max(0LL, std::min<long long>(ms, limit_ms - waited_ms_));
    if (step > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step));
    waited_ms_ += step;
    last_wait_end_ = Clock::now();
    if (waited_ms_ >= limit_ms) {
        gave_up_ = true;
        return util::kKeyEsc;
    }
    return std::nullopt;
}

std::optional<int> ConsoleInteraction::wait_window(const std::string& text, util::WaitMode mode,
                                                   int timeout_ms) {
    continue_wait();
    last_wait_end_ = Clock::now();
    // insert tells whether the text is new in this wait, so a loop that shows the same window
    // again and again prints it once.
    if (told_.insert(text).second) {
        std::string told = "tidvarn-admin: " + text;
        const std::string limit = "waiting up to " + std::to_string(wait_seconds_) + " s";
        if (text.find("Waiting File") != std::string::npos ||
            text.find("Waiting Record") != std::string::npos) {
            told += " (another workstation holds it; " + limit + ")";
        } else if (text.starts_with("Waiting")) {
            told += " (" + limit + ")";
        }
        err_ << told << std::endl;
    }
    switch (mode) {
        case util::WaitMode::kUntilCleared:
            return std::nullopt;
        case util::WaitMode::kTimeout:
            return sleep_in_wait(timeout_ms);
        case util::WaitMode::kUntilKey:
            // No one will press a key: the message is read, and the command goes on.
            return kKeyEnter;
    }
    return std::nullopt;
}

void ConsoleInteraction::clear_wait_window() {
    in_wait_ = false;
    waited_ms_ = 0;
    told_.clear();
}

std::optional<int> ConsoleInteraction::wait_key(int timeout_ms) {
    continue_wait();
    return sleep_in_wait(timeout_ms);
}

std::string ConsoleInteraction::choose_file(const util::FileRequest&) {
    return {};
}

util::Answer ConsoleInteraction::show_question(const util::Question& question) {
    const std::vector<util::Answer> answers = util::answers_of(question.buttons);
    util::Answer answer = question.resolved_default();
    // Tested before the default button counts, so that after giving up the Quit question gets Yes
    // whatever its default is.
    if (gave_up_ && question.buttons == util::Buttons::kYesNo &&
        question.text.find("Quit") != std::string::npos) {
        answer = util::Answer::kYes;
    } else if (contains(answers, util::Answer::kRetry)) {
        answer =
            contains(answers, util::Answer::kCancel) ? util::Answer::kCancel : util::Answer::kAbort;
    }
    err_ << "tidvarn-admin: " << question.text << " -> " << util::answer_name(answer) << std::endl;
    return answer;
}

std::optional<int> take_wait_option(std::vector<std::string>& args, std::string& error) {
    int seconds = kDefaultWaitSeconds;
    for (size_t i = 0; i < args.size();) {
        if (args[i] != "--wait") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "--wait needs a value";
            return std::nullopt;
        }
        const std::optional<int> value = whole_number(args[i + 1], 0, 86400);
        if (!value) {
            error = "not a value of --wait: " + args[i + 1] + " (seconds, 0 to 86400)";
            return std::nullopt;
        }
        seconds = *value;
        // i stays where it is after the erase, because the next argument has moved into its place.
        // Of "--wait 5 --wait 10" the 10 is kept.
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    }
    return seconds;
}

}  // namespace admin
