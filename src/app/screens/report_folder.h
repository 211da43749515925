// The report writer's folder (layouts in the program folder override the built-in ones), taken
// from the storage context each time its settings change.
#pragma once

namespace app {

void sync_report_settings();

}  // namespace app
