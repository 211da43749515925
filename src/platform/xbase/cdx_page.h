// One .cdx node page in memory, and its conversion from and to the 512 bytes on disk (the layout
// is documented in cdx_format.h). Leaves are decoded into full keys; a writer packs them again
// (LeafPacker, the one leaf encoder) with the widths it chooses: DC = TC = bit length of the key
// length, R the smallest of 3/4/5 bytes that holds the page's largest record number. Inserts in
// exclusive use edit the leaf's page in place instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdx_format.h"
#include "status.h"

namespace xbase::cdx {

using PageBytes = std::array<unsigned char, kPageSize>;

struct NodeEntry {
    std::string key;     // exactly key length bytes
    uint32_t recno = 0;  // record number (tag-of-tags: offset of a tag header)
    uint32_t child = 0;  // interior nodes only: offset of the child node
};

struct Node {
    uint32_t offset = 0;
    uint16_t attributes = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    int key_length = 0;
    std::vector<NodeEntry> entries;
    // For leaves changed in place by insert_into_leaf: the key bytes they store and their largest
    // record number, kUnknown until it first computes them. Any other change of the entries
    // must reset them (PageStore::write_node does).
    static constexpr uint32_t kUnknown = 0xFFFFFFFF;
    uint32_t packed_stored = kUnknown;
    uint32_t packed_max_recno = 0;
    // The page store's count of this node's memory while it is cached.
    size_t cached_bytes = 0;
    // Set while the page store holds a change of this cached node back (exclusive use).
    bool held_back = false;

    bool is_leaf() const { return (attributes & kAttrLeaf) != 0; }
    bool is_root() const { return (attributes & kAttrRoot) != 0; }
};

// The order of index entries: key bytes, then record number.
int compare_entry(std::string_view key_a, uint32_t recno_a, std::string_view key_b,
                  uint32_t recno_b);

// Decodes a page. `fill` is the byte that trailing counts stand for. Every count, width and
// offset in the page is checked; a fault is kCorrupt naming `path` and the page offset.
Result<Node> decode_node(const PageBytes& page, uint32_t offset, int key_length, unsigned char fill,
                         const std::string& path);

// Packs a leaf's entries one at a time and tells when the page is full.
class LeafPacker {
  public:
    LeafPacker(int key_length, unsigned char fill);
    // Adds the entry if the page still holds it (with the widths its record numbers need).
    bool try_add(std::string_view key, uint32_t recno);
    size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    void clear();
    // Writes the page with the given attributes and siblings.
    void write(PageBytes& page, uint16_t attributes, uint32_t left, uint32_t right) const;

  private:
    struct Packed {
        uint8_t dup, trail;
    };
    int key_length_;
    unsigned char fill_;
    int count_bits_;  // DC = TC
    std::string last_key_;
    std::vector<uint32_t> recnos_;
    std::vector<Packed> packed_;
    std::string pool_;  // stored key bytes, entry after entry
    uint32_t max_recno_ = 0;
    int entry_bytes_ = 3;  // R for max_recno_
};

// Bytes per leaf entry that hold record numbers up to max_recno; nullopt when none of 3/4/5 does.
std::optional<int> leaf_entry_bytes(int key_length, uint32_t max_recno);

// Inserts `entry` at `index` of a leaf if the leaf still fits its page afterwards, and answers
// whether it did (the leaf is unchanged when not). Keeps the leaf's packed sizes, so a run of
// inserts costs a few key comparisons each instead of a pass over the page.
bool insert_into_leaf(Node& leaf, size_t index, NodeEntry entry, unsigned char fill);

// Inserts an entry into a compressed leaf page as it lies on disk, keeping the page's own bit
// widths: the entries from the insertion point move up one slot and the key bytes after it
// move to make room, with no decoding of the page into keys. kNoRoom (page unchanged) when the
// entry does not fit, its record number needs wider entries, or the page looks damaged; kLast
// (unchanged) when the entry would become the page's largest and `may_become_last` is false
// (its parent then needs the new largest entry).
enum class RawInsert { kDone, kNoRoom, kLast };
RawInsert insert_into_leaf_page(PageBytes& page, int key_length, unsigned char fill,
                                std::string_view key, uint32_t recno, bool may_become_last);

// The child an insert's descent takes from an interior page as it lies: that of the first entry
// not below (key, recno), or of the last entry when every entry is below. `found` is false for
// an empty page or one whose count overruns it.
struct InteriorStep {
    bool found = false;
    uint32_t child = 0;
};
InteriorStep interior_child_for(const PageBytes& page, int key_length, std::string_view key,
                                uint32_t recno);

// Whether encode_node would succeed, without encoding.
bool node_fits(const Node& node, unsigned char fill);

// Encodes a node; false when its entries do not fit one page.
bool encode_node(const Node& node, unsigned char fill, PageBytes& page);

}  // namespace xbase::cdx
