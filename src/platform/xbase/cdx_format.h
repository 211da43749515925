// The byte layout of the compound index file (.cdx), in one place.
//
// The file is a sequence of 512-byte pages; every pointer is a byte offset in the file. The page
// at offset 0 starts the header of the tag-of-tags: an ordinary compact tag whose keys are the tag
// names (upper case, blank-padded to 10) and whose "record numbers" are the offsets of the tags'
// headers. A tag header takes two pages: 512 bytes of header and 512 bytes of expression pool.
//
// Tag header (integers little-endian unless marked BE):
//
//   OFFSET  SIZE  MEANING
//   0       4     root node offset
//   4       4     free page list head (meaningful in the header at 0; 0 and 0xFFFFFFFF = none)
//   8       4     change counter, BE: incremented by every update in shared use
//   12      2     key length (1..240)
//   14      1     options: 0x01 unique, 0x02 nullable key, 0x04 candidate, 0x08 has FOR,
//                 0x20 compact, 0x40 compound, 0x80 structural (the tag-of-tags)
//   15      1     signature, 0x01
//   16      478   reserved (other writers leave non-zero bytes at 16..27)
//   494     8     collation name; all zero = machine (byte) order
//   502     2     0 ascending, 1 descending
//   504     2     offset of the FOR expression in the pool
//   506     2     FOR expression length including its NUL (1 = none)
//   508     2     offset of the key expression in the pool (0)
//   510     2     key expression length including its NUL
//   512     512   pool: key expression NUL-terminated at 0, FOR expression at its offset
//
// Node header, common to interior nodes and leaves:
//
//   OFFSET  SIZE  MEANING
//   0       2     attributes: 0x01 root, 0x02 leaf (0 = interior); 0x04 occurs and is ignored
//   2       2     key count
//   4       4     left sibling offset (0xFFFFFFFF = none)
//   8       4     right sibling offset (0xFFFFFFFF = none)
//
// Interior node, from offset 12: key count entries of (key length + 8) bytes:
//
//   OFFSET  SIZE        MEANING
//   0       key length  the largest key of the child's subtree
//   kl      4           record number of that key, BE
//   kl+4    4           child node offset, BE
//
// Leaf node, after the common header:
//
//   OFFSET  SIZE  MEANING
//   12      2     free bytes: 512 - 24 - count * R - key bytes stored
//   14      4     record number mask
//   18      1     duplicate-count mask
//   19      1     trailing-count mask
//   20      1     RN: bits of the record number
//   21      1     DC: bits of the duplicate count
//   22      1     TC: bits of the trailing count
//   23      1     R: bytes per packed entry
//   24      n*R   packed entries, ascending; each a little-endian integer E with
//                 recno = E & recno mask, dup = (E >> RN) & dup mask, trail = (E >> (RN+DC)) &
//                 trail mask
//   ...           free space
//   ..511         key bytes, written from the end of the page backwards (entry 0's bytes end at
//   511)
//
// A leaf key is the first `dup` bytes of the previous key in the page, then key length - dup -
// trail bytes from the pool, then `trail` fill bytes: blanks for character keys, 0x00 otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xbase::cdx {

inline constexpr size_t kPageSize = 512;
inline constexpr size_t kTagHeaderSize = 1024;  // header page + expression pool page
inline constexpr uint32_t kNoPage = 0xFFFFFFFF;
inline constexpr int kMaxKeyLength = 240;
inline constexpr int kTagNameLength = 10;  // key length of the tag-of-tags

// Tag header offsets.
inline constexpr size_t kHdrRoot = 0;
inline constexpr size_t kHdrFreeList = 4;
inline constexpr size_t kHdrCounter = 8;
inline constexpr size_t kHdrKeyLength = 12;
inline constexpr size_t kHdrOptions = 14;
inline constexpr size_t kHdrSignature = 15;
inline constexpr size_t kHdrCollation = 494;
inline constexpr size_t kHdrCollationSize = 8;
inline constexpr size_t kHdrDescending = 502;
inline constexpr size_t kHdrForOffset = 504;
inline constexpr size_t kHdrForLength = 506;
inline constexpr size_t kHdrKeyOffset = 508;
inline constexpr size_t kHdrKeyExprLength = 510;
inline constexpr size_t kHdrPool = 512;
inline constexpr size_t kPoolSize = 512;

// Tag header options.
inline constexpr uint8_t kOptUnique = 0x01;
inline constexpr uint8_t kOptNullable = 0x02;
inline constexpr uint8_t kOptCandidate = 0x04;
inline constexpr uint8_t kOptHasFor = 0x08;
inline constexpr uint8_t kOptCompact = 0x20;
inline constexpr uint8_t kOptCompound = 0x40;
inline constexpr uint8_t kOptStructural = 0x80;
inline constexpr uint8_t kOptionsOrdinary = kOptCompact | kOptCompound;          // 0x60
inline constexpr uint8_t kOptionsTagOfTags = kOptionsOrdinary | kOptStructural;  // 0xE0
inline constexpr uint8_t kSignature = 0x01;

// Node header.
inline constexpr size_t kNodeAttributes = 0;
inline constexpr size_t kNodeKeyCount = 2;
inline constexpr size_t kNodeLeft = 4;
inline constexpr size_t kNodeRight = 8;
inline constexpr size_t kInteriorEntries = 12;
inline constexpr size_t kInteriorSpace = kPageSize - kInteriorEntries;  // 500
inline constexpr uint16_t kAttrRoot = 0x01;
inline constexpr uint16_t kAttrLeaf = 0x02;

// Leaf header.
inline constexpr size_t kLeafFree = 12;
inline constexpr size_t kLeafRecnoMask = 14;
inline constexpr size_t kLeafDupMask = 18;
inline constexpr size_t kLeafTrailMask = 19;
inline constexpr size_t kLeafRecnoBits = 20;
inline constexpr size_t kLeafDupBits = 21;
inline constexpr size_t kLeafTrailBits = 22;
inline constexpr size_t kLeafEntryBytes = 23;
inline constexpr size_t kLeafEntries = 24;
inline constexpr size_t kLeafSpace = kPageSize - kLeafEntries;  // 488

// Nullable keys carry one leading byte.
inline constexpr unsigned char kNullMarker = 0x00;
inline constexpr unsigned char kNotNullMarker = 0x80;

inline constexpr int interior_capacity(int key_length) {
    return static_cast<int>(kInteriorSpace) / (key_length + 8);
}

}  // namespace xbase::cdx
