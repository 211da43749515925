// Scratch tables: private tables of a screen in the temporary folder, named with one letter and
// the 7 digits of NAME_TMP, removed with their memo and index files when their owner goes. The
// owner holds a lock on its table file as long as the table exists, so the scratch tables of a
// program that ended without removing them (killed, its machine down) are told from those of a
// program still running, here or on another workstation, and removed at the next start.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/dbf_header.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table_index.h"

namespace storage {

// The seconds since midnight with two decimals, right-aligned in 8 characters, blanks turned
// into "0" and the decimal point removed: 7 digits ("0360512" at 01:00:05.12).
std::string NAME_TMP();
// The same for a given time of day in hundredths of a second (0 to 8 639 999).
std::string NAME_TMP(long hundredths_since_midnight);

class ScratchTable {
  public:
    // Creates <dir_tmp>\<letter><NAME_TMP>.dbf with the layout (and the tags, when given); a name
    // already taken moves on by one hundredth.
    static xbase::Result<ScratchTable> create(char letter,
                                              const std::vector<xbase::FieldSpec>& layout,
                                              const std::vector<xbase::TagSpec>& tags = {});
    ScratchTable(ScratchTable&& other) noexcept;
    ScratchTable& operator=(ScratchTable&& other) noexcept;
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;
    // Closes the work area it is open in (if any) and deletes the .dbf, .fpt and .cdx.
    ~ScratchTable();

    // The 8-character name ("A0360512") and the operating-system path of the .dbf.
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }

    // Opens the table exclusively in the lowest free area from 11 under `alias` ("C_screw");
    // the first tag, if any, becomes the order. Returns the area.
    xbase::Result<int> open(std::string_view alias);
    // Closes it and deletes its files now.
    void remove();

  private:
    ScratchTable(std::string name, std::filesystem::path path)
        : name_(std::move(name)), path_(std::move(path)) {}
    std::string name_;
    std::filesystem::path path_;
    int area_ = 0;
    std::string first_tag_;
    std::unique_ptr<xbase::FileLock> owner_;  // the owner's lock on the .dbf
    int slot_ = -1;                           // in the list remove_own_scratch_now reads
};

// Deletes the files of every scratch table of this process at once, with async-signal-safe calls
// only: for the handler of a stop signal (Ctrl+C, a service stopping), which ends the process
// right after. Nothing else may use the tables afterwards.
void remove_own_scratch_now() noexcept;

// Removes the scratch tables in the temporary folder that no running program owns (their owner's
// lock is free and no one has the table open), with their memo, index and journal files, and the
// memo and index files left without their table. Files made in the last seconds are left alone.
// The number of files removed; a file that cannot be removed is left for the next start.
int remove_abandoned_scratch();

}  // namespace storage
