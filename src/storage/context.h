// The settings and the run-time state that the storage layer works with: the folders, the working
// year, the temporary folder, the one Workspace of the process, the reindex progress callback and
// the "waiting message shown" mark of the conflict handler.
//
// The application fills a StorageSettings from its settings file and installs one context for the
// run; tests install their own. There is no other mutable state in the storage layer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/xbase/workspace.h"

namespace storage {

// Folders as stored in the settings: "\" separators, a drive letter or a share (util/paths.h).
struct StorageSettings {
    std::string SPR_klas;  // reference folder: registers and tables that span years
    std::string SPR_soft;  // program folder: GEN_KOD, the year folders, NEW_YEAR, TMP
    std::string cur_year;  // the working year, 4 digits
    std::string dir_tmp;   // temporary folder; empty means SPR_soft + "\TMP"
};

// The reindex reports each table it rebuilds: the file's full name and the share done (0 to 1).
using ShapeCol = std::function<void(const std::string& file, double share)>;

class StorageContext {
  public:
    explicit StorageContext(StorageSettings settings = {});
    ~StorageContext();
    StorageContext(const StorageContext&) = delete;
    StorageContext& operator=(const StorageContext&) = delete;

    const StorageSettings& settings() const { return settings_; }
    void set_settings(StorageSettings settings) { settings_ = std::move(settings); }
    xbase::Workspace& workspace() { return workspace_; }

    // Stored folder paths, separators as in the settings.
    std::string reference_folder() const { return trim_separator(settings_.SPR_klas); }
    std::string program_folder() const { return trim_separator(settings_.SPR_soft); }
    std::string year_folder(std::string_view year) const;
    std::string temp_folder() const;

    // The progress callback of the reindex (the backup screen's shape_col); may be empty.
    ShapeCol shape_col;

    // `meswin`: true once the conflict handler has shown its waiting message in the current
    // open, lock or append, so that it is shown once and cleared by that operation on exit.
    bool meswin = false;

  private:
    static std::string trim_separator(std::string folder);
    // Files as the engine's default; its brief lock waits pause through util::interaction().
    class InteractiveEnv final : public xbase::EnvWrapper {
      public:
        InteractiveEnv() : EnvWrapper(xbase::default_env()) {}
        void sleep(std::chrono::microseconds duration) override;
    };
    InteractiveEnv env_;
    StorageSettings settings_;
    xbase::Workspace workspace_;
};

// The current context. Until one is installed, a context with empty settings.
StorageContext& context();
// Installs `instance` (nullptr: the empty default) and returns the previous one.
StorageContext* set_context(StorageContext* instance);

class ScopedContext {
  public:
    explicit ScopedContext(StorageContext& instance) : previous_(set_context(&instance)) {}
    ~ScopedContext() { set_context(previous_); }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

  private:
    StorageContext* previous_;
};

// A stored folder and a file name joined with "\".
std::string join_stored(std::string_view folder, std::string_view name);
// The operating system's path of a stored path, existing components matched ignoring case.
std::filesystem::path os_path(std::string_view stored);
// The stored form of a file for messages: its operating-system path mapped back.
std::string stored_name(const std::filesystem::path& os);

}  // namespace storage
