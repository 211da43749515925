// Small text functions of the shared procedure set. Texts are bytes in the table's code page;
// positions and lengths count bytes, from 1 where a position is returned.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/decimal.h"
#include "util/codepage.h"

namespace util {

// ASCII helpers for names, tags, switches and file extensions: only the letters A-Z and a-z
// change case, so the bytes of every code page above 127 stay as they are (whatever the locale).
constexpr char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upper_ascii(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// `text` without the blanks (spaces) at both ends, or at its end only (a field's padding).
std::string trim(std::string_view text);
std::string trim_right(std::string_view text);
// Empty or nothing but blanks.
bool blank(std::string_view text);

// The separators of token functions when the caller names none: blank, full stop, comma,
// semicolon.
inline constexpr std::string_view kTokenSeparators = " .,;";

// A token is a run of characters none of which is in `razd`.
// The `numt`-th token of `nnote` (from 1); 0 means the last; empty when there are fewer tokens.
std::string token(std::string_view nnote, std::string_view razd, int numt);
inline std::string token(std::string_view nnote, int numt = 0) {
    return token(nnote, kTokenSeparators, numt);
}
// The position (from 1) of the first character of the `numt`-th token; 0 means the last token;
// 0 when there are fewer tokens.
int attoken(std::string_view nnote, std::string_view razd, int numt);
inline int attoken(std::string_view nnote, int numt = 0) {
    return attoken(nnote, kTokenSeparators, numt);
}
// How many tokens `nnote` holds.
int numtoken(std::string_view nnote, std::string_view razd = kTokenSeparators);

// 0 when the texts are equal; when their lengths differ, the shorter length plus one; otherwise
// the position of the first character that differs.
int posdiff(std::string_view string1, std::string_view string2);

// `strr` shorter than `ll`: preceded by half the missing blanks (rounded down) and, when `isf`,
// followed by the rest, so that the result is exactly `ll` long. Otherwise its first `ll`
// characters.
std::string CENTER(std::string_view strr, int ll, bool isf);

// The characters of `txt` that occur in `shab`, in their order.
std::string charonly(std::string_view shab, std::string_view txt);

// "T" or "F".
std::string ltoc(bool log);

// `strn1` in lower case in its code page: ASCII and every letter of the code page, Cyrillic
// with Й and Ё included.
std::string litt(std::string_view strn1, const CodePage& page = windows1251());

// The width of a text in the font `fnt` of size `szf`, in the font's average character widths.
// The screens supply one from their toolkit; the helpers here need no font library.
using TextWidth = std::function<double(std::string_view text, const std::string& fnt, double szf)>;

// `strn` followed by as many blanks as bring its width in the font to `npic`: the number of
// blanks is (npic - width of strn) / width of one blank, rounded to the nearest whole number.
// A text already as wide or wider, or a font whose blank has no width, gets no blanks.
std::string PADFNT(std::string_view strn, double npic, const std::string& fnt, double szf,
                   const TextWidth& width);

// `text` cut or padded with blanks at the right to exactly `width` bytes, as a C field holds it.
std::string padded(std::string_view text, size_t width);
// `text` preceded by blanks up to `width` bytes; a longer text stays whole.
std::string right_aligned(std::string_view text, size_t width);

// An amount as a clerk types it, with a decimal point or a comma ("20000,50" is 20000.50), blanks
// around it ignored; nullopt for an empty text, anything else, or a number beyond the exact range.
std::optional<xbase::Decimal> typed_amount(std::string_view text);

}  // namespace util
