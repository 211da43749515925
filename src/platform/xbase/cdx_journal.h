// Crash safety of the compound index: the rollback journal beside the .cdx and the mid-update
// mark in its header.
//
// An update that overwrites more than one page of the index (a split, a merge, a new root, a
// change of the free list) first copies the pages it will overwrite, as they are, into the
// journal (`<index>.cdj`) and syncs it; then it writes the pages, syncs the index and empties the
// journal (an empty journal is none; exclusive use removes the file when it closes). Pages added
// at the end of the file are not copied: rolling back cuts the file to its size before the
// update. A journal is live only while its writer holds the index lock (in exclusive use, the
// table's open lock), so whoever takes the lock and finds one knows its writer stopped, copies
// the pages back and empties it; programs that know nothing of the journal then read the index
// as it was before the update.
//
// An update that changes leaves only, each with its largest key unchanged, needs no journal when
// the mark (below) names its records: every page write is whole, every tree stays well-formed
// whichever leaves were written, and the marked records are indexed again.
//
// The header at offset 0 carries a mark in reserved bytes while the table and the index are being
// changed together: set before the records are written, cleared when the index holds their keys.
// A mark found by whoever takes the lock means a writer stopped between the two: the records it
// names (a range of record numbers) are indexed again from the table; a range from record 0 asks
// for the whole index to be rebuilt.
//
// Journal layout (integers little-endian):
//
//   OFFSET  SIZE  MEANING
//   0       8     magic "CDXJRNL1"
//   8       8     size of the index before the update
//   16      4     salt: a number of this update, mixed into every checksum
//   20      4     the index's change counter when the update began
//   24      4     checksum of bytes 0..23
//   28      n*520 saved pages: offset (4), the page (512), checksum of offset, page and salt (4)
//
// A saved page whose checksum does not match ends the list (a write cut short). A journal whose
// counter is not the index's any more is stale: another program has written the index since, and
// its pages would undo that; the index is rebuilt from the table instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cdx_page.h"
#include "env.h"
#include "file.h"
#include "status.h"

namespace xbase::cdx {

// The mid-update mark in the header at offset 0 (reserved bytes, zero in files of other
// programs): 4 bytes of magic, then the first and the last record number of the records being
// changed, little-endian.
inline constexpr size_t kHdrUpdateMark = 28;
inline constexpr size_t kHdrUpdateFirst = 32;
inline constexpr size_t kHdrUpdateLast = 36;
inline constexpr size_t kUpdateMarkSize = 12;
inline constexpr uint32_t kUpdateMagic = 0x50555854;  // "TXUP" read little-endian
// The first record number of a mark that asks for a rebuild of the whole index.
inline constexpr uint32_t kRebuildAll = 0;
// The first record number of a mark set for the journal alone: rolling it back is the repair.
inline constexpr uint32_t kPagesOnly = 0xFFFFFFFF;

// The records a mark names.
struct MarkedRecords {
    uint32_t first = kPagesOnly;
    uint32_t last = kPagesOnly;
    bool rebuild() const { return first == kRebuildAll; }
    bool pages_only() const { return first == kPagesOnly; }
    // Both ranges: a rebuild takes in everything, a journal-only mark nothing.
    MarkedRecords joined(MarkedRecords other) const {
        if (rebuild() || other.pages_only()) return *this;
        if (other.rebuild() || pages_only()) return other;
        return {std::min(first, other.first), std::max(last, other.last)};
    }
    bool operator==(const MarkedRecords&) const = default;
};

// The journal's path for an index path: its extension replaced by .cdj.
std::string journal_path(const std::string& index_path);

class Journal {
  public:
    // The journal's file is opened and removed through `env`, the index's.
    Journal(Env& env, std::string path) : env_(env), path_(std::move(path)) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& path() const { return path_; }
    // True between the first saved page of an update and finish.
    bool active() const { return active_; }
    bool holds(uint32_t offset) const {
        const size_t number = offset / kPageSize;
        return number < saved_.size() && saved_[number];
    }

    // Saves a page as it is in the index before the update overwrites it; the first call creates
    // the journal, noting the index's size and change counter before the update.
    Status save(uint32_t offset, const PageBytes& page, uint64_t index_size, uint32_t counter);
    // Makes the saved pages durable: called before any of them is overwritten.
    Status sync();
    // The update is in the index (already synced): the journal goes.
    Status finish();
    // The update failed half-way: the journal is left for the next lock to roll back.
    void forget();
    // Exclusive use, at the end: an empty journal file goes.
    void remove_if_empty();
    // True when a journal with something in it lies at `path` (an empty file is none).
    static bool present(Env& env, const std::string& path);

    // When a journal is left at `path`, writes its pages back into `index`, cuts the index to
    // its size before that update, syncs it and removes the journal. The caller holds the index
    // so that no writer of that journal is alive.
    enum class RollBack { kNone, kRolledBack, kStale };
    static Result<RollBack> roll_back(Env& env, const std::string& path, File& index);

  private:
    Env& env_;
    std::string path_;
    std::unique_ptr<File> file_;
    bool active_ = false;
    uint64_t end_ = 0;
    uint32_t salt_ = 0;
    std::vector<bool> saved_;  // by page number (offset / kPageSize): pages saved
};

}  // namespace xbase::cdx
