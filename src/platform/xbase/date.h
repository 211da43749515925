// Dates as day numbers with an empty value, as the xBase family keeps them.
//
// The day number counts days from 1 January 1 of the proleptic Gregorian calendar (that day is 1),
// so differences of dates are plain subtraction. The .cdx index stores dates as Julian day numbers:
// julian_day() = day number + 1721425; an empty date is Julian day 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

class Date {
public:
    Date() = default;  // the empty date

    // nullopt unless 1 <= year <= 9999 and month/day name a real day.
    static std::optional<Date> from_ymd(int year, int month, int day);
    // Days outside 0001-01-01 .. 9999-12-31 (n <= 0, or a Julian day of 0) give the empty date,
    // so a non-empty Date always has a four-digit year.
    static Date from_day_number(int32_t n);  // n <= 0 gives the empty date
    static Date from_julian_day(int64_t jd);  // 0 gives the empty date

    // The 8 bytes of a D field, "YYYYMMDD"; 8 blanks or all zero digits give the empty date.
    // nullopt for anything else that is not a real day. Surrounding blanks are ignored.
    static std::optional<Date> parse_dtos(std::string_view text);
    // day.month.year as typed ("01.01.2095", "1.3.2005"); a two-digit year is 19xx when >= 50,
    // else 20xx. Blank text, or text with only separators ("  .  .    "), is the empty date.
    // Separators may be '.', '/' or '-'; blanks around each number are allowed ("  1. 3.2005");
    // day and month take 1-2 digits, the year 2 or 4.
    static std::optional<Date> parse_dmy(std::string_view text);

    bool empty() const { return day_ == 0; }
    int32_t day_number() const { return day_; }
    int64_t julian_day() const { return empty() ? 0 : int64_t{day_} + kJulianOffset; }

    int year() const;
    int month() const;
    int day() const;
    // 1 = Sunday ... 7 = Saturday, as the xBase DOW() answers; 0 for the empty date.
    int day_of_week() const;

    // "YYYYMMDD"; 8 blanks when empty. This is also the field's stored form.
    std::string dtos() const;
    // "dd.mm.yyyy"; "  .  .    " when empty.
    std::string to_dmy() const;

    Date plus_days(int32_t n) const { return empty() ? Date{} : from_day_number(day_ + n); }
    // Days from b to a; an empty operand counts as day 0.
    friend int32_t operator-(const Date& a, const Date& b) { return a.day_ - b.day_; }
    friend auto operator<=>(const Date&, const Date&) = default;

    static constexpr int64_t kJulianOffset = 1721425;

private:
    explicit Date(int32_t n) : day_(n) {}
    int32_t day_ = 0;
};

}  // namespace xbase
