/*
 * Saves one edited or new record through an EditStore, and holds the choice of which store the
 * editors use. save_record carries one success flag from step to step, so that a failed step skips
 * the later ones while the unlock and the close still happen where they are due. Failures come
 * back as an unsaved result, not as an exception of its own.
 */
#include "app/save_step.h"

#include "app/storage_edit_store.h"
#include "util/interaction.h"

namespace app {
namespace {

// Not owned: whoever installs a store keeps it alive until another one, or nullptr, replaces it.
EditStore* installed_store = nullptr;

// A stop-icon message of a step that could not save.
void report_failure(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace

EditStore& edit_store() {
    return installed_store ? *installed_store : storage_edit_store();
}

EditStore* set_edit_store(EditStore* store) {
    EditStore* previous = installed_store;
    installed_store = store;
    return previous;
}

SaveResult save_record(EditStore& store, const SaveTarget& target, const xbase::MemoryRecord& m,
                       const AddReplace& addreplace) {
    SaveResult result;
    // A table that was already open belongs to the caller and is left open at the end.
    const bool opened_here = !store.is_open(target.alias);
    if (opened_here && !store.open(target.table, target.year, target.alias, target.tag)) {
        return result;
    }
    bool ok = true;
    if (target.adding) {
        ok = store.append(target.alias);
    } else {
        ok = target.position.empty() ? store.find(target.alias, target.tag, target.code)
                                     : store.go_to(target.alias, target.position);
        if (!ok) {
            report_failure(
                "The entry is no longer in the table: another workstation may have "
                "deleted it.");
        }
    }
    ok = ok && store.lock(target.alias);
    if (ok) {
        xbase::Status written = store.write(target.alias, m);
        // The code is drawn only after the values were written, so a refused write uses up none.
        if (written.ok() && target.adding && !target.family.empty()) {
            result.new_code = store.new_code(target.family);
            written = store.put(target.alias, target.family_field, result.new_code);
        }
        if (written.ok() && addreplace) written = addreplace(result.new_code);
        if (!written.ok()) {
            // Undoing needs the record still current and locked, so it comes before the unlock.
            if (target.adding) {
                store.discard(target.alias, target.table);
            } else {
                store.revert(target.alias);
            }
        }
        store.unlock(target.alias);
        // Reported after the unlock, so the record is not held locked while the message is shown.
        if (!written.ok()) {
            report_failure("The entry could not be saved: " + written.message());
            ok = false;
        }
    }
    if (opened_here) store.close(target.alias);
    result.saved = ok;
    // A code may have been drawn before addreplace failed; an unsaved result must not carry it.
    if (!ok) result.new_code.clear();
    return result;
}

}  // namespace app
