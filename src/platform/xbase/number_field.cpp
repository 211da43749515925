#include "number_field.h"

#include <cstdint>

namespace xbase {
namespace {

// 18 digits always fit 63 bits.
constexpr int kMaxFastDigits = 18;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Adds the digits of text[begin, end) to `units`; false when any byte is not a digit.
bool read_digits(std::string_view text, size_t begin, size_t end, int64_t& units) {
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (!is_digit(c)) return false;
        units = units * 10 + (c - '0');
    }
    return true;
}

// The field's units when it has the written layout; nullopt otherwise (not an error: the general
// parser decides).
std::optional<int64_t> written_layout_units(std::string_view bytes, int decimals) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n && bytes[i] == ' ') ++i;
    const bool negative = i < n && bytes[i] == '-';
    if (negative) ++i;
    // Where the whole part ends: at the point, or at the end of the field.
    const size_t fraction = static_cast<size_t>(decimals);
    if (fraction + 1 > n - i) return std::nullopt;  // no room for a whole digit (and point)
    const size_t whole_end = decimals > 0 ? n - fraction - 1 : n;
    if (whole_end <= i || whole_end - i + fraction > kMaxFastDigits) return std::nullopt;
    int64_t units = 0;
    if (!read_digits(bytes, i, whole_end, units)) return std::nullopt;
    if (decimals > 0 && (bytes[whole_end] != '.' || !read_digits(bytes, whole_end + 1, n, units)))
        return std::nullopt;
    return negative ? -units : units;
}

}  // namespace

std::optional<Decimal> decode_number_field(std::string_view bytes, int decimals) {
    if (decimals >= 0 && decimals <= kMaxFastDigits) {
        if (auto units = written_layout_units(bytes, decimals))
            return Decimal::scaled(*units, decimals);
    }
    return Decimal::parse(bytes);
}

void add_number_field(std::string_view bytes, int decimals, DecimalSum& sum) {
    if (decimals >= 0 && decimals <= kMaxFastDigits) {
        if (auto units = written_layout_units(bytes, decimals)) return sum.add(*units, decimals);
    }
    if (auto value = Decimal::parse(bytes)) sum.add(*value);
}

}  // namespace xbase
