// Day numbers of the proleptic Gregorian calendar and the text forms of dates.
//
// The conversions use the era arithmetic of the civil calendar (400-year cycles of 146097 days,
// counted from 1 March so that the leap day falls at the end of the year), which needs no tables
// and no loops.
#include "platform/xbase/date.h"

namespace xbase {

namespace {

// Converts between year, month and day, a day number counted from 0001-01-01, and two text forms.
// The factories check their input and the accessors work the calendar fields out again from the
// stored number. Two outcomes are kept apart throughout: an empty Date stands for a blank date,
// while the parsers and from_ymd answer nullopt for input that is no date.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
// Days from 1970-01-01 to 0001-01-01 is -719162; our day 1 is 0001-01-01.
constexpr int64_t kDayNumberOfEpoch = 719163;
constexpr int32_t kLastDayNumber = 3652059;  // 9999-12-31

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a valid civil date.
int64_t days_from_civil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts a leap day last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t year_of_era = y - era * 400;
    // Months run from March = 0, and (153 * m + 2) / 5 gives the days before each. For 1970-01-01,
    // y is 1969 and the month 10, so this is 306; the era is 4, day_of_era is 135080, and 584388 +
    // 135080 - 719468 = 0.
    const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

struct Civil {
    int year = 0;
    int month = 0;
    int day = 0;
};

Civil civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t day_of_era = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era only: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t mp = (5 * day_of_year + 2) / 153;
    Civil c;
    c.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    // Values 10 and 11 are January and February, which belong to the next calendar year; the line
    // below adds that year back.
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(year_of_era + era * 400 + (c.month <= 2));
    return c;
}

bool is_blank(char c) {
    return c == ' ' || c == '\0';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_separator(char c) {
    return c == '.' || c == '/' || c == '-';
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

void append_number(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<size_t>(width)) out.append(width - digits.size(), '0');
    out += digits;
}

// One number of a typed date: blanks, digits, blanks. Returns how many digits were read (the
// value of more than four is not kept: no component may be that long).
int read_component(std::string_view text, size_t& pos, int& value) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    int count = 0;
    value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos, ++count) {
        // Further digits are counted but not added, so a long run cannot overflow the int and the
        // caller still rejects it by its count.
        if (count < 4) value = value * 10 + (text[pos] - '0');
    }
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return count;
}

bool read_separator(std::string_view text, size_t& pos) {
    if (pos >= text.size() || !is_separator(text[pos])) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<Date> Date::from_ymd(int year, int month, int day) {
    // The month is checked first because days_in_month uses it as an array index.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
    return Date(static_cast<int32_t>(days_from_civil(year, month, day) + kDayNumberOfEpoch));
}

Date Date::from_day_number(int32_t n) {
    if (n <= 0 || n > kLastDayNumber) return Date{};
    return Date(n);
}

// Converts to this class's day numbers by subtracting kJulianOffset. Values outside years 1 to
// 9999 give an empty date, not an error.
Date Date::from_julian_day(int64_t jd) {
    const int64_t n = jd - kJulianOffset;
    if (jd <= 0 || n <= 0 || n > kLastDayNumber) return Date{};
    return Date(static_cast<int32_t>(n));
}

// Blank text and eight zeros mean an empty date; anything else must be exactly eight digits that
// name a real day, so 20230229 gives nullopt.
std::optional<Date> Date::parse_dtos(std::string_view text) {
    std::string_view s = trim_blanks(text);
    if (s.empty() || s == "00000000") return Date{};
    if (s.size() != 8) return std::nullopt;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
    }
    auto number = [&](size_t from, size_t count) {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    return from_ymd(number(0, 4), number(4, 2), number(6, 2));
}

std::optional<Date> Date::parse_dmy(std::string_view text) {
    bool only_separators = true;
    for (char c : text) {
        if (!is_blank(c) && !is_separator(c)) only_separators = false;
    }
    // Accepts the empty form that to_dmy writes, dots included, as well as text with nothing in
    // it.
    if (only_separators) return Date{};

    size_t pos = 0;
    int day = 0, month = 0, year = 0;
    const int day_digits = read_component(text, pos, day);
    if (day_digits < 1 || day_digits > 2 || !read_separator(text, pos)) return std::nullopt;
    const int month_digits = read_component(text, pos, month);
    if (month_digits < 1 || month_digits > 2 || !read_separator(text, pos)) return std::nullopt;
    const int year_digits = read_component(text, pos, year);
    // The end test rejects anything after the year. Three-digit years are refused as ambiguous.
    if ((year_digits != 2 && year_digits != 4) || pos != text.size()) return std::nullopt;
    // Two-digit years cover 1950 to 2049: 50 becomes 1950 and 49 becomes 2049.
    if (year_digits == 2) year += year >= 50 ? 1900 : 2000;
    return from_ymd(year, month, day);
}

int Date::year() const {
    return empty() ? 0 : civil_from_days(day_ - kDayNumberOfEpoch).year;
}
int Date::month() const {
    return empty() ? 0 : civil_from_days(day_ - kDayNumberOfEpoch).month;
}
int Date::day() const {
    return empty() ? 0 : civil_from_days(day_ - kDayNumberOfEpoch).day;
}

// Runs from 1 for Sunday to 7 for Saturday, with 0 for an empty date. 1970-01-01 is day 719163,
// which leaves 4 when divided by 7, so the answer is 5, a Thursday.
int Date::day_of_week() const {
    // Day 1 (0001-01-01) was a Monday, so day numbers divisible by 7 are Sundays.
    return empty() ? 0 : day_ % 7 + 1;
}

// The width is 8 even for an empty date, so the text fits a fixed field, sorts by date and can be
// read back by parse_dtos.
std::string Date::dtos() const {
    if (empty()) return std::string(8, ' ');
    const Civil c = civil_from_days(day_ - kDayNumberOfEpoch);
    std::string out;
    append_number(out, c.year, 4);
    append_number(out, c.month, 2);
    append_number(out, c.day, 2);
    return out;
}

std::string Date::to_dmy() const {
    if (empty()) return "  .  .    ";
    const Civil c = civil_from_days(day_ - kDayNumberOfEpoch);
    std::string out;
    append_number(out, c.day, 2);
    out.push_back('.');
    append_number(out, c.month, 2);
    out.push_back('.');
    append_number(out, c.year, 4);
    return out;
}

}  // namespace xbase
