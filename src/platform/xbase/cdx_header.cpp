/*
 * Converts a tag header between its 1024 raw bytes and a TagHeader. Reading rejects a key length
 * out of range or an expression that runs past the pool. Writing packs both expressions back to
 * back and derives their offsets and lengths from the strings.
 */
#include "cdx_header.h"

#include <cstring>

#include "coding.h"

namespace xbase::cdx {
namespace {

// An expression in the pool: `length` includes the terminating NUL; text stops at the first NUL.
Result<std::string> pool_text(const HeaderBytes& bytes, size_t offset, size_t length,
                              const std::string& path, const std::string& what, const char* which) {
    if (length == 0) return std::string();
    // Both values come from 16-bit fields, so the sum cannot wrap. Offset 500 with length 12 ends
    // exactly at 512 and passes; length 13 is refused.
    if (offset + length > kPoolSize) {
        return Status{ErrorKind::kCorrupt, path + ": " + what + ": the " + which +
                                               " expression lies outside the expression pool"};
    }
    const char* start = reinterpret_cast<const char*>(&bytes[kHdrPool + offset]);
    return std::string(start, strnlen(start, length));
}

}  // namespace

Result<TagHeader> parse_tag_header(const HeaderBytes& bytes, const std::string& path,
                                   const std::string& what) {
    TagHeader h;
    h.root = load_le32(&bytes[kHdrRoot]);
    h.key_length = load_le16(&bytes[kHdrKeyLength]);
    h.options = bytes[kHdrOptions];
    if (h.key_length < 1 || h.key_length > kMaxKeyLength) {
        return Status{ErrorKind::kCorrupt, path + ": " + what + ": impossible key length " +
                                               std::to_string(h.key_length)};
    }
    const char* coll = reinterpret_cast<const char*>(&bytes[kHdrCollation]);
    // A name may fill all 8 bytes without a NUL, hence the bounded length; eight zero bytes give
    // an empty string.
    h.collation.assign(coll, strnlen(coll, kHdrCollationSize));
    h.descending = load_le16(&bytes[kHdrDescending]) != 0;
    auto key = pool_text(bytes, load_le16(&bytes[kHdrKeyOffset]),
                         load_le16(&bytes[kHdrKeyExprLength]), path, what, "key");
    if (!key) return key.status();
    h.key_expression = std::move(key.value());
    const size_t for_length = load_le16(&bytes[kHdrForLength]);
    // A length of 1 is the NUL alone, so there is no filter and the stored offset is not looked
    // at.
    if (for_length > 1) {
        auto filter =
            pool_text(bytes, load_le16(&bytes[kHdrForOffset]), for_length, path, what, "FOR");
        if (!filter) return filter.status();
        h.for_expression = std::move(filter.value());
    }
    return h;
}

Status serialize_tag_header(const TagHeader& h, HeaderBytes& bytes) {
    const size_t key_size = h.key_expression.size() + 1;
    const size_t for_size = h.for_expression.size() + 1;
    if (key_size + for_size > kPoolSize) {
        return {ErrorKind::kInvalidArgument,
                "the key and FOR expressions are longer than an index tag holds"};
    }
    // The zeros also supply the NUL after each expression, since the copies below leave it out.
    bytes.fill(0);
    store_le32(&bytes[kHdrRoot], h.root);
    store_le16(&bytes[kHdrKeyLength], static_cast<uint16_t>(h.key_length));
    uint8_t options = h.options;
    // The FOR bit follows the expression, whatever h.options says: 0x60 with a filter is written
    // as 0x68.
    if (h.for_expression.empty()) {
        options &= static_cast<uint8_t>(~kOptHasFor);
    } else {
        options |= kOptHasFor;
    }
    bytes[kHdrOptions] = options;
    bytes[kHdrSignature] = kSignature;
    store_le16(&bytes[kHdrDescending], h.descending ? 1 : 0);
    // The FOR text starts right after the key's NUL. With the key NAME, key_size is 5 and so is
    // this offset; without a filter the length stored next is 1.
    store_le16(&bytes[kHdrForOffset], static_cast<uint16_t>(key_size));
    store_le16(&bytes[kHdrForLength], static_cast<uint16_t>(for_size));
    store_le16(&bytes[kHdrKeyOffset], 0);
    store_le16(&bytes[kHdrKeyExprLength], static_cast<uint16_t>(key_size));
    std::memcpy(&bytes[kHdrPool], h.key_expression.data(), h.key_expression.size());
    std::memcpy(&bytes[kHdrPool + key_size], h.for_expression.data(), h.for_expression.size());
    return {};
}

}  // namespace xbase::cdx
