// The B-tree of one tag: descent, walk, insert, delete with splits, and the bottom-up build.
//
// Every interior entry holds the largest (key, record number) of its child's subtree, so a
// descent takes the first entry not below its target. Leaves are chained by sibling offsets.
// Descents are bounded in depth and walks by the number of pages in the file, so a damaged file
// with a page cycle gives kCorrupt instead of a hang. Locks are the caller's business.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdx_file.h"
#include "cdx_page.h"

namespace xbase::cdx {

// A place in a leaf: `index` may equal the entry count (just past the leaf's last entry).
struct LeafPosition {
    std::shared_ptr<const Node> leaf;
    size_t index = 0;
    bool valid() const { return leaf && index < leaf->entries.size(); }
    const NodeEntry& entry() const { return leaf->entries[index]; }
};

class TagTree {
  public:
    // `header_offset` is where the tag header lies; its root offset is read from there each time.
    TagTree(PageStore& store, uint32_t header_offset, int key_length, unsigned char fill,
            std::string what);

    int key_length() const { return key_length_; }
    unsigned char fill() const { return fill_; }
    uint32_t header_offset() const { return header_offset_; }
    const std::string& what() const { return what_; }

    Result<uint32_t> root();
    Result<std::shared_ptr<const Node>> node(uint32_t offset);

    // The first entry not below (key, recno); key is a full key-length string. The position is
    // past the end of the tree when no entry is.
    Result<LeafPosition> lower_bound(std::string_view key, uint32_t recno);
    Result<LeafPosition> first();
    Result<LeafPosition> last();
    // Moves one entry; an invalid position (leaf null) past either end.
    Result<LeafPosition> next(LeafPosition pos);
    Result<LeafPosition> prev(LeafPosition pos);

    Status insert(std::string_view key, uint32_t recno);
    // True when the entry was there and is gone.
    Result<bool> erase(std::string_view key, uint32_t recno);
    // The entry with this key if any (first by record number).
    Result<std::optional<NodeEntry>> find_key(std::string_view key);

    // Writes a fresh empty root leaf and points the header at it.
    Status make_empty();

    // Leaf hops a walk may take before it must be going round a cycle.
    uint64_t page_budget() const;

  private:
    struct Step {
        std::shared_ptr<const Node> node;
        size_t index;
    };
    Result<std::vector<Step>> descend_path(std::string_view key, uint32_t recno);
    Result<bool> insert_in_place(std::string_view key, uint32_t recno);
    Result<LeafPosition> skip_forward(std::shared_ptr<const Node> leaf, uint64_t& budget);
    Status set_root(uint32_t offset);
    Status relink(uint32_t offset, bool set_left, uint32_t value);
    Status store_level(std::vector<Step>& path, size_t level, Node changed, bool appended_at_end);
    Status remove_from_level(std::vector<Step>& path, size_t level);

    PageStore& store_;
    uint32_t header_offset_;
    int key_length_;
    unsigned char fill_;
    std::string what_;
    uint32_t known_root_ = kNoPage;  // exclusive use: the root offset once read
};

// Builds a tree bottom-up from entries in order, writing pages at the end of the file, and
// returns the root's offset. `entries` holds `count` records of key length + 4 bytes: the key,
// then the record number big-endian; `order` lists them sorted.
Result<uint32_t> build_tree(PageStore& store, int key_length, unsigned char fill,
                            const std::string& entries, const std::vector<uint32_t>& order);

}  // namespace xbase::cdx
