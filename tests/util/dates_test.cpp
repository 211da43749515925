/*
 * Checks the date helpers against fixed results: the day taken as today, dates written out in
 * Russian words, month names, and differences in days with rounding. Most tests only compare
 * return values. The first one changes TESSAVO_TODAY for the whole process and has to put it back,
 * because other tests in the same binary may rely on it. The last one installs a scripted
 * interaction to see the wait window that add_num_pg shows.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/progress.h"
#include "util/scripted_interaction.h"

namespace util {
namespace {

// The result of from_ymd is dereferenced without a check, so only real calendar dates may be
// passed in.
xbase::Date ymd(int y, int m, int d) {
    return *xbase::Date::from_ymd(y, m, d);
}

// The day TESSAVO_TODAY names is today; a value that is no date leaves the system's date.
TEST(Today, IsTheDayTheEnvironmentNamesWhenItIsADate) {
    const char* kept = std::getenv("TESSAVO_TODAY");
    // The value is copied at once, because the pointer from getenv may no longer be valid after
    // setenv. From here on, kept only tells whether there was a value to put back.
    const std::string before = kept ? kept : "";
    ::setenv("TESSAVO_TODAY", "20260310", 1);
    EXPECT_EQ(util::today(), *xbase::Date::from_ymd(2026, 3, 10));
    ::setenv("TESSAVO_TODAY", "20261324", 1);
    // Month 13 makes the value no date. The day read here must equal the one read after the
    // variable is removed, which shows that the bad value was ignored.
    const xbase::Date system_day = util::today();
    ::unsetenv("TESSAVO_TODAY");
    EXPECT_EQ(system_day, util::today());
    EXPECT_GE(system_day.year(), 2026);
    // If the variable was not set at the start, it stays removed, as the unsetenv above left it.
    if (kept) ::setenv("TESSAVO_TODAY", before.c_str(), 1);
}

TEST(Daytorus, WorkedExamplesWordForWord) {
    struct Case {
        int y, m, d;
        const char* words;
    };
    const Case cases[] = {
        {2005, 3, 21, "двадцать первое марта две тысячи пятого года"},
        {1990, 12, 30, "тридцатое декабря тысяча девятьсот девяностого года"},
        {2003, 5, 3, "третье мая две тысячи третьего года"},
        {1985, 1, 1, "первое января 1985 года"},
        {2025, 7, 10, "десятое июля 2025 года"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DAYTORUS(ymd(c.y, c.m, c.d)), c.words) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Daytorus, EveryDayFormAndYearBoundary) {
    struct Case {
        int y, m, d;
        const char* words;
    };
    // Together with the examples above, these cases fix where the year changes form: 1990 to 2019
    // are spelled out, while 1989 and 2020 on either side stay in digits. A year below 1000 is
    // padded to four digits, as in 0812. Among the days, 11, 14 and 19 are single words, and in
    // compounds such as 23 only the last word is an ordinal.
    const Case cases[] = {
        {2000, 2, 19, "девятнадцатое февраля двухтысячного года"},
        {2000, 2, 20, "двадцатое февраля двухтысячного года"},
        {1999, 4, 23, "двадцать третье апреля тысяча девятьсот девяносто девятого года"},
        {1991, 6, 11, "одиннадцатое июня тысяча девятьсот девяносто первого года"},
        {2001, 8, 31, "тридцать первое августа две тысячи первого года"},
        {2010, 9, 14, "четырнадцатое сентября две тысячи десятого года"},
        {2019, 10, 27, "двадцать седьмое октября две тысячи девятнадцатого года"},
        {2020, 11, 4, "четвертое ноября 2020 года"},
        {1989, 11, 8, "восьмое ноября 1989 года"},
        {2012, 2, 29, "двадцать девятое февраля две тысячи двенадцатого года"},
        {2013, 1, 2, "второе января две тысячи тринадцатого года"},
        {812, 6, 6, "шестое июня 0812 года"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DAYTORUS(ymd(c.y, c.m, c.d)), c.words) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_EQ(DAYTORUS(xbase::Date{}), "");
}

TEST(MonthNames, CapitalisedGenitiveAndEnglish) {
    const std::vector<std::string> genitive = {"Января",   "Февраля", "Марта",  "Апреля",
                                               "Мая",      "Июня",    "Июля",   "Августа",
                                               "Сентября", "Октября", "Ноября", "Декабря"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(genitive_month_capitalised(m), genitive[m - 1]);
    EXPECT_EQ(english_month(9), "September");
    // A month outside 1 to 12 gives an empty name.
    EXPECT_TRUE(genitive_month_capitalised(13).empty());
}

TEST(DateDifferences, DaysBetweenDatesAndDateTimes) {
    const xbase::Date jan1 = ymd(2024, 1, 1);
    const xbase::Date mar1 = ymd(2024, 3, 1);
    // The result is the second date minus the first: 31 days of January and 29 of February make
    // 60.
    EXPECT_EQ(MINUS_DD(jan1, mar1), 60);  // a leap year
    EXPECT_EQ(MINUS_DD(mar1, jan1), -60);
    // An empty date on either side gives 0, so a result of 0 does not prove that the two days are
    // the same.
    EXPECT_EQ(MINUS_DD(jan1, xbase::Date{}), 0);
    EXPECT_EQ(MINUS_DD(xbase::Date{}, mar1), 0);

    // The second member counts milliseconds since midnight, so 06:00 is 21,600,000.
    const DateTime morning{jan1, 6 * 3600 * 1000};              // 06:00
    const DateTime evening{ymd(2024, 1, 2), 20 * 3600 * 1000};  // next day 20:00
    EXPECT_DOUBLE_EQ(MINUS_D(morning, evening), 1.583);         // 1 14/24 days, 3 decimals
    // The exact difference is 1.58333 days, which gives 1.583 with the default three decimals, 1.6
    // with one and 2 with none.
    EXPECT_DOUBLE_EQ(MINUS_D(morning, evening, 1), 1.6);
    EXPECT_DOUBLE_EQ(MINUS_D(morning, evening, 0), 2);
    EXPECT_DOUBLE_EQ(MINUS_D(evening, morning, 2), -1.58);  // half away from zero, either sign
    EXPECT_DOUBLE_EQ(MINUS_D(jan1, mar1), 60);
    EXPECT_DOUBLE_EQ(MINUS_D(DateTime{}, evening), 0);
    EXPECT_DOUBLE_EQ(MINUS_D(morning, DateTime{}), 0);
    // 12 hours is exactly half a day: rounds away from zero.
    EXPECT_DOUBLE_EQ(MINUS_D(DateTime{jan1, 0}, DateTime{jan1, 12 * 3600 * 1000}, 0), 1);
}

TEST(AddNumPg, ShowsItsWaitWindowForOneSecond) {
    ScriptedInteraction script;
    ScopedInteraction installed(script);
    EXPECT_TRUE(add_num_pg());
    ASSERT_EQ(script.events().size(), 1u);
    const auto& shown = script.events()[0];
    EXPECT_EQ(shown.kind, ScriptedInteraction::EventKind::kWaitWindow);
    EXPECT_EQ(shown.text, " ADD_NUM ");
    EXPECT_EQ(shown.wait_mode, WaitMode::kTimeout);
    EXPECT_EQ(shown.timeout_ms, 1000);
    // The wait is counted on the script's virtual clock, so the second can be checked as a number.
    EXPECT_EQ(script.virtual_ms_waited(), 1000);
}

}  // namespace
}  // namespace util
