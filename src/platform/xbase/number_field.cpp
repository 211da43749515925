/*
 * Turns fixed-width decimal text from table records into exact decimals, one field at a time or
 * summed over a block of records. Text laid out as blanks, an optional minus, whole digits and
 * then a point with the field's number of decimals is read as an integer count of the smallest
 * unit; other text goes to the general parser. With SSE2, a column sum adds up digits position by
 * position without forming each number, and records that fail its layout test go to a separate
 * running sum. Asking for the value weights the position totals by powers of ten and joins both
 * sums.
 */
#include "number_field.h"

#include <cstdint>

#include "dbf_header.h"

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
        // Continues from what units already holds, so reading "12" and then "50" gives 1250.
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
    // Must come before the unsigned subtraction below, which would wrap for a field shorter than
    // its decimals. An all-blank field also leaves here, because n - i is 0.
    if (fraction + 1 > n - i) return std::nullopt;  // no room for a whole digit (and point)
    // With "   12.50" and two decimals, n is 8 and the point is expected at 5, so the whole part
    // is bytes 3 and 4 and the result is 1250.
    const size_t whole_end = decimals > 0 ? n - fraction - 1 : n;
    // Text such as ".50" has no whole digit and goes to the parser; the digit limit keeps the
    // 64-bit accumulation from overflowing.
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
    // The bit count is split in two so that neither part exceeds 32, even for width 8, where the
    // total is 64.
    shift_ = below / 2;
    shift_rest_ = below - shift_;
    // Blanks in the low bytes that an 8 to 15 byte field leaves free: width 10 gives 48 bits, so
    // six blanks. A total of 64 is handled apart because shifting a 64-bit integer by 64 is
    // undefined.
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
    // Text that the parser cannot read either adds nothing to the sum.
    if (auto value = Decimal::parse(bytes)) sum.add(*value);
}

ColumnSum::ColumnSum(const FieldDef& field)
    : column_(field), offset_(field.offset), width_(field.width), decimals_(field.decimals) {
#if defined(__SSE2__)
    const int d = decimals_;
    // With decimals, the field needs room for a whole digit and the point. It must also end at
    // least 16 bytes into the record, because the load that ends with the field would otherwise
    // start before the record, and for the first one before the buffer.
    fast_ = width_ >= 1 && width_ <= 16 && d >= 0 && d <= 14 && (d == 0 || d + 2 <= width_) &&
            offset_ + width_ >= 16;
    if (!fast_) return;
    alignas(16) char in_field[16], outside[16];
    for (int lane = 0; lane < 16; ++lane) {
        const bool inside = lane >= 16 - width_;
        in_field[lane] = inside ? '\xFF' : '\0';
        outside[lane] = inside ? '\0' : ' ';
    }
    in_field_ = _mm_load_si128(reinterpret_cast<const __m128i*>(in_field));
    outside_ = _mm_load_si128(reinterpret_cast<const __m128i*>(outside));
    const unsigned whole_end = d > 0 ? 15u - static_cast<unsigned>(d) : 16u;
    point_ = d > 0 ? 1u << whole_end : 0u;
    whole_limit_ = 1u << whole_end;
#endif
}

void ColumnSum::add_records(std::string_view records, size_t record_length, bool skip_deleted) {
    if (record_length == 0) return;
    // An incomplete record at the end of the block is ignored.
    const size_t n = records.size() / record_length;
    const char* p = records.data();
#if defined(__SSE2__)
    if (fast_) {
        // Everything the loop touches in locals, so that it stays in registers.
        const __m128i zero = _mm_setzero_si128(), in_field = in_field_, outside = outside_;
        const unsigned point = point_, whole_limit = whole_limit_;
        __m128i acc8 = zero, acc_low = zero, acc_high = zero;
        unsigned in8 = 0, in16 = 0;
        const size_t end_of_field = static_cast<size_t>(offset_ + width_) - 16;
        for (size_t i = 0; i < n; ++i, p += record_length) {
            if (skip_deleted && p[0] == kRecordDeleted) continue;
            // The sixteen bytes that end with the field, those before it taken as blanks.
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + end_of_field));
            const __m128i v = _mm_or_si128(_mm_and_si128(raw, in_field), outside);
            const __m128i values = _mm_sub_epi8(v, _mm_set1_epi8('0'));
            // Bytes below '0' wrap to large unsigned values in the subtraction, so one comparison
            // with 9 rejects both sides of the digit range.
            const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
            const __m128i is_minus = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
            const __m128i is_lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), is_minus);
            const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
            // Bit k of each mask stands for lane k. For "   12.50" in an 8-byte field, lead is
            // 0x7FF: a run from bit 0 without gaps, which lead & (lead + 1) == 0 confirms. Since
            // lead + 1 is 0x800, below the limit 0x2000, a whole digit precedes the point. An
            // all-blank field fails that limit and takes the slow path.
            const unsigned digits = mask(is_digit), lead = mask(is_lead), minus = mask(is_minus),
                           points = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
            // As NumberColumn reads the written layout; a negative number goes there too.
            const bool written = (digits | lead | points) == 0xFFFFu && points == point &&
                                 (lead & (lead + 1)) == 0 && lead + 1 < whole_limit && minus == 0;
            if (!written) [[unlikely]] {
                add_other(std::string_view(p, record_length));
                continue;
            }
            // The mask zeroes blanks and the point, whose differences from '0' would otherwise
            // spoil the lane sums.
            acc8 = _mm_add_epi8(acc8, _mm_and_si128(values, is_digit));
            if (++in8 < 28) continue;  // 28 x 9 fits eight bits
            acc_low = _mm_add_epi16(acc_low, _mm_unpacklo_epi8(acc8, zero));
            acc_high = _mm_add_epi16(acc_high, _mm_unpackhi_epi8(acc8, zero));
            acc8 = zero;
            in8 = 0;
            if (++in16 < 255) continue;  // 255 x 28 x 9 fits sixteen bits
            add_digit_sums(acc_low, acc_high);
            acc_low = acc_high = zero;
            in16 = 0;
        }
        // Up to 27 records may still be in the byte lanes. On top of at most 254 widened batches
        // they still fit sixteen bits: 254 x 252 + 27 x 9 = 64251.
        acc_low = _mm_add_epi16(acc_low, _mm_unpacklo_epi8(acc8, zero));
        acc_high = _mm_add_epi16(acc_high, _mm_unpackhi_epi8(acc8, zero));
        add_digit_sums(acc_low, acc_high);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i, p += record_length) {
        if (skip_deleted && p[0] == kRecordDeleted) continue;
        column_.add_to(rest_, std::string_view(p, record_length));
    }
}

void ColumnSum::add_other(std::string_view record) {
    column_.add_to(rest_, record);
}

#if defined(__SSE2__)
void ColumnSum::add_digit_sums(__m128i low, __m128i high) {
    alignas(16) uint16_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 8), high);
    for (int lane = 0; lane < 16; ++lane) digit_sums_[lane] += lanes[lane];
}
#endif

Decimal ColumnSum::value() const {
    // Works on a copy, so asking for the value leaves the running totals unchanged and more
    // records can be added afterwards.
    DecimalSum sum = rest_;
    if (fast_) {
        // Position 15 holds the last digit (weight 1); the point's position adds nothing.
        const int point = decimals_ > 0 ? 15 - decimals_ : 16;
        Decimal::Int total = 0;
        for (int lane = 16 - width_; lane < 16; ++lane) {
            if (lane == point) continue;
            // Lanes left of the point lose one power because the point occupies a lane. With two
            // decimals the point is lane 13, so lanes 15, 14, 12 and 11 weigh 1, 10, 100 and 1000;
            // 12.50 and 3.25 give lane sums 5, 7, 5 and 1, thus 1575 units, or 15.75.
            int power = 15 - lane - (lane < point && decimals_ > 0 ? 1 : 0);
            Decimal::Int weight = 1;
            while (power-- > 0) weight *= 10;
            total += static_cast<Decimal::Int>(digit_sums_[lane]) * weight;
        }
        sum.add_wide(total, decimals_);
    }
    return sum.value();
}

}  // namespace xbase
