/*
 * Turns typed expression values into byte strings that sort as the values do, so the index can
 * compare keys without knowing their type. Both encoders go through value_bytes, which picks the
 * conversion by key kind; they differ in whether text is blank-padded, and both put the not-null
 * marker in front when the format is nullable. describe_key undoes the number conversions to show
 * a stored key in a message.
 */
#include "cdx_key.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdx_format.h"
#include "coding.h"

namespace xbase::cdx {
namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;

Status wrong_type(const char* expected) {
    return {ErrorKind::kInvalidArgument,
            std::string("the value does not suit the key: expected ") + expected};
}

// The result carries no null marker; `pad` matters for kChar alone, as the other kinds have a
// fixed width.
Result<std::string> value_bytes(const KeyFormat& f, const ExprValue& v, bool pad) {
    switch (f.kind) {
        case KeyKind::kChar: {
            if (v.type != ValueType::kChar) return wrong_type("text");
            std::string s = v.text.substr(0, static_cast<size_t>(f.value_length()));
            if (pad) s.resize(static_cast<size_t>(f.value_length()), ' ');
            return s;
        }
        case KeyKind::kDouble:
            if (v.type == ValueType::kNumeric) return sortable_double(v.number);
            if (v.type == ValueType::kDate)
                return sortable_double(static_cast<double>(v.date.julian_day()));
            return wrong_type("a number or a date");
        case KeyKind::kInteger: {
            if (v.type != ValueType::kNumeric) return wrong_type("a number");
            double n = std::nearbyint(v.number);
            // NaN becomes 0 and the rest is clamped to the int32 range, because casting an
            // out-of-range double is undefined: 3e9 is stored as 2147483647.
            n = std::fmax(-2147483648.0, std::fmin(2147483647.0, std::isnan(n) ? 0.0 : n));
            std::string s(4, '\0');
            // The offset puts negative numbers first in byte order: -1 becomes 7F FF FF FF, 0
            // becomes 80 00 00 00.
            store_be32(s.data(), static_cast<uint32_t>(static_cast<int64_t>(n) + 0x80000000LL));
            return s;
        }
        case KeyKind::kLogical:
            if (v.type != ValueType::kLogical) return wrong_type("a logical value");
            return std::string(1, v.logical ? 'T' : 'F');
    }
    return wrong_type("a known key type");
}

}  // namespace

std::string sortable_double(double v) {
    if (v == 0.0) v = 0.0;  // -0.0 sorts as 0.0
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Among negatives the larger magnitude must sort lower, hence the full inversion: -1.0
    // (BFF0...) becomes 400FFFFF..., below 1.0 (3FF0...), which becomes BFF0....
    bits = (bits & kSignBit) ? ~bits : (bits | kSignBit);
    std::string s(8, '\0');
    store_be64(s.data(), bits);
    return s;
}

double from_sortable_double(std::string_view bytes) {
    if (bytes.size() < 8) return 0;
    uint64_t bits = load_be64(bytes.data());
    // The test is the reverse of the one in sortable_double: here a set top bit means the value
    // was not negative.
    bits = (bits & kSignBit) ? (bits & ~kSignBit) : ~bits;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

Result<std::string> encode_key(const KeyFormat& format, const ExprValue& value) {
    auto bytes = value_bytes(format, value, true);
    if (!bytes || !format.nullable) return bytes;
    return std::string(1, static_cast<char>(kNotNullMarker)) + *bytes;
}

// Left unpadded, the text "AB" stays two bytes and can match the beginning of a stored "ABC".
Result<std::string> encode_seek(const KeyFormat& format, const ExprValue& value) {
    auto bytes = value_bytes(format, value, false);
    if (!bytes || !format.nullable) return bytes;
    return std::string(1, static_cast<char>(kNotNullMarker)) + *bytes;
}

std::string describe_key(const KeyFormat& format, std::string_view key) {
    if (format.nullable && !key.empty()) {
        if (static_cast<unsigned char>(key[0]) == kNullMarker) return "null";
        key.remove_prefix(1);
    }
    char buf[64];
    switch (format.kind) {
        case KeyKind::kDouble:
            std::snprintf(buf, sizeof buf, "%.15g", from_sortable_double(key));
            return buf;
        case KeyKind::kInteger:
            // A key too short to hold the number is shown as quoted text below.
            if (key.size() < 4) break;
            std::snprintf(buf, sizeof buf, "%lld",
                          static_cast<long long>(int64_t{load_be32(key.data())} - 0x80000000LL));
            return buf;
        default:
            break;
    }
    std::string out = "'";
    size_t end = key.size();
    while (end > 0 && key[end - 1] == ' ') --end;
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // Control bytes are escaped; bytes from 0x80 up pass through as they are.
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

}  // namespace xbase::cdx
