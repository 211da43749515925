// The seam between a table and its structural index (.cdx). A table that has an index tells it
// of every change and asks it for ordered navigation; it knows nothing of index pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr.h"
#include "field.h"
#include "status.h"

namespace xbase {

// What the index needs of its table: the fields, and the records by number.
class RecordSource {
  public:
    virtual ~RecordSource() = default;
    virtual const FieldList& fields() const = 0;
    virtual uint32_t record_count() = 0;
    // The raw bytes of record n (1-based), deleted flag included.
    virtual Result<std::string> read_record(uint32_t recno) = 0;
};

struct TagSpec {
    std::string name;    // at most 10 characters; stored upper case
    std::string key;     // key expression
    std::string filter;  // FOR expression, empty for none
    bool descending = false;
    bool unique = false;
};

struct TagInfo {
    std::string name;
    std::string key;
    std::string filter;
    int key_length = 0;
    bool descending = false;
    bool unique = false;
    bool candidate = false;
    ValueType key_type = ValueType::kChar;
};

// A position in one tag: the key bytes as stored and the record number.
struct IndexEntry {
    std::string key;
    uint32_t recno = 0;
};

// Walks one tag in its order (a descending tag walks from its largest stored key). Every call
// answers the entry it moved to, or nullopt past either end.
class IndexCursor {
  public:
    virtual ~IndexCursor() = default;
    virtual Result<std::optional<IndexEntry>> first() = 0;
    virtual Result<std::optional<IndexEntry>> last() = 0;
    virtual Result<std::optional<IndexEntry>> next() = 0;
    virtual Result<std::optional<IndexEntry>> prev() = 0;
    // Places the cursor on the entry of `recno` with the key that record has now.
    virtual Result<std::optional<IndexEntry>> locate(uint32_t recno, std::string_view record) = 0;
    // The first entry in tag order whose key begins with the encoded search key, or, when none
    // does, the entry a failed seek leaves the cursor on (the next larger key; nullopt at the
    // end). `found` tells which.
    struct SeekResult {
        bool found = false;
        std::optional<IndexEntry> entry;
        std::string key;  // the search key as encoded for this tag (a prefix of the keys it finds)
    };
    virtual Result<SeekResult> seek(const ExprValue& value) = 0;
};

class TableIndex {
  public:
    virtual ~TableIndex() = default;

    virtual std::vector<TagInfo> tags() const = 0;
    virtual Result<std::unique_ptr<IndexCursor>> cursor(std::string_view tag) = 0;

    // Called by the table after record `recno` was appended (its bytes as written).
    virtual Status record_appended(uint32_t recno, std::string_view record) = 0;
    // Called by the table after a record's bytes changed (the deleted flag included).
    virtual Status record_changed(uint32_t recno, std::string_view before,
                                  std::string_view after) = 0;
    // Rebuilds every tag from the table's records (after a pack, or on request).
    virtual Status rebuild(RecordSource& source) = 0;
    // Adds a tag and builds it from the table's records.
    virtual Status add_tag(const TagSpec& spec, RecordSource& source) = 0;
    // Writes what the index holds back in memory (exclusive use batches its page writes).
    virtual Status flush() { return {}; }

    // A change of the table and its keys as one: begin_update before the table writes anything
    // (shared use: it takes the index lock, so a writer that waits for it has written nothing),
    // mark_update with the records first..last before their bytes are written (a writer that
    // stops after it leaves a mark, and the next user of the index indexes those records again
    // from the table), end_update when the keys are in (`completed` false after a failed write:
    // the mark stays). In exclusive use the marks of several changes join until the next flush.
    virtual Status begin_update() { return {}; }
    virtual Status mark_update(uint32_t first, uint32_t last) {
        (void)first;
        (void)last;
        return {};
    }
    virtual Status end_update(bool completed) {
        (void)completed;
        return {};
    }
};

}  // namespace xbase
