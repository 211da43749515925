// A tag header of a .cdx (layout in cdx_format.h): parsed from and written to its 1024 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cdx_format.h"
#include "status.h"

namespace xbase::cdx {

struct TagHeader {
    uint32_t root = kNoPage;
    int key_length = 0;
    uint8_t options = kOptionsOrdinary;
    bool descending = false;
    std::string collation;  // empty = machine order
    std::string key_expression;
    std::string for_expression;

    bool unique() const { return (options & kOptUnique) != 0; }
    bool candidate() const { return (options & kOptCandidate) != 0; }
    bool nullable() const { return (options & kOptNullable) != 0; }
};

using HeaderBytes = std::array<unsigned char, kTagHeaderSize>;

// `what` names the tag in messages ("tag NAME", "the tag-of-tags").
Result<TagHeader> parse_tag_header(const HeaderBytes& bytes, const std::string& path,
                                   const std::string& what);

// Writes the header fields; the free list and change counter are left zero (the caller sets them
// in the header at 0). kInvalidArgument when the expressions do not fit the pool.
Status serialize_tag_header(const TagHeader& header, HeaderBytes& bytes);

}  // namespace xbase::cdx
