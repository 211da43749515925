// Conflicts of shared use and the one handler for them, err_lock.
//
// The engine reports a refused open, lock or append as an xbase::ErrorKind. The handler tells
// four kinds apart by number, mapped here in one place:
//
//   number  meaning                                   engine kind
//   108     table in use by another workstation      kInUse; also a refused lock of a whole table
//   109     record in use by another workstation     kRecordInUse (a record or the header lock)
//   1705    file access denied                       kAccessDenied
//   1707    the table's index file is missing        kIndexMissing
//
// Every other kind is "any other error" and carries a number of its own (kOtherErrorNumbers).
//
// Waiting never blocks the user interface: every pause is util::interaction().wait_key(ms) or a
// wait window, which the desktop program fills with its event loop and tests with virtual time.
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/status.h"

namespace storage {

inline constexpr int kErrTableInUse = 108;
inline constexpr int kErrRecordInUse = 109;
inline constexpr int kErrAccessDenied = 1705;
inline constexpr int kErrIndexMissing = 1707;
// A read or write that failed (kIo): asked about with Retry and Cancel at once, never waited on.
inline constexpr int kErrIo = 1104;

// What the failed operation was, for the number of a refusal and the file name of messages.
enum class Operation { kOpen, kLockRecord, kLockTable, kAppend };

// The error number of a failed operation.
int error_number(const xbase::Status& status, Operation operation);
bool is_conflict_number(int errnum);

enum class ErrLockAction { kRetry, kGiveUp };

// The handler: decides, after showing what the user must see, whether the failed operation is
// retried or given up. `ss` is the operation's wait limit in seconds; `file_name` the stored name
// of the table concerned. May end the program (util::ProgramEnd) when the user asks to quit.
ErrLockAction err_lock(int errnum, const std::string& msg, int ss, const std::string& file_name);

// The stored name of the table concerned, made only when a failure is shown.
using FileNameOf = std::function<std::string()>;

// Runs `operation` as the engine would with a retry of `wait_seconds` for refused opens and
// locks (none when 0), and with err_lock installed: a failure goes to err_lock, which retries or
// gives up. `skip_index` tells the operation to open without the index (after a 1707). Returns
// the last status.
xbase::Status run_with_err_lock(const std::function<xbase::Status(bool skip_index)>& operation,
                                Operation kind, int wait_seconds, const FileNameOf& file_name);

// The operation retried for `wait_seconds` while it is refused by another workstation, pausing
// through wait_key between tries. 0: tried once.
xbase::Status retry_for(const std::function<xbase::Status()>& operation, Operation kind,
                        int wait_seconds);

// Clears the waiting message if err_lock showed one in the current operation.
void end_waiting();

// Asks "Do You Want To Quit ?" and ends the program at once on Yes.
void ask_quit();

}  // namespace storage
