// Index keys from expression values, in the byte forms that compare with memcmp:
//
//   kind      from              bytes
//   kChar     C                 the bytes, blank-padded (or cut) to the key length
//   kDouble   N (and D)         8-byte IEEE double big-endian made sortable: v >= 0 (with -0.0
//                               as 0.0) flips the sign bit, v < 0 inverts all 64 bits; a date is
//                               its Julian day number, an empty date 0.0
//   kInteger  N of an I field   uint32 big-endian of value + 0x80000000
//   kLogical  L                 'T' or 'F'
//
// A nullable key carries one leading byte: 0x00 null, 0x80 not null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expr.h"
#include "status.h"

namespace xbase::cdx {

enum class KeyKind { kChar, kDouble, kInteger, kLogical };

struct KeyFormat {
    KeyKind kind = KeyKind::kChar;
    int length = 0;  // stored key length, the null marker included
    bool nullable = false;

    // Trailing bytes that leaves compress away: blanks for character keys, 0x00 otherwise.
    unsigned char fill() const { return kind == KeyKind::kChar ? ' ' : 0x00; }
    int value_length() const { return nullable ? length - 1 : length; }
};

std::string sortable_double(double v);
double from_sortable_double(std::string_view bytes);

// The full stored key of a value. kInvalidArgument when the value's type does not suit the key.
Result<std::string> encode_key(const KeyFormat& format, const ExprValue& value);

// The bytes a seek compares with the beginning of the keys: a character value unpadded (cut to
// the key length), any other value its full key.
Result<std::string> encode_seek(const KeyFormat& format, const ExprValue& value);

// A key as a person reads it in a message: text in quotes, numbers and dates as numbers.
std::string describe_key(const KeyFormat& format, std::string_view key);

}  // namespace xbase::cdx
