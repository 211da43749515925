// Settings of the document output, set by the application from its settings; tests set their own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace document {

struct DocumentSettings {
    // Where documents shown to the user are written (the application gives its temporary
    // folder); empty means a private folder of the process (private_temp_folder). Converted
    // templates are kept in the user's own cache folder (template_source.h).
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
// A folder of this process alone: made with mkdtemp (0700) in the system's temporary folder on
// the first call, the same one after while it is there. It is left behind at the end, as a shown
// document may still be open in the word processor. Empty when none can be made.
std::filesystem::path private_temp_folder();

}  // namespace document
