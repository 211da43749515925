// backup(mi): the one run of the Backup & Restore & Reindex screen and of tidvarn-admin's
// backup, restore and reindex. It takes the data folders of the year choice ("CLASS", the
// reference folder, and the year folders under the program folder), copies them into the backup
// folder, copies them back, or rebuilds their tables' indexes packing out deleted records. It
// tells the user through util::interaction() (every text here is the system's own) and shows
// its progress through a RunProgress.
//
// Copies are whole or absent (whole_copy.h): a backup that did not finish leaves the previous
// backup of that folder as it was, and a restore replaces a table's file only by a whole copy.
#pragma once

#include <string>
#include <vector>

#include "backup/whole_copy.h"

namespace backup {

enum class Operation { kNone = 0, kBackup = 1, kRestore = 2, kReindex = 3 };

inline constexpr const char* kClass = "CLASS";

// The settings the run works with, as stored ("\" separators).
struct RunSettings {
    std::string program_folder;    // SPR_soft: the year folders are under it
    std::string reference_folder;  // SPR_klas: backed up and restored as the folder CLASS
    std::string backup_folder;     // SPR_back
    std::string company_brief;     // SPR_rek
    std::string cur_year;          // the working year, 4 digits
    FreeSpace free_space;          // empty: the file system's
};

// What the screen shows while the run goes: the folder label, the two fields, the bar.
class RunProgress {
  public:
    virtual ~RunProgress() = default;
    // The data folder being handled ("CLASS" or the year); empty when the run ends.
    virtual void folder(const std::string& name) = 0;
    // The left and the right field: the file copied and its copy, or the table rebuilt.
    virtual void fields(const std::string& left, const std::string& right) = 0;
    // shape_col: the share done, 0 to 1.
    virtual void shape_col(double part) = 0;
};

// The data folders of a year choice: "CLASS", the current and the previous year for the first
// entry ("BASE26-25"), else the year alone.
std::vector<std::string> data_folders(const std::string& choice, const std::string& cur_year);

// The stored path of a data folder of the program, and of its copy in `backup_folder`.
std::string program_copy_of(const RunSettings& settings, const std::string& name);
std::string backup_copy_of(const std::string& backup_folder, const std::string& name);

// Whether the backup folder is one the run may use: the program folder does not begin with it
// (so neither an empty one nor the program folder itself nor a folder above it).
bool backup_folder_usable(const RunSettings& settings);

// Whether CLASS stays out of backup and restore (the company brief names "DRUV" and "VORN").
bool skips_class(const std::string& company_brief);

// backup(mi) over the data folders of `choice`; true when the run did not fail (a reindex never
// fails for the reasons the user chose, only for faults it could not repair, which it shows).
bool run_backup(Operation mi, const std::string& choice, const RunSettings& settings,
                RunProgress& progress);

// The final messages.
inline constexpr const char* kBackupComplete = "Backup IsComplete ...";
inline constexpr const char* kRestoreComplete =
    "Restore Is Complete, Databases Will Be Reindexed ...";
inline constexpr const char* kReindexComplete = "Reindex Is Complete";

}  // namespace backup
