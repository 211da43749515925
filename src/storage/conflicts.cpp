/*
 * Turns a failed engine call into a retry or a final status. run_with_err_lock runs the operation
 * through retry_for, which waits out refusals up to the limit, then turns the failure into a
 * number with error_number and lets err_lock choose. Without a limit, a conflict shows one waiting
 * message and is retried; with a limit, or after a failed read or write, the user is asked. The
 * context's meswin mark ties the rounds together: it must be false when an operation starts, and
 * end_waiting resets it afterwards.
 */
#include "storage/conflicts.h"

#include "storage/context.h"
#include "util/interaction.h"

namespace storage {
namespace {

using util::interaction;

// Numbers of the other errors, so that "Waiting <message> (<number> ) ..." names them.
int other_error_number(xbase::ErrorKind kind) {
    switch (kind) {
        case xbase::ErrorKind::kNotFound:
            return 1;
        case xbase::ErrorKind::kNotATable:
            return 15;
        case xbase::ErrorKind::kCorrupt:
            return 114;
        case xbase::ErrorKind::kIo:
            return kErrIo;
        case xbase::ErrorKind::kInvalidArgument:
            return 11;
        case xbase::ErrorKind::kExpression:
            return 10;
        default:
            return 1;
    }
}

constexpr int kRetryPauseMs = 100;

bool is_refusal(const xbase::Status& st) {
    return st.kind() == xbase::ErrorKind::kInUse || st.kind() == xbase::ErrorKind::kRecordInUse ||
           st.kind() == xbase::ErrorKind::kAccessDenied;
}

std::string conflict_subject(int errnum, const std::string& file_name) {
    return errnum == kErrRecordInUse ? std::string("Record") : "File " + file_name;
}

// The mark keeps later rounds of the same operation from opening the window again.
void show_waiting_once(const std::string& text, util::WaitMode mode, int timeout_ms) {
    StorageContext& ctx = context();
    if (ctx.meswin) return;
    ctx.meswin = true;
    interaction().wait_window(text, mode, timeout_ms);
}

}  // namespace

int error_number(const xbase::Status& status, Operation operation) {
    switch (status.kind()) {
        case xbase::ErrorKind::kInUse:
            return kErrTableInUse;
        case xbase::ErrorKind::kRecordInUse:
            // A table lock refused because of a single record becomes 108, so that err_lock names
            // the file in its message and not "Record".
            return operation == Operation::kLockTable ? kErrTableInUse : kErrRecordInUse;
        case xbase::ErrorKind::kAccessDenied:
            return kErrAccessDenied;
        case xbase::ErrorKind::kIndexMissing:
            return kErrIndexMissing;
        default:
            return other_error_number(status.kind());
    }
}

bool is_conflict_number(int errnum) {
    return errnum == kErrTableInUse || errnum == kErrRecordInUse || errnum == kErrAccessDenied;
}

void ask_quit() {
    if (interaction().ask("Do You Want To Quit ?", util::Buttons::kYesNo, util::Icon::kQuestion) ==
        util::Answer::kYes) {
        interaction().quit_now();
    }
}

ErrLockAction err_lock(int errnum, const std::string& msg, int ss, const std::string& file_name) {
    const std::string nerr = std::to_string(errnum);
    // Retried without a question, because run_with_err_lock then sets skip_index and the next try
    // does without the index.
    if (errnum == kErrIndexMissing) return ErrLockAction::kRetry;
    if (is_conflict_number(errnum)) {
        const std::string subject = conflict_subject(errnum, file_name);
        if (ss == 0) {
            show_waiting_once("Waiting " + subject + " ...", util::WaitMode::kUntilCleared, 0);
            // This pause spaces out the tries: with a limit of 0 retry_for adds none, and the loop
            // in run_with_err_lock would spin.
            if (interaction().wait_key(1000) == util::kKeyEsc) ask_quit();
            return ErrLockAction::kRetry;
        }
        const util::Answer a = interaction().ask(subject + " Can't Be Locked..",
                                                 util::Buttons::kRetryCancel, util::Icon::kNone);
        return a == util::Answer::kRetry ? ErrLockAction::kRetry : ErrLockAction::kGiveUp;
    }
    // A failed read or write (a full disk, a lost share) is no conflict that waiting ends: it is
    // asked about at once, as with a wait limit, so a failure that persists is never retried
    // silently.
    if (ss == 0 && errnum != kErrIo) {
        std::optional<int> key;
        // In the first round the window itself takes the 2000 ms pause and returns the key; later
        // rounds pause as long without a new window.
        if (!context().meswin) {
            context().meswin = true;
            key = interaction().wait_window("Waiting " + msg + " (" + nerr + " ) ...",
                                            util::WaitMode::kTimeout, 2000);
        } else {
            key = interaction().wait_key(2000);
        }
        if (key == util::kKeyEsc) ask_quit();
        return ErrLockAction::kRetry;
    }
    // A failed write is given up unless the user asks to retry (a job without a window does not).
    const std::optional<util::Answer> safe =
        errnum == kErrIo ? std::optional<util::Answer>(util::Answer::kCancel) : std::nullopt;
    const util::Answer a = interaction().ask(msg + " (" + nerr + " )", util::Buttons::kRetryCancel,
                                             util::Icon::kStop, safe);
    return a == util::Answer::kRetry ? ErrLockAction::kRetry : ErrLockAction::kGiveUp;
}

xbase::Status retry_for(const std::function<xbase::Status()>& operation, Operation kind,
                        int wait_seconds) {
    (void)kind;
    xbase::Status st = operation();
    long long waited_ms = 0;
    // Only the pauses count towards the limit, not the time the tries take: 2 seconds allow 20
    // pauses of 100 ms, so at most 21 tries. With a limit of 0 the first result stands.
    while (!st.ok() && is_refusal(st) && waited_ms < wait_seconds * 1000LL) {
        interaction().wait_key(kRetryPauseMs);
        waited_ms += kRetryPauseMs;
        st = operation();
    }
    return st;
}

xbase::Status run_with_err_lock(const std::function<xbase::Status(bool skip_index)>& operation,
                                Operation kind, int wait_seconds, const FileNameOf& file_name) {
    bool skip_index = false;
    for (;;) {
        xbase::Status st = retry_for([&] { return operation(skip_index); }, kind, wait_seconds);
        if (st.ok()) return st;
        const int errnum = error_number(st, kind);
        if (err_lock(errnum, st.message(), wait_seconds, file_name()) == ErrLockAction::kGiveUp) {
            return st;
        }
        // Stays set for the rest of the loop, so a later failure of another kind does not bring
        // the index back.
        if (errnum == kErrIndexMissing) skip_index = true;
    }
}

void end_waiting() {
    StorageContext& ctx = context();
    // Does nothing when no message was shown, so callers may run it on every path.
    if (!ctx.meswin) return;
    ctx.meswin = false;
    interaction().clear_wait_window();
}

}  // namespace storage
