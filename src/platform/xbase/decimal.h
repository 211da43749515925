// The engine's exact number type, used for N fields and for all money arithmetic above the engine.
//
// A Decimal is a rational number num/den held in 128-bit integers, always normalised (den > 0,
// gcd(num, den) == 1). Sums, products and quotients are exact; a value is rounded only when asked,
// half away from zero (50.005 -> 50.01; 1550 * 26 / 30 -> 1343.33 at two decimals). An operation
// whose exact result does not fit 128 bits, or a division by zero, gives an invalid Decimal that
// stays invalid through further arithmetic and is written to a field as asterisks.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

namespace decimal_detail {
// 5^0 .. 5^27, every power of five below 2^63.
inline constexpr int kMaxFives = 27;
inline constexpr auto kPow5 = [] {
    struct Table {
        uint64_t v[kMaxFives + 1];
    } t{};
    t.v[0] = 1;
    for (int i = 1; i <= kMaxFives; ++i) t.v[i] = t.v[i - 1] * 5;
    return t;
}();
}  // namespace decimal_detail

class Decimal {
  public:
    __extension__ typedef __int128 Int;

    Decimal() = default;                     // zero
    Decimal(int64_t whole) : num_(whole) {}  // NOLINT: implicit on purpose, `amount * 2`

    // num/den exactly; den 0 gives an invalid value.
    static Decimal fraction(int64_t num, int64_t den);
    // units / 10^decimals exactly, the value of a fixed-point field (decimals 0..18; others give
    // an invalid value).
    static Decimal scaled(int64_t units, int decimals);
    static Decimal invalid();

    // Parses the text of an N field or of a typed number: optional blanks, optional sign, digits
    // with an optional '.' and fraction ("12", "-0.5", ".25", "1343.33"). Empty or blank text and
    // anything else gives nullopt.
    // Also: blanks are ' ', tab and NUL (some writers pad with NUL); a leading '+' is accepted; an
    // exponent as VAL() and F fields know it ("1e5", "1.5E-3") is read exactly; an overflowed
    // field ("*****") gives nullopt; a number too large or too fine for 128 bits ("1e40") gives
    // an invalid Decimal rather than nullopt.
    static std::optional<Decimal> parse(std::string_view text);

    // The nearest Decimal to a binary double, limited to 15 significant digits (for expressions).
    // NaN, infinities and magnitudes beyond 128 bits are invalid; magnitudes too small for a
    // 128-bit denominator keep fewer digits, down to zero.
    static Decimal from_double(double v);

    bool valid() const { return den_ != 0; }
    bool is_zero() const { return valid() && num_ == 0; }
    int sign() const { return num_ > 0 ? 1 : (num_ < 0 ? -1 : 0); }
    Int numerator() const { return num_; }
    Int denominator() const { return den_; }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // Exact comparison; invalid values compare equal to each other and below every valid value.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    // Rounded half away from zero to `decimals` places (0..18; values outside are clamped, here
    // and in to_string / to_field).
    Decimal rounded(int decimals) const;
    // Truncated toward zero to a whole number.
    Decimal truncated() const;

    double to_double() const;

    // Fixed-point text rounded to `decimals` places, no padding: "-12.50", "0", "1343.33".
    // Invalid gives "*".
    std::string to_string(int decimals) const;
    // Shortest exact text when the value is a finite decimal fraction ("12.5", "-3"), otherwise
    // rounded to 18 places with trailing zeros removed.
    std::string to_string() const;

    // The bytes of an N(width, decimals) field: rounded, right-aligned in `width` characters.
    // A value that does not fit, or an invalid one, is `width` asterisks, as the xBase engines
    // write.
    std::string to_field(int width, int decimals) const;

  private:
    friend class DecimalSum;
    Decimal(Int num, Int den) : num_(num), den_(den) {}
    static Decimal make(Int num, Int den);  // normalises; den 0 -> invalid
    // num / (2^twos * 5^fives) in lowest terms, by shifts and divisions by 5 (no gcd); the
    // denominator must fit 63 bits and num must not be INT64_MIN.
    static Decimal reduce_decimal(int64_t num, int twos, int fives);
    static Decimal scaled_slow(int64_t units, int decimals);

    Int num_ = 0;
    Int den_ = 1;  // 0 marks an invalid value
};

// An exact running sum, fast for fixed-point numbers of one scale (the values of an N field):
// their units add in 128 bits, with no fraction arithmetic per value. A value of another scale,
// any other Decimal, and a sum that would overflow 128 bits go through Decimal, exactly.
class DecimalSum {
  public:
    // Adds units / 10^decimals (decimals 0..18).
    void add(int64_t units, int decimals) {
        if (decimals != scale_) {
            if (scale_ >= 0 || decimals < 0 || decimals > 18) return add_other(units, decimals);
            scale_ = decimals;
        }
        Decimal::Int next;
        if (__builtin_add_overflow(units_, Decimal::Int{units}, &next))
            return add_other(units, decimals);
        units_ = next;
    }
    void add(const Decimal& value) { rest_ += value; }
    // Adds units / 10^decimals (decimals 0..18) for units that may not fit 64 bits.
    void add_wide(Decimal::Int units, int decimals);
    // The sum so far (invalid when a value added was invalid or the sum left 128 bits).
    Decimal value() const;

  private:
    void add_other(int64_t units, int decimals);

    Decimal::Int units_ = 0;
    int scale_ = -1;  // of units_; -1 until the first fixed-point value
    Decimal rest_;
};

// Inline, so that reading a field's number builds the value in place.
inline Decimal Decimal::reduce_decimal(int64_t num, int twos, int fives) {
    if (num == 0) return Decimal(Int{0}, Int{1});
    uint64_t u = num < 0 ? uint64_t{0} - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
    const int zeros = __builtin_ctzll(u);
    const int shift = zeros < twos ? zeros : twos;
    u >>= shift;
    twos -= shift;
    while (fives > 0 && u % 5 == 0) {
        u /= 5;
        --fives;
    }
    const int64_t n = num < 0 ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
    return Decimal(Int{n}, Int{decimal_detail::kPow5.v[fives] << twos});
}

inline Decimal Decimal::scaled(int64_t units, int decimals) {
    if (decimals < 0 || decimals > 18) return invalid();
    if (units == INT64_MIN) return scaled_slow(units, decimals);
    return reduce_decimal(units, decimals, decimals);
}

}  // namespace xbase
