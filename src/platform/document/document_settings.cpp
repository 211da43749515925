#include "platform/document/document_settings.h"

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
    if (folder.empty()) folder = std::filesystem::temp_directory_path() / "tessavo";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace document
