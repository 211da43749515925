#include "cdx_file.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "coding.h"

namespace xbase::cdx {
namespace {

// Index updates are short; a descent waits this long for a writer before giving up.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::microseconds(500);
// Decoded pages kept per open index before the cache starts afresh (about 8 MB).
constexpr size_t kMaxCachedNodes = 8192;

}  // namespace

PageStore::PageStore(std::unique_ptr<File> file, bool exclusive, bool read_only)
    : file_(std::move(file)), exclusive_(exclusive), read_only_(read_only) {}

PageStore::~PageStore() = default;

Result<std::unique_ptr<PageStore>> PageStore::open(std::unique_ptr<File> file, bool exclusive,
                                                   bool read_only) {
    std::unique_ptr<PageStore> store(new PageStore(std::move(file), exclusive, read_only));
    if (!exclusive && store->file_->descriptor() >= 0) {
        auto lock = FileLock::attach(store->file_->descriptor(), store->path());
        if (!lock) return lock.status();
        store->lock_ = std::move(lock.value());
    }
    XB_RETURN_IF_ERROR(store->refresh());
    return store;
}

Status PageStore::refresh() {
    auto size = file_->size();
    if (!size) return size.status();
    end_ = *size;
    if (end_ < kTagHeaderSize) {
        return {ErrorKind::kCorrupt,
                path() + ": too short for an index (" + std::to_string(end_) + " bytes)"};
    }
    unsigned char head[12];
    XB_RETURN_IF_ERROR(file_->read_exact(0, head, sizeof head, "the index header"));
    const uint32_t counter = load_be32(head + kHdrCounter);
    if (counter != counter_ || version_ == 0) {
        drop_cache();
        counter_ = counter;
    }
    return {};
}

void PageStore::drop_cache() {
    pages_.clear();
    nodes_.clear();
    ++version_;
}

void PageStore::trim_cache() {
    if (nodes_.size() > kMaxCachedNodes) nodes_.clear();
    if (pages_.size() > kMaxCachedNodes) pages_.clear();
}

Status PageStore::lock(LockMode mode) {
    if (mode == LockMode::kExclusive && read_only_) {
        return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    }
    if (depth_ > 0) {
        if (mode == LockMode::kExclusive && held_ != LockMode::kExclusive) {
            return {ErrorKind::kInvalidArgument, path() + ": an update inside a read of the index"};
        }
        ++depth_;
        return {};
    }
    if (lock_) {
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        for (;;) {
            Status s = lock_->try_lock(kIndexLock, 1, mode);
            if (s.ok()) break;
            if (s.kind() != ErrorKind::kRecordInUse ||
                std::chrono::steady_clock::now() > deadline) {
                if (s.kind() == ErrorKind::kRecordInUse) {
                    return {ErrorKind::kRecordInUse,
                            path() + ": the index is locked by another workstation"};
                }
                return s;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
        Status s = refresh();
        if (!s.ok()) {
            lock_->unlock(kIndexLock, 1);
            return s;
        }
    }
    held_ = mode;
    depth_ = 1;
    dirty_ = false;
    return {};
}

Status PageStore::unlock() {
    if (depth_ == 0) return {};
    if (--depth_ > 0) return {};
    Status result;
    if (dirty_ && !exclusive_) {
        ++counter_;
        unsigned char be[4];
        store_be32(be, counter_);
        result = file_->write_at(kHdrCounter, be, sizeof be);
        auto cached = pages_.find(0);
        if (cached != pages_.end()) {
            auto copy = std::make_shared<PageBytes>(*cached->second);
            std::memcpy(&(*copy)[kHdrCounter], be, sizeof be);
            cached->second = copy;
        }
    }
    dirty_ = false;
    if (lock_) lock_->unlock(kIndexLock, 1);
    return result;
}

Status PageStore::check_offset(uint32_t offset) const {
    if (offset % kPageSize != 0 || uint64_t{offset} + kPageSize > end_) {
        return {ErrorKind::kCorrupt, path() + ": page offset " + std::to_string(offset) +
                                         " lies outside the file or off a page boundary"};
    }
    return {};
}

Result<std::shared_ptr<const PageBytes>> PageStore::read_page(uint32_t offset) {
    if (auto it = pages_.find(offset); it != pages_.end()) return it->second;
    XB_RETURN_IF_ERROR(check_offset(offset));
    auto page = std::make_shared<PageBytes>();
    XB_RETURN_IF_ERROR(file_->read_exact(offset, page->data(), kPageSize, "an index page"));
    trim_cache();
    pages_[offset] = page;
    return std::shared_ptr<const PageBytes>(page);
}

Result<std::shared_ptr<const Node>> PageStore::read_node(uint32_t offset, int key_length,
                                                         unsigned char fill) {
    if (auto it = nodes_.find(offset); it != nodes_.end() && it->second->key_length == key_length) {
        return it->second;
    }
    if (offset < kTagHeaderSize) {
        return Status{ErrorKind::kCorrupt, path() + ": a node pointer (" + std::to_string(offset) +
                                               ") points into the index header"};
    }
    XB_RETURN_IF_ERROR(check_offset(offset));
    PageBytes page;
    XB_RETURN_IF_ERROR(file_->read_exact(offset, page.data(), kPageSize, "an index node"));
    auto node = decode_node(page, offset, key_length, fill, path());
    if (!node) return node.status();
    auto shared = std::make_shared<const Node>(std::move(node.value()));
    trim_cache();
    nodes_[offset] = shared;
    return shared;
}

Status PageStore::write_page(uint32_t offset, const PageBytes& page) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    if (offset % kPageSize != 0) {
        return {ErrorKind::kInvalidArgument, path() + ": page offset off a page boundary"};
    }
    XB_RETURN_IF_ERROR(file_->write_at(offset, page.data(), kPageSize));
    if (uint64_t{offset} + kPageSize > end_) end_ = uint64_t{offset} + kPageSize;
    nodes_.erase(offset);
    pages_[offset] = std::make_shared<const PageBytes>(page);
    dirty_ = true;
    ++version_;
    return {};
}

Status PageStore::write_node(const Node& node, unsigned char fill) {
    PageBytes page;
    if (!encode_node(node, fill, page)) {
        return {ErrorKind::kInvalidArgument, path() + ": a node does not fit its page"};
    }
    XB_RETURN_IF_ERROR(write_page(node.offset, page));
    pages_.erase(node.offset);
    nodes_[node.offset] = std::make_shared<const Node>(node);
    return {};
}

Status PageStore::write_raw(uint64_t offset, const unsigned char* data, size_t size) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    XB_RETURN_IF_ERROR(file_->write_at(offset, data, size));
    for (uint64_t at = offset; at < offset + size; at += kPageSize) {
        pages_.erase(static_cast<uint32_t>(at));
        nodes_.erase(static_cast<uint32_t>(at));
    }
    if (offset + size > end_) end_ = offset + size;
    dirty_ = true;
    ++version_;
    return {};
}

uint32_t PageStore::allocate_at_end(uint32_t count) {
    const uint64_t at = (end_ + kPageSize - 1) / kPageSize * kPageSize;
    end_ = at + uint64_t{count} * kPageSize;
    return static_cast<uint32_t>(at);
}

Result<uint32_t> PageStore::allocate_page() {
    auto header = read_page(0);
    if (!header) return header.status();
    const uint32_t head = load_le32(&(**header)[kHdrFreeList]);
    if (head == 0 || head == kNoPage) {
        if (end_ + kPageSize > 0xFFFFFE00u) {
            return Status{ErrorKind::kInvalidArgument, path() + ": the index file is full (4 GB)"};
        }
        return allocate_at_end(1);
    }
    if (head < kTagHeaderSize) {
        return Status{ErrorKind::kCorrupt, path() + ": the free page list points into the header"};
    }
    auto page = read_page(head);
    if (!page) return page.status();
    const uint32_t next = load_le32(page.value()->data());
    PageBytes updated = **header;
    store_le32(&updated[kHdrFreeList], next);
    XB_RETURN_IF_ERROR(write_page(0, updated));
    return head;
}

Status PageStore::free_page(uint32_t offset) {
    auto header = read_page(0);
    if (!header) return header.status();
    PageBytes freed{};
    store_le32(freed.data(), load_le32(&(**header)[kHdrFreeList]));
    XB_RETURN_IF_ERROR(write_page(offset, freed));
    nodes_.erase(offset);
    PageBytes updated = **header;
    store_le32(&updated[kHdrFreeList], offset);
    return write_page(0, updated);
}

Status PageStore::truncate(uint64_t size) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    XB_RETURN_IF_ERROR(file_->truncate(size));
    end_ = size;
    drop_cache();
    dirty_ = true;
    return {};
}

}  // namespace xbase::cdx
