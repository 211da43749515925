// Locking and appending in shared use, and the record of deletions.
//
// The calling order for a change: open the table (opn_basa); position on the record, or add_rec;
// rec_lock; write the fields; unlock; close the table unless it was open before.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/status.h"

namespace storage {

// Locks the current record of `ali_bas` (an alias or an area number). With `wwait` 0 it waits
// until the record is free: the first refusal shows "Waiting Record ... Waiting Record ..." for up
// to 2 seconds, later ones wait 2 seconds; each round then waits 0.2 seconds for a key, and Esc
// asks "Do You Want To Quit ?" (Yes ends the program). With `wwait` > 0 it tries for that many
// seconds and then asks "Record Can't Be Locked.." with Retry and Cancel. A table open
// exclusively counts as locked. False when the table is not open, is at end of file, or the user
// cancels. The selected area is kept.
bool rec_lock(int wwait, std::string_view ali_bas);

// Unlocks the current record of `ali` (writing its change).
bool rec_unlock(std::string_view ali);

// Locks the whole table of the selected work area, through err_lock with the wait limit.
bool fil_lock(int wwait);

// Appends a blank record to `ali`, through err_lock with the wait limit; the new record is the
// current one and, in shared use, locked. True (also when the append could not be made after the
// user cancelled; the table then stays where it was).
bool add_rec(int wwait, std::string_view ali);
// add_rec with what went wrong: the append's failure (after err_lock showed it), or a table that
// is not open.
[[nodiscard]] xbase::Status append_record(int wwait, std::string_view ali);

// Records in DEL that the table `nam` (a logical name) had records deleted.
void D_REC(std::string_view nam);

}  // namespace storage
