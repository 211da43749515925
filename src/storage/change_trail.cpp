/*
 * Holds the one installed trail and, when a record is unlocked, reports to it between writing the
 * change and releasing the lock.
 */
#include "storage/change_trail.h"

namespace storage {
namespace {

ChangeTrail* installed = nullptr;

}  // namespace

ChangeTrail* change_trail() {
    return installed;
}

ChangeTrail* set_change_trail(ChangeTrail* trail) {
    ChangeTrail* previous = installed;
    installed = trail;
    return previous;
}

xbase::Status unlock_current_told(xbase::Table& table) {
    if (table.eof()) return table.flush();
    if (installed) {
        const xbase::Status written = table.write_current();
        if (written.ok()) installed->after_write(table);
        // Let go even after a failed write, whose status then outranks the unlock's.
        const xbase::Status unlocked = table.unlock_record(table.recno());
        installed->lock_released();
        return written.ok() ? unlocked : written;
    }
    return table.unlock_record(table.recno());
}

}  // namespace storage
