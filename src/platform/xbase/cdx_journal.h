// Crash safety of the compound index: the rollback journal beside the .cdx and the mid-update
// mark in its header.
//
// An update that overwrites more than one page of the index (a split, a merge, a new root, a
// change of the free list) first copies the pages it will overwrite, as they are, into the
// journal (`<index>.cdj`) and syncs it; then it writes the pages, syncs the index and removes the
// journal. Pages added at the end of the file are not copied: rolling back cuts the file to its
// size before the update. A journal is live only while its writer holds the index lock (in
// exclusive use, the table's open lock), so whoever takes the lock and finds one knows its writer
// stopped, copies the pages back and removes it; programs that know nothing of the journal then
// read the index as it was before the update.
//
// The header at offset 0 carries a mark in reserved bytes while the table and the index are being
// changed together: set before the record is written, cleared when the index holds its keys. A
// mark found by whoever takes the lock means a writer stopped between the two: the record it
// names is indexed again from the table (a mark of record 0 asks for the whole index to be
// rebuilt).
//
// Journal layout (integers little-endian):
//
//   OFFSET  SIZE  MEANING
//   0       8     magic "CDXJRNL1"
//   8       8     size of the index before the update
//   16      4     salt: a number of this update, mixed into every checksum
//   20      4     checksum of bytes 0..19
//   24      n*520 saved pages: offset (4), the page (512), checksum of offset, page and salt (4)
//
// A saved page whose checksum does not match ends the list (a write cut short).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "cdx_page.h"
#include "file.h"
#include "status.h"

namespace xbase::cdx {

// The mid-update mark in the header at offset 0 (reserved bytes, zero in files of other
// programs): 4 bytes of magic, then the record number, little-endian.
inline constexpr size_t kHdrUpdateMark = 28;
inline constexpr size_t kHdrUpdateRecno = 32;
inline constexpr size_t kUpdateMarkSize = 8;
inline constexpr uint32_t kUpdateMagic = 0x50555854;  // "TXUP" read little-endian
// The record number of a mark that asks for a rebuild of the whole index.
inline constexpr uint32_t kRebuildAll = 0;
// The record number of a mark set for the journal alone: rolling it back is the whole repair.
inline constexpr uint32_t kPagesOnly = 0xFFFFFFFF;

// The journal's path for an index path: its extension replaced by .cdj.
std::string journal_path(const std::string& index_path);

class Journal {
  public:
    explicit Journal(std::string path) : path_(std::move(path)) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& path() const { return path_; }
    // True between the first saved page of an update and finish.
    bool active() const { return file_ != nullptr; }
    bool holds(uint32_t offset) const { return saved_.count(offset) != 0; }

    // Saves a page as it is in the index before the update overwrites it; the first call creates
    // the journal, noting the index's size before the update.
    Status save(uint32_t offset, const PageBytes& page, uint64_t index_size);
    // Makes the saved pages durable: called before any of them is overwritten.
    Status sync();
    // The update is in the index (already synced): the journal goes.
    Status finish();
    // The update failed half-way: the journal is closed and left for the next lock to roll back.
    void forget();

    // When a journal is left at `path`, writes its pages back into `index`, cuts the index to
    // its size before that update, syncs it and removes the journal. True when it did. The
    // caller holds the index so that no writer of that journal is alive.
    static Result<bool> roll_back(const std::string& path, File& index);

  private:
    std::string path_;
    std::unique_ptr<File> file_;
    uint64_t end_ = 0;
    uint32_t salt_ = 0;
    std::unordered_set<uint32_t> saved_;
};

}  // namespace xbase::cdx
