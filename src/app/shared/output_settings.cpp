/*
 * Copies the storage context's program and temporary folders into the settings of the report
 * writer and of the document output.
 */
#include "app/shared/output_settings.h"

#include "platform/document/document_settings.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"

namespace app {

void sync_output_settings() {
    const storage::StorageContext& storage = storage::context();
    const std::string program = storage.program_folder();

    // Taken as a copy and handed back whole, so the settings not named here keep their values.
    report::ReportSettings reports = report::report_settings();
    reports.program_folder = program.empty() ? std::filesystem::path() : storage::os_path(program);
    report::set_report_settings(std::move(reports));

    document::DocumentSettings documents = document::document_settings();
    documents.program_folder = program;
    // With neither folder set the path stays empty, and temp_folder() is not asked.
    const bool has_temp = !storage.settings().dir_tmp.empty() || !program.empty();
    documents.temp_folder =
        has_temp ? storage::os_path(storage.temp_folder()) : std::filesystem::path();
    document::set_document_settings(std::move(documents));
}

}  // namespace app
