// The page store under the tags of one open .cdx: page reads and writes through a cache, the free
// list, page allocation, and the shared-use protocol (index lock, change counter).
//
// In shared use every descent runs under the index lock taken shared and every update under it
// taken exclusive; after taking the lock the change counter in the header at offset 0 is compared
// with the one last seen, and the cached pages are dropped when another process changed the file.
// An update increments the counter once, when its outermost lock is released. In exclusive use no
// locks are taken and the cache is never dropped.
//
// Page writes are held back in memory until they are committed: in shared use when the update's
// outermost lock is released, in exclusive use at flush. A commit that overwrites more than one
// page of the file goes through the rollback journal (cdx_journal.h), so a writer killed at any
// moment leaves the index as it was before or after the update. Whoever takes the lock and finds
// a journal or a mid-update mark left behind repairs the index before using it.
//
// Free pages form a list from the header at offset 0 (offset 4); a free page holds the offset of
// the next free page in its first 4 bytes (little-endian), 0 or 0xFFFFFFFF ending the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cdx_journal.h"
#include "cdx_page.h"
#include "env.h"
#include "file.h"
#include "lock.h"
#include "status.h"

namespace xbase::cdx {

// The memory of decoded pages each store opened from now on keeps (0 = the built-in 128 MiB);
// returns the setting before. Tests make it small to exercise the cache's eviction.
size_t set_node_cache_budget(size_t bytes);

class PageStore {
  public:
    // `env` gives the index lock (shared use) and the clock its brief waits run on.
    static Result<std::unique_ptr<PageStore>> open(std::unique_ptr<File> file, bool exclusive,
                                                   bool read_only, Env& env = default_env());
    ~PageStore();

    const std::string& path() const { return file_->path(); }
    // The Env the store was opened with, for the files beside the index.
    Env& env() const { return env_; }
    bool read_only() const { return read_only_; }
    bool exclusive() const { return exclusive_; }
    // Bytes in the file as last seen; every page offset read must lie below it.
    uint64_t end() const { return end_; }
    // Changes whenever a cached page may have changed (own writes, or a drop after another
    // process's update), so holders of decoded nodes know to look again.
    uint64_t version() const { return version_; }

    // Nestable; the outermost call takes the index lock and compares the change counter.
    Status lock(LockMode mode);
    // Releases one level; the outermost release of an update increments the change counter.
    Status unlock();

    Result<std::shared_ptr<const PageBytes>> read_page(uint32_t offset);
    // A decoded node of a tag with the given key length and fill, from the cache when it holds it.
    Result<std::shared_ptr<const Node>> read_node(uint32_t offset, int key_length,
                                                  unsigned char fill);
    Status write_page(uint32_t offset, const PageBytes& page);
    // Encodes and writes a node; kInvalidArgument when it does not fit a page (in exclusive use,
    // when it is written out: callers check with node_fits first).
    Status write_node(Node node, unsigned char fill);
    // Exclusive use: commits the pages held back since the last flush and clears the mid-update
    // mark. Shared use commits each update when its lock is released and has nothing to do.
    Status flush();
    // Exclusive use, for a descent that inserts into leaves in place: the node at `offset`, an
    // interior node as its page bytes to search (or decoded, when only the decoded node is
    // held), or a leaf as its page bytes to edit (kept in the page cache, any decoded copy
    // dropped). After editing the page, call leaf_page_changed. The page pointers hold until the
    // next call into the store.
    struct NodeOrLeafPage {
        std::shared_ptr<const Node> interior;
        const PageBytes* interior_page = nullptr;
        PageBytes* leaf = nullptr;
    };
    Result<NodeOrLeafPage> node_or_leaf_page(uint32_t offset, int key_length, unsigned char fill);
    void leaf_page_changed(uint32_t offset);
    // Exclusive use: page writes are held back until flush, and only this store moves the tree
    // (a shared update holds its writes back too, but the next one may find the tree moved).
    bool writes_back() const { return exclusive_ && !read_only_; }

    // Writes the mid-update mark naming these records (joined with those already marked) into
    // the header before the table and the index are changed together; the commit that ends the
    // update clears it. Inside an exclusive lock (shared use), or at any time in exclusive use.
    Status set_mark(MarkedRecords records);
    bool marked() const { return marked_; }
    // Shared use: gives up the update under way (after a failed write): the pages held back are
    // dropped and the lock released, the mark and any journal stay for the next lock to repair.
    void abandon();
    // Exclusive use: an update failed half-way; every commit of this store leaves the mark set.
    void keep_mark() { mark_kept_ = true; }
    // Copies the whole file into the journal and marks it for a rebuild, before a rebuild cuts
    // and rewrites it: a rebuild cut short is rolled back and done again by the next opener.
    Status begin_rewrite();
    // What the index does with a mark left by a writer that stopped: index the records again (or
    // rebuild). Runs under the exclusive lock, with page writes held back.
    using Repair = std::function<Status(MarkedRecords records)>;
    void set_repair(Repair repair) { repair_ = std::move(repair); }
    // Exclusive use: the cached node at `offset` for a change in place (nullptr when not cached
    // or in shared use). After changing it, call changed_in_place.
    Node* node_in_place(uint32_t offset);
    void changed_in_place(Node& node, unsigned char fill);

    // A page from the free list, or a new one at the end of the file.
    Result<uint32_t> allocate_page();
    // `count` consecutive new pages at the end of the file.
    uint32_t allocate_at_end(uint32_t count);
    Status free_page(uint32_t offset);

    // Drops every page and truncates the file to `size` bytes (a whole-file rebuild).
    Status truncate(uint64_t size);
    uint32_t counter() const { return counter_; }
    void set_counter(uint32_t value) { counter_ = value; }

    // Writes pages bypassing the cache (bulk builds); forgets any cached copy.
    Status write_raw(uint64_t offset, const unsigned char* data, size_t size);

  private:
    PageStore(std::unique_ptr<File> file, bool exclusive, bool read_only, Env& env);
    Status check_offset(uint32_t offset) const;
    // Shared use: another open of this process holds the index lock exclusively, for an update
    // still at work (asked before this store claims the lock).
    bool held_by_another_open() const;
    Status refresh();
    // What the store keeps of one page of the file: its bytes (as read, or held back), its
    // decoded node, and whether a change of it is held back and as what.
    struct Slot {
        std::shared_ptr<const PageBytes> page;
        std::shared_ptr<Node> node;
        unsigned char fill = 0;  // of a held-back node
        uint8_t flags = 0;       // kHeldNode, kHeldPage, kLeafPage, kListed
    };
    // Exclusive use (or a shared update): the node is held back, to be encoded when written.
    static constexpr uint8_t kHeldNode = 1;
    // The page bytes are held back.
    static constexpr uint8_t kHeldPage = 2;
    // A held-back page that is a leaf changed in place (a decoded leaf held back as its page,
    // or a page edited by an insert): for the journal, a change like that of a held-back leaf.
    static constexpr uint8_t kLeafPage = 4;
    // The page's offset is in held_pages_.
    static constexpr uint8_t kListed = 8;
    static bool is_held(const Slot& slot) { return (slot.flags & (kHeldNode | kHeldPage)) != 0; }
    // The slot of a page offset, nullptr when the store has never kept anything of it (or the
    // offset is off a page boundary); slot() makes room for it.
    Slot* find_slot(uint32_t offset);
    Slot& slot(uint32_t offset);
    // Marks a change of the page as held back (kHeldNode or kHeldPage), listing it for write_out.
    void hold(uint32_t offset, Slot& slot, uint8_t what);
    // Clears the marks of every listed page and empties held_pages_: once write_out has written
    // them all, or to give the changes up (an update abandoned, the file cut).
    void clear_held();
    void drop_cache();
    static size_t node_bytes(const Node& node);
    // Puts a decoded node in the cache (replacing any other at its offset), or takes one out,
    // keeping node_bytes_ the sum of their sizes; the same for page bytes and page_count_.
    void cache_node(Slot& slot, std::shared_ptr<Node> node);
    void forget_node(Slot& slot);
    void cache_page(Slot& slot, std::shared_ptr<const PageBytes> page);
    void forget_page(Slot& slot);
    Status trim_cache();
    Status write_held_back(std::vector<uint32_t>& offsets);
    // Writes every page held back; `committing` = the update ends with these writes.
    Status write_out(bool committing);
    // Makes what write_out wrote the state of the file: syncs and drops the journal, moves the
    // change counter (shared use), clears the mark.
    Status commit();
    Status write_header_bytes(size_t at, const unsigned char* bytes, size_t n);
    Status recover(LockMode mode);
    Status repair_locked();
    // The mark as this store has it, as the header holds it (zeros when none).
    void mark_bytes(unsigned char* out) const;
    Status mark_rebuild();
    bool write_back() const { return !read_only_ && (exclusive_ || in_update_); }

    std::unique_ptr<File> file_;
    Env& env_;
    std::unique_ptr<FileLock> lock_;
    bool exclusive_;
    bool read_only_;
    int depth_ = 0;
    LockMode held_ = LockMode::kShared;
    bool dirty_ = false;
    uint32_t counter_ = 0;
    uint64_t end_ = 0;
    uint64_t disk_end_ = 0;   // the size of the file as of the last commit
    bool in_update_ = false;  // shared use: an update's writes are being held back
    bool marked_ = false;     // this store has set the mid-update mark
    bool mark_kept_ = false;  // exclusive use: commits leave the mark (keep_mark)
    MarkedRecords mark_;
    bool left_behind_ = false;  // the header shows a mark this store did not set
    // The last lock (or the open) found another open of this process updating the index: a mark
    // is that update's, not left behind.
    bool another_open_updating_ = false;
    Journal journal_;
    Repair repair_;
    uint64_t version_ = 0;
    // By page number (offset / kPageSize), grown on demand.
    std::vector<Slot> slots_;
    size_t page_count_ = 0;  // slots holding page bytes
    size_t node_budget_;
    size_t node_bytes_ = 0;  // of the cached nodes, as node_bytes counted them
    // The offsets of pages with a change held back (kListed), in no order; pages written since
    // they were listed may remain until the next write_out.
    std::vector<uint32_t> held_pages_;
};

// Holds the store's lock for a scope.
class StoreLock {
  public:
    StoreLock(PageStore& store, LockMode mode) : store_(store), status_(store.lock(mode)) {}
    ~StoreLock() {
        if (status_.ok()) (void)store_.unlock();
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    const Status& status() const { return status_; }
    // Releases now and reports a failure to write the change counter.
    Status release() {
        if (!status_.ok()) return status_;
        status_ = Status{ErrorKind::kInvalidArgument, "released"};
        return store_.unlock();
    }

  private:
    PageStore& store_;
    Status status_;
};

}  // namespace xbase::cdx
