// Byte-range locks on shared table, memo and index files.
//
// Every workstation locks the same bytes (the scheme of the xBase engines for tables with a
// structural index, see kHeaderLock and friends below), outside the data, so locked records can
// still be read. Locks are Linux open-file-description locks (F_OFD_SETLK): POSIX process locks
// would be dropped whenever any descriptor of the file is closed and never conflict inside one
// process. All opens of one file (by device and inode) in a process share one lock table and one
// descriptor, so two work areas of one table never wait for each other; each open holds its own
// claims and gives them back when it closes; the kernel's ranges are kept equal to the union of
// the claims the process still holds. try_lock answers at once; lock_within, for the brief index
// and memo locks, waits on the clock of the Env the lock was attached with and pauses through it,
// so the program decides how that time passes (the storage layer lets the window paint).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "status.h"

namespace xbase {

// Offsets in the .dbf of a table with a structural index.
inline constexpr uint64_t kHeaderLock = 0x7FFFFFFE;  // 1 byte: append, header update
inline constexpr uint64_t record_lock_offset(uint32_t recno) {
    return kHeaderLock - recno;
}
inline constexpr uint64_t kTableLockStart = 0x77FFFFFF;  // whole table
inline constexpr uint64_t kTableLockLength = 0x07FFFFFF;
// Offsets in the .dbf of a table without a structural index.
inline constexpr uint64_t kPlainBase = 0x40000000;  // header lock; record n at base + its offset
// Whole table: from the base up to, not including, the open lock below, so that a table lock
// neither waits for the other workstations' opens nor takes in this open's own claim.
inline constexpr uint64_t kPlainTableLockLength = 0x3FFFFFFF;
// In the .cdx: 1 byte, shared for reading, exclusive for writing.
inline constexpr uint64_t kIndexLock = 0x7FFFFFFE;
// In the .fpt: 1 byte while a memo block is allocated.
inline constexpr uint64_t kMemoLock = 0;
// How long the index and memo locks are waited for: another workstation holds them only while
// it updates the file.
inline constexpr std::chrono::milliseconds kBriefLockPatience{5000};
// In the .dbf, one byte above the header lock that no other scheme uses: every open of the table
// holds it shared, an exclusive open holds it exclusively, so exclusive use excludes every other.
inline constexpr uint64_t kOpenLock = 0x7FFFFFFF;

enum class LockMode { kShared, kExclusive };

class Env;
class SharedLockFile;

// The locks that one open of a file holds. Created from the descriptor of that open.
class FileLock {
  public:
    // `fd` is any descriptor of the file; the lock table is found by its device and inode.
    // lock_within waits on `env`'s clock (the default: the real one).
    static Result<std::unique_ptr<FileLock>> attach(int fd, const std::string& path);
    static Result<std::unique_ptr<FileLock>> attach(int fd, const std::string& path, Env& env);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the range at once or fails with kRecordInUse (another process holds it). Taking a
    // range this open already holds in the same or a weaker mode succeeds.
    Status try_lock(uint64_t offset, uint64_t length, LockMode mode);
    // try_lock repeated while another process holds the range, for at most `patience`, pausing
    // through the Env: the short-lived locks of the index and memo files, which a workstation
    // keeps only while it updates them.
    Status lock_within(uint64_t offset, uint64_t length, LockMode mode,
                       std::chrono::milliseconds patience);
    void unlock(uint64_t offset, uint64_t length);
    void unlock_all();
    // Gives back every claim but the one at `offset` (the open itself stays claimed).
    void unlock_all_except(uint64_t offset);
    bool holds(uint64_t offset, uint64_t length) const;
    // True when any open of this file in this process holds a claim overlapping the range.
    bool held_in_process(uint64_t offset, uint64_t length) const;
    // True when an open of this file in this process holds exactly this range exclusively.
    bool held_exclusively_in_process(uint64_t offset, uint64_t length) const;

  private:
    FileLock(std::shared_ptr<SharedLockFile> file, std::string path, Env& env);
    std::shared_ptr<SharedLockFile> file_;
    std::string path_;
    Env* env_;
    struct Claim {
        uint64_t offset, length;
        LockMode mode;
        bool operator<(const Claim& o) const {
            return std::pair(offset, length) < std::pair(o.offset, o.length);
        }
    };
    std::set<Claim> claims_;
};

}  // namespace xbase
