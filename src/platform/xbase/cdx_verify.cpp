// Checking a .cdx against its table: every page well-formed, every interior entry the largest of
// its child, the leaf chain whole, keys in machine order, and every record present once under
// the key its expression gives now (FOR respected). Faults are sentences naming the tag.
#include <algorithm>
#include <map>
#include <unordered_set>

#include "cdx_catalog.h"
#include "cdx_index.h"

namespace xbase {
namespace {

using cdx::IndexedTag;
using cdx::Node;
using cdx::NodeEntry;
using cdx::PageStore;

constexpr size_t kMaxFaultsPerTag = 20;
constexpr size_t kMaxDepth = 64;

class TagReport {
  public:
    TagReport(std::vector<std::string>& faults, std::string tag)
        : faults_(faults), tag_(std::move(tag)) {}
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
    bool any() const { return shown_ > 0; }

  private:
    std::vector<std::string>& faults_;
    std::string tag_;
    size_t shown_ = 0, dropped_ = 0;
};

struct Walk {
    std::vector<NodeEntry> entries;
    std::vector<std::shared_ptr<const Node>> leaves;
    std::unordered_set<uint32_t> visited;
};

// Reads the subtree at `offset` into `walk`; answers its largest entry, nullopt when it is
// empty or damaged (the damage is reported).
std::optional<NodeEntry> walk_subtree(IndexedTag& tag, uint32_t offset, size_t depth, Walk& walk,
                                      TagReport& report) {
    if (depth > kMaxDepth) {
        report.add("the tree is deeper than any index (a page cycle)");
        return std::nullopt;
    }
    if (!walk.visited.insert(offset).second) {
        report.add("the page at offset " + std::to_string(offset) + " is reached twice");
        return std::nullopt;
    }
    auto node = tag.tree->node(offset);
    if (!node) {
        report.add(node.status().message());
        return std::nullopt;
    }
    const Node& n = **node;
    if (n.is_leaf()) {
        walk.leaves.push_back(*node);
        walk.entries.insert(walk.entries.end(), n.entries.begin(), n.entries.end());
        if (n.entries.empty()) return std::nullopt;
        return n.entries.back();
    }
    if (n.entries.empty())
        report.add("the interior node at offset " + std::to_string(offset) + " is empty");
    std::optional<NodeEntry> last;
    for (const NodeEntry& e : n.entries) {
        std::optional<NodeEntry> child = walk_subtree(tag, e.child, depth + 1, walk, report);
        if (child && (child->key != e.key || child->recno != e.recno)) {
            report.add("the interior node at offset " + std::to_string(offset) +
                       " does not hold the largest key of its child at offset " +
                       std::to_string(e.child));
        }
        last = e;
    }
    return last;
}

void check_leaf_chain(const Walk& walk, TagReport& report) {
    for (size_t i = 0; i < walk.leaves.size(); ++i) {
        const uint32_t expected_left = i == 0 ? cdx::kNoPage : walk.leaves[i - 1]->offset;
        const uint32_t expected_right =
            i + 1 == walk.leaves.size() ? cdx::kNoPage : walk.leaves[i + 1]->offset;
        if (walk.leaves[i]->left != expected_left || walk.leaves[i]->right != expected_right) {
            report.add("the chain of leaves is broken at the leaf at offset " +
                       std::to_string(walk.leaves[i]->offset));
            return;
        }
    }
}

void check_order(const IndexedTag& tag, const Walk& walk, TagReport& report) {
    size_t disorder = 0;
    for (size_t i = 1; i < walk.entries.size(); ++i) {
        const NodeEntry& a = walk.entries[i - 1];
        const NodeEntry& b = walk.entries[i];
        const int c = cdx::compare_entry(a.key, a.recno, b.key, b.recno);
        if (c >= 0 && disorder++ == 0) {
            const std::string where = cdx::describe_key(tag.format, a.key) + " (record " +
                                      std::to_string(a.recno) + ") stands before " +
                                      cdx::describe_key(tag.format, b.key) + " (record " +
                                      std::to_string(b.recno) + ")";
            if (tag.format.kind == cdx::KeyKind::kChar) {
                report.add("the keys are not in machine (byte) order: " + where +
                           "; the tag was built with another collation and must be rebuilt");
            } else {
                report.add("the keys are out of order: " + where);
            }
        }
        if (tag.unique() && a.key == b.key) {
            report.add("the key " + cdx::describe_key(tag.format, a.key) +
                       " appears more than once in a unique tag");
        }
    }
}

void check_against_table(const IndexedTag& tag, const Walk& walk, RecordSource& source,
                         TagReport& report) {
    if (!tag.key) {
        report.add("its key cannot be computed: " + tag.maintainable.message());
        return;
    }
    const uint32_t count = source.record_count();
    std::vector<std::optional<std::string>> expected(size_t{count} + 1);
    for (uint32_t recno = 1; recno <= count; ++recno) {
        auto record = source.read_record(recno);
        if (!record) {
            report.add("record " + std::to_string(recno) +
                       " cannot be read: " + record.status().message());
            continue;
        }
        auto key = cdx::key_of(tag, *record);
        if (!key) {
            report.add("record " + std::to_string(recno) + ": " + key.status().message());
            continue;
        }
        expected[recno] = std::move(*key);
    }
    std::vector<std::vector<const std::string*>> indexed(size_t{count} + 1);
    for (const NodeEntry& e : walk.entries) {
        if (e.recno == 0 || e.recno > count) {
            report.add("an entry names record " + std::to_string(e.recno) +
                       ", which the table does not have");
            continue;
        }
        indexed[e.recno].push_back(&e.key);
    }
    std::map<std::string, uint32_t> unique_keys;  // unique tags: key -> first record with it
    for (uint32_t recno = 1; recno <= count; ++recno) {
        const auto& want = expected[recno];
        const auto& have = indexed[recno];
        const std::string rec = "record " + std::to_string(recno);
        if (have.size() > 1)
            report.add(rec + " is indexed " + std::to_string(have.size()) + " times");
        if (!want) {
            if (!have.empty())
                report.add(rec + " is indexed although its FOR expression excludes it");
            continue;
        }
        if (!have.empty() && *have.front() != *want) {
            report.add(rec + " is indexed under " + cdx::describe_key(tag.format, *have.front()) +
                       " but its key is " + cdx::describe_key(tag.format, *want));
        } else if (have.empty()) {
            if (tag.unique()) {
                unique_keys.emplace(*want, recno);
            } else {
                report.add(rec + " is missing (key " + cdx::describe_key(tag.format, *want) + ")");
            }
        }
    }
    if (!tag.unique()) return;
    std::unordered_set<std::string> present;
    for (const NodeEntry& e : walk.entries) present.insert(e.key);
    for (const auto& [key, recno] : unique_keys) {
        if (!present.count(key)) {
            report.add("the key " + cdx::describe_key(tag.format, key) + " of record " +
                       std::to_string(recno) + " is missing");
        }
    }
}

void verify_tag(IndexedTag& tag, RecordSource& source, std::vector<std::string>& faults) {
    TagReport report(faults, "tag " + tag.name);
    if (!tag.header.collation.empty()) {
        report.add("it is sorted by the collation " + tag.header.collation +
                   ", not machine (byte) order; it must be rebuilt");
        return;
    }
    auto root = tag.tree->root();
    if (!root) {
        report.add(root.status().message());
        return;
    }
    Walk walk;
    walk_subtree(tag, *root, 0, walk, report);
    if (report.any()) return;
    check_leaf_chain(walk, report);
    check_order(tag, walk, report);
    check_against_table(tag, walk, source, report);
}

}  // namespace

Result<std::vector<std::string>> verify_cdx_index(const std::string& cdx_path,
                                                  RecordSource& source) {
    if (!file_exists(cdx_path)) {
        return Status{ErrorKind::kIndexMissing, cdx_path + ": the structural index does not exist"};
    }
    auto file = open_file(cdx_path, OpenMode::kReadOnly);
    if (!file) return file.status();
    std::vector<std::string> faults;
    auto store = PageStore::open(std::move(file.value()), false, true);
    if (!store) {
        if (store.status().kind() != ErrorKind::kCorrupt) return store.status();
        faults.push_back(store.status().message());
        return faults;
    }
    cdx::StoreLock lock(**store, LockMode::kShared);
    XB_RETURN_IF_ERROR(lock.status());
    auto tags = cdx::load_tags(**store, source.fields());
    if (!tags) {
        if (tags.status().kind() != ErrorKind::kCorrupt) return tags.status();
        faults.push_back(tags.status().message());
        return faults;
    }
    for (const auto& tag : *tags) verify_tag(*tag, source, faults);
    return faults;
}

}  // namespace xbase
