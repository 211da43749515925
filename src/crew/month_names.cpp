/*
 * Turns a month number into its Russian genitive or English name by indexing a table of twelve
 * entries.
 */
#include "crew/month_names.h"

namespace crew {
namespace {

constexpr const char* kGenitive[] = {"Января",   "Февраля", "Марта",  "Апреля",
                                     "Мая",      "Июня",    "Июля",   "Августа",
                                     "Сентября", "Октября", "Ноября", "Декабря"};
constexpr const char* kEnglish[] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

}  // namespace

std::string russian_genitive_month(int month) {
    // Range is tested before indexing: 1 reads entry 0, 12 reads entry 11, while 0 or 13 gives an
    // empty string.
    return month >= 1 && month <= 12 ? kGenitive[month - 1] : "";
}

std::string english_month(int month) {
    return month >= 1 && month <= 12 ? kEnglish[month - 1] : "";
}

}  // namespace crew
