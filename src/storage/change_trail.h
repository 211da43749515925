// The seam through which the audit trail learns of every change of a record made in shared use:
// storage calls the installed ChangeTrail when a record is locked or appended (before its change),
// when its change has been written and the record is still locked, and when a batch of appends
// ends. Nothing is installed by default; the audit trail (src/audit) installs itself for a run.
//
// The calls come from rec_lock, append_record and rec_unlock, and from TableHandle's lock,
// append, unlock and end/drop_appends, so that the save step of the screens and every writer of
// the subsystems' logic are seen without a line of their own.
#pragma once

#include "platform/xbase/table.h"

namespace storage {

class ChangeTrail {
  public:
    virtual ~ChangeTrail() = default;
    // The current record of `table` has just been locked (`added` false) or appended blank
    // (`added` true): what it holds now is its state before the change.
    virtual void before_change(xbase::Table& table, bool added) = 0;
    // The current record's change has been written; its lock is still held. Within a batch of
    // appends, the record has been filled and its values go with the batch.
    virtual void after_write(xbase::Table& table) = 0;
    // A batch of appends of `table` begins, or ends with its records written (`written`) or
    // dropped.
    virtual void batch_begun(xbase::Table& table) = 0;
    virtual void batch_ended(xbase::Table& table, bool written) = 0;
    // The record's lock, held through after_write, has been let go: the time to say anything
    // to the user without keeping other workstations waiting.
    virtual void lock_released() = 0;
};

// The installed trail, or nullptr. set_change_trail answers the one installed before.
ChangeTrail* change_trail();
ChangeTrail* set_change_trail(ChangeTrail* trail);

// The unlock of the current record with the trail told in between: writes the record's change,
// tells the trail (under the lock still), then lets the lock go. The status is the write's or the
// unlock's, as unlock_record alone would give it.
[[nodiscard]] xbase::Status unlock_current_told(xbase::Table& table);

}  // namespace storage
