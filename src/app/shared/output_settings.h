// The folders of the report writer and the document output, which know no storage layer.
#pragma once

namespace app {

// Hands the storage context's program and temporary folders to the report writer (layouts that
// override the built-in ones) and to the document output (templates, converted and shown copies).
void sync_output_settings();

}  // namespace app
