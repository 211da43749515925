/*
 * Stores and fetches memo values in a file of equal-sized blocks, where a value is named by the
 * number of its first block. The file header holds the next free block and the block size, and
 * each value starts with its type and length; these numbers are big-endian. Writing reuses the old
 * blocks when the new value fits and otherwise claims fresh ones by advancing the counter in the
 * header. Only that claim is made under the memo lock, which exists when the file is opened both
 * shared and writable. Callers must keep the block number a write returns, since it can differ
 * from the one passed in.
 */
#include "fpt.h"

#include "coding.h"

namespace xbase {

MemoFile::MemoFile(std::unique_ptr<File> file, std::unique_ptr<FileLock> lock, uint16_t block_size)
    : file_(std::move(file)), lock_(std::move(lock)), block_size_(block_size) {}

Result<std::unique_ptr<MemoFile>> MemoFile::open(const std::string& path, bool read_only,
                                                 bool shared, Env& env) {
    auto file = env.open(path, read_only ? OpenMode::kReadOnly : OpenMode::kReadWrite);
    if (!file) return file.status();
    unsigned char header[8];
    auto got = (*file)->read_at(0, header, sizeof header);
    if (!got) return got.status();
    if (*got < sizeof header) {
        return Status{ErrorKind::kCorrupt, path + ": the memo file header is truncated"};
    }
    uint16_t block_size = load_be16(header + 6);
    // Offsets and block counts are computed with this size, and a zero would end in a division by
    // zero in allocate.
    if (block_size == 0) return Status{ErrorKind::kCorrupt, path + ": the memo block size is 0"};
    std::unique_ptr<FileLock> lock;
    // Only a writer that shares the file competes for the free-block counter, so other openings
    // carry no lock.
    if (shared && !read_only) {
        auto l = env.attach_lock(**file);
        if (!l) return l.status();
        lock = std::move(*l);
    }
    return std::unique_ptr<MemoFile>(new MemoFile(std::move(*file), std::move(lock), block_size));
}

Status MemoFile::create(const std::string& path, uint16_t block_size, Env& env) {
    auto file = env.open(path, OpenMode::kCreate);
    if (!file) return file.status();
    std::string header(kMemoHeaderSize, '\0');
    // The header size in blocks, rounded up, so the first value starts behind the header.
    // block_size must not be 0 here.
    uint32_t first = (kMemoHeaderSize + block_size - 1) / block_size;
    store_be32(header.data(), first);
    store_be16(header.data() + 6, block_size);
    return (*file)->write_at(0, header.data(), header.size());
}

Result<MemoValue> MemoFile::read(uint32_t block) {
    // Block 0 stands for an empty memo, matching what write returns for empty data.
    if (block == 0) return MemoValue{};
    auto size = file_->size();
    if (!size) return size.status();
    // Widened before multiplying, since a 32-bit block number times the block size can exceed 32
    // bits.
    uint64_t offset = uint64_t{block} * block_size_;
    if (offset < kMemoHeaderSize || offset + kMemoBlockHeader > *size) {
        return Status{ErrorKind::kCorrupt, path() + ": memo block " + std::to_string(block) +
                                               " lies outside the memo file"};
    }
    unsigned char head[kMemoBlockHeader];
    XB_RETURN_IF_ERROR(file_->read_exact(offset, head, sizeof head, "a memo block header"));
    MemoValue v;
    v.type = load_be32(head);
    uint32_t length = load_be32(head + 4);
    // The length comes from the file, so it is checked against the limit and the file size before
    // memory is reserved for it.
    if (length > kMaxMemoBytes) {
        return Status{ErrorKind::kCorrupt, path() + ": memo block " + std::to_string(block) +
                                               " claims " + std::to_string(length) +
                                               " bytes, more than a memo can hold"};
    }
    if (offset + kMemoBlockHeader + length > *size) {
        return Status{ErrorKind::kCorrupt, path() + ": memo block " + std::to_string(block) +
                                               " claims " + std::to_string(length) +
                                               " bytes, past the end of the memo file"};
    }
    v.data.resize(length);
    XB_RETURN_IF_ERROR(
        file_->read_exact(offset + kMemoBlockHeader, v.data.data(), length, "a memo"));
    return v;
}

Result<uint32_t> MemoFile::allocate(uint64_t blocks) {
    // Another workstation holds the memo lock only while it places a memo: wait for it, as for
    // the index lock, rather than fail the write.
    if (lock_) {
        // Waits for a limited time only; running out of patience gets a message about the memo
        // file in place of the lock's own.
        Status locked = lock_->lock_within(kMemoLock, 1, LockMode::kExclusive, kBriefLockPatience);
        if (locked.kind() == ErrorKind::kRecordInUse) {
            return Status{ErrorKind::kRecordInUse,
                          path() + ": the memo file is locked by another workstation"};
        }
        XB_RETURN_IF_ERROR(locked);
    }
    // The exits after the lock is taken must call this, since nothing releases the lock
    // automatically.
    auto release = [&] {
        if (lock_) lock_->unlock(kMemoLock, 1);
    };
    unsigned char head[4];
    // The counter is read from the file under the lock each time, because another workstation may
    // have moved it since the last write.
    Status st = file_->read_exact(0, head, 4, "the memo file header");
    if (!st.ok()) {
        release();
        return st;
    }
    uint64_t next = load_be32(head);
    uint64_t first = (kMemoHeaderSize + block_size_ - 1) / block_size_;
    // A counter that points into the header is raised, so a new value cannot overwrite the header.
    if (next < first) next = first;
    if (next + blocks > UINT32_MAX) {
        release();
        return Status{ErrorKind::kIo, path() + ": the memo file is full"};
    }
    // The counter moves before the value is written. If that later write fails, the claimed blocks
    // stay unused but are not handed out twice.
    store_be32(head, static_cast<uint32_t>(next + blocks));
    st = file_->write_at(0, head, 4);
    release();
    if (!st.ok()) return st;
    return static_cast<uint32_t>(next);
}

// Empty data returns 0 and writes nothing, leaving any old blocks as they are.
Result<uint32_t> MemoFile::write(uint32_t block, uint32_t type, std::string_view data) {
    if (data.empty()) return uint32_t{0};
    if (data.size() > kMaxMemoBytes) {
        return Status{ErrorKind::kInvalidArgument, path() + ": a memo cannot exceed 256 MiB"};
    }
    // The count includes the value's own type and length header.
    uint64_t needed = blocks_for(kMemoBlockHeader + data.size());
    bool in_place = false;
    if (block != 0) {
        // The old value's blocks can be reused when the new one fits in them.
        auto size = file_->size();
        if (!size) return size.status();
        uint64_t offset = uint64_t{block} * block_size_;
        unsigned char head[kMemoBlockHeader];
        if (offset >= kMemoHeaderSize && offset + kMemoBlockHeader <= *size) {
            // A damaged block is not reused; a read that fails is an error.
            Status read = file_->read_exact(offset, head, sizeof head, "a memo block header");
            if (!read.ok() && read.kind() != ErrorKind::kCorrupt) return read;
            // Room is compared in whole blocks, so a value may grow into the unused end of its
            // last block. It is judged by the length stored now: after a value shrinks to fewer
            // blocks, the ones it gave up are no longer counted as its own.
            in_place =
                read.ok() && blocks_for(uint64_t{kMemoBlockHeader} + load_be32(head + 4)) >= needed;
        }
    }
    if (!in_place) {
        auto fresh = allocate(needed);
        if (!fresh) return fresh.status();
        block = *fresh;
    }
    // Whole blocks are written with a zero-filled tail, which overwrites leftovers of an older
    // value and lets the file end on a block boundary.
    std::string out(needed * block_size_, '\0');
    store_be32(out.data(), type);
    store_be32(out.data() + 4, static_cast<uint32_t>(data.size()));
    out.replace(kMemoBlockHeader, data.size(), data);
    XB_RETURN_IF_ERROR(file_->write_at(uint64_t{block} * block_size_, out.data(), out.size()));
    return block;
}

}  // namespace xbase
