// Checking a .cdx against its table: every page well-formed and used once, every interior entry
// the largest of its child, the leaf chain whole, keys in machine order, every record present once
// under the key its expression gives now (FOR respected), and the free list made of pages no tag
// uses. Faults are sentences naming the tag.
//
// Memory stays bounded whatever the size of the table: the trees are walked leaf by leaf without
// keeping their entries, and the records are compared in chunks of record numbers, one walk of
// each tag per chunk, with the expected keys of the chunk's records held in flat buffers of at
// most kChunkBudget bytes.
#include <algorithm>
#include <cstring>

#include "cdx_catalog.h"
#include "cdx_index.h"
#include "coding.h"

namespace xbase {
namespace {

using cdx::IndexedTag;
using cdx::Node;
using cdx::NodeEntry;
using cdx::PageStore;

// Checks an index file in three stages: structural walks of the tag-of-tags and of the tags, then
// a comparison of table records with the tags that came through, then the free list. The order
// matters, because the walks fill one shared PageOwners map that the free list is tested against
// afterwards. TreeWalk serves the first two stages: a callback receives the entries, and
// check_structure switches the page checks on. Sentences pass through a TagReport per structure
// into one faults vector, while a failed lock, or an error other than corruption in opening or
// loading, comes back as a Status.
constexpr size_t kMaxFaultsPerTag = 20;
// Limits the recursion of TreeWalk::subtree, and is the only stop against a page cycle when pages
// are not being claimed.
constexpr size_t kMaxDepth = 64;
constexpr size_t kChunkBudget = 48u << 20;

// Caps what one structure can add to the shared fault list, so a badly damaged tag does not drown
// the others. The vector is held by reference and written to again in the destructor, so it must
// outlive the report.
class TagReport {
  public:
    TagReport(std::vector<std::string>& faults, std::string tag)
        : faults_(faults), tag_(std::move(tag)) {}
    // The summary appears only when the report is destroyed, so its place in the list depends on
    // when the owner lets go of it.
    ~TagReport() {
        if (dropped_ > 0)
            faults_.push_back(tag_ + ": " + std::to_string(dropped_) + " more faults");
    }
    void add(const std::string& sentence) {
        if (shown_ < kMaxFaultsPerTag) {
            faults_.push_back(tag_ + ": " + sentence);
            ++shown_;
        } else {
            ++dropped_;
        }
    }
    // Looking at shown_ alone is enough, since a sentence is dropped only after kMaxFaultsPerTag
    // have been shown.
    bool any() const { return shown_ > 0; }
    bool full() const { return shown_ >= kMaxFaultsPerTag; }

  private:
    std::vector<std::string>& faults_;
    std::string tag_;
    size_t shown_ = 0, dropped_ = 0;
};

// Which structure each page of the file belongs to (0 = none seen yet).
class PageOwners {
  public:
    // The extra slot covers a partial page at the end of the file, which the division rounds away.
    explicit PageOwners(uint64_t file_size) : owner_(file_size / cdx::kPageSize + 1, 0) {}
    // Claims a page for `who`; answers the previous owner when another already had it.
    uint16_t claim(uint32_t offset, uint16_t who) {
        const size_t page = offset / cdx::kPageSize;
        // A page beyond the map counts as unowned, so the caller goes on to read it and the read
        // decides what is wrong with it.
        if (page >= owner_.size()) return 0;
        const uint16_t before = owner_[page];
        // The first claimant keeps the page. A later claim changes nothing and only learns who
        // that was.
        if (before == 0) owner_[page] = who;
        return before;
    }
    uint16_t owner(uint32_t offset) const {
        const size_t page = offset / cdx::kPageSize;
        return page < owner_.size() ? owner_[page] : 0;
    }

  private:
    std::vector<uint16_t> owner_;
};

// One walk of a tag's tree in key order, leaf by leaf. With structural checks on, it also checks
// the pages, the interior entries, the leaf chain and the order, and claims the pages.
class TreeWalk {
  public:
    using Visit = void (*)(void* context, const NodeEntry& entry);

    TreeWalk(PageStore& store, const IndexedTag& tag, TagReport& report)
        : store_(store), tag_(tag), report_(report) {}
    // Call this before run. A non-null owners_ is the switch that the other methods test for
    // structural mode, and both the map and the names are kept by pointer, so they must outlive
    // the walk.
    void check_structure(PageOwners& owners, uint16_t who, const std::vector<std::string>& names) {
        owners_ = &owners;
        who_ = who;
        names_ = &names;
    }
    void run(uint32_t root, Visit visit, void* context) {
        visit_ = visit;
        context_ = context;
        subtree(root, 0);
        // Each leaf's right link is checked when the next leaf arrives, so the last one has to be
        // checked here: nothing may follow it.
        if (owners_ && !leaves_.empty() && last_leaf_right_ != cdx::kNoPage)
            chain_broken(leaves_.back());
    }

  private:
    Result<Node> read(uint32_t offset) {
        // The test comes before the read because the first kTagHeaderSize bytes of the file belong
        // to a header, and a node starts on a page boundary.
        if (offset < cdx::kTagHeaderSize || offset % cdx::kPageSize != 0) {
            return Status{ErrorKind::kCorrupt, "a node pointer (" + std::to_string(offset) +
                                                   ") points into the header or off a page"};
        }
        auto page = store_.read_page(offset);
        if (!page) return page.status();
        return cdx::decode_node(**page, offset, tag_.header.key_length, tag_.format.fill(),
                                store_.path());
    }

    // False means the page was taken already and the subtree must not be entered, which also ends
    // a cycle at its first repeated page. Without structural checks it answers true, so a
    // comparison walk can pass over pages claimed earlier.
    bool claim(uint32_t offset) {
        if (!owners_) return true;
        const uint16_t before = owners_->claim(offset, who_);
        if (before == 0) return true;
        if (before == who_) {
            report_.add("the page at offset " + std::to_string(offset) + " is reached twice");
        } else {
            report_.add("the page at offset " + std::to_string(offset) + " belongs to " +
                        (*names_)[before] + " as well");
        }
        return false;
    }

    // Returns the largest entry of the subtree for the parent to compare with its own, or nothing
    // when the page was refused, unreadable or empty. The parent skips its comparison on nothing,
    // so one bad page does not bring a second fault about the entry above it.
    std::optional<NodeEntry> subtree(uint32_t offset, size_t depth) {
        if (depth > kMaxDepth) {
            report_.add("the tree is deeper than any index (a page cycle)");
            return std::nullopt;
        }
        if (!claim(offset)) return std::nullopt;
        auto node = read(offset);
        if (!node) {
            // Only the structural walk puts a read failure into words; the comparison walk passes
            // over the page.
            if (owners_) report_.add(node.status().message());
            return std::nullopt;
        }
        if (node->is_leaf()) return leaf(*node);
        if (node->entries.empty() && owners_)
            report_.add("the interior node at offset " + std::to_string(offset) + " is empty");
        std::optional<NodeEntry> last;
        for (const NodeEntry& e : node->entries) {
            std::optional<NodeEntry> child = subtree(e.child, depth + 1);
            if (owners_ && child && (child->key != e.key || child->recno != e.recno)) {
                report_.add("the interior node at offset " + std::to_string(offset) +
                            " does not hold the largest key of its child at offset " +
                            std::to_string(e.child));
            }
            // What goes up is this node's own last entry, not what the child really ended with. If
            // a child ends at record 7 but the entry here says 5, the mismatch is reported at this
            // level and the parent is compared with 5, so a single wrong entry is not reported
            // again at each level above.
            last = e;
        }
        return last;
    }

    std::optional<NodeEntry> leaf(const Node& n) {
        if (owners_) {
            // The chain is tested from both sides: this leaf's left link must name the leaf
            // visited before it, and that leaf's right link must name this one. The first leaf
            // must have no left neighbour.
            const uint32_t expected_left = leaves_.empty() ? cdx::kNoPage : leaves_.back();
            if (n.left != expected_left || (!leaves_.empty() && last_leaf_right_ != n.offset))
                chain_broken(n.offset);
            leaves_.push_back(n.offset);
            last_leaf_right_ = n.right;
        }
        for (const NodeEntry& e : n.entries) {
            if (owners_) check_order(e);
            visit_(context_, e);
        }
        // An empty leaf still takes its place in the chain above, but has no largest entry to
        // offer its parent.
        if (n.entries.empty()) return std::nullopt;
        return n.entries.back();
    }

    void chain_broken(uint32_t offset) {
        // One break tends to upset the links of the leaves after it, so only the first is reported
        // in a walk.
        if (chain_reported_) return;
        chain_reported_ = true;
        report_.add("the chain of leaves is broken at the leaf at offset " +
                    std::to_string(offset));
    }

    void check_order(const NodeEntry& b) {
        if (have_previous_) {
            const int c = cdx::compare_entry(previous_.key, previous_.recno, b.key, b.recno);
            // Zero counts as disorder too, because the same key with the same record number may
            // not occur twice. Only the first case is reported, as a tag sorted by other rules
            // would fail at a great many places.
            if (c >= 0 && !disorder_reported_) {
                disorder_reported_ = true;
                const std::string where = cdx::describe_key(tag_.format, previous_.key) +
                                          " (record " + std::to_string(previous_.recno) +
                                          ") stands before " +
                                          cdx::describe_key(tag_.format, b.key) + " (record " +
                                          std::to_string(b.recno) + ")";
                if (tag_.format.kind == cdx::KeyKind::kChar) {
                    report_.add("the keys are not in machine (byte) order: " + where +
                                "; the tag was built with another collation and must be rebuilt");
                } else {
                    report_.add("the keys are out of order: " + where);
                }
            }
            // Comparing neighbours finds duplicates because equal keys lie side by side in a
            // sorted tree. Unlike disorder, each repeat is reported, up to the cap of the report.
            if (tag_.unique() && previous_.key == b.key) {
                report_.add("the key " + cdx::describe_key(tag_.format, b.key) +
                            " appears more than once in a unique tag");
            }
        }
        // Kept in a member rather than a local so that the last entry of one leaf is compared with
        // the first of the next.
        previous_.key = b.key;
        previous_.recno = b.recno;
        have_previous_ = true;
    }

    PageStore& store_;
    const IndexedTag& tag_;
    TagReport& report_;
    PageOwners* owners_ = nullptr;
    uint16_t who_ = 0;
    const std::vector<std::string>* names_ = nullptr;
    Visit visit_ = nullptr;
    void* context_ = nullptr;
    std::vector<uint32_t> leaves_;
    uint32_t last_leaf_right_ = cdx::kNoPage;
    bool chain_reported_ = false, disorder_reported_ = false, have_previous_ = false;
    NodeEntry previous_;
};

// The structural walk needs a visitor even though it has no use for the entries, because leaf
// calls visit_ without testing it.
void ignore_entry(void*, const NodeEntry&) {}

// The expected keys of the records first .. first + count - 1 in one tag.
struct ChunkKeys {
    // kUnknown marks a record with no usable expected key: it could not be read, its key could not
    // be computed, or the key had the wrong length. Such a record is neither compared nor called
    // missing, but being indexed twice is still reported.
    enum State : uint8_t { kExcluded, kExpected, kUnknown };
    IndexedTag* tag;
    TagReport* report;
    uint32_t root = 0;
    uint32_t first = 1, count = 0, table_count = 0;
    bool report_strays = false;  // report entries of records the table does not have
    // Keys lie end to end in slots of key_length bytes, with no allocation per record. With a key
    // length of 10 and first = 201, record 205 has i = 4 and its key fills bytes 40 to 49.
    std::vector<char> keys;
    std::vector<uint8_t> state, seen;

    size_t key_length() const { return static_cast<size_t>(tag->header.key_length); }
    std::string_view key(uint32_t i) const {
        return std::string_view(keys.data() + size_t{i} * key_length(), key_length());
    }
};

// The visitor of the comparison walk. It sees the whole tree for each chunk and drops entries
// outside the chunk's range; what it cannot judge from one entry, such as absence or the number of
// repeats, is left to report_chunk.
void compare_entry_with_chunk(void* context, const NodeEntry& e) {
    ChunkKeys& chunk = *static_cast<ChunkKeys*>(context);
    // Comes before the chunk test, because a stray record number lies in no chunk and would
    // otherwise be dropped silently.
    if (e.recno == 0 || e.recno > chunk.table_count) {
        if (chunk.report_strays) {
            chunk.report->add("an entry names record " + std::to_string(e.recno) +
                              ", which the table does not have");
        }
        return;
    }
    // The first half guards the subtraction in the second, which would wrap round for a record
    // number below the chunk.
    if (e.recno < chunk.first || e.recno - chunk.first >= chunk.count) return;
    const uint32_t i = e.recno - chunk.first;
    const std::string rec = "record " + std::to_string(e.recno);
    // The counter stops at 255. If the byte wrapped to 0, a record indexed 256 times would look
    // like one that is absent.
    if (chunk.seen[i] < 255) ++chunk.seen[i];
    if (chunk.seen[i] > 1) return;  // counted, reported after the walk
    if (chunk.state[i] == ChunkKeys::kExcluded) {
        chunk.report->add(rec + " is indexed although its FOR expression excludes it");
    } else if (chunk.state[i] == ChunkKeys::kExpected && e.key != chunk.key(i)) {
        chunk.report->add(rec + " is indexed under " + cdx::describe_key(chunk.tag->format, e.key) +
                          " but its key is " + cdx::describe_key(chunk.tag->format, chunk.key(i)));
    }
}

// A unique tag keeps one record per key: a record left out is sound while its key is present.
void check_unique_absentees(IndexedTag& tag, ChunkKeys& chunk) {
    std::vector<uint32_t> absent;
    for (uint32_t i = 0; i < chunk.count; ++i) {
        if (chunk.state[i] == ChunkKeys::kExpected && chunk.seen[i] == 0) absent.push_back(i);
    }
    // Sorting brings equal keys together so that each distinct key is looked up once. The sort is
    // stable, so the record named for a missing key is the lowest of this chunk's absent records
    // that share it.
    std::stable_sort(absent.begin(), absent.end(),
                     [&](uint32_t a, uint32_t b) { return chunk.key(a) < chunk.key(b); });
    for (size_t k = 0; k < absent.size() && !chunk.report->full(); ++k) {
        if (k > 0 && chunk.key(absent[k]) == chunk.key(absent[k - 1])) continue;
        // The lookup goes to the tree and not to the chunk, since the record that holds the key
        // may lie in another chunk.
        auto present = tag.tree->find_key(chunk.key(absent[k]));
        if (!present) {
            chunk.report->add(present.status().message());
            return;
        }
        if (!*present) {
            chunk.report->add("the key " + cdx::describe_key(tag.format, chunk.key(absent[k])) +
                              " of record " + std::to_string(chunk.first + absent[k]) +
                              " is missing");
        }
    }
}

// Runs after the walk, when seen is final. Excluded and unknown records with a count of 0 are in
// order here, and only a tag that is not unique must hold every expected record.
void report_chunk(IndexedTag& tag, ChunkKeys& chunk) {
    for (uint32_t i = 0; i < chunk.count && !chunk.report->full(); ++i) {
        const std::string rec = "record " + std::to_string(chunk.first + i);
        if (chunk.seen[i] > 1) {
            chunk.report->add(rec + " is indexed " + std::to_string(chunk.seen[i]) + " times");
        }
        if (chunk.state[i] == ChunkKeys::kExpected && chunk.seen[i] == 0 && !tag.unique()) {
            chunk.report->add(rec + " is missing (key " +
                              cdx::describe_key(tag.format, chunk.key(i)) + ")");
        }
    }
    if (tag.unique()) check_unique_absentees(tag, chunk);
}

// What verify knows of one tag while it checks the records against it.
struct TagCheck {
    IndexedTag* tag;
    std::unique_ptr<TagReport> report;
    uint32_t root = 0;
    bool against_table = false;
    std::vector<std::string>* not_checked = nullptr;
};

// Resets the buffers of all tags for the new range, then reads each record once and computes its
// key for each tag in turn. Swapping the two loops would read the table once per tag.
void fill_chunk(std::vector<ChunkKeys>& chunks, RecordSource& source, uint32_t first,
                uint32_t count) {
    for (ChunkKeys& chunk : chunks) {
        chunk.first = first;
        chunk.count = count;
        chunk.keys.assign(size_t{count} * chunk.key_length(), ' ');
        chunk.state.assign(count, ChunkKeys::kUnknown);
        chunk.seen.assign(count, 0);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t recno = first + i;
        auto record = source.read_record(recno);
        for (ChunkKeys& chunk : chunks) {
            if (!record) {
                // The fault goes to each tag's report, and the state stays kUnknown, so the record
                // is not reported as missing on top of it.
                chunk.report->add("record " + std::to_string(recno) +
                                  " cannot be read: " + record.status().message());
                continue;
            }
            auto key = cdx::key_of(*chunk.tag, *record);
            if (!key) {
                chunk.report->add("record " + std::to_string(recno) + ": " +
                                  key.status().message());
            } else if (!*key) {
                chunk.state[i] = ChunkKeys::kExcluded;
            } else if ((*key)->size() == chunk.key_length()) {
                std::memcpy(chunk.keys.data() + size_t{i} * chunk.key_length(), (*key)->data(),
                            chunk.key_length());
                chunk.state[i] = ChunkKeys::kExpected;
            }
        }
    }
}

// Compares every record with every tag that passed its structural checks, chunk by chunk: the
// records of a chunk are read once, then each tag is walked once for them.
void check_against_table(PageStore& store, std::vector<TagCheck>& checks, RecordSource& source) {
    std::vector<ChunkKeys> chunks;
    size_t bytes_per_record = 0;
    for (TagCheck& check : checks) {
        if (!check.against_table) continue;
        chunks.push_back(ChunkKeys{check.tag, check.report.get(), check.root});
        // The 2 are the state and seen bytes that go with each key.
        bytes_per_record += static_cast<size_t>(check.tag->header.key_length) + 2;
    }
    if (chunks.empty()) return;
    const uint32_t count = source.record_count();
    // The budget is shared by all tags. Two tags with key lengths 10 and 20 need 12 + 22 = 34
    // bytes a record, so 50331648 / 34 gives chunks of 1480342 records. At least 1 is taken, or
    // the loop below would not advance.
    const uint32_t per_chunk =
        static_cast<uint32_t>(std::max<size_t>(1, kChunkBudget / bytes_per_record));
    for (ChunkKeys& chunk : chunks) chunk.table_count = count;
    // The test is at the bottom so that an empty table still gets one pass with n = 0, which finds
    // entries left in its tags. The counter has 64 bits because adding per_chunk near the top of
    // the 32-bit range would wrap.
    for (uint64_t first = 1;; first += per_chunk) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(per_chunk, count + 1 - first));
        fill_chunk(chunks, source, static_cast<uint32_t>(first), n);
        for (ChunkKeys& chunk : chunks) {
            // Every chunk walks the whole tree, so strays are reported on the first pass only, or
            // they would be repeated for each chunk.
            chunk.report_strays = first == 1;
            TreeWalk walk(store, *chunk.tag, *chunk.report);
            walk.run(chunk.root, compare_entry_with_chunk, &chunk);
            report_chunk(*chunk.tag, chunk);
        }
        if (first + per_chunk > count) break;
    }
}

// Structural checks of one tag; answers whether its records can be compared with the table.
bool check_tag_structure(PageStore& store, TagCheck& check, PageOwners& owners, uint16_t who,
                         const std::vector<std::string>& names) {
    IndexedTag& tag = *check.tag;
    TagReport& report = *check.report;
    // The header takes two pages. They are claimed before any early return, so a tag that is not
    // walked still marks its header as in use.
    owners.claim(tag.header_offset, who);
    owners.claim(tag.header_offset + static_cast<uint32_t>(cdx::kPageSize), who);
    // The walk checks byte order, so a tag sorted by a collation would only produce misleading
    // order faults.
    if (!tag.header.collation.empty()) {
        report.add("it is sorted by the collation " + tag.header.collation +
                   ", not machine (byte) order; it must be rebuilt");
        return false;
    }
    auto root = tag.tree->root();
    if (!root) {
        report.add(root.status().message());
        return false;
    }
    check.root = *root;
    TreeWalk walk(store, tag, report);
    walk.check_structure(owners, who, names);
    walk.run(*root, ignore_entry, nullptr);
    // A comparison with records needs a whole and sorted tree, since faults in it would show up
    // again as missing or misplaced records.
    if (report.any()) return false;
    if (!tag.key) {
        // Not a fault of the file: the tag walks, but its keys cannot be compared with records.
        if (check.not_checked) check.not_checked->push_back(tag.maintainable.message());
        return false;
    }
    return true;
}

// The free list: pages of the file, no one of them used by a tag, ending.
void check_free_list(PageStore& store, const PageOwners& owners,
                     const std::vector<std::string>& names, std::vector<std::string>& faults) {
    TagReport report(faults, "the free list");
    auto header = store.read_page(0);
    if (!header) {
        report.add(header.status().message());
        return;
    }
    uint32_t at = load_le32(&(**header)[cdx::kHdrFreeList]);
    // A map of its own, apart from owners, so that meeting a page twice shows a loop in the list;
    // the 1 claimed below is just a mark.
    PageOwners freed(store.end());
    while (at != 0 && at != cdx::kNoPage) {
        const std::string where = "offset " + std::to_string(at);
        if (at < cdx::kTagHeaderSize || at % cdx::kPageSize != 0 ||
            uint64_t{at} + cdx::kPageSize > store.end()) {
            report.add("it points to " + where + ", which is not a free page of the file");
            return;
        }
        if (const uint16_t who = owners.owner(at); who != 0) {
            report.add("the page at " + where + " is free and in use by " + names[who]);
            return;
        }
        if (freed.claim(at, 1) != 0) {
            report.add("it loops at the page at " + where);
            return;
        }
        auto page = store.read_page(at);
        if (!page) {
            report.add(page.status().message());
            return;
        }
        // A free page keeps the offset of the next one in its first four bytes, little-endian.
        at = load_le32((*page)->data());
    }
}

// The tag-of-tags is a tree of its own: its pages are checked and claimed like a tag's.
void check_tag_of_tags(PageStore& store, PageOwners& owners, const std::vector<std::string>& names,
                       std::vector<std::string>& faults) {
    // No catalog entry describes this tree, so the fields that TreeWalk reads are filled in by
    // hand: key length, key format and name.
    IndexedTag list;
    list.name = "the tag-of-tags";
    list.header.key_length = cdx::kTagNameLength;
    list.format.kind = cdx::KeyKind::kChar;
    list.format.length = cdx::kTagNameLength;
    list.tree = std::make_unique<cdx::TagTree>(cdx::tag_of_tags(store));
    TagReport report(faults, list.name);
    // The first two pages of the file are its header, claimed under owner number 1 like the tree
    // itself.
    owners.claim(0, 1);
    owners.claim(static_cast<uint32_t>(cdx::kPageSize), 1);
    auto root = list.tree->root();
    if (!root) {
        report.add(root.status().message());
        return;
    }
    TreeWalk walk(store, list, report);
    walk.check_structure(owners, 1, names);
    walk.run(*root, ignore_entry, nullptr);
}

}  // namespace

Result<std::vector<std::string>> verify_cdx_index(const std::string& cdx_path, RecordSource& source,
                                                  std::vector<std::string>* not_checked) {
    if (!file_exists(cdx_path)) {
        return Status{ErrorKind::kIndexMissing, cdx_path + ": the structural index does not exist"};
    }
    auto file = open_file(cdx_path, OpenMode::kReadOnly);
    if (!file) return file.status();
    std::vector<std::string> faults;
    auto store = PageStore::open(std::move(file.value()), false, true);
    if (!store) {
        // Corruption is what the caller asked about, so it becomes a fault in a successful result.
        // Other errors say nothing about the index and are passed on.
        if (store.status().kind() != ErrorKind::kCorrupt) return store.status();
        faults.push_back(store.status().message());
        return faults;
    }
    PageStore& pages = **store;
    // Taken before the tags are loaded and held until return, so that the catalog, the repeated
    // walks and the free list are all read under one lock.
    cdx::StoreLock lock(pages, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    auto tags = cdx::load_tags(pages, source.fields());
    if (!tags) {
        if (tags.status().kind() != ErrorKind::kCorrupt) return tags.status();
        faults.push_back(tags.status().message());
        return faults;
    }
    // Owner 1 is the tag-of-tags; tag i is owner i + 2.
    std::vector<std::string> names = {"", "the tag-of-tags"};
    for (const auto& tag : *tags) names.push_back("tag " + tag->name);
    PageOwners owners(pages.end());
    check_tag_of_tags(pages, owners, names, faults);
    std::vector<TagCheck> checks;
    for (const auto& tag : *tags) {
        // The report sits behind a pointer because ChunkKeys keeps its address, and because its
        // destructor writes to faults and so must run once per tag.
        checks.push_back({tag.get(), std::make_unique<TagReport>(faults, "tag " + tag->name)});
        checks.back().not_checked = not_checked;
    }
    for (size_t i = 0; i < checks.size(); ++i) {
        checks[i].against_table =
            check_tag_structure(pages, checks[i], owners, static_cast<uint16_t>(i + 2), names);
    }
    check_against_table(pages, checks, source);
    checks.clear();  // the reports' summaries land before the free list's faults
    check_free_list(pages, owners, names, faults);
    return faults;
}

}  // namespace xbase
