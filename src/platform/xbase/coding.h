// Byte order in one place. The .dbf header is little-endian; the .fpt memo file and parts of the
// .cdx index are big-endian. Parsers call these helpers instead of shifting bytes by hand.
#pragma once

#include <cstdint>
#include <cstring>

namespace xbase {

// Reads and writes fixed-width integers one byte at a time through unsigned char pointers, so the
// result depends neither on the byte order of the machine nor on the alignment of the address.
// Callers must supply as many bytes as the width; nothing here checks it.
inline uint16_t load_le16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
// Each byte is widened to uint32_t before the shift. As a plain int, a top byte of 0x80 or more
// shifted by 24 would reach the sign bit.
inline uint32_t load_le32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}
// The bytes 12 34 (hex) give 0x1234 here and 0x3412 in load_le16.
inline uint16_t load_be16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t load_be32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}
inline uint64_t load_be64(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return (uint64_t{load_be32(b)} << 32) | load_be32(b + 4);
}

inline void store_le16(void* p, uint16_t v) {
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}
inline void store_le32(void* p, uint32_t v) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void store_be16(void* p, uint16_t v) {
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v >> 8);
    b[1] = static_cast<unsigned char>(v);
}
inline void store_be32(void* p, uint32_t v) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// High half first, the mirror of load_be64, so a stored value reads back unchanged.
inline void store_be64(void* p, uint64_t v) {
    auto* b = static_cast<unsigned char*>(p);
    store_be32(b, static_cast<uint32_t>(v >> 32));
    store_be32(b + 4, static_cast<uint32_t>(v));
}

}  // namespace xbase
