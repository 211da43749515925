// Settings of the document output, set by the application from its settings; tests set their own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace document {

struct DocumentSettings {
    // Where converted templates and documents shown to the user are written (the application
    // gives its temporary folder); empty means <system temporary folder>/tessavo.
    std::filesystem::path temp_folder;
    // The program folder in its stored form ("\" separators), where template_path looks for
    // templates; empty: template_path gives the bare file name.
    std::string program_folder;
    // The LibreOffice program (a name searched in PATH, or a path); empty means none.
    std::string converter = "soffice";
    int conversion_timeout_ms = 180000;
    // The program that opens a finished document (the word processor); empty means the
    // system's opener, xdg-open.
    std::string opener;
    // When set, showing a document calls this instead of starting the opener (tests record).
    std::function<void(const std::filesystem::path&)> show;
};

const DocumentSettings& document_settings();
void set_document_settings(DocumentSettings settings);
// The temporary folder in force, made when missing.
std::filesystem::path document_temp_folder();

}  // namespace document
