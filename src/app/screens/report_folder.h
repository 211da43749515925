// The report writer's folder (layouts in the program folder override the built-in ones), taken
// from the storage context, and the user's report printer, taken from the run state's USR_PRN_REP,
// each time the settings change.
#pragma once

#include "app/run_state.h"

namespace app {

void sync_report_settings(const RunState& state);

}  // namespace app
