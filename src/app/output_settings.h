// The folders of the document output and the report writer, which know no storage layer: they
// are handed the storage context's program and temporary folders whenever the storage settings
// change.
#pragma once

#include <functional>

namespace app {

// Hands the program and temporary folders to the document output (templates, shown copies),
// then calls the report writer's listener, which the desktop program installs (the report writer
// is on the screens' side).
void sync_output_settings();
void set_report_settings_listener(std::function<void()> listener);

}  // namespace app
