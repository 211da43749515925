/*
 * Converts between numbers and their text and changes letter case in windows-1251 text. Both
 * number readers go through one scanner that accepts a leading numeric prefix and ignores what
 * follows it. ROUND and STR share one rounding step, which scales a magnitude by a power of ten
 * and returns a whole number, so the two agree on half-way cases. STR then lays out the digits of
 * that whole number itself and retries with fewer decimals until the text fits its width. The
 * functions keep no state between calls.
 */
#include "expr_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace xbase {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kMaxDecimals = 18;
// Relative slack of the half-way decision: a few units in the last place of a double.
constexpr double kRoundingSlack = 1e-15;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Parses [blanks][sign]digits[.digits] at the start of `text`; 0 when there are no digits.
double scan_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign is taken here, before `start`, because from_chars accepts no leading plus.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t start = i;
    bool digits = false;
    while (i < text.size() && is_digit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, digits = true;
    }
    // A lone sign or "." lands here and reads as 0, while "12abc" stops at the "a" and reads as
    // 12.
    if (!digits) return 0;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    return negative ? -value : value;
}

// |value| * 10^decimals rounded half away from zero, as a whole number.
double rounded_scaled(double magnitude, int decimals) {
    // `decimals` indexes the table directly, so callers must have limited it to 0..18.
    const double scaled = magnitude * kPow10[decimals];
    if (scaled >= 9007199254740992.0) return scaled;  // 2^53: no fraction left
    double whole = std::floor(scaled);
    // For 1.005 at 2 places `scaled` is 100.49999999999999, just short of the half. The threshold
    // is lowered by about 1e-13 here, so `whole` goes from 100 to 101 and the result is 1.01.
    if (scaled - whole >= 0.5 - scaled * kRoundingSlack) whole += 1;
    return whole;
}

// Writes the digits of a whole, non-negative double; returns their count.
int whole_digits(double whole, char* buf, size_t size) {
    // Below this bound the value fits uint64_t; converting a double beyond that type's range would
    // be undefined, so larger values go through snprintf.
    if (whole < 1e18) {
        auto n = static_cast<uint64_t>(whole);
        return static_cast<int>(std::to_chars(buf, buf + size, n).ptr - buf);
    }
    return std::snprintf(buf, size, "%.0f", whole);
}

// The text of `value` with exactly `decimals` places into `out` (at least 400 bytes); returns
// its length.
int format_fixed(double value, int decimals, char* out) {
    char digits[400];
    const double whole = rounded_scaled(std::fabs(value), decimals);
    const int n = whole_digits(whole, digits, sizeof digits);
    // At least one digit stands before the point. 12.5 at 1 place has the digits "125", so int_len
    // is 2 and pad is 0; 0.05 at 2 places has "5", so int_len is 1 and pad is 2.
    const int int_len = n > decimals ? n - decimals : 1;
    const int pad = int_len + decimals - n;  // zeros before the digits: "0.05" from "5"
    char* p = out;
    // A negative value that rounds to zero loses its sign: -0.001 at 2 places gives "0.00".
    if (value < 0 && whole != 0) *p++ = '-';
    for (int i = 0; i < int_len + decimals; ++i) {
        // With 0 decimals the loop ends before reaching int_len, so no point is written.
        if (i == int_len) *p++ = '.';
        *p++ = i < pad ? '0' : digits[i - pad];
    }
    return static_cast<int>(p - out);
}

}  // namespace

double parse_field_number(std::string_view bytes) {
    return scan_number(bytes);
}

double leading_number(std::string_view text) {
    return scan_number(text);
}

// Works on the magnitude and puts the sign back with copysign, which makes halves move away from
// zero on both sides. Negative `decimals` count as 0, and more than 18 return the value unrounded.
double round_half_away(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) return value;
    const double whole = rounded_scaled(std::fabs(value), decimals);
    return std::copysign(whole / kPow10[decimals], value);
}

void append_str(std::string& out, double value, int width, int decimals) {
    if (width < 1) width = 1;
    if (width > 255) width = 255;
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    if (std::isfinite(value)) {
        char text[512];
        // Each pass rounds the original value anew, not the previous text. 123.456 in width 5 with
        // 2 decimals is first "123.46", 6 characters, and then "123.5", which fits.
        for (int d = decimals; d >= 0; --d) {
            const int length = format_fixed(value, d, text);
            if (length <= width) {
                out.append(static_cast<size_t>(width - length), ' ');
                out.append(text, static_cast<size_t>(length));
                return;
            }
        }
    }
    // Reached by infinities and NaN as well as by numbers too wide even without decimals, such as
    // 12345 in width 3.
    out.append(static_cast<size_t>(width), '*');
}

void to_upper_1251(char* begin, char* end) {
    for (char* p = begin; p != end; ++p) {
        // Plain char may be signed, and then the comparisons with 0xE0 and 0xB8 would fail for
        // Cyrillic letters.
        const auto c = static_cast<unsigned char>(*p);
        // The range 0xE0..0xFF lies exactly 0x20 above its capitals; the pair 0xB8 and 0xA8 stands
        // outside that block and needs its own branch.
        if ((c >= 'a' && c <= 'z') || c >= 0xE0) {
            *p = static_cast<char>(c - 0x20);
        } else if (c == 0xB8) {
            *p = static_cast<char>(0xA8);
        }
    }
}

void to_lower_1251(char* begin, char* end) {
    for (char* p = begin; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) {
            *p = static_cast<char>(c + 0x20);
        } else if (c == 0xA8) {
            *p = static_cast<char>(0xB8);
        }
    }
}

// True for an empty text; a tab or a zero byte does not count as blank.
bool is_all_blank(std::string_view text) {
    for (char c : text) {
        if (c != ' ') return false;
    }
    return true;
}

int to_int(double value) {
    // NaN compares false with both limits, so it must be caught before them; the limits in turn
    // keep the cast below from being undefined.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace xbase
