/*
 * Loads, describes and builds the tags of a compound index, and works out the key a record has in
 * a tag. load_tags walks the tag-of-tags and describe_new_tag starts from a TagSpec, but both end
 * in compile_tag, so a loaded tag and a new one choose their key format by the same rules.
 * build_tags reads the table once, collects keys through key_of, then sorts and writes one tag
 * after another. It lists each tag in the tag-of-tags, so write_empty_index must have run first on
 * a new file. An expression fault found while loading is kept in the tag's maintainable status and
 * does not stop the load.
 */
#include "cdx_catalog.h"

#include <algorithm>
#include <cstring>

#include "coding.h"
#include "names.h"

namespace xbase::cdx {
namespace {

// More tags than any real table has: a longer tag-of-tags is damage.
constexpr size_t kMaxTags = 1000;

// Blanks and tabs go from both ends, but NUL bytes only from the right, where a stored name may be
// padded with them. Text of nothing but blanks becomes empty.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\0')) --e;
    return std::string(s.substr(b, e - b));
}

// The field a key expression names when it is nothing but one field (an alias allowed).
const FieldDef* single_field(std::string_view expression, const FieldList& fields) {
    // The alias is cut at the last arrow or dot: "cust->name" and "cust.name" both look up NAME.
    // An expression such as UPPER(name) matches no field and gives null.
    std::string name = upper_ascii(trim(expression));
    if (size_t arrow = name.rfind("->"); arrow != std::string::npos) name = name.substr(arrow + 2);
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    return find_field_named(fields, name);
}

// The bit of a field in the hidden _NullFlags field: one bit for each variable-length field (V, Q)
// and then one for each nullable field, in field order. -1 when the field is not nullable.
int null_bit_of(const FieldDef& field, const FieldList& fields) {
    // The field must be an element of the list itself, since it is recognised by address. With
    // fields A (V, not nullable), B (C, nullable) and D (N, nullable), A takes bit 0, B gets 1 and
    // D gets 2. A nullable V field takes two bits, and the second is its null bit.
    if ((field.flags & 0x02) == 0) return -1;
    int bit = 0;
    for (const FieldDef& f : fields) {
        if (f.type == FieldType::kVarchar || f.type == FieldType::kVarbinary) ++bit;
        if (&f == &field) return bit;
        if ((f.flags & 0x02) != 0 && !f.is_hidden()) ++bit;
    }
    return -1;
}

// Builds a record whose fields are all empty, on which describe_new_tag evaluates a key to measure
// its length. The length reaches to the end of the furthest field, and is at least 1.
std::string blank_record(const FieldList& fields) {
    size_t length = 1;
    for (const FieldDef& f : fields)
        length = std::max(length, static_cast<size_t>(f.offset + f.width));
    std::string record(length, ' ');
    for (const FieldDef& f : fields) {
        // Binary fields must be zero bytes, because blanks would read as a value: four of them
        // make the integer 538976288. A memo field is binary only when it is 4 bytes wide.
        const bool binary = f.type == FieldType::kInteger || f.type == FieldType::kCurrency ||
                            f.type == FieldType::kDouble || f.type == FieldType::kDateTime ||
                            f.type == FieldType::kNullFlags || (f.is_memo() && f.width == 4);
        if (binary) std::fill_n(record.begin() + f.offset, f.width, '\0');
    }
    return record;
}

// Compiles the expressions of a tag and decides how its keys are encoded. A fault makes the tag
// unmaintainable, not unreadable.
void compile_tag(IndexedTag& tag, const FieldList& fields) {
    const std::string what = "tag " + tag.name;
    auto key = Expression::compile(tag.header.key_expression, fields);
    // The length and the nullable flag are filled in before the result is looked at, because the
    // fallback for a key that does not compile needs them as well.
    tag.format.length = tag.header.key_length;
    tag.format.nullable = tag.header.nullable();
    if (!key) {
        // Readable still: guess how the leaves compress. Nullable and 4-byte keys are binary
        // (the integer keys of other writers); anything else is read as text.
        const bool binary = tag.format.nullable || tag.header.key_length == 4;
        tag.format.kind = binary ? KeyKind::kInteger : KeyKind::kChar;
        tag.key_type = binary ? ValueType::kNumeric : ValueType::kChar;
        tag.maintainable = Status{key.status().kind(), what + ": " + key.status().message()};
        return;
    }
    tag.key_type = key->type();
    const int value_length = tag.format.value_length();
    switch (key->type()) {
        case ValueType::kChar:
            tag.format.kind = KeyKind::kChar;
            break;
        case ValueType::kLogical:
            tag.format.kind = KeyKind::kLogical;
            break;
        case ValueType::kDate:
            tag.format.kind = KeyKind::kDouble;
            break;
        case ValueType::kNumeric:
            // Only a 4-byte value is taken as an integer. Any other length becomes a double, and
            // the length check below then refuses it unless it is 8: a numeric key of 10 bytes
            // ends as kCorrupt.
            tag.format.kind = value_length == 4 ? KeyKind::kInteger : KeyKind::kDouble;
            break;
    }
    const int expected = tag.format.kind == KeyKind::kDouble    ? 8
                         : tag.format.kind == KeyKind::kInteger ? 4
                         : tag.format.kind == KeyKind::kLogical ? 1
                                                                : value_length;
    // From here on the tag holds a key even if a later check refuses it. So a key being present
    // does not mean the tag can be kept up to date; maintainable alone says that.
    tag.key = std::move(key.value());
    if (tag.format.nullable) {
        // A key over one nullable field is null when the field's bit in _NullFlags is set.
        const FieldDef* field = single_field(tag.header.key_expression, fields);
        for (const FieldDef& f : fields) {
            if (f.type == FieldType::kNullFlags) tag.null_flags = f;
        }
        // null_bit stays -1 when the expression is more than a single field or the table has no
        // _NullFlags field; key_of then skips the null test.
        if (field && tag.null_flags) tag.null_bit = null_bit_of(*field, fields);
    }
    if (value_length != expected) {
        tag.maintainable = Status{ErrorKind::kCorrupt,
                                  what + ": key length " + std::to_string(tag.header.key_length) +
                                      " does not suit its expression " + tag.header.key_expression};
        return;
    }
    if (!tag.header.for_expression.empty()) {
        auto filter = Expression::compile(tag.header.for_expression, fields);
        if (!filter) {
            tag.maintainable =
                Status{filter.status().kind(), what + ": " + filter.status().message()};
            return;
        }
        // A filter of another type is never stored, so tag.filter, when set, was compiled as a
        // logical expression.
        if (filter->type() != ValueType::kLogical) {
            tag.maintainable =
                Status{ErrorKind::kExpression, what + ": the FOR expression " +
                                                   tag.header.for_expression + " is not logical"};
            return;
        }
        tag.filter = std::move(filter.value());
    }
    if (!tag.header.collation.empty()) {
        tag.maintainable = Status{ErrorKind::kInvalidArgument,
                                  what + " is sorted by the collation " + tag.header.collation +
                                      ", not machine order: rebuild the index"};
    }
    // A key that is one character field as long as the key is that field's bytes as they lie
    // in the record: key_of copies them without evaluating the expression.
    if (tag.format.kind == KeyKind::kChar && !tag.format.nullable) {
        // For example, a C field of width 10 at offset 1 under a 10-byte key sets
        // plain_field_offset to 1, while a key of UPPER(name) leaves it at -1 and is evaluated for
        // each record.
        const FieldDef* field = single_field(tag.header.key_expression, fields);
        if (field && field->type == FieldType::kChar && field->offset >= 0 &&
            field->width == value_length) {
            tag.plain_field_offset = field->offset;
        }
    }
}

// A tag header spans two pages. Both are read through the store, so a page it has changed but not
// yet written to the file is seen in its new state.
Result<HeaderBytes> read_header_bytes(PageStore& store, uint32_t offset) {
    HeaderBytes bytes;
    for (uint32_t half = 0; half < 2; ++half) {
        auto page = store.read_page(offset + half * static_cast<uint32_t>(kPageSize));
        if (!page) return page.status();
        std::memcpy(bytes.data() + half * kPageSize, page.value()->data(), kPageSize);
    }
    return bytes;
}

}  // namespace

TagInfo IndexedTag::info() const {
    TagInfo info;
    info.name = name;
    info.key = header.key_expression;
    info.filter = header.for_expression;
    info.key_length = header.key_length;
    info.descending = header.descending;
    info.unique = header.unique();
    info.candidate = header.candidate();
    info.key_type = key_type;
    return info;
}

// Gives the form in which names are stored in the tag-of-tags: upper case, cut or blank-padded to
// exactly 10 characters, so "amount" becomes "AMOUNT" and four blanks. Names that differ only in
// case give the same key.
std::string tag_name_key(std::string_view name) {
    std::string key = upper_ascii(name).substr(0, kTagNameLength);
    key.resize(kTagNameLength, ' ');
    return key;
}

TagTree tag_of_tags(PageStore& store) {
    return TagTree(store, 0, kTagNameLength, ' ', "the tag-of-tags");
}

Result<std::vector<std::shared_ptr<IndexedTag>>> load_tags(PageStore& store,
                                                           const FieldList& fields) {
    auto head = read_header_bytes(store, 0);
    if (!head) return head.status();
    auto header = parse_tag_header(*head, store.path(), "the tag-of-tags");
    if (!header) return header.status();
    // The keys of the tag list are tag names, so its key length must be that of a name; any other
    // value means that the file does not start with such a list.
    if (header->key_length != kTagNameLength) {
        return Status{ErrorKind::kCorrupt,
                      store.path() + ": not a compound index (the tag list has key length " +
                          std::to_string(header->key_length) + ")"};
    }
    TagTree names = tag_of_tags(store);
    std::vector<std::shared_ptr<IndexedTag>> tags;
    auto pos = names.first();
    while (pos && pos->valid()) {
        // Leaves that link back to an earlier one would keep this loop running and adding tags
        // forever. A list of 1000 tags still loads; the entry after that is refused.
        if (tags.size() >= kMaxTags) {
            return Status{ErrorKind::kCorrupt,
                          store.path() + ": the tag list is endless (a page cycle)"};
        }
        auto tag = std::make_shared<IndexedTag>();
        tag->name = trim(pos->entry().key);
        // In the tag-of-tags the record number of an entry is not a record: it holds the file
        // offset of the tag's header.
        tag->header_offset = pos->entry().recno;
        const std::string what = "tag " + tag->name;
        // An offset below kTagHeaderSize would point into the header of the tag list itself, and
        // headers start on page boundaries.
        if (tag->header_offset < kTagHeaderSize || tag->header_offset % kPageSize != 0) {
            return Status{ErrorKind::kCorrupt, store.path() + ": " + what + ": header offset " +
                                                   std::to_string(tag->header_offset) +
                                                   " is impossible"};
        }
        auto bytes = read_header_bytes(store, tag->header_offset);
        if (!bytes)
            return Status{ErrorKind::kCorrupt, bytes.status().message() + " (" + what + ")"};
        auto parsed = parse_tag_header(*bytes, store.path(), what);
        if (!parsed) return parsed.status();
        tag->header = std::move(parsed.value());
        compile_tag(*tag, fields);
        // The tree comes after compile_tag, which settles the key format that fill() is taken
        // from.
        tag->tree = std::make_unique<TagTree>(store, tag->header_offset, tag->header.key_length,
                                              tag->format.fill(), what);
        tags.push_back(std::move(tag));
        pos = names.next(*pos);
    }
    // The loop ends both at the end of the list and on a failed step. Without this test a read
    // error would pass for a shorter list of tags.
    if (!pos) return pos.status();
    return tags;
}

Result<std::optional<std::string>> key_of(const IndexedTag& tag, std::string_view record) {
    // compile_tag leaves the key empty only together with a status that is not ok, so this returns
    // the reason and never a success without a key.
    if (!tag.key) return tag.maintainable;
    if (tag.filter) {
        auto keep = tag.filter->evaluate(record);
        if (!keep) return keep.status();
        // The empty optional means that the record has no entry in this tag, which callers must
        // keep apart from an error status.
        if (keep->type != ValueType::kLogical || !keep->logical)
            return std::optional<std::string>();
    }
    if (tag.null_flags && tag.null_bit >= 0) {
        // Bits are counted from the lowest bit of the first byte: null bit 10 is bit 2 of the
        // field's second byte. A record too short to hold that byte counts as not null.
        const size_t byte = static_cast<size_t>(tag.null_flags->offset + tag.null_bit / 8);
        if (byte < record.size() &&
            (static_cast<unsigned char>(record[byte]) >> (tag.null_bit % 8) & 1) != 0) {
            // A null key is zero bytes over the whole key length, and the expression is not
            // evaluated for it.
            return std::optional<std::string>(std::string(tag.format.length, '\0'));
        }
    }
    if (tag.plain_field_offset >= 0) {
        const size_t at = static_cast<size_t>(tag.plain_field_offset);
        const size_t width = static_cast<size_t>(tag.format.length);
        // A record that ends before the field reads it as blank, as the expression does.
        if (record.size() < at || record.size() - at < width)
            return std::optional<std::string>(std::string(width, ' '));
        return std::optional<std::string>(std::string(record.substr(at, width)));
    }
    auto value = tag.key->evaluate(record);
    if (!value) return value.status();
    auto key = encode_key(tag.format, *value);
    if (!key) return Status{key.status().kind(), "tag " + tag.name + ": " + key.status().message()};
    return std::optional<std::string>(std::move(key.value()));
}

// The tag returned has no place in the file yet: header_offset stays 0 and tree stays null until
// build_tags writes it.
Result<std::shared_ptr<IndexedTag>> describe_new_tag(const TagSpec& spec, const FieldList& fields) {
    const std::string name = trim(spec.name);
    if (name.empty() || name.size() > static_cast<size_t>(kTagNameLength) ||
        name.find(' ') != std::string::npos) {
        return Status{ErrorKind::kInvalidArgument,
                      "a tag name has 1 to 10 characters without blanks: '" + spec.name + "'"};
    }
    auto tag = std::make_shared<IndexedTag>();
    tag->name = upper_ascii(name);
    tag->header.key_expression = spec.key;
    tag->header.for_expression = spec.filter;
    tag->header.descending = spec.descending;
    // The FOR bit has to agree with for_expression, so both come from whether spec.filter is
    // empty.
    tag->header.options =
        kOptionsOrdinary | (spec.unique ? kOptUnique : 0) | (spec.filter.empty() ? 0 : kOptHasFor);
    auto key = Expression::compile(spec.key, fields);
    if (!key) return key.status();
    int length = 0;
    switch (key->type()) {
        case ValueType::kChar: {
            std::optional<int> width = key->fixed_width();
            if (!width) {
                // An expression without a fixed width is measured by evaluating it on an empty
                // record, and the length of that result becomes the key length of the tag.
                auto blank = key->evaluate(blank_record(fields));
                if (!blank) return blank.status();
                width = static_cast<int>(blank->text.size());
            }
            length = *width;
            break;
        }
        case ValueType::kNumeric: {
            const FieldDef* field = single_field(spec.key, fields);
            // Only a bare integer field gets the 4-byte key. An expression over it, such as id+1,
            // is no single field and gets 8 bytes.
            length = field && field->type == FieldType::kInteger ? 4 : 8;
            break;
        }
        case ValueType::kDate:
            length = 8;
            break;
        case ValueType::kLogical:
            length = 1;
            break;
    }
    if (length < 1 || length > kMaxKeyLength) {
        return Status{ErrorKind::kInvalidArgument, "tag " + tag->name + ": the key " + spec.key +
                                                       " is " + std::to_string(length) +
                                                       " bytes long; an index key has 1 to 240"};
    }
    // compile_tag checks this length against the key's type, so it must be set before the call.
    // Faults in the FOR expression also surface there and are returned just below.
    tag->header.key_length = length;
    compile_tag(*tag, fields);
    if (!tag->maintainable.ok()) return tag->maintainable;
    return tag;
}

Status write_empty_index(PageStore& store) {
    TagHeader header;
    header.root = static_cast<uint32_t>(kTagHeaderSize);
    header.key_length = kTagNameLength;
    header.options = kOptionsTagOfTags;
    HeaderBytes bytes;
    XB_RETURN_IF_ERROR(serialize_tag_header(header, bytes));
    // The new header carries on the store's change counter. Other opens compare it with the one
    // they remember, and a counter that looked unchanged would let them keep pages cached from
    // before.
    store_be32(&bytes[kHdrCounter], store.counter());
    XB_RETURN_IF_ERROR(store.write_raw(0, bytes.data(), bytes.size()));
    PageBytes leaf;
    // The root leaf goes right behind the header, at kTagHeaderSize, which is where header.root
    // points.
    LeafPacker(kTagNameLength, ' ').write(leaf, kAttrRoot | kAttrLeaf, kNoPage, kNoPage);
    store.allocate_at_end(1);
    return store.write_raw(kTagHeaderSize, leaf.data(), leaf.size());
}

namespace {

// The keys of one tag gathered for a bulk build: fixed-size records of key + big-endian recno.
struct KeyCollection {
    // Not owned: the caller's shared pointers keep the tag alive during the build.
    IndexedTag* tag;
    // Key length plus 4, so a 10-byte key gives entries of 14 bytes and entry i starts at i * 14.
    size_t width;
    std::string entries;
    uint32_t count = 0;
};

// The entries' order: their first 8 bytes compared as one big-endian integer, the rest (if any)
// byte by byte, so most comparisons touch only the sort array.
std::vector<uint32_t> sorted_entries(const char* base, size_t width, uint32_t count) {
    struct Item {
        uint64_t prefix;
        uint32_t index;
    };
    const size_t head = std::min<size_t>(8, width);
    std::vector<Item> items(count);
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char bytes[8] = {};
        // An entry shorter than 8 bytes is filled up with zeros. All entries have the same width,
        // so this does not change their order.
        std::memcpy(bytes, base + size_t{i} * width, head);
        items[i] = {load_be64(bytes), i};
    }
    std::sort(items.begin(), items.end(), [base, width, head](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        // With a width of 8 or less the prefix was the whole entry, and nothing is left to
        // compare.
        if (width == head) return false;
        return std::memcmp(base + size_t{a.index} * width + head,
                           base + size_t{b.index} * width + head, width - head) < 0;
    });
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = items[i].index;
    return order;
}

Status sort_and_write(PageStore& store, KeyCollection& keys) {
    IndexedTag& tag = *keys.tag;
    const char* base = keys.entries.data();
    const size_t width = keys.width;
    std::vector<uint32_t> order = sorted_entries(base, width, keys.count);
    if (tag.unique()) {
        // Only the key part is compared here. Entries with equal keys are sorted by record number,
        // so the one that std::unique keeps belongs to the lowest record.
        const size_t kl = width - 4;
        auto last =
            std::unique(order.begin(), order.end(), [base, width, kl](uint32_t a, uint32_t b) {
                return std::memcmp(base + size_t{a} * width, base + size_t{b} * width, kl) == 0;
            });
        order.erase(last, order.end());
    }
    tag.header_offset = store.allocate_at_end(2);
    auto root = build_tree(store, tag.header.key_length, tag.format.fill(), keys.entries, order);
    if (!root) return root.status();
    // Frees this tag's entries before the next tag is sorted. base and order are of no use after
    // this line.
    keys.entries.clear();
    keys.entries.shrink_to_fit();
    tag.header.root = *root;
    // The entries were sorted by their bytes, so the header must not name a collation.
    tag.header.collation.clear();
    HeaderBytes bytes;
    XB_RETURN_IF_ERROR(serialize_tag_header(tag.header, bytes));
    XB_RETURN_IF_ERROR(store.write_raw(tag.header_offset, bytes.data(), bytes.size()));
    tag.tree = std::make_unique<TagTree>(store, tag.header_offset, tag.header.key_length,
                                         tag.format.fill(), "tag " + tag.name);
    // The tag is listed last, when its tree and header have been handed to the store; a failure
    // before this point adds no entry for it.
    TagTree names = tag_of_tags(store);
    return names.insert(tag_name_key(tag.name), tag.header_offset);
}

}  // namespace

Status build_tags(PageStore& store, const std::vector<std::shared_ptr<IndexedTag>>& tags,
                  RecordSource& source) {
    std::vector<KeyCollection> collections;
    for (const auto& tag : tags) {
        // Every tag is checked before the first record is read, so one that cannot be maintained
        // stops the build before anything is written.
        XB_RETURN_IF_ERROR(tag->maintainable);
        collections.push_back({tag.get(), static_cast<size_t>(tag->header.key_length) + 4, {}, 0});
    }
    const uint32_t count = source.record_count();
    // Room for a key from every record, so the buffer need not grow during the pass: a million
    // records at 14 bytes take 14 MB. A FOR expression may leave part of it unused.
    for (KeyCollection& keys : collections) keys.entries.reserve(size_t{count} * keys.width);
    for (uint32_t recno = 1; recno <= count; ++recno) {
        auto record = source.read_record(recno);
        if (!record) return record.status();
        for (KeyCollection& keys : collections) {
            auto key = key_of(*keys.tag, *record);
            if (!key) return key.status();
            // The FOR expression excludes this record from the tag; the other tags may still take
            // it.
            if (!*key) continue;
            keys.entries.append(**key);
            char be[4];
            // Big-endian, so that comparing bytes also orders record numbers: 255 ends in 00 FF
            // and 256 in 01 00. Little-endian bytes would put 256 first.
            store_be32(be, recno);
            keys.entries.append(be, 4);
            ++keys.count;
        }
    }
    // Writing starts only after the whole table has been read, so a record that cannot be read or
    // a key that fails leaves the index without any of the new tags.
    for (KeyCollection& keys : collections) XB_RETURN_IF_ERROR(sort_and_write(store, keys));
    return {};
}

}  // namespace xbase::cdx
