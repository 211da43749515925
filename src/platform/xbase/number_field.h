// The value held in the bytes of an N or F field.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decimal.h"
#include "field.h"

namespace xbase {

// The number in an N(width, decimals) or F field's bytes, exactly as Decimal::parse reads it:
// nullopt for a blank field or one of asterisks. The layout this engine and the xBase engines
// write — blanks, an optional '-', at least one digit, and when decimals > 0 a '.' followed by
// exactly `decimals` digits, filling the field — is read straight into scaled units; any other
// text goes through Decimal::parse.
std::optional<Decimal> decode_number_field(std::string_view bytes, int decimals);

// An N or F field read from many records (a scan's sum): what its width and decimals give is
// worked out once, and each record's number in the written layout is read sixteen bytes at once
// with no branch per digit (any other text as decode_number_field reads it).
class NumberColumn {
  public:
    explicit NumberColumn(const FieldDef& field);
    // Adds the field's number in the record's bytes to `sum`; a blank field adds nothing.
    void add_to(DecimalSum& sum, std::string_view record) const {
        const std::string_view bytes = record.substr(static_cast<size_t>(offset_), width_);
#if defined(__SSE2__)
        int64_t units = 0;
        if (wide_ && written_units(bytes, units)) return sum.add(units, decimals_);
#endif
        add_other(sum, bytes);
    }

  private:
    void add_other(DecimalSum& sum, std::string_view bytes) const;
#if defined(__SSE2__)
    // The written layout's units, read as the class comment says; false for any other text.
    bool written_units(std::string_view bytes, int64_t& units) const {
        // The field's first and last eight bytes, right-aligned in a vector with blanks before.
        uint64_t first, last;
        std::memcpy(&first, bytes.data(), 8);
        std::memcpy(&last, bytes.data() + width_ - 8, 8);
        const uint64_t low = ((first << shift_) << shift_rest_) | leading_blanks_;
        const __m128i v = _mm_set_epi64x(static_cast<int64_t>(last), static_cast<int64_t>(low));

        const __m128i values = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
        const __m128i is_minus = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
        const __m128i is_lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), is_minus);
        const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
        // Bit i for byte i: blanks and at most one '-' (the last of them) lead, at least one
        // digit follows before the point, and every other byte is a digit.
        const unsigned digits = mask(is_digit), lead = mask(is_lead), minus = mask(is_minus),
                       points = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
        const bool written = (digits | lead | points) == 0xFFFFu && points == point_ &&
                             (lead & (lead + 1)) == 0 && lead + 1 < whole_limit_ &&
                             (minus & ~((lead + 1) >> 1)) == 0;
        if (!written) return false;

        // The digits' values (other bytes zero), the point taken out by moving the bytes up to it
        // up by one; then pairs (10a + b), fours (100ab + cd) and eights (10000abcd + efgh).
        __m128i d = _mm_and_si128(values, is_digit);
        d = _mm_or_si128(_mm_and_si128(up_to_point_, _mm_slli_si128(d, 1)),
                         _mm_andnot_si128(up_to_point_, d));
        const __m128i pairs = _mm_add_epi16(
            _mm_mullo_epi16(_mm_and_si128(d, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)),
            _mm_srli_epi16(d, 8));
        const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // 100, 1
        const __m128i eights =
            _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10000, 1
        const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
        const auto magnitude =
            static_cast<int64_t>((both & 0xFFFFFFFFu) * 100000000 + (both >> 32));
        units = minus != 0 ? -magnitude : magnitude;
        return true;
    }

    __m128i up_to_point_;  // bytes 0 .. the point's (none without decimals)
#endif
    int offset_ = 0;
    size_t width_ = 0;
    int decimals_ = 0;
    bool wide_ = false;  // 8 to 16 bytes, at most 14 decimals: the sixteen-byte reading
    // The low word's shift up by the 16 - width bytes below the field, in two steps (a shift by
    // all 64 bits is not defined), and those bytes as blanks.
    unsigned shift_ = 0, shift_rest_ = 0;
    uint64_t leading_blanks_ = 0;
    unsigned point_ = 0;        // the point's bit (0 without decimals)
    unsigned whole_limit_ = 0;  // the bit where the whole part ends
};

// The exact sum of an N or F field over many records, for a scan that reads whole tables.
//
// Sums are linear in the digits, so a record in the written layout is not turned into a number
// at all: its field's bytes are checked in one sixteen-byte compare and their digit values added
// position by position, eight bits wide for 28 records, then sixteen, then 64 bits; the
// positions' weights (powers of ten) are applied once, in value(). A negative number and any
// text outside the written layout go through NumberColumn, exactly as decode_number_field reads
// them. The fast way needs the sixteen bytes that end with the field inside the record (a field
// ending at byte 16 or later); other fields are read by NumberColumn alone.
class ColumnSum {
  public:
    explicit ColumnSum(const FieldDef& field);

    // Adds the field's number in each of the whole records in `records`; with `skip_deleted`,
    // records whose deleted flag is set add nothing.
    void add_records(std::string_view records, size_t record_length, bool skip_deleted);
    // Adds the field's number in one record (the way of NumberColumn).
    void add(std::string_view record) { column_.add_to(rest_, record); }
    // The sum so far (invalid when a value was invalid or the sum left 128 bits).
    Decimal value() const;

  private:
    // Out of the loop: the rare record that takes NumberColumn's way, and the sixteen-bit sums
    // moved to the 64-bit ones.
    [[gnu::noinline]] void add_other(std::string_view record);
#if defined(__SSE2__)
    void add_digit_sums(__m128i low, __m128i high);
#endif
    NumberColumn column_;
    DecimalSum rest_;  // negative numbers and other layouts
    int offset_ = 0;
    int width_ = 0;
    int decimals_ = 0;
    bool fast_ = false;
    uint64_t digit_sums_[16] = {};  // per position of the sixteen bytes ending with the field
#if defined(__SSE2__)
    __m128i in_field_;          // 0xFF at the field's positions
    __m128i outside_;           // blanks at the positions before the field
    unsigned point_ = 0;        // the point's bit (0 without decimals)
    unsigned whole_limit_ = 0;  // the bit where the whole part ends
#endif
};

}  // namespace xbase
