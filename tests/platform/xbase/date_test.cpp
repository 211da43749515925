/*
 * Checks the Date class by converting between calendar dates, day numbers, Julian days and two
 * text forms, and back again. Known days fix the scale, a walk over the whole range from year 1 to
 * 9999 checks that the days between follow each other, and tables of cases cover the limits, leap
 * years and parsing. An empty Date is a value of its own, distinct from the nullopt that refused
 * input gives. PrintTo stands in the namespace of Date because googletest finds it by
 * argument-dependent lookup.
 */
#include "platform/xbase/date.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace xbase {

// Failure messages show the date, not its bytes.
void PrintTo(const Date& d, std::ostream* os) {
    *os << (d.empty() ? std::string("(empty)") : d.dtos());
}

namespace {

// Builds a date the test takes to be valid. A refused one is recorded as a failure and replaced
// with the empty date, so the test goes on without reading an empty optional. Cases that expect
// refusal call from_ymd directly.
Date ymd(int y, int m, int d) {
    std::optional<Date> date = Date::from_ymd(y, m, d);
    EXPECT_TRUE(date.has_value()) << y << "-" << m << "-" << d;
    return date.value_or(Date{});
}

TEST(DateNumbers, KnownDays) {
    struct Case {
        int year, month, day;
        int32_t day_number;
        int64_t julian;
        int day_of_week;  // 1 = Sunday
        const char* dtos;
    };
    // Day 1 is 1 January of year 1, and the Julian day is the day number plus 1721425: 730120
    // gives 2451545. The weekday is the day number modulo 7, plus 1: 730120 leaves 6 and gives 7,
    // a Saturday.
    const std::vector<Case> cases = {
        {1, 1, 1, 1, 1721426, 2, "00010101"},
        {1900, 3, 1, 693655, 2415080, 5, "19000301"},
        {1970, 1, 1, 719163, 2440588, 5, "19700101"},
        {2000, 1, 1, 730120, 2451545, 7, "20000101"},
        {2000, 2, 29, 730179, 2451604, 3, "20000229"},
        {2095, 1, 1, 764819, 2486244, 7, "20950101"},
        {9999, 12, 31, 3652059, 5373484, 6, "99991231"},
    };
    for (const Case& c : cases) {
        Date d = ymd(c.year, c.month, c.day);
        EXPECT_EQ(d.day_number(), c.day_number) << c.dtos;
        EXPECT_EQ(d.julian_day(), c.julian) << c.dtos;
        EXPECT_EQ(d.day_of_week(), c.day_of_week) << c.dtos;
        EXPECT_EQ(d.dtos(), c.dtos);
        EXPECT_EQ(Date::from_julian_day(c.julian), d) << c.dtos;
        EXPECT_EQ(Date::from_day_number(c.day_number), d) << c.dtos;
        EXPECT_EQ(d.year(), c.year);
        EXPECT_EQ(d.month(), c.month);
        EXPECT_EQ(d.day(), c.day);
    }
}

// Each day is compared with the one before it, so the walk rests on the first day being right.
// ASSERT stops at the first bad day; otherwise one slip could print millions of failures.
TEST(DateNumbers, EveryDayRoundTripsAndFollowsTheCalendar) {
    Date previous = ymd(1, 1, 1);
    for (int32_t n = 2; n <= 3652059; ++n) {
        Date d = Date::from_day_number(n);
        ASSERT_FALSE(d.empty()) << n;
        std::optional<Date> again = Date::from_ymd(d.year(), d.month(), d.day());
        ASSERT_TRUE(again.has_value()) << n;
        ASSERT_EQ(again->day_number(), n);
        // The next day is the next day of the month, or the first of the next month / year.
        const bool next_in_month = d.day() == previous.day() + 1 && d.month() == previous.month();
        // This accepts the first of the next month whatever the length of the month just left;
        // leap years are pinned by FromYmdValidatesLeapYears.
        const bool next_month =
            d.day() == 1 &&
            (d.month() == previous.month() + 1 ||
             (d.month() == 1 && previous.month() == 12 && d.year() == previous.year() + 1));
        ASSERT_TRUE(next_in_month || next_month) << d.dtos() << " after " << previous.dtos();
        // Saturday, 7, wraps to Sunday: 7 % 7 + 1 is 1.
        ASSERT_EQ(d.day_of_week(), previous.day_of_week() % 7 + 1) << d.dtos();
        previous = d;
    }
}

TEST(DateNumbers, EmptyAndOutOfRange) {
    Date empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.julian_day(), 0);
    EXPECT_EQ(empty.day_of_week(), 0);
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.dtos(), "        ");
    EXPECT_EQ(empty.to_dmy(), "  .  .    ");
    EXPECT_TRUE(empty.plus_days(10).empty());
    // 3652060 is one past 9999-12-31. Numbers outside the range give the empty date and are not
    // clamped to the nearest valid day.
    for (int32_t n : {0, -1, -730120, 3652060}) EXPECT_TRUE(Date::from_day_number(n).empty()) << n;
    // 1721425 and 5373485 lie one day outside the valid range at either end.
    for (int64_t jd : {int64_t{0}, int64_t{-5}, int64_t{1721425}, int64_t{5373485}}) {
        EXPECT_TRUE(Date::from_julian_day(jd).empty()) << jd;
    }
    EXPECT_LT(empty, ymd(1, 1, 1));
    EXPECT_TRUE(ymd(9999, 12, 31).plus_days(1).empty());
}

TEST(DateNumbers, FromYmdValidatesLeapYears) {
    struct Case {
        int year, month, day;
        bool valid;
    };
    // Century years are leap only when divisible by 400, so 1600 and 2000 have a 29 February while
    // 1900 and 2100 do not. Years run from 1 to 9999.
    const std::vector<Case> cases = {
        {2000, 2, 29, true},  {2024, 2, 29, true},  {1600, 2, 29, true},  {1900, 2, 29, false},
        {2100, 2, 29, false}, {2001, 2, 29, false}, {2000, 2, 30, false}, {2020, 4, 31, false},
        {2020, 12, 31, true}, {2020, 1, 0, false},  {2020, 0, 1, false},  {2020, 13, 1, false},
        {0, 1, 1, false},     {10000, 1, 1, false}, {9999, 12, 31, true}, {-1, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Date::from_ymd(c.year, c.month, c.day).has_value(), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateArithmetic, DifferencesAndSteps) {
    // 29 February 2000 lies before the first span and inside the second, hence 365 and 366.
    EXPECT_EQ(ymd(2001, 3, 1) - ymd(2000, 3, 1), 365);
    EXPECT_EQ(ymd(2000, 3, 1) - ymd(1999, 3, 1), 366);
    EXPECT_EQ(ymd(2000, 2, 28).plus_days(1), ymd(2000, 2, 29));
    EXPECT_EQ(ymd(2000, 2, 29).plus_days(1), ymd(2000, 3, 1));
    EXPECT_EQ(ymd(2000, 1, 1).plus_days(-1), ymd(1999, 12, 31));
    // Stepping off the start of the range gives the empty date, as stepping off the end does.
    EXPECT_EQ(ymd(1, 1, 1).plus_days(-1), Date{});
    // An empty operand counts as day 0.
    EXPECT_EQ(ymd(2000, 1, 1) - Date{}, 730120);
    EXPECT_LT(ymd(1999, 12, 31), ymd(2000, 1, 1));
}

TEST(DateText, ParseDtos) {
    struct Case {
        const char* text;
        std::optional<Date> expected;
    };
    // Blanks, no text and eight zeros all mean the empty date. Anything else must be exactly eight
    // digits that form a real date, so year 0 with a month and day is refused.
    const std::vector<Case> cases = {
        {"20000101", ymd(2000, 1, 1)},
        {"00010101", ymd(1, 1, 1)},
        {"99991231", ymd(9999, 12, 31)},
        {"        ", Date{}},
        {"", Date{}},
        {"00000000", Date{}},
        {"20000230", std::nullopt},
        {"20011301", std::nullopt},
        {"00000101", std::nullopt},
        {"2000011", std::nullopt},
        {"200001011", std::nullopt},
        {"2000O101", std::nullopt},
        {"2000 101", std::nullopt},
        {"-2000101", std::nullopt},
    };
    // Both sides are optionals, so an empty date and a refusal do not compare equal.
    for (const Case& c : cases) EXPECT_EQ(Date::parse_dtos(c.text), c.expected) << c.text;
}

TEST(DateText, ParseDmy) {
    struct Case {
        const char* text;
        std::optional<Date> expected;
    };
    // Two-digit years split at 50: 50 gives 1950 and 49 gives 2049. A year has two or four digits,
    // so 205 is refused. Blanks may pad a number but do not separate parts, and a form with all
    // parts blank is empty, whereas one with only the month blank is refused.
    const std::vector<Case> cases = {
        {"01.01.2095", ymd(2095, 1, 1)},
        {"1.3.2005", ymd(2005, 3, 1)},
        {"1/3/2005", ymd(2005, 3, 1)},
        {"1-3-2005", ymd(2005, 3, 1)},
        {" 1. 3.2005", ymd(2005, 3, 1)},
        {"29.02.2000", ymd(2000, 2, 29)},
        {"01.01.95", ymd(1995, 1, 1)},
        {"01.01.50", ymd(1950, 1, 1)},
        {"31.12.49", ymd(2049, 12, 31)},
        {"01.01.00", ymd(2000, 1, 1)},
        {"  .  .    ", Date{}},
        {"  /  /    ", Date{}},
        {"", Date{}},
        {"     ", Date{}},
        {"29.02.2001", std::nullopt},
        {"31.04.2005", std::nullopt},
        {"1.3", std::nullopt},
        {"1.3.", std::nullopt},
        {"1.3.205", std::nullopt},
        {"1.3.20055", std::nullopt},
        {"1.3.2005x", std::nullopt},
        {"123.1.2005", std::nullopt},
        {"01.  .2005", std::nullopt},
        {"1.3.2005.1", std::nullopt},
        {"01 01 2005", std::nullopt},
        {"1.3.0000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Date::parse_dmy(c.text), c.expected) << c.text;
}

TEST(DateText, FormsRoundTrip) {
    Date d = ymd(2005, 3, 1);
    EXPECT_EQ(d.to_dmy(), "01.03.2005");
    EXPECT_EQ(d.dtos(), "20050301");
    // The year keeps four digits because the parser would take a two-digit 01 as 2001, and the
    // date would not survive the round trip below.
    EXPECT_EQ(ymd(1, 1, 1).to_dmy(), "01.01.0001");
    for (Date x : {d, ymd(1, 1, 1), ymd(9999, 12, 31), ymd(2000, 2, 29), Date{}}) {
        EXPECT_EQ(Date::parse_dmy(x.to_dmy()), x);
        EXPECT_EQ(Date::parse_dtos(x.dtos()), x);
    }
}

}  // namespace
}  // namespace xbase
