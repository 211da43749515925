// The tags of an open .cdx: loaded from the tag-of-tags, their expressions compiled over the
// table's fields, the key each record has in each tag, and the writing of new tags.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdx_file.h"
#include "cdx_header.h"
#include "cdx_key.h"
#include "cdx_tag.h"
#include "expr.h"
#include "table_index.h"

namespace xbase::cdx {

struct IndexedTag {
    std::string name;
    uint32_t header_offset = 0;
    TagHeader header;
    KeyFormat format;
    ValueType key_type = ValueType::kChar;
    std::optional<Expression> key;
    std::optional<Expression> filter;
    // A key over one nullable field: the _NullFlags field and the field's bit in it (-1: none).
    std::optional<FieldDef> null_flags;
    int null_bit = -1;
    // A key that is one character field of the key's length: the field's offset in the record
    // (-1: the key is evaluated).
    int plain_field_offset = -1;
    // Ok when the tag can be kept up to date; otherwise why not (the tag is still readable).
    Status maintainable;
    std::unique_ptr<TagTree> tree;

    bool unique() const { return header.unique() || header.candidate(); }
    TagInfo info() const;
};

// The tree of the tag-of-tags (header at 0).
TagTree tag_of_tags(PageStore& store);

// Reads every tag listed in the tag-of-tags. Damage is kCorrupt; an expression that does not
// compile leaves its tag readable but not maintainable.
Result<std::vector<std::shared_ptr<IndexedTag>>> load_tags(PageStore& store,
                                                           const FieldList& fields);

// The key of a record in a tag; nullopt when the FOR expression excludes it.
Result<std::optional<std::string>> key_of(const IndexedTag& tag, std::string_view record);

// A new tag from its description: expressions compiled, key format chosen. Not yet written.
Result<std::shared_ptr<IndexedTag>> describe_new_tag(const TagSpec& spec, const FieldList& fields);

// Writes the header at offset 0 and an empty tag-of-tags root leaf: an index with no tags.
Status write_empty_index(PageStore& store);

// Builds the given tags from the table's records in one pass, writing each tag's header and tree
// at the end of the file and listing it in the tag-of-tags.
Status build_tags(PageStore& store, const std::vector<std::shared_ptr<IndexedTag>>& tags,
                  RecordSource& source);

std::string tag_name_key(std::string_view name);

}  // namespace xbase::cdx
