// Date and number helpers: differences of dates and date-times, and a date in Russian words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/xbase/date.h"

namespace util {

// The day the program takes as today: the system's date, or the day TESSAVO_TODAY names
// (YYYYMMDD), so that a demo installation and what is done on it come out the same on any day
// (the tests run so). A value that is no date is not taken.
xbase::Date today();

// A date with a time of day, as a T field or DATETIME() holds it. A plain date converts to its
// midnight; the empty date gives the empty date-time.
struct DateTime {
    xbase::Date date;
    int32_t ms_of_day = 0;  // milliseconds since midnight, 0 to 86 399 999

    DateTime() = default;
    DateTime(xbase::Date d, int32_t ms = 0) : date(d), ms_of_day(ms) {}  // NOLINT: implicit
    bool empty() const { return date.empty(); }
};

// The time from `dfrom` to `dto` in days, rounded half away from zero to `nround` decimals
// (3 when none is given); 0 when either is empty.
double MINUS_D(const DateTime& dfrom, const DateTime& dto, std::optional<int> nround = {});

// `dto` - `dfrom` in whole days; 0 when either is empty.
int32_t MINUS_DD(xbase::Date dfrom, xbase::Date dto);

// The date in Russian words, as UTF-8 ("двадцать первое марта две тысячи пятого года"); empty
// for the empty date. Years from 1990 to 2019 are written in words, others in 4 digits.
std::string DAYTORUS(xbase::Date mdat);

// Month names for documents, month 1 to 12, as UTF-8: the Russian genitive capitalised as crew
// and salary lists write it ("Января" ... "Декабря"), in lower case as dates in words write it
// ("января"), and the English name ("January"). Empty for a month outside 1..12.
std::string_view genitive_month_capitalised(int month);
std::string_view genitive_month(int month);
std::string_view english_month(int month);

}  // namespace util
