#include "cdx_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "coding.h"

namespace xbase::cdx {
namespace {

// Memory of the decoded pages kept per open index before leaves are dropped. A leaf of short keys
// decodes to some six times its page: this holds most of the 45 000 leaves of three tags over a
// million records, so that random inserts rarely decode and encode a leaf again.
constexpr size_t kMaxCachedNodeBytes = size_t{128} << 20;
std::atomic<size_t> default_node_budget{kMaxCachedNodeBytes};
// Bookkeeping of one cached node besides its entries: the control block and its share of the slot.
constexpr size_t kCachedNodeOverhead = 64;
// Raw pages kept (held-back leaves among them) before they are written and dropped (32 MB).
constexpr size_t kMaxCachedPages = 65536;

// Writes runs of consecutive pages in one call each.
class RunWriter {
  public:
    explicit RunWriter(File& file) : file_(file) {}
    Status add(uint32_t offset, const PageBytes& page) {
        if (!run_.empty() && offset != start_ + run_.size()) XB_RETURN_IF_ERROR(finish());
        if (run_.empty()) start_ = offset;
        run_.append(reinterpret_cast<const char*>(page.data()), page.size());
        if (run_.size() >= (1u << 20)) return finish();
        return {};
    }
    Status finish() {
        if (run_.empty()) return {};
        Status s = file_.write_at(start_, run_.data(), run_.size());
        run_.clear();
        return s;
    }

  private:
    File& file_;
    uint64_t start_ = 0;
    std::string run_;
};

}  // namespace

size_t set_node_cache_budget(size_t bytes) {
    return default_node_budget.exchange(bytes == 0 ? kMaxCachedNodeBytes : bytes);
}

PageStore::PageStore(std::unique_ptr<File> file, bool exclusive, bool read_only, Env& env)
    : file_(std::move(file)),
      env_(env),
      exclusive_(exclusive),
      read_only_(read_only),
      journal_(env, journal_path(file_->path())),
      node_budget_(default_node_budget) {}

PageStore::~PageStore() {
    (void)flush();
    if (exclusive_ && !read_only_) journal_.remove_if_empty();
}

Result<std::unique_ptr<PageStore>> PageStore::open(std::unique_ptr<File> file, bool exclusive,
                                                   bool read_only, Env& env) {
    std::unique_ptr<PageStore> store(new PageStore(std::move(file), exclusive, read_only, env));
    if (!exclusive && store->file_->descriptor() >= 0) {
        auto lock = env.attach_lock(*store->file_);
        if (!lock) return lock.status();
        store->lock_ = std::move(lock.value());
    }
    // A journal left by a writer that stopped is rolled back before anything is read: a rebuild
    // cut short may have left the file too short to open. A live writer holds the lock while its
    // journal exists, so the journal is looked at again under the lock.
    // Another open of this process holding the index for an update is that journal's live
    // writer: its journal is not rolled back.
    store->another_open_updating_ = store->held_by_another_open();
    if (!read_only && !store->another_open_updating_ &&
        Journal::present(env, store->journal_.path())) {
        if (store->lock_) {
            XB_RETURN_IF_ERROR(
                store->lock_->lock_within(kIndexLock, 1, LockMode::kExclusive, kBriefLockPatience));
        }
        auto rolled = Journal::roll_back(env, store->journal_.path(), *store->file_);
        Status st = rolled ? Status{} : rolled.status();
        if (st.ok() && *rolled == Journal::RollBack::kStale) st = store->mark_rebuild();
        if (store->lock_) store->lock_->unlock(kIndexLock, 1);
        XB_RETURN_IF_ERROR(st);
    }
    XB_RETURN_IF_ERROR(store->refresh());
    store->disk_end_ = store->end_;
    return store;
}

bool PageStore::held_by_another_open() const {
    return lock_ && lock_->held_exclusively_in_process(kIndexLock, 1);
}

Status PageStore::refresh() {
    // Every writer moves the counter, so an unchanged counter means an unchanged file; a writer
    // that stopped before moving it has left its mark.
    unsigned char head[kHdrUpdateMark + kUpdateMarkSize];
    // A mark of another open of this process that holds the index for its update (a hold over
    // several changes) is that live update's, not one left behind. It is set before that update
    // writes anything, whose pages do not move the counter: while it is there, nothing cached is
    // trusted.
    auto left_mark = [&] { return load_le32(head + kHdrUpdateMark) == kUpdateMagic && !marked_; };
    if (version_ != 0) {
        auto got = file_->read_at(0, head, sizeof head);
        if (got && *got == sizeof head && load_be32(head + kHdrCounter) == counter_ &&
            !left_mark()) {
            left_behind_ = false;
            return {};
        }
    }
    auto size = file_->size();
    if (!size) return size.status();
    end_ = *size;
    if (end_ < kTagHeaderSize) {
        return {ErrorKind::kCorrupt,
                path() + ": too short for an index (" + std::to_string(end_) + " bytes)"};
    }
    XB_RETURN_IF_ERROR(file_->read_exact(0, head, sizeof head, "the index header"));
    drop_cache();
    counter_ = load_be32(head + kHdrCounter);
    left_behind_ = left_mark() && !another_open_updating_;
    if (left_behind_) {
        mark_ = {load_le32(head + kHdrUpdateFirst), load_le32(head + kHdrUpdateLast)};
        if (mark_.first != kRebuildAll && mark_.first != kPagesOnly && mark_.last < mark_.first)
            mark_.last = mark_.first;
    }
    return {};
}

PageStore::Slot* PageStore::find_slot(uint32_t offset) {
    const size_t number = offset / kPageSize;
    if (offset % kPageSize != 0 || number >= slots_.size()) return nullptr;
    return &slots_[number];
}

PageStore::Slot& PageStore::slot(uint32_t offset) {
    const size_t number = offset / kPageSize;
    if (number >= slots_.size()) slots_.resize(std::max(number + 1, slots_.size() / 2 * 3));
    return slots_[number];
}

void PageStore::hold(uint32_t offset, Slot& slot, uint8_t what) {
    slot.flags |= what;
    if ((slot.flags & kListed) == 0) {
        slot.flags |= kListed;
        held_pages_.push_back(offset);
    }
}

void PageStore::clear_held() {
    for (uint32_t offset : held_pages_) slots_[offset / kPageSize].flags = 0;
    held_pages_.clear();
}

// Nothing is held back when the cache goes (an update given up, or a file cut or changed by
// another process): the slots go with it.
void PageStore::drop_cache() {
    slots_.clear();
    held_pages_.clear();
    page_count_ = 0;
    node_bytes_ = 0;
    ++version_;
}

// The memory a decoded node takes: its entries as allocated, and the keys too long to be held
// inside their strings.
size_t PageStore::node_bytes(const Node& node) {
    size_t bytes = sizeof(Node) + kCachedNodeOverhead + node.entries.capacity() * sizeof(NodeEntry);
    if (node.key_length >= 16) bytes += node.entries.size() * (size_t(node.key_length) + 17);
    return bytes;
}

void PageStore::cache_node(Slot& slot, std::shared_ptr<Node> node) {
    forget_node(slot);
    node->cached_bytes = node_bytes(*node);
    node_bytes_ += node->cached_bytes;
    slot.node = std::move(node);
}

void PageStore::forget_node(Slot& slot) {
    if (!slot.node) return;
    node_bytes_ -= slot.node->cached_bytes;
    slot.node.reset();
}

void PageStore::cache_page(Slot& slot, std::shared_ptr<const PageBytes> page) {
    if (!slot.page) ++page_count_;
    slot.page = std::move(page);
}

void PageStore::forget_page(Slot& slot) {
    if (!slot.page) return;
    --page_count_;
    slot.page.reset();
}

// Keeps the caches bounded. Decoded leaves go first, clean ones before held-back ones; a
// held-back leaf leaves as its page bytes, which stay held back in the page cache (eight times
// smaller than the decoded node), so a later visit needs no read and the write waits for flush.
// Interior nodes, few and on every descent's path, stay unless they alone fill the cache.
Status PageStore::trim_cache() {
    if (node_bytes_ > node_budget_) {
        const size_t target = node_budget_ / 4 * 3;
        for (Slot& slot : slots_) {
            if (node_bytes_ <= target) break;
            if (slot.node && slot.node->is_leaf() && (slot.flags & kHeldNode) == 0)
                forget_node(slot);
        }
        for (uint32_t offset : held_pages_) {
            if (node_bytes_ <= target) break;
            Slot& slot = slots_[offset / kPageSize];
            if ((slot.flags & kHeldNode) == 0 || !slot.node->is_leaf()) continue;
            auto page = std::make_shared<PageBytes>();
            if (!encode_node(*slot.node, slot.fill, *page)) {
                return {ErrorKind::kInvalidArgument, path() + ": a node does not fit its page"};
            }
            cache_page(slot, std::move(page));
            slot.flags = static_cast<uint8_t>((slot.flags & ~kHeldNode) | kHeldPage | kLeafPage);
            forget_node(slot);
        }
        if (node_bytes_ > target) {
            XB_RETURN_IF_ERROR(write_out(false));
            for (Slot& slot : slots_) slot.node.reset();
            node_bytes_ = 0;
        }
    }
    if (page_count_ > kMaxCachedPages) {
        XB_RETURN_IF_ERROR(write_out(false));
        for (Slot& slot : slots_) slot.page.reset();
        page_count_ = 0;
    }
    return {};
}

// Writes these held-back pages (in file order, runs of neighbours in one call) and forgets that
// they were held back.
Status PageStore::write_held_back(std::vector<uint32_t>& offsets) {
    std::sort(offsets.begin(), offsets.end());
    RunWriter out(*file_);
    PageBytes encoded;
    for (uint32_t offset : offsets) {
        const Slot& slot = slots_[offset / kPageSize];
        if (slot.flags & kHeldNode) {
            if (!encode_node(*slot.node, slot.fill, encoded)) {
                return {ErrorKind::kInvalidArgument, path() + ": a node does not fit its page"};
            }
            XB_RETURN_IF_ERROR(out.add(offset, encoded));
        } else {
            XB_RETURN_IF_ERROR(out.add(offset, *slot.page));
        }
    }
    XB_RETURN_IF_ERROR(out.finish());
    for (uint32_t offset : offsets) {
        Slot& slot = slots_[offset / kPageSize];
        if ((slot.flags & kHeldNode) && slot.node) slot.node->held_back = false;
        slot.flags &= kListed;
    }
    return {};
}

// Writes the held-back pages: those added at the end of the file first, then those that replace
// pages of the file. When more than one page of the file is replaced by the update (or the
// update is not ending yet, so more may follow), their contents before the update go to the
// journal first, synced, and the mark says the index is mid-update.
Status PageStore::write_out(bool committing) {
    std::vector<uint32_t> added, replaced;
    for (uint32_t offset : held_pages_) {
        Slot& slot = slots_[offset / kPageSize];
        if (!is_held(slot)) continue;  // written since it was listed
        (offset >= disk_end_ ? added : replaced).push_back(offset);
    }
    if (added.empty() && replaced.empty()) {
        clear_held();
        return {};
    }
    size_t unsaved = 0;
    for (uint32_t offset : replaced) unsaved += journal_.holds(offset) ? 0 : 1;
    // Leaves changed in place, with the records they index marked, need no journal (see
    // cdx_journal.h); a change to an interior node, a header or the free list does.
    auto leaves_only = [&] {
        if (!added.empty() || !marked_ || mark_.pages_only()) return false;
        for (uint32_t offset : replaced) {
            const Slot& slot = slots_[offset / kPageSize];
            if (slot.flags & kLeafPage) continue;
            if ((slot.flags & kHeldNode) == 0 || !slot.node->is_leaf()) return false;
        }
        return true;
    };
    const bool journal =
        unsaved > 0 && (journal_.active() || !committing || (unsaved > 1 && !leaves_only()));
    if (journal) {
        if (!marked_) XB_RETURN_IF_ERROR(set_mark({}));
        std::sort(replaced.begin(), replaced.end());
        PageBytes before;
        for (uint32_t offset : replaced) {
            if (journal_.holds(offset)) continue;
            // The header is saved with the mark in it: rolled back, it still tells what to repair.
            XB_RETURN_IF_ERROR(
                file_->read_exact(offset, before.data(), kPageSize, "an index page"));
            XB_RETURN_IF_ERROR(journal_.save(offset, before, disk_end_, counter_));
        }
        XB_RETURN_IF_ERROR(journal_.sync());
    }
    XB_RETURN_IF_ERROR(write_held_back(added));
    XB_RETURN_IF_ERROR(write_held_back(replaced));
    clear_held();
    return {};
}

Status PageStore::flush() {
    if (!exclusive_ || read_only_) return {};
    XB_RETURN_IF_ERROR(write_out(true));
    return commit();
}

Status PageStore::commit() {
    if (journal_.active()) {
        XB_RETURN_IF_ERROR(file_->sync());
        XB_RETURN_IF_ERROR(journal_.finish());
    }
    disk_end_ = end_;
    if (!exclusive_ && dirty_) {
        ++counter_;
        unsigned char be[4];
        store_be32(be, counter_);
        XB_RETURN_IF_ERROR(write_header_bytes(kHdrCounter, be, sizeof be));
    }
    if (marked_ && !mark_kept_) {
        const unsigned char zeros[kUpdateMarkSize] = {};
        XB_RETURN_IF_ERROR(write_header_bytes(kHdrUpdateMark, zeros, sizeof zeros));
        marked_ = false;
    }
    return {};
}

// Writes bytes of the header at offset 0 straight to the file, and into the cached copy.
Status PageStore::write_header_bytes(size_t at, const unsigned char* bytes, size_t n) {
    XB_RETURN_IF_ERROR(file_->write_at(at, bytes, n));
    if (Slot* cached = find_slot(0); cached && cached->page) {
        auto copy = std::make_shared<PageBytes>(*cached->page);
        std::memcpy(&(*copy)[at], bytes, n);
        cached->page = std::move(copy);
    }
    return {};
}

Status PageStore::set_mark(MarkedRecords records) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    if (marked_) {
        records = mark_.joined(records);
        if (records == mark_) return {};
    }
    const MarkedRecords before = mark_;
    const bool was_marked = marked_;
    mark_ = records;
    marked_ = true;
    unsigned char mark[kUpdateMarkSize];
    mark_bytes(mark);
    Status st = write_header_bytes(kHdrUpdateMark, mark, sizeof mark);
    if (!st.ok()) {
        mark_ = before;
        marked_ = was_marked;
    }
    return st;
}

// A journal too stale to roll back: the index is left marked for a rebuild from the table.
Status PageStore::mark_rebuild() {
    unsigned char mark[kUpdateMarkSize] = {};
    store_le32(mark, kUpdateMagic);
    store_le32(mark + 4, kRebuildAll);
    store_le32(mark + 8, kRebuildAll);
    return file_->write_at(kHdrUpdateMark, mark, sizeof mark);
}

void PageStore::mark_bytes(unsigned char* out) const {
    std::memset(out, 0, kUpdateMarkSize);
    if (!marked_) return;
    store_le32(out, kUpdateMagic);
    store_le32(out + 4, mark_.first);
    store_le32(out + 8, mark_.last);
}

void PageStore::abandon() {
    clear_held();
    drop_cache();
    journal_.forget();
    // The mark stays in the file; the next lock, this store's too, takes it as left behind.
    marked_ = false;
    in_update_ = false;
    dirty_ = false;
    if (depth_ > 0 && lock_) lock_->unlock(kIndexLock, 1);
    depth_ = 0;
}

Status PageStore::begin_rewrite() {
    XB_RETURN_IF_ERROR(set_mark({kRebuildAll, kRebuildAll}));
    PageBytes page;
    for (uint64_t at = 0; at + kPageSize <= disk_end_; at += kPageSize) {
        const auto offset = static_cast<uint32_t>(at);
        if (journal_.holds(offset)) continue;
        XB_RETURN_IF_ERROR(file_->read_exact(at, page.data(), kPageSize, "an index page"));
        XB_RETURN_IF_ERROR(journal_.save(offset, page, disk_end_, counter_));
    }
    return journal_.sync();
}

// The lock is held and the header shows a mark this store did not set: its writer stopped
// half-way. Rolls back its journal, then repairs what the mark names, and commits the repair.
Status PageStore::recover(LockMode mode) {
    if (read_only_) {
        return {ErrorKind::kCorrupt,
                path() +
                    ": the index was left in the middle of an update by a workstation that "
                    "stopped; it is repaired when the table is next opened for writing"};
    }
    if (lock_ && mode == LockMode::kShared) {
        lock_->unlock(kIndexLock, 1);
        Status st = lock_->lock_within(kIndexLock, 1, LockMode::kExclusive, kBriefLockPatience);
        if (!st.ok()) return st;
        st = refresh();
        if (st.ok() && left_behind_) st = repair_locked();
        lock_->unlock(kIndexLock, 1);
        if (!st.ok()) return st;
        st = lock_->lock_within(kIndexLock, 1, LockMode::kShared, kBriefLockPatience);
        if (!st.ok()) return st;
        st = refresh();
        if (st.ok() && left_behind_) {
            // Another writer stopped in between: leave it to the next lock.
            st = {ErrorKind::kRecordInUse, path() + ": the index is being repaired"};
        }
        if (!st.ok()) lock_->unlock(kIndexLock, 1);
        return st;
    }
    Status st = repair_locked();
    if (!st.ok() && lock_) lock_->unlock(kIndexLock, 1);
    return st;
}

Status PageStore::repair_locked() {
    auto rolled = Journal::roll_back(env_, journal_.path(), *file_);
    if (!rolled) return rolled.status();
    if (*rolled == Journal::RollBack::kStale) XB_RETURN_IF_ERROR(mark_rebuild());
    version_ = 0;  // read the header afresh
    XB_RETURN_IF_ERROR(refresh());
    if (!left_behind_) return {};
    const MarkedRecords records = mark_;
    // The mark is this store's now; the repair's commit clears it.
    marked_ = true;
    left_behind_ = false;
    disk_end_ = end_;
    held_ = LockMode::kExclusive;
    depth_ = 1;
    in_update_ = !exclusive_;
    dirty_ = true;  // the counter moves, so other workstations drop what they cached
    Status st;
    if (!records.pages_only()) {
        st = repair_ ? repair_(records)
                     : Status{ErrorKind::kCorrupt,
                              path() +
                                  ": the index was left in the middle of an update of its "
                                  "table; it is repaired when the table is opened"};
    }
    if (st.ok()) st = write_out(true);
    if (st.ok()) st = commit();
    depth_ = 0;
    in_update_ = false;
    dirty_ = false;
    if (!st.ok()) {
        clear_held();
        drop_cache();
        journal_.forget();
        marked_ = false;
    }
    return st;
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
        // Locks of opens in one process do not exclude each other, and an index lock held past
        // one change is another open's update in progress (a hold or a batch of appends).
        if (mode == LockMode::kExclusive && lock_->held_exclusively_in_process(kIndexLock, 1)) {
            return {ErrorKind::kRecordInUse,
                    path() + ": the index is being updated in another work area"};
        }
        // Known before this store's own claim joins the others.
        another_open_updating_ = mode == LockMode::kShared && held_by_another_open();
        Status s = lock_->lock_within(kIndexLock, 1, mode, kBriefLockPatience);
        if (s.kind() == ErrorKind::kRecordInUse) {
            return {ErrorKind::kRecordInUse,
                    path() + ": the index is locked by another workstation"};
        }
        if (!s.ok()) return s;
        s = refresh();
        if (s.ok() && left_behind_) s = recover(mode);
        if (!s.ok()) {
            lock_->unlock(kIndexLock, 1);
            return s;
        }
    } else if (left_behind_) {
        XB_RETURN_IF_ERROR(recover(mode));
    }
    held_ = mode;
    depth_ = 1;
    dirty_ = false;
    if (mode == LockMode::kExclusive && !exclusive_) {
        in_update_ = true;
        disk_end_ = end_;
    }
    return {};
}

Status PageStore::unlock() {
    if (depth_ == 0) return {};
    if (--depth_ > 0) return {};
    if (in_update_) {
        Status result = write_out(true);
        if (result.ok()) result = commit();
        if (!result.ok()) {
            depth_ = 1;
            abandon();
            return result;
        }
        in_update_ = false;
    }
    dirty_ = false;
    if (lock_) lock_->unlock(kIndexLock, 1);
    return {};
}

Status PageStore::check_offset(uint32_t offset) const {
    if (offset % kPageSize != 0 || uint64_t{offset} + kPageSize > end_) {
        return {ErrorKind::kCorrupt, path() + ": page offset " + std::to_string(offset) +
                                         " lies outside the file or off a page boundary"};
    }
    return {};
}

Result<std::shared_ptr<const PageBytes>> PageStore::read_page(uint32_t offset) {
    if (const Slot* cached = find_slot(offset)) {
        if (cached->page) return cached->page;
        if (cached->flags & kHeldNode) {
            // A node held back: its bytes as they will be written.
            auto page = std::make_shared<PageBytes>();
            if (!encode_node(*cached->node, cached->fill, *page)) {
                return Status{ErrorKind::kInvalidArgument,
                              path() + ": a node does not fit its page"};
            }
            return std::shared_ptr<const PageBytes>(page);
        }
    }
    XB_RETURN_IF_ERROR(check_offset(offset));
    XB_RETURN_IF_ERROR(trim_cache());
    auto page = std::make_shared<PageBytes>();
    XB_RETURN_IF_ERROR(file_->read_exact(offset, page->data(), kPageSize, "an index page"));
    cache_page(slot(offset), page);
    return std::shared_ptr<const PageBytes>(page);
}

Result<std::shared_ptr<const Node>> PageStore::read_node(uint32_t offset, int key_length,
                                                         unsigned char fill) {
    if (const Slot* cached = find_slot(offset);
        cached && cached->node && cached->node->key_length == key_length) {
        return std::shared_ptr<const Node>(cached->node);
    }
    if (offset < kTagHeaderSize) {
        return Status{ErrorKind::kCorrupt, path() + ": a node pointer (" + std::to_string(offset) +
                                               ") points into the index header"};
    }
    XB_RETURN_IF_ERROR(check_offset(offset));
    XB_RETURN_IF_ERROR(trim_cache());
    PageBytes page;
    if (const Slot* cached = find_slot(offset); cached && cached->page) {
        page = *cached->page;
    } else {
        XB_RETURN_IF_ERROR(file_->read_exact(offset, page.data(), kPageSize, "an index node"));
    }
    auto node = decode_node(page, offset, key_length, fill, path());
    if (!node) return node.status();
    auto shared = std::make_shared<Node>(std::move(node.value()));
    cache_node(slot(offset), shared);
    return std::shared_ptr<const Node>(std::move(shared));
}

Status PageStore::write_page(uint32_t offset, const PageBytes& page) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    if (offset % kPageSize != 0) {
        return {ErrorKind::kInvalidArgument, path() + ": page offset off a page boundary"};
    }
    auto copy = std::make_shared<PageBytes>(page);
    if (offset == 0) {
        // The header keeps the mark as this store has it.
        mark_bytes(&(*copy)[kHdrUpdateMark]);
    }
    if (!write_back()) XB_RETURN_IF_ERROR(file_->write_at(offset, copy->data(), kPageSize));
    Slot& cached = slot(offset);
    if (write_back()) {
        cached.flags &= static_cast<uint8_t>(~(kHeldNode | kLeafPage));
        hold(offset, cached, kHeldPage);
    }
    if (uint64_t{offset} + kPageSize > end_) end_ = uint64_t{offset} + kPageSize;
    forget_node(cached);
    cache_page(cached, std::move(copy));  // not const: leaves are edited in place
    dirty_ = true;
    ++version_;
    return {};
}

Status PageStore::write_node(Node node, unsigned char fill) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    const uint32_t offset = node.offset;
    if (offset % kPageSize != 0) {
        return {ErrorKind::kInvalidArgument, path() + ": page offset off a page boundary"};
    }
    if (write_back()) {
        XB_RETURN_IF_ERROR(trim_cache());
    } else {
        PageBytes page;
        if (!encode_node(node, fill, page)) {
            return {ErrorKind::kInvalidArgument, path() + ": a node does not fit its page"};
        }
        XB_RETURN_IF_ERROR(file_->write_at(offset, page.data(), kPageSize));
    }
    Slot& cached = slot(offset);
    if (write_back()) {
        cached.fill = fill;
        cached.flags &= static_cast<uint8_t>(~(kHeldPage | kLeafPage));
        hold(offset, cached, kHeldNode);
    }
    if (uint64_t{offset} + kPageSize > end_) end_ = uint64_t{offset} + kPageSize;
    forget_page(cached);
    if (write_back() && !node.is_leaf()) {
        // A held-back interior node keeps its page bytes too, for descents to search (the node
        // stays what is written).
        auto page = std::make_shared<PageBytes>();
        if (encode_node(node, fill, *page)) cache_page(cached, std::move(page));
    }
    node.packed_stored = Node::kUnknown;  // the entries may have changed in any way
    node.held_back = write_back();
    cache_node(cached, std::make_shared<Node>(std::move(node)));
    dirty_ = true;
    ++version_;
    return {};
}

namespace {

// Asks for every cache line of a page at once: a descent reads most of a leaf, and a search of
// an interior page lines far apart, so their fetches from memory overlap instead of following
// one another.
void prefetch_page(const PageBytes& page) {
    for (size_t at = 0; at < kPageSize; at += 64) __builtin_prefetch(page.data() + at);
}

}  // namespace

Result<PageStore::NodeOrLeafPage> PageStore::node_or_leaf_page(uint32_t offset, int key_length,
                                                               unsigned char fill) {
    if (offset < kTagHeaderSize) {
        return Status{ErrorKind::kCorrupt, path() + ": a node pointer (" + std::to_string(offset) +
                                               ") points into the index header"};
    }
    Slot* cached = find_slot(offset);
    if (!cached || !cached->page) {
        if (cached && cached->node && cached->node->key_length == key_length &&
            !cached->node->is_leaf())
            return NodeOrLeafPage{cached->node, nullptr, nullptr};
        XB_RETURN_IF_ERROR(check_offset(offset));
        XB_RETURN_IF_ERROR(trim_cache());
        cached = &slot(offset);
        auto bytes = std::make_shared<PageBytes>();
        if (cached->node && cached->node->key_length == key_length) {
            // A decoded leaf (held back or not) becomes its page: the page is what changes now.
            if (!encode_node(*cached->node, fill, *bytes))
                return Status{ErrorKind::kInvalidArgument,
                              path() + ": a node does not fit its page"};
            if (cached->flags & kHeldNode) {
                cached->flags =
                    static_cast<uint8_t>((cached->flags & ~kHeldNode) | kHeldPage | kLeafPage);
            }
            forget_node(*cached);
        } else {
            XB_RETURN_IF_ERROR(
                file_->read_exact(offset, bytes->data(), kPageSize, "an index node"));
        }
        cache_page(*cached, std::move(bytes));
    }
    prefetch_page(*cached->page);
    // An interior page is searched as it lies; a decoded copy, if any, holds the same entries.
    if ((load_le16(&(*cached->page)[kNodeAttributes]) & kAttrLeaf) == 0)
        return NodeOrLeafPage{nullptr, cached->page.get(), nullptr};
    // A decoded copy would show the leaf as it was.
    if (cached->node && cached->node->key_length == key_length) forget_node(*cached);
    // Readers may still hold this page: they keep their copy.
    if (cached->page.use_count() > 1) cached->page = std::make_shared<PageBytes>(*cached->page);
    return NodeOrLeafPage{nullptr, nullptr, const_cast<PageBytes*>(cached->page.get())};
}

void PageStore::leaf_page_changed(uint32_t offset) {
    // node_or_leaf_page moved any held-back node to its page.
    Slot& changed = slots_[offset / kPageSize];
    changed.flags |= kLeafPage;
    hold(offset, changed, kHeldPage);
    dirty_ = true;
    ++version_;
}

Node* PageStore::node_in_place(uint32_t offset) {
    if (!write_back()) return nullptr;
    Slot* cached = find_slot(offset);
    return cached ? cached->node.get() : nullptr;
}

void PageStore::changed_in_place(Node& node, unsigned char fill) {
    const uint32_t offset = node.offset;
    // Its entries may have grown.
    const size_t bytes = node_bytes(node);
    node_bytes_ += bytes - node.cached_bytes;
    node.cached_bytes = bytes;
    // A node already held back as changed is marked with its tag's fill and has no page copy
    // (every path that makes one drops the mark), so only a newly marked one needs work.
    if (!node.held_back) {
        Slot& cached = slots_[offset / kPageSize];
        cached.fill = fill;
        cached.flags &= static_cast<uint8_t>(~(kHeldPage | kLeafPage));
        hold(offset, cached, kHeldNode);
        forget_page(cached);
        node.held_back = true;
    } else if (!node.is_leaf()) {
        // A held-back interior node keeps a copy of its page for descents: it is stale now.
        forget_page(slots_[offset / kPageSize]);
    }
    dirty_ = true;
    ++version_;
}

Status PageStore::write_raw(uint64_t offset, const unsigned char* data, size_t size) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    if (offset <= kHdrUpdateMark && offset + size >= kHdrUpdateMark + kUpdateMarkSize && marked_) {
        // A new header keeps the mark until the update that set it commits.
        std::string copy(reinterpret_cast<const char*>(data), size);
        mark_bytes(reinterpret_cast<unsigned char*>(copy.data()) + (kHdrUpdateMark - offset));
        XB_RETURN_IF_ERROR(file_->write_at(offset, copy.data(), size));
    } else {
        XB_RETURN_IF_ERROR(file_->write_at(offset, data, size));
    }
    for (uint64_t at = offset; at < offset + size; at += kPageSize) {
        Slot* cached = find_slot(static_cast<uint32_t>(at));
        if (!cached) continue;
        forget_page(*cached);
        forget_node(*cached);
        cached->flags &= kListed;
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
    PageBytes updated = **header;
    store_le32(&updated[kHdrFreeList], offset);
    XB_RETURN_IF_ERROR(write_page(offset, freed));
    return write_page(0, updated);
}

Status PageStore::truncate(uint64_t size) {
    if (read_only_) return {ErrorKind::kInvalidArgument, path() + ": the index is open read-only"};
    XB_RETURN_IF_ERROR(file_->truncate(size));
    end_ = size;
    // Pages cut off need no saving when they are written again; with the journal holding the
    // whole file (a rewrite), the size before stays what a rollback returns to.
    if (!journal_.active()) disk_end_ = std::min<uint64_t>(disk_end_, size);
    clear_held();
    drop_cache();
    dirty_ = true;
    return {};
}

}  // namespace xbase::cdx
