#include "platform/document/document_settings.h"

#include "storage/context.h"

namespace document {
namespace {
DocumentSettings& current() {
    static DocumentSettings settings;
    return settings;
}
}  // namespace

const DocumentSettings& document_settings() {
    return current();
}
void set_document_settings(DocumentSettings settings) {
    current() = std::move(settings);
}

std::filesystem::path document_temp_folder() {
    std::filesystem::path folder = current().temp_folder;
    const storage::StorageSettings& storage_settings = storage::context().settings();
    if (folder.empty() && (!storage_settings.dir_tmp.empty() || !storage_settings.SPR_soft.empty()))
        folder = storage::os_path(storage::context().temp_folder());
    if (folder.empty()) folder = std::filesystem::temp_directory_path() / "tessavo";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace document
