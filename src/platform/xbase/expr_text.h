// Number and text conversions of the expression evaluator: reading N fields and VAL(), the STR()
// and ROUND() rounding, and the code-page case mapping of UPPER()/LOWER().
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// The number an N or F field holds: right-aligned ASCII, all blanks (or garbage) = 0.
double parse_field_number(std::string_view bytes);
// The leading number of a text as VAL() reads it: blanks, sign, digits and one '.'; 0 when none.
double leading_number(std::string_view text);

// Rounds half away from zero to `decimals` places (0..18). The decision allows a relative error
// of a few units in the last place, so that 2.675 (held as 2.67499999...) rounds to 2.68 as its
// decimal text intends.
double round_half_away(double value, int decimals);

// STR(value, width, decimals): right-aligned in `width` (1..255) characters; fewer decimals when
// the number does not fit with all of them, asterisks when its whole part does not fit.
void append_str(std::string& out, double value, int width, int decimals);

// Upper/lower case of ASCII and of the Cyrillic letters of windows-1251, in place.
void to_upper_1251(char* begin, char* end);
void to_lower_1251(char* begin, char* end);

bool is_all_blank(std::string_view text);

// A double argument as a count or position: truncated toward zero, NaN as 0, clamped to
// [-2^31, 2^31 - 1].
int to_int(double value);

}  // namespace xbase
