// Month names of the crew and salary lists' Word documents: the Russian genitive, capitalised
// ("Января" ... "Декабря"), and the English names. UTF-8. The lower-case genitive of dates in
// words is DAYTORUS's own (util/dates.h).
#pragma once

#include <string>

namespace crew {

// Month 1 to 12; empty for any other number.
std::string russian_genitive_month(int month);
std::string english_month(int month);

}  // namespace crew
