// Copies that are whole or absent. A backup of a data folder is written into a folder of its own
// beside the previous backup and takes the previous one's place only when every file is in it and
// on the disk; a restore copies the backup's files into a folder inside the data folder first and
// then puts each in place of the program's copy with one rename. So a crash, a full disk or a
// failed write never leaves a half-written file where a whole one is expected, and a backup that
// did not finish never passes for one that did.
//
// In the backup folder, for the data folder NAME:
//
//   NAME            the last whole backup
//   NAME.partial    the backup being written; whole only once NAME has been moved aside
//   NAME.previous   the backup before, while the new one takes its place
//
// The swap is: NAME -> NAME.previous, NAME.partial -> NAME, NAME.previous removed. A run stopped
// anywhere in it leaves one of the states settle_backup() recognises and completes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backup {

namespace fs = std::filesystem;

// The bytes free for this program on the file system of `folder`; nullopt when it cannot be
// told. Tests put their own in place of the file system's.
using FreeSpace = std::function<std::optional<uintmax_t>(const fs::path& folder)>;
std::optional<uintmax_t> file_system_free_space(const fs::path& folder);

enum class CopyFault { kNone, kDiskFull, kOther };

struct CopyResult {
    CopyFault fault = CopyFault::kNone;
    std::string cause;  // the operating system's words, with the file concerned
    bool ok() const { return fault == CopyFault::kNone; }
};

// The files (not folders) of `folder`, by name; empty when it holds none or is no folder.
std::vector<fs::path> files_of(const fs::path& folder);

// Copies `from` to the new file `to` and syncs it to the disk; a copy cut short is removed.
CopyResult copy_whole(const fs::path& from, const fs::path& to);

// Syncs a folder, so that the names made or renamed in it are on the disk.
CopyResult sync_folder(const fs::path& folder);

// Removes a folder and what it holds; the cause when that fails.
CopyResult remove_folder(const fs::path& folder);

// The working names beside the backup folder `backup` (the backup's NAME folder).
fs::path partial_of(const fs::path& backup);
fs::path previous_of(const fs::path& backup);

// Completes or undoes a swap that a stopped run left for the backup folder `backup` (the
// backup's NAME folder): when NAME is missing and NAME.previous is there, the new backup was
// whole (NAME is moved aside only then) and takes the name, or, without one, the previous one
// takes it back; NAME.previous beside a NAME goes; a NAME.partial that is left is a backup that
// did not finish and goes.
CopyResult settle_backup(const fs::path& backup);

// Puts the new backup in `partial` in place of `backup` (the swap above).
CopyResult swap_in(const fs::path& partial, const fs::path& backup);

// The folder inside a data folder in which a restore gathers the backup's copies.
fs::path restore_staging_of(const fs::path& data_folder);

// The engine's working files that belong to a table file replaced by a restore: an unfinished
// pack (<file>.pak, <file>.pfp), an index being built (<file>.new) and, for an index file, its
// journal (<name>.cdj). Left beside the restored file they would be applied to it on the next
// opening.
std::vector<std::string> working_files_of(const std::string& file_name);

}  // namespace backup
