#include "app/shared/print_lines.h"

#include "platform/document/document_settings.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"

namespace app {

xbase::Result<std::unique_ptr<PrintLines>> PrintLines::create() {
    auto scratch = storage::ScratchTable::create('P', line_layout());
    if (!scratch.ok()) return scratch.status();
    auto area = scratch->open(scratch->name());
    if (!area.ok()) return area.status();
    xbase::Table* table = storage::context().workspace().table(*area);
    if (!table) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             scratch->path().string() + ": the line table is not open");
    }
    return std::unique_ptr<PrintLines>(new PrintLines(*table, std::move(*scratch)));
}

void sync_output_settings() {
    const storage::StorageContext& storage = storage::context();
    const std::string program = storage.program_folder();

    report::ReportSettings reports = report::report_settings();
    reports.program_folder = program.empty() ? std::filesystem::path() : storage::os_path(program);
    report::set_report_settings(std::move(reports));

    document::DocumentSettings documents = document::document_settings();
    documents.program_folder = program;
    const bool has_temp = !storage.settings().dir_tmp.empty() || !program.empty();
    documents.temp_folder =
        has_temp ? storage::os_path(storage.temp_folder()) : std::filesystem::path();
    document::set_document_settings(std::move(documents));
}

}  // namespace app
