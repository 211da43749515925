/*
 * Runs one backup, restore or reindex over a list of data folders, one at a time, and ends at the
 * first folder whose copying fails. run_backup checks the operation and the backup folder, gets
 * the names from data_folders and hands each to a Run, whose state lasts for the whole call. Both
 * copying directions fill a side folder first and touch the real one only when that stage has
 * succeeded. Copying faults are shown where they are met and passed up as false, while reindex
 * faults are gathered and shown together at the end.
 */
#include "backup/run.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "storage/context.h"
#include "storage/reindex.h"
#include "util/files.h"
#include "util/interaction.h"
#include "util/paths.h"
#include "util/text.h"

namespace backup {
namespace {

constexpr const char* kBadBackupDirectory = "Bad Backup Directory: ";
constexpr const char* kNoDataFor = "No Data For ";
constexpr const char* kBackupDiskFull = "Backup Disk Is Full";
constexpr const char* kBackupError = "Backup Error";
constexpr const char* kRestoreDiskFull = "Restore Error: Disk Is Full";
constexpr const char* kRestoreError = "Restore Error ...";
constexpr const char* kReindexError = "Reindex Error ...";
constexpr const char* kRestoreWarning = "WARNING! All Changes Since Last Backup Will Be Lost ...";

void stop(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// A message of the system's own words followed by the cause, on a line of its own.
void stop(const std::string& text, const std::string& cause) {
    stop(cause.empty() ? text : text + "\n" + cause);
}

// Trims first, then drops the separators at the end, so "C:\SOFT\\" becomes "C:\SOFT" and callers
// can append "\" and a name. Separators alone become an empty text, which backup_folder_usable
// refuses.
std::string without_trailing_separator(std::string folder) {
    folder = util::trim(folder);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

std::string shown_name(const fs::path& os) {
    return storage::stored_name(os);
}

std::optional<uintmax_t> free_space(const RunSettings& settings, const fs::path& folder) {
    return settings.free_space ? settings.free_space(folder) : file_system_free_space(folder);
}

// A file whose size cannot be read counts as 0 bytes, so fits lets it through and leaves the fault
// to copy_whole.
uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// Whether `inner` is `outer` or lies inside it (after links and "." and ".." are resolved).
bool within(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    // weakly_canonical also takes a path whose last parts do not exist yet. On failure it gives an
    // empty path, and an empty b makes the result true, so separate refuses that folder.
    const fs::path a = fs::weakly_canonical(inner, ec);
    const fs::path b = fs::weakly_canonical(outer, ec);
    // The paths are compared part by part, not letter by letter: /data/2026 lies within /data
    // because b runs out first, while /data2 does not.
    auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return bi == b.end();
}

// Looks at this one file only, so it has to be asked again before each copy. Unknown free space
// counts as enough; a disk that fills up all the same comes back from copy_whole as kDiskFull.
bool fits(const RunSettings& settings, const fs::path& folder, const fs::path& file) {
    const std::optional<uintmax_t> free = free_space(settings, folder);
    return !free || *free >= size_of(file);
}

// Handles single folders and keeps what must last from one to the next: the accepted warning and
// the reindex faults. Settings and progress are held by reference, so they must outlive it.
class Run {
  public:
    Run(const RunSettings& settings, RunProgress& progress)
        : settings_(settings),
          progress_(progress),
          back_(without_trailing_separator(settings.backup_folder)) {}

    bool backup_folder(const std::string& name);
    bool restore_folder(const std::string& name);
    // The faults the reindex of the folder could not repair are gathered in faults_.
    void reindex_folder(const std::string& name);
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    // A backup copy that is the data folder itself or holds it would replace or remove the data
    // with its swap (a reference folder outside the program folder can be so placed): refused as
    // a bad backup folder.
    bool separate(const fs::path& data, const fs::path& backup) {
        if (!within(data, backup)) return true;
        stop(kBadBackupDirectory + back_);
        return false;
    }
    bool stage_backup(const std::vector<fs::path>& files, const fs::path& backup,
                      const fs::path& partial);
    bool stage_restore(const std::vector<fs::path>& files, const fs::path& data,
                       const fs::path& staging);
    bool put_in_place(const std::vector<fs::path>& files, const fs::path& data,
                      const fs::path& staging);

    const RunSettings& settings_;
    RunProgress& progress_;
    const std::string back_;
    // Set once the user accepts the restore warning, so a run over CLASS, 2026 and 2025 asks at
    // most once.
    bool warned_ = false;
    std::vector<std::string> faults_;
};

// The existing backup is replaced by swap_in only after stage_backup has copied and synced the
// whole list. When it returns false, the user has already been told why.
bool Run::backup_folder(const std::string& name) {
    const fs::path data = storage::os_path(program_copy_of(settings_, name));
    const std::vector<fs::path> files = files_of(data);
    // Tested before the backup side is touched, so a data folder without files cannot replace a
    // good earlier copy.
    if (files.empty()) {
        stop(kNoDataFor + name);
        return false;
    }
    const fs::path backup = storage::os_path(backup_copy_of(back_, name));
    if (!separate(data, backup)) return false;
    if (CopyResult settled = settle_backup(backup); !settled.ok()) {
        stop(kBackupError, settled.cause);
        return false;
    }
    const fs::path partial = partial_of(backup);
    const std::string partial_stored = util::to_stored_path(partial);
    // If the partial folder cannot be made at once, the backup folder is made and the partial one
    // tried again; the message appears only when one of these steps fails too.
    if (!util::dirmake(partial_stored) &&
        (!util::dirmake(back_) || !util::dirmake(partial_stored))) {
        stop(kBadBackupDirectory + back_);
        return false;
    }
    if (!stage_backup(files, backup, partial)) {
        if (CopyResult removed = remove_folder(partial); !removed.ok())
            stop(kBackupError, removed.cause);
        return false;
    }
    if (CopyResult swapped = swap_in(partial, backup); !swapped.ok()) {
        stop(kBackupError, swapped.cause);
        return false;
    }
    return true;
}

bool Run::stage_backup(const std::vector<fs::path>& files, const fs::path& backup,
                       const fs::path& partial) {
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path& file = files[i];
        if (!fits(settings_, partial, file)) {
            stop(kBackupDiskFull);
            return false;
        }
        progress_.fields(shown_name(file), shown_name(backup / file.filename()));
        const CopyResult copied = copy_whole(file, partial / file.filename());
        if (!copied.ok()) {
            if (copied.fault == CopyFault::kDiskFull) {
                stop(kBackupDiskFull);
            } else {
                stop(kBackupError, copied.cause);
            }
            return false;
        }
        // The share counts files, not bytes: after the third of four it is 0.75. Whole-number
        // division would give 0 until the last file.
        progress_.shape_col(double(i + 1) / double(files.size()));
    }
    if (CopyResult synced = sync_folder(partial); !synced.ok()) {
        stop(kBackupError, synced.cause);
        return false;
    }
    return true;
}

// The data folder's own files stay as they are until the whole list is in the staging folder. A
// bad, unsettled or empty backup is reported before the user is asked to accept any loss.
bool Run::restore_folder(const std::string& name) {
    const fs::path backup = storage::os_path(backup_copy_of(back_, name));
    if (!separate(storage::os_path(program_copy_of(settings_, name)), backup)) return false;
    if (CopyResult settled = settle_backup(backup); !settled.ok()) {
        stop(kRestoreError, settled.cause);
        return false;
    }
    const std::vector<fs::path> files = files_of(backup);
    if (files.empty()) {
        stop(kNoDataFor + name);
        return false;
    }
    const std::string data_stored = program_copy_of(settings_, name);
    if (files_of(storage::os_path(data_stored)).empty()) {
        if (!util::dirmake(data_stored)) {
            stop("Directory For" + name + "Can't Be Created...");
            return false;
        }
    } else if (!warned_) {
        const util::Answer answer =
            util::interaction().ask(kRestoreWarning, util::Buttons::kOkCancel,
                                    util::Icon::kExclamation, util::Answer::kCancel);
        // Cancel ends the whole run without a further message, since run_backup stops at the first
        // false.
        if (answer != util::Answer::kOk) return false;
        warned_ = true;
    }
    const fs::path data = storage::os_path(data_stored);
    const fs::path staging = restore_staging_of(data);
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so one left by an earlier
    // restore has to go first.
    if (CopyResult cleared = remove_folder(staging); !cleared.ok()) {
        stop(kRestoreError, cleared.cause);
        return false;
    }
    if (!fs::create_directory(staging, ec)) {
        stop(kRestoreError, staging.string() + ": cannot be made: " + ec.message());
        return false;
    }
    const bool restored = stage_restore(files, data, staging) && put_in_place(files, data, staging);
    // The staging folder goes whether or not the restore worked. A failed removal is reported only
    // after a good restore, because otherwise the first fault has already been shown.
    if (CopyResult removed = remove_folder(staging); !removed.ok() && restored) {
        stop(kRestoreError, removed.cause);
        return false;
    }
    return restored;
}

// Works as stage_backup does, but the program's file stays in the left field although it is now
// the target, which matches the captions TO and FROM that controls_of gives for a restore.
bool Run::stage_restore(const std::vector<fs::path>& files, const fs::path& data,
                        const fs::path& staging) {
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path& file = files[i];
        if (!fits(settings_, staging, file)) {
            stop(kRestoreDiskFull);
            return false;
        }
        progress_.fields(shown_name(data / file.filename()), shown_name(file));
        const CopyResult copied = copy_whole(file, staging / file.filename());
        if (!copied.ok()) {
            if (copied.fault == CopyFault::kDiskFull) {
                stop(kRestoreDiskFull);
            } else {
                stop(kRestoreError, copied.cause);
            }
            return false;
        }
        progress_.shape_col(double(i + 1) / double(files.size()));
    }
    if (CopyResult synced = sync_folder(staging); !synced.ok()) {
        stop(kRestoreError, synced.cause);
        return false;
    }
    return true;
}

// Each whole copy takes the place of the program's file with one rename (under the name the
// program's file has, whatever its case), and the engine's working files of the replaced
// version that the backup does not hold go.
bool Run::put_in_place(const std::vector<fs::path>& files, const fs::path& data,
                       const fs::path& staging) {
    std::set<std::string> restored;
    for (const fs::path& file : files) restored.insert(util::upper_ascii(file.filename().string()));
    for (const fs::path& file : files) {
        const fs::path wanted = data / file.filename();
        // With no match the backup's own name is used. Renaming straight to wanted could leave two
        // spellings of one file side by side where the file system tells case apart.
        const fs::path target = util::find_path_nocase(wanted).value_or(wanted);
        std::error_code ec;
        fs::rename(staging / file.filename(), target, ec);
        if (ec) {
            stop(kRestoreError, target.string() + ": cannot be replaced: " + ec.message());
            return false;
        }
        for (const std::string& working : working_files_of(target.filename().string())) {
            // A working file that the backup holds has its own turn in the outer loop, perhaps
            // already past, so removing it here could delete a restored copy.
            if (restored.count(util::upper_ascii(working))) continue;
            if (auto found = util::find_path_nocase(data / working)) {
                fs::remove(*found, ec);
                if (ec) {
                    stop(kRestoreError, found->string() + ": cannot be removed: " + ec.message());
                    return false;
                }
            }
        }
    }
    if (CopyResult synced = sync_folder(data); !synced.ok()) {
        stop(kRestoreError, synced.cause);
        return false;
    }
    return true;
}

// Gives no result: run_backup goes on to the next folder and judges by faults_ after the last. A
// year folder without files gets a message but adds no fault.
void Run::reindex_folder(const std::string& name) {
    if (name != kClass) {
        if (files_of(storage::os_path(program_copy_of(settings_, name))).empty()) {
            stop(kNoDataFor + name);
            return;
        }
    }
    storage::StorageContext& ctx = storage::context();
    const storage::ShapeCol previous = ctx.shape_col;
    // The callback sits in the shared storage context and holds this Run, so the previous one has
    // to be put back before the Run ends.
    ctx.shape_col = [this](const std::string& file, double share) {
        progress_.fields(file, {});
        progress_.shape_col(share);
    };
    std::vector<std::string> faults = storage::reindex_tables(name == kClass ? "" : name, 0);
    ctx.shape_col = previous;
    faults_.insert(faults_.end(), faults.begin(), faults.end());
}

}  // namespace

// The years come from cur_year, not from the digits in the choice. With cur_year 2026, "BASE26-25"
// gives CLASS, 2026 and 2025, while "2019" gives 2019 alone.
std::vector<std::string> data_folders(const std::string& choice, const std::string& cur_year) {
    if (!choice.starts_with("BASE")) return {choice};
    const int year = std::atoi(cur_year.c_str());
    return {kClass, cur_year, std::to_string(year - 1)};
}

std::string program_copy_of(const RunSettings& settings, const std::string& name) {
    if (name == kClass) return without_trailing_separator(settings.reference_folder);
    return without_trailing_separator(settings.program_folder) + "\\" + name;
}

std::string backup_copy_of(const std::string& backup_folder, const std::string& name) {
    return without_trailing_separator(backup_folder) + "\\" + name;
}

bool backup_folder_usable(const RunSettings& settings) {
    const std::string soft = without_trailing_separator(settings.program_folder);
    const std::string back = without_trailing_separator(settings.backup_folder);
    if (back.empty()) return false;
    const bool soft_begins_with_back =
        soft.size() >= back.size() &&
        util::same_name_ignoring_case(soft.substr(0, back.size()), back);
    return !soft_begins_with_back;
}

bool skips_class(const std::string& company_brief) {
    const std::string brief = util::upper_ascii(util::trim(company_brief));
    return brief == "DRUV" || brief == std::string("VORNIKEL").substr(0, 4);
}

bool run_backup(Operation mi, const std::string& choice, const RunSettings& settings,
                RunProgress& progress) {
    const bool copies = mi == Operation::kBackup || mi == Operation::kRestore;
    if (mi == Operation::kNone) return false;
    if (copies && !backup_folder_usable(settings)) {
        stop(kBadBackupDirectory + without_trailing_separator(settings.backup_folder));
        return false;
    }
    progress.shape_col(0);
    std::vector<std::string> folders = data_folders(choice, settings.cur_year);
    if (copies && skips_class(settings.company_brief)) std::erase(folders, std::string(kClass));

    Run run(settings, progress);
    bool ok = true;
    for (const std::string& name : folders) {
        progress.folder(name);
        if (mi == Operation::kBackup) {
            ok = run.backup_folder(name);
        } else if (mi == Operation::kRestore) {
            ok = run.restore_folder(name);
        } else {
            run.reindex_folder(name);
        }
        // Folders after a failed one are left alone, and those already done stay done. A reindex
        // does not change ok here, so it goes through the whole list.
        if (!ok) break;
    }
    // Only a reindex fills faults(), so this is where its result is decided; the list takes the
    // place of the final message.
    if (ok && !run.faults().empty()) {
        std::string text = kReindexError;
        for (const std::string& fault : run.faults()) text += "\n" + fault;
        stop(text);
        ok = false;
    }
    if (ok) {
        const char* final_message = mi == Operation::kBackup    ? kBackupComplete
                                    : mi == Operation::kRestore ? kRestoreComplete
                                                                : kReindexComplete;
        util::interaction().ask(final_message, util::Buttons::kOk, util::Icon::kNone);
    }
    // The progress is cleared after a failure too, once the last message has been shown.
    progress.shape_col(0);
    progress.fields({}, {});
    progress.folder({});
    return ok;
}

}  // namespace backup
