/*
 * Maintains a B+-tree of (key, record number) entries in which each interior entry repeats the
 * largest entry of its child and the leaves are chained both ways. Searches and changes descend
 * from the root offset in the tag header, and changes keep the path of nodes and indexes taken.
 * They then work back up that path, because a new largest entry, a split or an emptied page must
 * show in the parent. A path holds nodes as they were read, so it serves one change. Bulk building
 * runs upwards instead: sorted entries fill leaves, then interior levels are laid over them until
 * one node remains.
 */
#include "cdx_tag.h"

#include <algorithm>

#include "coding.h"

namespace xbase::cdx {
namespace {

// A tree of 16 million keys with the fewest keys per interior node (2) is 24 levels deep.
constexpr size_t kMaxDepth = 64;

// The first entry not below (key, recno), with the key comparison inlined: every descent (an
// insert's, a seek's) compares a few dozen short keys per level.
size_t lower_index_short(const Node& n, std::string_view key, uint32_t recno) {
    const size_t kl = key.size();
    // Everything before lo is below the target and everything from hi on is not, so the loop ends
    // with lo == hi at the answer, which is n.entries.size() when all are below. With one key and
    // record numbers 3, 7, 9, a search for 8 tests 7 (lo becomes 2), then 9 (hi becomes 2), and
    // returns 2.
    size_t lo = 0, hi = n.entries.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const NodeEntry& e = n.entries[mid];
        bool below;
        // A search key may be shorter than the stored keys, such as an unpadded seek value or the
        // empty key of first(); the inlined loop handles equal lengths, so these go to the general
        // comparison.
        if (e.key.size() != kl) {
            below = compare_entry(e.key, e.recno, key, recno) < 0;
        } else {
            const char* a = e.key.data();
            size_t i = 0;
            while (i < kl && a[i] == key[i]) ++i;
            // The bytes must compare as unsigned: where char is signed, 0x80 would sort before
            // 0x7F, and the sortable number keys would lose their order. When all bytes agree, the
            // record number decides.
            below = i < kl ? static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(key[i])
                           : e.recno < recno;
        }
        if (below) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

bool fits(const Node& n, unsigned char fill) {
    return node_fits(n, fill);
}

}  // namespace

TagTree::TagTree(PageStore& store, uint32_t header_offset, int key_length, unsigned char fill,
                 std::string what)
    : store_(store),
      header_offset_(header_offset),
      key_length_(key_length),
      fill_(fill),
      what_(std::move(what)) {}

uint64_t TagTree::page_budget() const {
    // A leaf chain without a loop can't have more links than the file has pages, so a walk that
    // uses up this budget has met a cycle. With an end of 10240, the budget is 10240 / 512 + 1 =
    // 21 steps.
    return store_.end() / kPageSize + 1;
}

Result<uint32_t> TagTree::root() {
    // Exclusive use: only this tree moves its root, so the offset read once holds.
    if (known_root_ != kNoPage && store_.writes_back()) return known_root_;
    auto header = store_.read_page(header_offset_);
    if (!header) return header.status();
    const uint32_t offset = load_le32(&(**header)[kHdrRoot]);
    // The offset is remembered in exclusive use alone; otherwise each call takes it from the
    // header page, where another user may have moved it. set_root drops the remembered value.
    if (store_.writes_back()) known_root_ = offset;
    return offset;
}

Result<std::shared_ptr<const Node>> TagTree::node(uint32_t offset) {
    auto n = store_.read_node(offset, key_length_, fill_);
    // The text in what_ is added to the store's message so that the error tells which tree failed,
    // not just which file and page.
    if (!n) return Status{ErrorKind::kCorrupt, n.status().message() + " (" + what_ + ")"};
    return n;
}

// Returns the nodes from root to leaf, each with the index chosen in it. An interior index names
// an existing entry, while the leaf's index is the insertion point and may equal its entry count,
// so callers must check it before reading an entry.
Result<std::vector<TagTree::Step>> TagTree::descend_path(std::string_view key, uint32_t recno) {
    auto offset = root();
    if (!offset) return offset.status();
    std::vector<Step> path;
    path.reserve(8);
    uint32_t at = *offset;
    // Damaged child offsets can lead back to a page already visited; the depth limit turns that
    // endless descent into an error.
    while (path.size() < kMaxDepth) {
        auto n = node(at);
        if (!n) return n.status();
        const Node& current = **n;
        size_t index = lower_index_short(current, key, recno);
        if (current.is_leaf()) {
            path.push_back({*n, index});
            return path;
        }
        if (current.entries.empty()) {
            return Status{ErrorKind::kCorrupt, store_.path() + ": " + what_ +
                                                   ": empty interior node at offset " +
                                                   std::to_string(at)};
        }
        // When every entry is below the target, the last child is taken, so an entry larger than
        // all others lands in the rightmost leaf. The parents' largest entries must then be
        // raised.
        if (index == current.entries.size()) --index;
        path.push_back({*n, index});
        at = current.entries[index].child;
    }
    return Status{ErrorKind::kCorrupt, store_.path() + ": " + what_ +
                                           ": the tree is deeper than any index (a page cycle)"};
}

// Finds the first entry to the right of the given leaf, whose own entries are not looked at. Empty
// leaves are stepped over, and the end of the chain gives a position without a leaf, which is not
// an error.
Result<LeafPosition> TagTree::skip_forward(std::shared_ptr<const Node> leaf, uint64_t& budget) {
    while (leaf->right != kNoPage) {
        if (budget-- == 0) {
            return Status{ErrorKind::kCorrupt,
                          store_.path() + ": " + what_ + ": the leaf chain loops"};
        }
        auto n = node(leaf->right);
        if (!n) return n.status();
        if (!(*n)->is_leaf()) {
            return Status{ErrorKind::kCorrupt, store_.path() + ": " + what_ +
                                                   ": a leaf's sibling at offset " +
                                                   std::to_string(leaf->right) + " is not a leaf"};
        }
        leaf = *n;
        if (!leaf->entries.empty()) return LeafPosition{leaf, 0};
    }
    return LeafPosition{};
}

Result<LeafPosition> TagTree::lower_bound(std::string_view key, uint32_t recno) {
    auto path = descend_path(key, recno);
    if (!path) return path.status();
    LeafPosition pos{path->back().node, path->back().index};
    // The index can be one past the leaf's last entry, for instance when the target is above
    // everything in the tree; the answer is then the first entry of a later leaf, if there is one.
    if (pos.valid()) return pos;
    uint64_t budget = page_budget();
    return skip_forward(pos.leaf, budget);
}

Result<LeafPosition> TagTree::first() {
    // The smallest possible entry: an empty key sorts before every key.
    return lower_bound(std::string_view(), 0);
}

Result<LeafPosition> TagTree::last() {
    auto offset = root();
    if (!offset) return offset.status();
    uint32_t at = *offset;
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        auto n = node(at);
        if (!n) return n.status();
        if ((*n)->is_leaf()) {
            if (!(*n)->entries.empty()) return LeafPosition{*n, (*n)->entries.size() - 1};
            // The rightmost leaf holds nothing, so the largest entry lies further left. Index 0
            // makes prev() leave this leaf at once and walk the left links, and an empty tree ends
            // with a position without a leaf.
            return prev(LeafPosition{*n, 0});
        }
        if ((*n)->entries.empty()) {
            return Status{ErrorKind::kCorrupt,
                          store_.path() + ": " + what_ + ": empty interior node"};
        }
        at = (*n)->entries.back().child;
    }
    return Status{ErrorKind::kCorrupt,
                  store_.path() + ": " + what_ + ": the tree is deeper than any index"};
}

Result<LeafPosition> TagTree::next(LeafPosition pos) {
    if (!pos.leaf) return LeafPosition{};
    // Within a leaf the step needs no page read, because the position shares ownership of the
    // decoded node. The chain is followed from the last entry on.
    if (pos.index + 1 < pos.leaf->entries.size()) return LeafPosition{pos.leaf, pos.index + 1};
    uint64_t budget = page_budget();
    return skip_forward(pos.leaf, budget);
}

Result<LeafPosition> TagTree::prev(LeafPosition pos) {
    if (!pos.leaf) return LeafPosition{};
    // An index equal to the entry count is accepted too: stepping back from one past the end gives
    // the leaf's last entry.
    if (pos.index > 0 && pos.index <= pos.leaf->entries.size())
        return LeafPosition{pos.leaf, pos.index - 1};
    std::shared_ptr<const Node> leaf = pos.leaf;
    uint64_t budget = page_budget();
    while (leaf->left != kNoPage) {
        if (budget-- == 0) {
            return Status{ErrorKind::kCorrupt,
                          store_.path() + ": " + what_ + ": the leaf chain loops"};
        }
        auto n = node(leaf->left);
        if (!n) return n.status();
        if (!(*n)->is_leaf()) {
            return Status{ErrorKind::kCorrupt,
                          store_.path() + ": " + what_ + ": a leaf's sibling is not a leaf"};
        }
        leaf = *n;
        if (!leaf->entries.empty()) return LeafPosition{leaf, leaf->entries.size() - 1};
    }
    return LeafPosition{};
}

Result<std::optional<NodeEntry>> TagTree::find_key(std::string_view key) {
    // Record number 0 sorts before or equal to any other, so among entries with the same key this
    // finds the one with the lowest record number. The key must match in full; a prefix is not a
    // match.
    auto pos = lower_bound(key, 0);
    if (!pos) return pos.status();
    if (pos->valid() && pos->entry().key == key) return std::optional<NodeEntry>(pos->entry());
    return std::optional<NodeEntry>();
}

Status TagTree::set_root(uint32_t offset) {
    auto header = store_.read_page(header_offset_);
    if (!header) return header.status();
    // The page read is shared and const, so the change is made in a copy that keeps the other
    // header bytes as they are.
    PageBytes updated = **header;
    store_le32(&updated[kHdrRoot], offset);
    // Without this reset, root() would go on returning the old root in exclusive use, and descents
    // would miss everything outside that subtree.
    known_root_ = kNoPage;
    return store_.write_page(header_offset_, updated);
}

Status TagTree::make_empty() {
    auto offset = store_.allocate_page();
    if (!offset) return offset.status();
    Node leaf;
    leaf.offset = *offset;
    leaf.attributes = kAttrRoot | kAttrLeaf;
    leaf.key_length = key_length_;
    // The leaf is written before the header points at it; if this write fails, the header still
    // holds its former root.
    XB_RETURN_IF_ERROR(store_.write_node(leaf, fill_));
    return set_root(*offset);
}

// Changes one sibling link of the node at offset: the left link when set_left is true, otherwise
// the right one. Splits and removals use it on the neighbours of the page they change.
Status TagTree::relink(uint32_t offset, bool set_left, uint32_t value) {
    auto n = node(offset);
    if (!n) return n.status();
    Node changed = **n;
    (set_left ? changed.left : changed.right) = value;
    return store_.write_node(changed, fill_);
}

Status TagTree::insert(std::string_view key, uint32_t recno) {
    if (key.size() != static_cast<size_t>(key_length_)) {
        return {ErrorKind::kInvalidArgument, what_ + ": a key of the wrong length"};
    }
    // Exclusive use tries the undecoded page first. A refusal leaves that page unchanged, so the
    // general path below can start over from the root with the same entry.
    if (store_.writes_back()) {
        auto done = insert_in_place(key, recno);
        if (!done) return done.status();
        if (*done) return {};
    }
    auto path = descend_path(key, recno);
    if (!path) return path.status();
    const Step& leaf = path->back();
    // An entry that is there already stays single: an update done again after a failure.
    if (leaf.index < leaf.node->entries.size() && leaf.node->entries[leaf.index].recno == recno &&
        leaf.node->entries[leaf.index].key == key) {
        return {};
    }
    // A leaf held back by this update changes in place when the entry fits; a new largest entry
    // is then carried up into its parent (appends in key order do that at every insert).
    if (Node* held = store_.node_in_place(leaf.node->offset); held == leaf.node.get()) {
        // This must be worked out before the insert, which raises the entry count. A leaf that is
        // itself the root has no parent entry to update.
        const bool keeps_largest = leaf.index < held->entries.size() || path->size() == 1;
        if (insert_into_leaf(*held, leaf.index, NodeEntry{std::string(key), recno, 0}, fill_)) {
            store_.changed_in_place(*held, fill_);
            if (keeps_largest) return {};
            // The new largest entry goes up. In a shared update (appends in key order, a batch
            // of them under one lock) a parent held back too takes it in place (its keys have one
            // length, so it still fits), as far as it is its largest.
            const NodeEntry& largest = held->entries.back();
            // A path of one node has already returned, so size() - 2 can't wrap. The unsigned
            // level is stopped by the test for 0 at the end of the body, before it would be
            // decremented.
            for (size_t level = path->size() - 2;; --level) {
                const Step& up = (*path)[level];
                Node* parent =
                    store_.writes_back() ? nullptr : store_.node_in_place(up.node->offset);
                // This parent can't be changed in place, so a copy takes the new largest entry,
                // and store_level writes it and deals with the levels above.
                if (parent != up.node.get()) {
                    Node copy = *up.node;
                    copy.entries[up.index].key = largest.key;
                    copy.entries[up.index].recno = largest.recno;
                    return store_level(*path, level, std::move(copy), false);
                }
                parent->entries[up.index].key = largest.key;
                parent->entries[up.index].recno = largest.recno;
                store_.changed_in_place(*parent, fill_);
                // A node's largest entry changes only if the updated entry is its last one;
                // otherwise the levels above are still right and the climb ends.
                if (level == 0 || up.index + 1 != parent->entries.size()) return {};
            }
        }
    }
    // Built field by field, so the packed sizes start as kUnknown instead of being copied from the
    // old leaf, whose figures would not count the new entry.
    Node changed;
    changed.offset = leaf.node->offset;
    changed.attributes = leaf.node->attributes;
    changed.left = leaf.node->left;
    changed.right = leaf.node->right;
    changed.key_length = leaf.node->key_length;
    changed.entries.reserve(leaf.node->entries.size() + 1);
    changed.entries = leaf.node->entries;
    // True for an append to the last leaf of the whole chain. store_level then splits off just the
    // new entry, so keys arriving in order leave full pages behind instead of half-empty ones.
    const bool at_end = leaf.index == changed.entries.size() && changed.right == kNoPage;
    changed.entries.insert(changed.entries.begin() + static_cast<ptrdiff_t>(leaf.index),
                           NodeEntry{std::string(key), recno, 0});
    return store_level(*path, path->size() - 1, std::move(changed), at_end);
}

// Exclusive use: descends to the leaf and inserts into its page as it lies, when the entry fits
// and the leaf keeps its largest entry (or is the root). False when the caller must take the
// general path (a split, a new largest entry, a damaged page: that path reports damage).
Result<bool> TagTree::insert_in_place(std::string_view key, uint32_t recno) {
    auto offset = root();
    if (!offset) return offset.status();
    uint32_t at = *offset;
    for (size_t depth = 0; depth < kMaxDepth; ++depth) {
        auto n = store_.node_or_leaf_page(at, key_length_, fill_);
        // A failed read is not reported here: false sends the caller to descend_path, which meets
        // the same page and returns the error with its message.
        if (!n) return false;
        if (n->leaf) {
            // At depth 0 the leaf is the root, so its largest entry may change freely; deeper
            // down, a new largest entry is refused because the parent would have to change as
            // well.
            const RawInsert done =
                insert_into_leaf_page(*n->leaf, key_length_, fill_, key, recno, depth == 0);
            if (done != RawInsert::kDone) return false;
            // The bytes were edited directly in the store's page, so the store has to be told of
            // the change.
            store_.leaf_page_changed(at);
            return true;
        }
        if (n->interior_page) {
            const InteriorStep step =
                interior_child_for(*n->interior_page, key_length_, key, recno);
            if (!step.found) return false;
            at = step.child;
            continue;
        }
        const Node& current = *n->interior;
        if (current.entries.empty()) return false;
        size_t index = lower_index_short(current, key, recno);
        if (index == current.entries.size()) --index;
        at = current.entries[index].child;
    }
    return false;
}

// Writes the changed node of path[level], splitting it when it does not fit, and carries the
// new largest entry (and a new sibling) up to its parent.
Status TagTree::store_level(std::vector<Step>& path, size_t level, Node changed,
                            bool appended_at_end) {
    if (fits(changed, fill_)) {
        // The root has no parent to update, and a node without entries has no last entry to
        // compare with the parent's.
        if (level == 0 || changed.entries.empty())
            return store_.write_node(std::move(changed), fill_);
        const Step& up = path[level - 1];
        const NodeEntry& old = up.node->entries[up.index];
        const bool same_last =
            old.key == changed.entries.back().key && old.recno == changed.entries.back().recno;
        // The parent already names this largest entry, so the climb stops here. Inserting 20 into
        // a leaf of 10, 30 writes one page; inserting 40 also changes the parent's 30 to 40.
        if (same_last) return store_.write_node(std::move(changed), fill_);
        // The parent's new key is copied before the child is moved into write_node, after which
        // changed.entries can no longer be relied on.
        Node parent = *up.node;
        parent.entries[up.index].key = changed.entries.back().key;
        parent.entries[up.index].recno = changed.entries.back().recno;
        XB_RETURN_IF_ERROR(store_.write_node(std::move(changed), fill_));
        return store_level(path, level - 1, std::move(parent), false);
    }
    const size_t n = changed.entries.size();
    // One entry can't be divided further. This return and the one after the search for a split
    // come before any page is allocated or written, so the tree is untouched.
    if (n < 2) return {ErrorKind::kInvalidArgument, what_ + ": a key does not fit an index page"};
    Node left, right;
    left.offset = right.offset = changed.offset;
    left.attributes = right.attributes = changed.attributes;
    left.left = right.left = changed.left;
    left.right = right.right = changed.right;
    left.key_length = right.key_length = changed.key_length;
    // Tries a split with s entries on the left and reports whether both halves fit. The halves of
    // the last attempt stay in left and right, so the search must stop at the first success.
    auto split_at = [&](size_t s) {
        // Fresh vectors, so that each half holds only its own entries' memory.
        const auto middle = changed.entries.begin() + static_cast<ptrdiff_t>(s);
        left.entries = std::vector<NodeEntry>(changed.entries.begin(), middle);
        right.entries = std::vector<NodeEntry>(middle, changed.entries.end());
        return fits(left, fill_) && fits(right, fill_);
    };
    bool found = appended_at_end && split_at(n - 1);
    // Tries the middle first and then moves outwards, since compressed keys differ in size and an
    // even count may not fit. For n = 5 the cuts are tried in the order 2, 3, 1, 4; neither half
    // is ever empty.
    for (size_t d = 0; !found && d < n; ++d) {
        if (n / 2 + d < n && n / 2 + d > 0 && split_at(n / 2 + d))
            found = true;
        else if (d > 0 && d <= n / 2 && n / 2 - d > 0 && split_at(n / 2 - d))
            found = true;
    }
    if (!found)
        return {ErrorKind::kInvalidArgument, what_ + ": a node cannot be split to fit its pages"};
    auto new_offset = store_.allocate_page();
    if (!new_offset) return new_offset.status();
    // Neither half is the root any more, even when the split node was; the leaf flag stays, so
    // both halves remain on the same level.
    left.attributes = static_cast<uint16_t>(changed.attributes & ~kAttrRoot);
    right.attributes = left.attributes;
    // The left half keeps the old page, so the left neighbour's link and the parent's child offset
    // still hold. The right half takes the new page, which is why the old right neighbour must
    // have its left link changed.
    right.offset = *new_offset;
    right.left = left.offset;
    right.right = changed.right;
    left.right = right.offset;
    if (changed.right != kNoPage) XB_RETURN_IF_ERROR(relink(changed.right, true, right.offset));
    XB_RETURN_IF_ERROR(store_.write_node(left, fill_));
    XB_RETURN_IF_ERROR(store_.write_node(right, fill_));
    const NodeEntry& left_last = left.entries.back();
    const NodeEntry& right_last = right.entries.back();
    if (level == 0) {
        // The tree grows at the top: a new root gets one entry per half. The header is switched
        // last, once both halves and the new root have been handed to the store.
        auto root_offset = store_.allocate_page();
        if (!root_offset) return root_offset.status();
        Node root;
        root.offset = *root_offset;
        root.attributes = kAttrRoot;
        root.key_length = key_length_;
        root.entries = {NodeEntry{left_last.key, left_last.recno, left.offset},
                        NodeEntry{right_last.key, right_last.recno, right.offset}};
        XB_RETURN_IF_ERROR(store_.write_node(root, fill_));
        return set_root(root.offset);
    }
    const Step& up = path[level - 1];
    Node parent = *up.node;
    // The append rule carries on upwards only along the right edge of the tree, so interior pages
    // there are also left full by keys arriving in order.
    const bool parent_at_end =
        appended_at_end && up.index + 1 == parent.entries.size() && parent.right == kNoPage;
    // The old entry shrinks to the left half's largest and a new one follows it for the right
    // half. If a child under 90 splits at 40, the parent gets 40 for the old page and 90 for the
    // new one. The parent may overflow in turn, which the recursive call handles.
    parent.entries[up.index] = NodeEntry{left_last.key, left_last.recno, left.offset};
    parent.entries.insert(parent.entries.begin() + static_cast<ptrdiff_t>(up.index) + 1,
                          NodeEntry{right_last.key, right_last.recno, right.offset});
    return store_level(path, level - 1, std::move(parent), parent_at_end);
}

Result<bool> TagTree::erase(std::string_view key, uint32_t recno) {
    auto path = descend_path(key, recno);
    if (!path) return path.status();
    const Step& leaf = path->back();
    // The descent gives the place where the entry would be, not proof that it exists. Both key and
    // record number must match, and a missing entry is answered with false, not with an error.
    if (leaf.index >= leaf.node->entries.size()) return false;
    const NodeEntry& e = leaf.node->entries[leaf.index];
    if (e.key != key || e.recno != recno) return false;
    XB_RETURN_IF_ERROR(remove_from_level(*path, path->size() - 1));
    return true;
}

// Removes entry path[level].index from its node; a node left empty is unlinked, freed and
// removed from its parent in turn (an empty root becomes an empty root leaf).
Status TagTree::remove_from_level(std::vector<Step>& path, size_t level) {
    const Step& step = path[level];
    Node changed = *step.node;
    changed.entries.erase(changed.entries.begin() + static_cast<ptrdiff_t>(step.index));
    // If the largest entry was removed, store_level lowers the parent's copy of it to the one now
    // last.
    if (!changed.entries.empty()) return store_level(path, level, std::move(changed), false);
    if (level == 0) {
        // An interior root that lost its last child must become a leaf, since descend_path reports
        // an empty interior node as corrupt. It keeps its page, so the header needs no change.
        changed.attributes = kAttrRoot | kAttrLeaf;
        changed.left = changed.right = kNoPage;
        return store_.write_node(changed, fill_);
    }
    // The neighbours are joined to each other before the page is freed, so that the chain doesn't
    // lead into a free page. These writes touch siblings on this level, not the ancestors held in
    // the path.
    if (changed.left != kNoPage) XB_RETURN_IF_ERROR(relink(changed.left, false, changed.right));
    if (changed.right != kNoPage) XB_RETURN_IF_ERROR(relink(changed.right, true, changed.left));
    XB_RETURN_IF_ERROR(store_.free_page(changed.offset));
    return remove_from_level(path, level - 1);
}

namespace {

// Appends pages at the end of the file in large writes.
class PageAppender {
  public:
    explicit PageAppender(PageStore& store) : store_(store) {}
    uint32_t allocate() { return store_.allocate_at_end(1); }
    Status emit(uint32_t offset, const PageBytes& page) {
        // The buffer holds one unbroken run of the file. A page that doesn't follow directly on it
        // forces the run out first, or the page would be written at the wrong offset.
        if (!buffer_.empty() && offset != start_ + buffer_.size()) XB_RETURN_IF_ERROR(flush());
        if (buffer_.empty()) start_ = offset;
        buffer_.append(reinterpret_cast<const char*>(page.data()), page.size());
        // 65536 bytes are 128 pages of 512. A shorter rest stays in memory until flush() is
        // called, so whoever emits pages must flush at the end.
        if (buffer_.size() >= (1u << 16)) return flush();
        return {};
    }
    Status flush() {
        if (buffer_.empty()) return {};
        Status s = store_.write_raw(start_, reinterpret_cast<const unsigned char*>(buffer_.data()),
                                    buffer_.size());
        buffer_.clear();
        return s;
    }

  private:
    PageStore& store_;
    uint64_t start_ = 0;
    std::string buffer_;
};

// What a finished node passes to the level above: its largest entry and its own page offset, which
// together become one interior entry.
struct Upward {
    std::string key;
    uint32_t recno;
    uint32_t offset;
};

Result<std::vector<Upward>> build_leaves(PageAppender& out, int key_length, unsigned char fill,
                                         const std::string& entries,
                                         const std::vector<uint32_t>& order, bool& single) {
    // Each item is the key followed by its record number in 4 big-endian bytes, and order lists
    // the item numbers. With 10-byte keys the width is 14 and item 3 starts at byte 42. The order
    // must already be ascending by key and record number, as nothing here sorts or checks it.
    const size_t width = static_cast<size_t>(key_length) + 4;
    std::vector<Upward> ups;
    LeafPacker packer(key_length, fill);
    uint32_t current = out.allocate(), left = kNoPage;
    std::string_view last_key;
    uint32_t last_recno = 0;
    PageBytes page;
    for (uint32_t i : order) {
        std::string_view item(entries.data() + size_t{i} * width, width);
        std::string_view key = item.substr(0, key_length);
        const uint32_t recno = load_be32(item.data() + key_length);
        if (!packer.try_add(key, recno)) {
            // A leaf stores its right sibling's offset, so the next page is allocated before the
            // full one is written. The entry that was refused then opens the new page.
            const uint32_t next = out.allocate();
            packer.write(page, 0, left, next);
            XB_RETURN_IF_ERROR(out.emit(current, page));
            ups.push_back({std::string(last_key), last_recno, current});
            left = current;
            current = next;
            packer.clear();
            // An empty page has room for one entry, so a second refusal is put down to the record
            // number.
            if (!packer.try_add(key, recno)) {
                return Status{ErrorKind::kInvalidArgument,
                              "a record number is too large for an index leaf"};
            }
        }
        last_key = key;
        last_recno = recno;
    }
    // No leaf was finished before this one, so it is the whole tree and gets the root flag. An
    // empty order ends here too, with one leaf that has no entries.
    single = ups.empty();
    packer.write(page, single ? kAttrRoot : 0, left, kNoPage);
    XB_RETURN_IF_ERROR(out.emit(current, page));
    ups.push_back({std::string(last_key), last_recno, current});
    return ups;
}

}  // namespace

Result<uint32_t> build_tree(PageStore& store, int key_length, unsigned char fill,
                            const std::string& entries, const std::vector<uint32_t>& order) {
    PageAppender out(store);
    bool single = false;
    auto level = build_leaves(out, key_length, fill, entries, order, single);
    if (!level) return level.status();
    std::vector<Upward> ups = std::move(level.value());
    const size_t capacity = static_cast<size_t>(interior_capacity(key_length));
    while (ups.size() > 1) {
        // Rounded up, then shared out evenly so that no node is left nearly empty: 25 children at
        // a capacity of 10 give 3 groups with base 8 and extra 1, so nodes of 9, 8 and 8. A
        // capacity of at least 2 makes every round shorter than the last.
        const size_t groups = (ups.size() + capacity - 1) / capacity;
        const size_t base = ups.size() / groups, extra = ups.size() % groups;
        // The whole level is allocated as one consecutive run, which lets the sibling offsets
        // below be computed by adding or subtracting one page.
        const uint32_t first = store.allocate_at_end(static_cast<uint32_t>(groups));
        std::vector<Upward> parents;
        size_t at = 0;
        for (size_t g = 0; g < groups; ++g) {
            Node node;
            node.offset = first + static_cast<uint32_t>(g * kPageSize);
            node.attributes = groups == 1 ? kAttrRoot : 0;
            node.key_length = key_length;
            node.left = g == 0 ? kNoPage : node.offset - static_cast<uint32_t>(kPageSize);
            node.right = g + 1 == groups ? kNoPage : node.offset + static_cast<uint32_t>(kPageSize);
            const size_t take = base + (g < extra ? 1 : 0);
            for (size_t k = 0; k < take; ++k, ++at) {
                // The keys are moved out of ups, which is replaced by parents after the level is
                // done; the largest key is then copied from the node, not from ups.
                node.entries.push_back(
                    NodeEntry{std::move(ups[at].key), ups[at].recno, ups[at].offset});
            }
            PageBytes page;
            encode_node(node, fill, page);
            XB_RETURN_IF_ERROR(out.emit(node.offset, page));
            parents.push_back({node.entries.back().key, node.entries.back().recno, node.offset});
        }
        ups = std::move(parents);
    }
    // The root is the last page emitted and may still be in the buffer. The tag header is not
    // written here; the root's offset goes back to the caller.
    XB_RETURN_IF_ERROR(out.flush());
    return ups.front().offset;
}

}  // namespace xbase::cdx
