// The start steps that need the table storage: the working year (NEW_YEAR) and the personal
// bonus salary item type "BONU" in SALTYP.
#pragma once

#include "app/run_state.h"

namespace app {

// Installs the storage's implementations of the start steps into `state.storage`.
void install_storage_steps(RunState& state);

}  // namespace app
