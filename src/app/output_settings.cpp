/*
 * Copies the storage context's program and temporary folders into the document settings, then
 * calls one stored listener, last, so that it runs with the new folders already in place.
 */
#include "app/output_settings.h"

#include <utility>

#include "platform/document/document_settings.h"
#include "storage/context.h"

namespace app {

namespace {

std::function<void()>& report_listener() {
    static std::function<void()> listener;
    return listener;
}

}  // namespace

void sync_output_settings() {
    const storage::StorageContext& storage = storage::context();
    const std::string program = storage.program_folder();
    document::DocumentSettings documents = document::document_settings();
    documents.program_folder = program;
    // With neither a temporary folder set nor a program folder known, the document output gets an
    // empty path and temp_folder() is not consulted.
    const bool has_temp = !storage.settings().dir_tmp.empty() || !program.empty();
    documents.temp_folder =
        has_temp ? storage::os_path(storage.temp_folder()) : std::filesystem::path();
    document::set_document_settings(std::move(documents));
    if (report_listener()) report_listener()();
}

void set_report_settings_listener(std::function<void()> listener) {
    report_listener() = std::move(listener);
}

}  // namespace app
