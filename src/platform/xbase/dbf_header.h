// The table file (.dbf): header, field descriptors and the bytes of one field in a record.
//
// Header, fixed part (integers little-endian):
//   OFFSET  SIZE  MEANING
//   0       1     version: 0x30 (memo in .fpt, 4-byte pointers, backlink), 0x31 (+autoincrement),
//                 0x32 (+varchar/blob), 0xF5 (older, .fpt with 10-character pointers), 0x03 (no
//                 memo)
//   1       3     date of last update: year mod 100, month, day
//   4       4     record count
//   8       2     header length = offset of record 1
//   10      2     record length, the deleted flag included
//   12      16    reserved
//   28      1     table flags: 0x01 structural .cdx, 0x02 memo, 0x04 database container
//   29      1     code-page mark (0xC9 windows-1251, 0x65 cp866, 0x03 windows-1252, 0 none)
//   30      2     reserved
// Field descriptors, 32 bytes each from offset 32:
//   0       11    name, NUL-padded
//   11      1     type letter
//   12      4     offset of the field in the record (many writers leave 0: the offsets are
//                 recomputed from the widths, and these are used only when the widths do not
//                 add up to the record length)
//   16      1     width
//   17      1     decimals; for a C field the high byte of its width (300 = 44 / 1)
//   18      1     flags: 0x01 hidden system field, 0x02 nullable, 0x04 binary (0x30+ tables only)
//   19      4     autoincrement next value; 23: step (1)
//   24      8     reserved
// Then 0x0D (some files lack it; some add one byte more), and in 0x30/0x31/0x32 tables a 263-byte
// backlink, 0 for a free table. Records follow at the header length: byte 0 is ' ' (live) or '*'
// (deleted), then the fields in descriptor order. One 0x1A may follow the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field.h"
#include "file.h"
#include "status.h"
#include "value.h"

namespace xbase {

inline constexpr size_t kDbfFixedHeader = 32;
inline constexpr size_t kDbfDescriptorSize = 32;
inline constexpr size_t kDbfBacklinkSize = 263;
inline constexpr uint8_t kDbfTerminator = 0x0D;
inline constexpr uint8_t kDbfEndOfFile = 0x1A;
inline constexpr char kRecordLive = ' ';
inline constexpr char kRecordDeleted = '*';
inline constexpr uint8_t kTableHasCdx = 0x01;
inline constexpr uint8_t kTableHasMemo = 0x02;
inline constexpr uint8_t kTableInContainer = 0x04;

inline constexpr size_t kHeaderCountOffset = 4;
inline constexpr size_t kHeaderCodePageOffset = 29;

struct DbfHeader {
    uint8_t version = 0x30;
    uint32_t record_count = 0;  // as the header states it
    uint16_t header_length = 0;
    uint16_t record_length = 0;
    uint8_t table_flags = 0;
    uint8_t codepage = 0;
    FieldList fields;  // every descriptor, hidden ones included, with offsets recomputed
    // 0x30/0x31/0x32 tables: the path of the database container the table belongs to, as stored
    // (empty for a free table).
    std::string backlink;

    bool has_memo_fields() const;
    // A blank record: blanks, with binary fields (4-byte memo pointers, I, Y, B, T, null flags)
    // zero.
    std::string blank_record() const;
};

// One field of a layout to create.
struct FieldSpec {
    std::string name;
    char type = 'C';  // C N D L M P
    int width = 0;    // ignored for D (8), L (1), M and P (4)
    int decimals = 0;
};

// Reads and checks the header of `file`. Every fault is kNotATable or kCorrupt naming the file.
// A table whose field widths do not add up to its record length is read at the offsets its
// descriptors store when they are consistent, and refused (kNotATable) when they are not.
Result<DbfHeader> read_dbf_header(File& file);

// A header for a new table of version 0x30 with the given layout; checks names, types and widths.
Result<DbfHeader> make_dbf_header(const std::vector<FieldSpec>& layout, const std::string& path);
// The bytes of the header (fixed part, descriptors, terminator, backlink) with today's date.
std::string encode_dbf_header(const DbfHeader& header);
// The 3 bytes of the date of last update for today.
void store_update_date(unsigned char* out3);

// The value of a field from its bytes in a record (memo fields give their block number as a
// number; the table reads the memo itself).
Value decode_field(const FieldDef& field, std::string_view bytes);
// The bytes of a field for a value; a number too wide for an N field is written as asterisks.
// Fails with kInvalidArgument when the value's kind does not suit the field.
Status encode_field(const FieldDef& field, const Value& value, char* out, const std::string& path);
// The memo block number held in a memo field's bytes; 0 for none.
uint32_t decode_memo_pointer(const FieldDef& field, std::string_view bytes);
void encode_memo_pointer(const FieldDef& field, uint32_t block, char* out);

}  // namespace xbase
