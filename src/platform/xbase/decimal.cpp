// Exact rational arithmetic for N fields and money.
//
// Every result passes through make(), which normalises the sign into the numerator and reduces by
// the gcd. Each multiplication and addition is checked with __builtin_*_overflow: a step that does
// not fit gives the invalid value, never a wrapped one. The most negative __int128 is treated as an
// overflow too, so that negation and absolute values are always safe.
//
// Rounding and text never scale the numerator by a power of ten (that would overflow long before
// the value does): the fraction digits come from long division of the remainder, one digit at a
// time, without any intermediate that can exceed 128 unsigned bits.
#include "platform/xbase/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace xbase {

namespace {

using Int = Decimal::Int;
__extension__ typedef unsigned __int128 UInt;

constexpr Int kIntMax = static_cast<Int>(~UInt{0} >> 1);
constexpr Int kIntMin = -kIntMax - 1;
constexpr int kMaxDecimals = 18;

UInt magnitude(Int v) {
    return v < 0 ? UInt(0) - UInt(v) : UInt(v);
}

// How often 5 divides x, counting at most `limit` times (a division by a constant is cheap).
int fives_in(uint64_t x, int limit) {
    int n = 0;
    while (n < limit && x % 5 == 0) {
        x /= 5;
        ++n;
    }
    return n;
}

uint64_t pow5(int n) {
    uint64_t p = 1;
    while (n-- > 0) p *= 5;
    return p;
}

using decimal_detail::kMaxFives;
using decimal_detail::kPow5;

// The exponents of den = 2^twos * 5^fives, the denominators of decimal fractions; false when den
// has another prime factor. No division: the odd part is matched against the powers of five.
bool decimal_denominator(uint64_t den, int& twos, int& fives) {
    if (den == 0) return false;
    twos = __builtin_ctzll(den);
    uint64_t odd = den >> twos;
    for (int i = 0; i <= kMaxFives && kPow5.v[i] <= odd; ++i) {
        if (kPow5.v[i] == odd) {
            fives = i;
            return true;
        }
    }
    return false;
}

// gcd of two 64-bit numbers. Denominators of decimal amounts are 2^a * 5^b, whose common factor
// with anything is found by shifts and divisions by 5; other pairs take Euclid's way.
uint64_t gcd64(uint64_t x, uint64_t y) {
    if (x == 0) return y;
    if (y == 0) return x;
    int twos = __builtin_ctzll(y);
    uint64_t odd = y >> twos;
    // 10, 100 and 1000, the scales of N fields, need no factoring.
    int fives = (odd == 5 && twos == 1)     ? 1
                : (odd == 25 && twos == 2)  ? 2
                : (odd == 125 && twos == 3) ? 3
                                            : fives_in(odd, 27);
    if (odd / pow5(fives) == 1) {
        int a = std::min(twos, __builtin_ctzll(x));
        int b = fives == 0 ? 0 : fives_in(x >> a, fives);
        return pow5(b) << a;
    }
    while (y != 0) {
        uint64_t t = x % y;
        x = y;
        y = t;
    }
    return x;
}

UInt gcd(UInt a, UInt b) {
    // Amounts and their denominators nearly always fit 64 bits, where division is far cheaper.
    while (b != 0 && (a >> 64) != 0) {
        UInt t = a % b;
        a = b;
        b = t;
    }
    if ((a >> 64) == 0 && (b >> 64) == 0)
        return gcd64(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
    while (b != 0) {
        UInt t = a % b;
        a = b;
        b = t;
    }
    return a;
}

Int gcd(Int a, Int b) {
    return static_cast<Int>(gcd(magnitude(a), magnitude(b)));
}

int clamp_decimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
}

Int power_of_ten(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The next decimal digit of remainder/den (remainder < den) and the new remainder. When
// remainder * 10 would not fit, the product is built by repeated addition, reducing by den after
// each step so that the running value stays below 2 * den < 2^128.
int next_digit(UInt& remainder, UInt den) {
    if (remainder <= ~UInt{0} / 10) {
        UInt scaled = remainder * 10;
        remainder = scaled % den;
        return static_cast<int>(scaled / den);
    }
    UInt acc = 0;
    int digit = 0;
    for (int i = 0; i < 10; ++i) {
        acc += remainder;
        if (acc >= den) {
            acc -= den;
            ++digit;
        }
    }
    remainder = acc;
    return digit;
}

// Adds one unit in the last place of a digit string; returns true when it carries out of the
// first digit ("999" -> "000", carry).
bool increment_digits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string to_text(UInt v) {
    if (v == 0) return "0";
    std::string s;
    while (v != 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

// The magnitude of a valid value rounded half away from zero to `decimals` places, as its whole
// part and exactly `decimals` fraction digits. Cannot overflow: the whole part is at most 2^127.
struct FixedPoint {
    bool negative = false;
    UInt whole = 0;
    std::string fraction;

    bool is_zero() const {
        return whole == 0 && fraction.find_first_not_of('0') == std::string::npos;
    }
};

FixedPoint to_fixed_point(Int num, Int den, int decimals, bool round) {
    FixedPoint fp;
    fp.negative = num < 0;
    UInt n = magnitude(num);
    UInt d = static_cast<UInt>(den);
    fp.whole = n / d;
    UInt remainder = n % d;
    fp.fraction.reserve(decimals);
    for (int i = 0; i < decimals; ++i) {
        fp.fraction.push_back(static_cast<char>('0' + next_digit(remainder, d)));
    }
    // Half away from zero on the magnitude: round up when remainder/den >= 1/2. 2 * remainder
    // fits because remainder < den < 2^127.
    if (round && remainder * 2 >= d && increment_digits(fp.fraction)) ++fp.whole;
    return fp;
}

std::string format(const FixedPoint& fp) {
    std::string s;
    if (fp.negative && !fp.is_zero()) s.push_back('-');
    s += to_text(fp.whole);
    if (!fp.fraction.empty()) {
        s.push_back('.');
        s += fp.fraction;
    }
    return s;
}

// How many fraction digits a denominator needs when it has no prime factors but 2 and 5;
// -1 when the value has no finite decimal expansion.
int finite_decimal_places(Int den) {
    int twos = 0;
    int fives = 0;
    while (den % 2 == 0) {
        den /= 2;
        ++twos;
    }
    while (den % 5 == 0) {
        den /= 5;
        ++fives;
    }
    if (den != 1) return -1;
    return twos > fives ? twos : fives;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\0';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits into `mantissa`, counting trailing zeros apart so that "1500000" and
// "2.50000" do not overflow more easily than their significant digits do. `pending_zeros` are
// zeros read but not yet multiplied in; `overflow` is set when the digits do not fit.
struct MantissaReader {
    Int mantissa = 0;
    int pending_zeros = 0;
    bool overflow = false;

    void add(char c) {
        if (c == '0') {
            ++pending_zeros;
            return;
        }
        for (; pending_zeros > 0; --pending_zeros) push(0);
        push(c - '0');
    }
    void push(int digit) {
        if (__builtin_mul_overflow(mantissa, Int{10}, &mantissa) ||
            __builtin_add_overflow(mantissa, Int{digit}, &mantissa)) {
            overflow = true;
        }
    }
};

}  // namespace

Decimal Decimal::invalid() {
    return Decimal(Int{0}, Int{0});
}

Decimal Decimal::make(Int num, Int den) {
    if (den > 0 && num >= INT64_MIN / 2 && num <= INT64_MAX / 2 && den <= INT64_MAX) {
        // The usual case, in 64-bit arithmetic.
        int64_t n = static_cast<int64_t>(num), d = static_cast<int64_t>(den);
        if (n == 0) return Decimal(Int{0}, Int{1});
        int twos = 0, fives = 0;
        if (decimal_denominator(static_cast<uint64_t>(d), twos, fives))
            return reduce_decimal(n, twos, fives);
        int64_t g = static_cast<int64_t>(
            gcd64(static_cast<uint64_t>(n < 0 ? -n : n), static_cast<uint64_t>(d)));
        if (g == 1) return Decimal(Int{n}, Int{d});
        return Decimal(Int{n / g}, Int{d / g});
    }
    if (den == 0 || num == kIntMin || den == kIntMin) return invalid();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num == 0) return Decimal(Int{0}, Int{1});
    Int g = gcd(num, den);
    return Decimal(num / g, den / g);
}

Decimal Decimal::fraction(int64_t num, int64_t den) {
    return make(Int{num}, Int{den});
}

Decimal Decimal::scaled_slow(int64_t units, int decimals) {
    return make(Int{units}, power_of_ten(decimals));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    std::string_view s = text.substr(begin, end - begin);

    // The form of every N field, "-123.45" with at most 18 digits, in 64-bit arithmetic.
    if (!s.empty() && s.size() <= 19) {
        size_t k = s[0] == '-' ? 1 : 0;
        int64_t mantissa = 0, scale = 1;
        int digits = 0;
        bool point = false, plain = k < s.size();
        for (; k < s.size() && plain; ++k) {
            char c = s[k];
            if (is_digit(c)) {
                mantissa = mantissa * 10 + (c - '0');
                if (point) scale *= 10;
                ++digits;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0 && digits <= 18)
            return make(Int{s[0] == '-' ? -mantissa : mantissa}, Int{scale});
    }

    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    MantissaReader reader;
    int digits = 0;
    int fraction_digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) reader.add(s[i]);
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i, ++digits, ++fraction_digits) {
            reader.add(s[i]);
        }
    }
    if (digits == 0) return std::nullopt;

    // Optional exponent, as VAL() and F fields of some writers accept: "1.5E+3", "2e-2".
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
        size_t exponent_start = i;
        for (; i < s.size() && is_digit(s[i]); ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (i == exponent_start) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    if (reader.mantissa == 0) return Decimal{};
    if (reader.overflow) return invalid();
    // value = mantissa * 10^scale
    long scale = exponent - fraction_digits + reader.pending_zeros;
    Int power = 1;
    for (long k = scale < 0 ? -scale : scale; k > 0; --k) {
        if (__builtin_mul_overflow(power, Int{10}, &power)) return invalid();
    }
    Int num = negative ? -reader.mantissa : reader.mantissa;
    if (scale >= 0) {
        if (__builtin_mul_overflow(num, power, &num)) return invalid();
        return make(num, 1);
    }
    return make(num, power);
}

Decimal Decimal::from_double(double v) {
    if (!std::isfinite(v)) return invalid();
    if (v == 0) return Decimal{};
    // Fifteen significant digits, as the double's own decimal form; fewer only for magnitudes so
    // small that the denominator would not fit, and zero below that.
    char buffer[64];
    for (int precision = 14; precision >= 0; --precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, v);
        std::optional<Decimal> d = parse(buffer);
        if (d && d->valid()) return *d;
        if (std::fabs(v) >= 1) return invalid();
    }
    return Decimal{};
}

Decimal Decimal::operator-() const {
    if (!valid()) return invalid();
    return Decimal(-num_, den_);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (!a.valid() || !b.valid()) return Decimal::invalid();
    if (a.den_ == b.den_) {
        // Sums of amounts of one scale: only the numerators add.
        Int num;
        if (__builtin_add_overflow(a.num_, b.num_, &num)) return Decimal::invalid();
        return Decimal::make(num, a.den_);
    }
    if (a.den_ <= INT64_MAX && b.den_ <= INT64_MAX && a.num_ >= INT64_MIN && a.num_ <= INT64_MAX &&
        b.num_ >= INT64_MIN && b.num_ <= INT64_MAX) {
        // Decimal fractions (amounts of different scales, or one reduced, as 12.50 = 25/2): the
        // common denominator 2^twos * 5^fives and the scales come from the exponents, without
        // any division.
        int a_twos = 0, a_fives = 0, b_twos = 0, b_fives = 0;
        if (decimal_denominator(static_cast<uint64_t>(a.den_), a_twos, a_fives) &&
            decimal_denominator(static_cast<uint64_t>(b.den_), b_twos, b_fives)) {
            const int twos = std::max(a_twos, b_twos);
            const int fives = std::max(a_fives, b_fives);
            if (fives <= kMaxFives && twos < 63 &&
                kPow5.v[fives] <= (uint64_t{INT64_MAX} >> twos)) {
                const uint64_t a_scale = kPow5.v[fives - a_fives] << (twos - a_twos);
                const uint64_t b_scale = kPow5.v[fives - b_fives] << (twos - b_twos);
                // Each product is below 2^126, so the sum fits.
                Int num = a.num_ * Int{a_scale} + b.num_ * Int{b_scale};
                if (num > INT64_MIN && num <= INT64_MAX)
                    return Decimal::reduce_decimal(static_cast<int64_t>(num), twos, fives);
                return Decimal::make(num, Int{kPow5.v[fives] << twos});
            }
        }
        // Both small: the same steps in 64-bit arithmetic where the products cannot overflow 128.
        uint64_t g = gcd64(static_cast<uint64_t>(a.den_), static_cast<uint64_t>(b.den_));
        int64_t a_scale = static_cast<int64_t>(b.den_) / static_cast<int64_t>(g);
        int64_t b_scale = static_cast<int64_t>(a.den_) / static_cast<int64_t>(g);
        Int num = a.num_ * a_scale + b.num_ * b_scale;
        Int den = Int{b_scale} * b.den_;
        return Decimal::make(num, den);
    }
    // a/b + c/d with g = gcd(b, d): (a*(d/g) + c*(b/g)) / (b/g * d), then the only common
    // factor left lies in g.
    Int g = gcd(a.den_, b.den_);
    Int a_scale = b.den_ / g;
    Int b_scale = a.den_ / g;
    Int left, right, num, den;
    if (__builtin_mul_overflow(a.num_, a_scale, &left) ||
        __builtin_mul_overflow(b.num_, b_scale, &right) ||
        __builtin_add_overflow(left, right, &num)) {
        return Decimal::invalid();
    }
    Int g2 = gcd(num, g);  // g >= 1, so g2 >= 1 even when num is 0
    if (__builtin_mul_overflow(b_scale, b.den_ / g2, &den)) return Decimal::invalid();
    return Decimal::make(num / g2, den);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (!a.valid() || !b.valid()) return Decimal::invalid();
    if (a.num_ == 0 || b.num_ == 0) return Decimal{};
    // Cross-reduce first: both operands are already in lowest terms, so after dividing out
    // gcd(a.num, b.den) and gcd(b.num, a.den) the product is too.
    Int g1 = gcd(a.num_, b.den_);
    Int g2 = gcd(b.num_, a.den_);
    Int num, den;
    if (__builtin_mul_overflow(a.num_ / g1, b.num_ / g2, &num) ||
        __builtin_mul_overflow(a.den_ / g2, b.den_ / g1, &den)) {
        return Decimal::invalid();
    }
    return Decimal::make(num, den);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (!a.valid() || !b.valid() || b.num_ == 0) return Decimal::invalid();
    Int num = b.num_ < 0 ? -b.den_ : b.den_;
    Int den = b.num_ < 0 ? -b.num_ : b.num_;
    return a * Decimal(num, den);
}

namespace {

// a * b as 256 bits (high, low) for unsigned operands.
struct U256 {
    UInt high;
    UInt low;
};

U256 multiply_wide(UInt a, UInt b) {
    const UInt mask = (UInt{1} << 64) - 1;
    UInt a_lo = a & mask, a_hi = a >> 64;
    UInt b_lo = b & mask, b_hi = b >> 64;
    UInt lo_lo = a_lo * b_lo;
    UInt hi_lo = a_hi * b_lo;
    UInt lo_hi = a_lo * b_hi;
    UInt hi_hi = a_hi * b_hi;
    UInt middle = (lo_lo >> 64) + (hi_lo & mask) + (lo_hi & mask);
    U256 r;
    r.low = (middle << 64) | (lo_lo & mask);
    r.high = hi_hi + (hi_lo >> 64) + (lo_hi >> 64) + (middle >> 64);
    return r;
}

std::strong_ordering compare_wide(U256 x, U256 y) {
    if (x.high != y.high)
        return x.high < y.high ? std::strong_ordering::less : std::strong_ordering::greater;
    if (x.low != y.low)
        return x.low < y.low ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

}  // namespace

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (!a.valid() || !b.valid()) return a.valid() <=> b.valid();
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    if (a.sign() == 0) return std::strong_ordering::equal;
    // Same sign: compare |a.num| * b.den with |b.num| * a.den exactly in 256 bits.
    std::strong_ordering by_magnitude =
        compare_wide(multiply_wide(magnitude(a.num_), static_cast<UInt>(b.den_)),
                     multiply_wide(magnitude(b.num_), static_cast<UInt>(a.den_)));
    if (a.sign() > 0) return by_magnitude;
    return 0 <=> by_magnitude;
}

Decimal Decimal::rounded(int decimals) const {
    if (!valid()) return invalid();
    decimals = clamp_decimals(decimals);
    if (den_ == 1) return *this;
    FixedPoint fp = to_fixed_point(num_, den_, decimals, true);
    Int scale = power_of_ten(decimals);
    Int fraction = 0;
    for (char c : fp.fraction) fraction = fraction * 10 + (c - '0');
    if (fp.whole > static_cast<UInt>(kIntMax)) return invalid();
    Int num;
    if (__builtin_mul_overflow(static_cast<Int>(fp.whole), scale, &num) ||
        __builtin_add_overflow(num, fraction, &num)) {
        return invalid();
    }
    return make(fp.negative ? -num : num, scale);
}

Decimal Decimal::truncated() const {
    if (!valid()) return invalid();
    return Decimal(num_ / den_, Int{1});
}

double Decimal::to_double() const {
    if (!valid()) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(num_) / static_cast<double>(den_);
}

std::string Decimal::to_string(int decimals) const {
    if (!valid()) return "*";
    return format(to_fixed_point(num_, den_, clamp_decimals(decimals), true));
}

std::string Decimal::to_string() const {
    if (!valid()) return "*";
    int places = finite_decimal_places(den_);
    if (places >= 0) return format(to_fixed_point(num_, den_, places, false));
    FixedPoint fp = to_fixed_point(num_, den_, kMaxDecimals, true);
    size_t last = fp.fraction.find_last_not_of('0');
    fp.fraction.resize(last == std::string::npos ? 0 : last + 1);
    return format(fp);
}

namespace {

// The field text of units / 10^places (|units| < 2^64), right-aligned in `width`, or asterisks
// when it does not fit: the same bytes as the general way, without long division.
std::string scaled_field(bool negative, uint64_t units, int places, int width) {
    char text[48];  // 20 digits, the point, 18 more digits (a '0' before them at most) and a sign
    char* end = text + sizeof text;
    char* p = end;
    for (int i = 0; i < places; ++i, units /= 10) *--p = static_cast<char>('0' + units % 10);
    if (places > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative) *--p = '-';  // a negative value has units > 0
    const size_t length = static_cast<size_t>(end - p);
    if (length > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
    std::string field(static_cast<size_t>(width) - length, ' ');
    field.append(p, length);
    return field;
}

}  // namespace

std::string Decimal::to_field(int width, int decimals) const {
    if (width <= 0) return std::string();
    // A value whose denominator divides 10^places needs no rounding: its digits are those of
    // num * (10^places / den), written directly when that fits 64 bits.
    const int places = clamp_decimals(decimals);
    int twos = 0, fives = 0;
    if (valid() && den_ <= INT64_MAX && num_ >= -Int{INT64_MAX} && num_ <= INT64_MAX &&
        decimal_denominator(static_cast<uint64_t>(den_), twos, fives) && twos <= places &&
        fives <= places) {
        const uint64_t scale = kPow5.v[places - fives] << (places - twos);
        const UInt units = magnitude(num_) * UInt{scale};
        if (units >> 64 == 0)
            return scaled_field(num_ < 0, static_cast<uint64_t>(units), places, width);
    }
    std::string text = to_string(decimals);
    if (!valid() || text.size() > static_cast<size_t>(width)) {
        return std::string(static_cast<size_t>(width), '*');
    }
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

Decimal DecimalSum::value() const {
    if (scale_ < 0) return rest_;
    Decimal::Int den = 1;
    for (int i = 0; i < scale_; ++i) den *= 10;
    return Decimal::make(units_, den) + rest_;
}

void DecimalSum::add_wide(Decimal::Int units, int decimals) {
    if (decimals >= 0 && decimals <= 18 && (scale_ < 0 || scale_ == decimals)) {
        Decimal::Int next;
        if (!__builtin_add_overflow(units_, units, &next)) {
            units_ = next;
            scale_ = decimals;
            return;
        }
    }
    if (decimals < 0 || decimals > 18) {
        rest_ += Decimal::invalid();
        return;
    }
    Decimal::Int den = 1;
    for (int i = 0; i < decimals; ++i) den *= 10;
    rest_ += Decimal::make(units, den);
}

void DecimalSum::add_other(int64_t units, int decimals) {
    rest_ += Decimal::scaled(units, decimals);
}

}  // namespace xbase
