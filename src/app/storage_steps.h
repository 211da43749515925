// The start steps that need the table storage: the working year (NEW_YEAR) and the personal
// bonus salary item type "BONU" in SALTYP; and the storage context of the run, whose folders follow
// the settings.
#pragma once

#include "app/run_state.h"

namespace app {

// Installs the run's storage context, the edit forms' table operations, and the storage's
// implementations of the start steps into `state.storage`.
void install_storage_steps(RunState& state);

// Hands the folders, the working year and the temporary folder of the settings to the storage
// context (settings edited on the options screen count for every table opened afterwards), and
// the program and temporary folders on to the report writer and the document output.
void sync_storage_settings(const RunState& state);

// Looks up "BONU" in SALTYP (tag kod_typ) and appends it when missing: "Pers. Bonus",
// "Перс. премия", typ_typ 1, numb 2. False when SALTYP cannot be opened or the type cannot be
// written (the start goes on: the personal bonus is then priced nowhere).
bool ensure_bonus_type();

}  // namespace app
