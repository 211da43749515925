/*
 * Walks one index tag in its logical order, turning each request into a move through the stored
 * key order, which runs the other way for a descending tag. Moves that search the tree hold a
 * shared store lock, and positions end in settle(), which records the entry, its leaf position and
 * the store version together. Later steps compare that version with the store's to decide whether
 * the leaf position still holds or the entry must be searched for again by key and record number.
 */
#include "cdx_cursor.h"

namespace xbase::cdx {
namespace {

using Answer = Result<std::optional<IndexEntry>>;

}  // namespace

// The store is held by reference and must outlive the cursor; the tag is shared.
CdxCursor::CdxCursor(PageStore& store, std::shared_ptr<IndexedTag> tag)
    : store_(store), tag_(std::move(tag)) {}

Result<LeafPosition> CdxCursor::physical_end(bool smallest) {
    hops_ = 0;
    return smallest ? tag_->tree->first() : tag_->tree->last();
}

Result<LeafPosition> CdxCursor::physical_step(bool forward) {
    TagTree& tree = *tag_->tree;
    Result<LeafPosition> moved = LeafPosition{};
    if (version_ == store_.version() && pos_.valid()) {
        moved = forward ? tree.next(pos_) : tree.prev(pos_);
    } else {
        // The index changed: find the entry we stood on, or where it was.
        auto found = tree.lower_bound(current_.key, current_.recno);
        if (!found) return found.status();
        const bool still_there = found->valid() && found->entry().key == current_.key &&
                                 found->entry().recno == current_.recno;
        // If the entry is gone, lower_bound has landed on the first larger one, which is already
        // the forward step. Going backwards needs one step back from there, or the tree's last
        // entry when nothing larger exists.
        if (still_there) {
            moved = forward ? tree.next(*found) : tree.prev(*found);
        } else if (forward) {
            moved = *found;
        } else {
            moved = found->valid() ? tree.prev(*found) : tree.last();
        }
    }
    // Only a change of leaf counts as a hop, so a long walk inside one leaf never nears the
    // budget. Starting from an end, locate and seek reset the count.
    if (moved && moved->leaf && pos_.leaf && moved->leaf->offset != pos_.leaf->offset &&
        ++hops_ > tree.page_budget()) {
        return Status{ErrorKind::kCorrupt,
                      store_.path() + ": tag " + tag_->name + ": the leaf chain loops"};
    }
    return moved;
}

// Running off the end is not an error: the result is empty and `past` records which side, so a
// move back can re-enter the tag. A failed position loses the place altogether.
Answer CdxCursor::settle(Result<LeafPosition> pos, Where past) {
    if (!pos) {
        where_ = Where::kNowhere;
        return pos.status();
    }
    version_ = store_.version();
    pos_ = *pos;
    if (!pos_.valid()) {
        where_ = past;
        return std::optional<IndexEntry>();
    }
    where_ = Where::kOn;
    // The key is copied so that physical_step can search for it after the leaf has changed.
    current_ = IndexEntry{pos_.entry().key, pos_.entry().recno};
    return std::optional<IndexEntry>(current_);
}

Answer CdxCursor::first() {
    StoreLock lock(store_, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    const bool desc = tag_->header.descending;
    return settle(physical_end(!desc), Where::kAfterLast);
}

Answer CdxCursor::last() {
    StoreLock lock(store_, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    const bool desc = tag_->header.descending;
    return settle(physical_end(desc), Where::kBeforeFirst);
}

Answer CdxCursor::move(bool tag_forward) {
    const bool desc = tag_->header.descending;
    const Where past = tag_forward ? Where::kAfterLast : Where::kBeforeFirst;
    // The entries of the leaf in hand were read under the index lock, with the change counter
    // compared then: a step among them takes no lock and no read, unless this process changed
    // the index since. Another workstation's changes show from the next leaf on.
    if (where_ == Where::kOn && version_ == store_.version() && pos_.valid()) {
        // For a descending tag, next gives true != true, so it walks the stored order backwards.
        const bool forward = tag_forward != desc;
        const size_t i = pos_.index;
        if (forward ? i + 1 < pos_.leaf->entries.size() : i > 0) {
            return settle(LeafPosition{pos_.leaf, forward ? i + 1 : i - 1}, past);
        }
    }
    StoreLock lock(store_, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    switch (where_) {
        // With no position, next starts at the tag's first entry and prev at its last.
        case Where::kNowhere:
            return settle(physical_end(tag_forward != desc), past);
        case Where::kBeforeFirst:
            if (tag_forward) return settle(physical_end(!desc), past);
            return std::optional<IndexEntry>();
        case Where::kAfterLast:
            if (!tag_forward) return settle(physical_end(desc), past);
            return std::optional<IndexEntry>();
        case Where::kOn:
            break;
    }
    return settle(physical_step(tag_forward != desc), past);
}

Answer CdxCursor::next() {
    return move(true);
}
Answer CdxCursor::prev() {
    return move(false);
}

Answer CdxCursor::locate(uint32_t recno, std::string_view record) {
    StoreLock lock(store_, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    if (!tag_->key) {
        // The key cannot be computed (an expression over names the table does not have): the
        // stored order still walks, and the cursor knows only the entry it stands on.
        if (where_ == Where::kOn && current_.recno == recno)
            return std::optional<IndexEntry>(current_);
        where_ = Where::kNowhere;
        return std::optional<IndexEntry>();
    }
    auto key = key_of(*tag_, record);
    if (!key) return key.status();
    // Cleared before the search, so an excluded record, a missing entry or a failed search leaves
    // no position.
    where_ = Where::kNowhere;
    if (!*key) return std::optional<IndexEntry>();
    hops_ = 0;
    auto pos = tag_->tree->lower_bound(**key, recno);
    if (!pos) return pos.status();
    // lower_bound may return a neighbour, so both key and record number must match; other records
    // can share the key.
    if (!pos->valid() || pos->entry().key != **key || pos->entry().recno != recno) {
        return std::optional<IndexEntry>();
    }
    return settle(*pos, Where::kNowhere);
}

Result<IndexCursor::SeekResult> CdxCursor::seek(const ExprValue& value) {
    StoreLock lock(store_, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    auto prefix = encode_seek(tag_->format, value);
    if (!prefix)
        return Status{prefix.status().kind(),
                      "tag " + tag_->name + ": " + prefix.status().message()};
    TagTree& tree = *tag_->tree;
    hops_ = 0;
    SeekResult result;
    result.key = *prefix;
    Result<LeafPosition> pos = LeafPosition{};
    if (!tag_->header.descending) {
        // Record number 0 lands on the first of several equal keys.
        pos = tree.lower_bound(*prefix, 0);
    } else {
        // The last stored entry that begins with the prefix, or else the largest below it.
        std::string upper = *prefix;
        // With key length 5, prefix AB becomes AB followed by three 0xFF bytes, so the entry
        // before the bound is the last one starting with AB.
        upper.resize(static_cast<size_t>(tree.key_length()), '\xFF');
        auto above = tree.lower_bound(upper, 0xFFFFFFFF);
        if (!above) return above.status();
        pos = above->valid() ? tree.prev(*above) : tree.last();
    }
    auto entry = settle(std::move(pos), Where::kAfterLast);
    if (!entry) return entry.status();
    result.entry = *entry;
    // Without a match the cursor still stands on the nearest following entry in tag order, if
    // there is one.
    result.found = result.entry && result.entry->key.starts_with(*prefix);
    return result;
}

}  // namespace xbase::cdx
