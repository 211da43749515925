#include "platform/document/document_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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
    if (folder.empty()) return private_temp_folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path private_temp_folder() {
    // A fixed name in the system's temporary folder could be made first by anyone, and read or
    // planted into by them; mkdtemp's folder is new and its user's alone. One that went meanwhile
    // (a cleaner of old temporary files) is made anew.
    static std::filesystem::path folder;
    struct stat st {};
    if (!folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        return folder;
    }
    folder.clear();
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessavo-XXXXXX").string();
    if (ec) pattern = "/tmp/tessavo-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
    return folder;
}

}  // namespace document
