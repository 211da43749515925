// The memo file (.fpt). Every integer here is big-endian.
//
// Header, the first 512 bytes:
//   OFFSET  SIZE  MEANING
//   0       4     next free block
//   4       2     unused
//   6       2     block size in bytes (64 usual; 512 and 1 occur)
//   8       504   unused
// Block n starts at byte n * block size; the first data block is ceil(512 / block size). A fresh
// file has next free = first data block. The file may end before next free * block size.
// Memo block:
//   0       4     type: 0 picture, 1 text, 2 object
//   4       4     data length, without these 8 bytes
//   8       n     data, padded to the block boundary; a memo spans consecutive blocks
// There is no free list: a value that no longer fits its blocks is written at next free, one that
// fits is rewritten in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "env.h"
#include "file.h"
#include "lock.h"
#include "status.h"

namespace xbase {

inline constexpr uint32_t kMemoHeaderSize = 512;
inline constexpr uint32_t kMemoBlockHeader = 8;
inline constexpr uint32_t kMemoTypePicture = 0;
inline constexpr uint32_t kMemoTypeText = 1;
inline constexpr uint16_t kDefaultMemoBlockSize = 64;
// The largest memo read or written: far above any document or photo, and it keeps a damaged
// length (in a file made huge and sparse) from becoming a huge allocation.
inline constexpr uint32_t kMaxMemoBytes = 256u << 20;

struct MemoValue {
    uint32_t type = kMemoTypeText;
    std::string data;
};

class MemoFile {
  public:
    // Opens an existing memo file; `shared` makes allocation take the memo lock.
    static Result<std::unique_ptr<MemoFile>> open(const std::string& path, bool read_only,
                                                  bool shared, Env& env = default_env());
    static Status create(const std::string& path, uint16_t block_size = kDefaultMemoBlockSize,
                         Env& env = default_env());

    const std::string& path() const { return file_->path(); }
    uint16_t block_size() const { return block_size_; }

    // Block 0 is the empty memo.
    Result<MemoValue> read(uint32_t block);
    // Writes the value and returns its block: `block` itself when it fits there, else a new one at
    // next free. An empty value gives block 0 and writes nothing.
    Result<uint32_t> write(uint32_t block, uint32_t type, std::string_view data);

  private:
    MemoFile(std::unique_ptr<File> file, std::unique_ptr<FileLock> lock, uint16_t block_size);
    uint64_t blocks_for(uint64_t bytes) const { return (bytes + block_size_ - 1) / block_size_; }
    Result<uint32_t> allocate(uint64_t blocks);

    std::unique_ptr<File> file_;
    std::unique_ptr<FileLock> lock_;  // null when the table is open exclusively
    uint16_t block_size_;
};

}  // namespace xbase
