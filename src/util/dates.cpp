/*
 * Computes differences between dates and spells a date out in Russian words. A worded date is
 * joined from the day as a neuter ordinal, the month from a genitive table, and the year, whose
 * last word is put into the genitive. The words are UTF-8, where a Cyrillic letter takes two
 * bytes, so they are cut by letters and not by bytes. The tables count from 0, so a lookup takes
 * one off the day, month or year.
 */
#include "util/dates.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace util {
namespace {

// A double, so that dividing milliseconds by it keeps the fraction of a day.
constexpr double kMsPerDay = 86'400'000.0;

// Ordinal words (neuter), 1 to 19.
constexpr std::array<std::string_view, 19> kOrdinals = {
    "первое",       "второе",      "третье",        "четвертое",     "пятое",
    "шестое",       "седьмое",     "восьмое",       "девятое",       "десятое",
    "одиннадцатое", "двенадцатое", "тринадцатое",   "четырнадцатое", "пятнадцатое",
    "шестнадцатое", "семнадцатое", "восемнадцатое", "девятнадцатое",
};

// Tens words of the days 20 to 31.
constexpr std::string_view kTwenty = "двадцать";
constexpr std::string_view kThirty = "тридцать";

// Month words (genitive), January to December.
constexpr std::array<std::string_view, 12> kMonths = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря",
};

constexpr std::array<std::string_view, 12> kMonthsCapitalised = {
    "Января", "Февраля", "Марта",    "Апреля",  "Мая",    "Июня",
    "Июля",   "Августа", "Сентября", "Октября", "Ноября", "Декабря",
};

constexpr std::array<std::string_view, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// The first `count` letters of a UTF-8 word.
std::string first_letters(std::string_view word, size_t count) {
    // A byte of the form 10xxxxxx continues a character, so each step passes one lead byte and the
    // continuation bytes after it. A word shorter than `count` comes back whole.
    size_t pos = 0;
    for (size_t letters = 0; pos < word.size() && letters < count; ++letters) {
        ++pos;
        while (pos < word.size() && (static_cast<unsigned char>(word[pos]) & 0xC0) == 0x80) ++pos;
    }
    return std::string(word.substr(0, pos));
}

size_t letter_count(std::string_view word) {
    size_t letters = 0;
    for (char c : word) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    }
    return letters;
}

// The genitive of an ordinal word: its last letter dropped, "го" added; "третье" is irregular.
std::string genitive(std::string_view ordinal) {
    if (ordinal == "третье") return "третьего";
    // "пятое" has five letters: the first four and the ending give "пятого".
    return first_letters(ordinal, letter_count(ordinal) - 1) + "го";
}

// `d` must be 1 to 31: a day of 0 would index before the start of the table.
std::string day_words(int d) {
    if (d < 20) return std::string(kOrdinals[d - 1]);
    const std::string_view tens = d < 30 ? kTwenty : kThirty;
    // Both tens words have eight letters, so keeping seven drops the soft sign: 20 gives
    // "двадцатое".
    if (d % 10 == 0) return first_letters(tens, 7) + "ое";
    return std::string(tens) + " " + std::string(kOrdinals[d % 10 - 1]);
}

std::string four_digits(int y) {
    std::string digits = std::to_string(y);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

std::string year_words(int y) {
    // From 2020 on the index would run past the 19 ordinals, so those years stay in digits. 1995
    // takes index 4, "пятое", and ends in "пятого".
    if (y < 1990 || y >= 2020) return four_digits(y);
    if (y == 1990) return "тысяча девятьсот девяностого";
    if (y < 2000) return "тысяча девятьсот девяносто " + genitive(kOrdinals[y - 1990 - 1]);
    if (y == 2000) return "двухтысячного";
    return "две тысячи " + genitive(kOrdinals[y - 2000 - 1]);
}

}  // namespace

xbase::Date today() {
    if (const char* fixed = std::getenv("TESSAVO_TODAY"); fixed && fixed[0] != '\0') {
        if (auto day = xbase::Date::parse_dtos(fixed); day && !day->empty()) return *day;
    }
    const std::chrono::year_month_day ymd{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return *xbase::Date::from_ymd(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                  static_cast<unsigned>(ymd.day()));
}

double MINUS_D(const DateTime& dfrom, const DateTime& dto, std::optional<int> nround) {
    if (dfrom.empty() || dto.empty()) return 0;
    // The time part may be negative and then shortens the whole days: from 18:00 to 06:00 the next
    // day is 1 + (21 600 000 - 64 800 000) / 86 400 000 = 0.5.
    const double days =
        static_cast<double>(dto.date - dfrom.date) + (dto.ms_of_day - dfrom.ms_of_day) / kMsPerDay;
    const double scale = std::pow(10.0, nround.value_or(3));
    return std::round(days * scale) / scale;
}

int32_t MINUS_DD(xbase::Date dfrom, xbase::Date dto) {
    if (dfrom.empty() || dto.empty()) return 0;
    return dto - dfrom;
}

std::string DAYTORUS(xbase::Date mdat) {
    if (mdat.empty()) return {};
    return day_words(mdat.day()) + " " + std::string(kMonths[mdat.month() - 1]) + " " +
           year_words(mdat.year()) + " года";
}

// The view points into a table that lives for the whole run, so a caller may keep it.
std::string_view genitive_month_capitalised(int month) {
    return month >= 1 && month <= 12 ? kMonthsCapitalised[month - 1] : std::string_view();
}

std::string_view genitive_month(int month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string_view();
}

std::string_view english_month(int month) {
    return month >= 1 && month <= 12 ? kEnglishMonths[month - 1] : std::string_view();
}

}  // namespace util
