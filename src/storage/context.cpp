/*
 * Keeps a pointer to the current storage context and turns its folder settings into stored paths.
 * context() gives the installed instance or an empty one built on first use, while set_context
 * swaps the pointer and returns the old one, which ScopedContext puts back. The pointer owns
 * nothing, so an instance must stay alive while it is installed.
 */
#include "storage/context.h"

#include <algorithm>

#include "util/interaction.h"
#include "util/paths.h"

namespace storage {
namespace {

StorageContext* current = nullptr;

StorageContext& fallback() {
    static StorageContext instance;
    return instance;
}

}  // namespace

StorageContext::StorageContext(StorageSettings settings) : settings_(std::move(settings)) {
    workspace_.set_env(&env_);
}

// The engine waits for the index and memo locks, which another workstation holds only while it
// updates the file, for up to xbase::kBriefLockPatience; its pauses let the window paint.
void StorageContext::InteractiveEnv::sleep(std::chrono::microseconds duration) {
    // Rounds up to whole milliseconds and never goes below 1: 1500 microseconds give 2, and 0
    // gives 1.
    util::interaction().pause(
        static_cast<int>(std::max<int64_t>(1, (duration.count() + 999) / 1000)));
}

StorageContext::~StorageContext() {
    (void)workspace_.close_all();
}

// Keeps at least one character, so a lone separator survives. "C:\" becomes "C:", and join_stored
// puts the separator back.
std::string StorageContext::trim_separator(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

std::string StorageContext::year_folder(std::string_view year) const {
    return join_stored(program_folder(), year);
}

std::string StorageContext::temp_folder() const {
    if (!settings_.dir_tmp.empty()) return trim_separator(settings_.dir_tmp);
    return join_stored(program_folder(), "TMP");
}

StorageContext& context() {
    return current ? *current : fallback();
}

StorageContext* set_context(StorageContext* instance) {
    StorageContext* previous = current;
    current = instance;
    return previous;
}

std::string join_stored(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gets no separator, so the result is the bare name.
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    out += name;
    return out;
}

std::filesystem::path os_path(std::string_view stored) {
    return util::resolve_path(stored);
}

std::string stored_name(const std::filesystem::path& os) {
    return util::to_stored_path(os);
}

}  // namespace storage
