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

NumberColumn::NumberColumn(const FieldDef& field)
    : offset_(field.offset), width_(static_cast<size_t>(field.width)), decimals_(field.decimals) {
#if defined(__SSE2__)
    wide_ = width_ >= 8 && width_ <= 16 && decimals_ >= 0 && decimals_ <= 14;
    if (!wide_) return;
    const unsigned below = static_cast<unsigned>(16 - width_) * 8;
    shift_ = below / 2;
    shift_rest_ = below - shift_;
    leading_blanks_ =
        (below == 64 ? ~uint64_t{0} : (uint64_t{1} << below) - 1) & 0x2020202020202020ULL;
    const unsigned whole_end = decimals_ > 0 ? 15u - static_cast<unsigned>(decimals_) : 16u;
    point_ = decimals_ > 0 ? 1u << whole_end : 0u;
    whole_limit_ = 1u << whole_end;
    const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    up_to_point_ = decimals_ > 0
                       ? _mm_cmplt_epi8(positions, _mm_set1_epi8(static_cast<char>(whole_end + 1)))
                       : _mm_setzero_si128();
#endif
}

void NumberColumn::add_other(DecimalSum& sum, std::string_view bytes) const {
    if (decimals_ >= 0 && decimals_ <= kMaxFastDigits) {
        if (auto units = written_layout_units(bytes, decimals_)) return sum.add(*units, decimals_);
    }
    if (auto value = Decimal::parse(bytes)) sum.add(*value);
}

}  // namespace xbase
