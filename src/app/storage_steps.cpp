/*
 * Connects the start steps to the table storage. install_storage_steps sets the run's context and
 * edit store and fills the callbacks of RunState, and each callback copies the current settings
 * into the context before it does its work. The repeated copy is needed because the start fills in
 * the settings bit by bit: the year is there for new_year, while dir_tmp is set after it.
 */
#include "app/storage_steps.h"

#include "app/output_settings.h"
#include "app/storage_edit_store.h"
#include "platform/xbase/workspace.h"
#include "storage/context.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "storage/record_fields.h"
#include "storage/scratch.h"
#include "storage/years.h"
#include "util/codepage.h"

namespace app {
namespace {

// The object is static because set_context receives its address, which must stay valid after the
// install has returned.
storage::StorageContext& run_context() {
    static storage::StorageContext context;
    return context;
}

xbase::Value number(int64_t n) {
    return xbase::Value::Number(xbase::Decimal::fraction(n, 1));
}

}  // namespace

void sync_storage_settings(const RunState& state) {
    storage::StorageSettings settings;
    settings.SPR_klas = state.vars.text("SPR_KLAS");
    settings.SPR_soft = state.vars.text("SPR_SOFT");
    settings.cur_year = state.cur_year;
    settings.dir_tmp = state.dir_tmp;
    storage::context().set_settings(std::move(settings));
    sync_output_settings();
}

bool ensure_bonus_type() {
    const std::string alias = storage::opn_basa("SALTYP");
    if (alias.empty()) return false;
    xbase::Workspace& workspace = storage::context().workspace();
    xbase::Table* saltyp = workspace.table(alias);
    bool present = false;
    if (saltyp && saltyp->set_order("kod_typ").ok()) {
        present = storage::seek_key(*saltyp, "BONU");
    }
    if (saltyp && !present) {
        if (storage::append_record(0, alias).ok() && storage::rec_lock(0, alias)) {
            const util::CodePage& page = util::tables_code_page();
            xbase::Status st = saltyp->put("kod_typ", xbase::Value::Text("BONU"));
            // Each further put runs only while the ones before it succeeded, so a failure stops
            // the filling at that field.
            if (st.ok()) st = saltyp->put("name_typ", xbase::Value::Text("Pers. Bonus"));
            if (st.ok())
                st = saltyp->put("namer_typ", xbase::Value::Text(page.from_utf8("Перс. премия")));
            if (st.ok()) st = saltyp->put("typ_typ", number(1));
            if (st.ok()) st = saltyp->put("numb", number(2));
            // A bonus type that cannot be written leaves no half record behind.
            const bool filled = st.ok();
            if (!filled) st = saltyp->mark_deleted();
            // The record is unlocked whether or not it was filled; the type counts as present only
            // when both the writes and the unlock succeeded.
            const bool unlocked = storage::rec_unlock(alias);
            present = filled && unlocked;
        }
    }
    if (std::optional<int> area = workspace.area_of(alias)) (void)workspace.close(*area);
    return present;
}

void install_storage_steps(RunState& state) {
    storage::set_context(&run_context());
    set_edit_store(&storage_edit_store());
    // The callbacks keep a reference to `state`, so it must outlive them, and they see its values
    // at the time of the call.
    state.storage.new_year = [&state](const std::string& year) {
        sync_storage_settings(state);
        return storage::NEW_YEAR(year);
    };
    state.storage.ensure_bonus_type = [&state] {
        sync_storage_settings(state);
        ensure_bonus_type();
    };
    state.storage.remove_abandoned_scratch = [&state] {
        sync_storage_settings(state);
        storage::remove_abandoned_scratch();
    };
}

}  // namespace app
