/*
 * Checks the text helpers on fixed examples, mostly tables of cases that one loop runs through.
 * Positions, columns and rows count from 1, and 0 stands for "not found", except in posdiff, where
 * 0 means equal. Much of the text is in single-byte code pages, so the letter-case helpers are
 * tried on Cyrillic bytes as well as ASCII. The padding test brings its own width function and so
 * needs no real font.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include "util/array.h"

namespace util {
namespace {

TEST(AsciiText, CaseBlanksAndTrimmingLeaveOtherBytesAlone) {
    const std::string cyrillic = "\xCF\xE5\xF2\xF0";  // windows-1251 bytes above 127
    EXPECT_EQ(upper_ascii("seamans.dbf"), "SEAMANS.DBF");
    EXPECT_EQ(upper_ascii("a" + cyrillic + "z"), "A" + cyrillic + "Z");
    // '{' comes right after 'z' in ASCII, so this guards the upper end of the range that is
    // changed.
    EXPECT_EQ(upper_ascii('{'), '{');
    EXPECT_TRUE(equal_ignoring_ascii_case("Word.Basic", "word.basic"));
    EXPECT_FALSE(equal_ignoring_ascii_case("word.basic", "word.basi"));
    EXPECT_FALSE(equal_ignoring_ascii_case("\xE0", "\xC0"));  // Cyrillic а / А are not ASCII
    // Only the space counts as a blank here: a tab at the start survives both trims.
    struct Case {
        const char* text;
        const char* trimmed;
        const char* right;
        bool blank;
    };
    for (const Case& c : {Case{"", "", "", true},
                          {"   ", "", "", true},
                          {"  a b  ", "a b", "  a b", false},
                          {"x", "x", "x", false},
                          {"\tx ", "\tx", "\tx", false}}) {
        EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(trim_right(c.text), c.right) << '"' << c.text << '"';
        EXPECT_EQ(blank(c.text), c.blank) << '"' << c.text << '"';
    }
}

// Token number 0 means the last one, and a number past the end gives an empty text and position 0.
// In "a, b;c" the comma and space form one separator run, so b is token 2 at position 4 and c is
// token 3 at position 6.
TEST(Tokens, WorkedExampleWithDefaultSeparators) {
    const std::string text = "a, b;c";
    EXPECT_EQ(token(text, 0), "c");
    EXPECT_EQ(token(text, 2), "b");
    EXPECT_EQ(token(text, 4), "");
    EXPECT_EQ(numtoken(text), 3);
    EXPECT_EQ(attoken(text, 2), 4);
    EXPECT_EQ(attoken(text, 0), 6);
    EXPECT_EQ(attoken(text, 4), 0);
}

// Separators at either end make no empty tokens, and a run of them counts once. In "
// ..lead;;trail,," four separators put lead at 5, and its four letters and two semicolons put
// trail at 11. A negative number finds nothing.
TEST(Tokens, SeparatorRunsEdgesAndOwnSeparators) {
    struct Case {
        const char* text;
        const char* razd;
        int numt;
        const char* token;
        int at;
    };
    const Case cases[] = {
        {"  ..lead;;trail,,", kTokenSeparators.data(), 1, "lead", 5},
        {"  ..lead;;trail,,", kTokenSeparators.data(), 2, "trail", 11},
        {"  ..lead;;trail,,", kTokenSeparators.data(), 0, "trail", 11},
        {"", kTokenSeparators.data(), 0, "", 0},
        {" .,;", kTokenSeparators.data(), 1, "", 0},
        {"one", kTokenSeparators.data(), 1, "one", 1},
        {"one", kTokenSeparators.data(), -1, "", 0},
        {"C:\\VLMO\\CLASS\\shipfile.dbf", "\\", 0, "shipfile.dbf", 15},
        {"C:\\VLMO\\CLASS\\shipfile.dbf", "\\", 2, "VLMO", 4},
        {"a b.c", "", 1, "a b.c", 1},  // no separators: the whole text is one token
        {"12/05/2004", "/", 3, "2004", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.numt));
        // Both functions get the same number, so the text and the position must speak of the same
        // token.
        EXPECT_EQ(token(c.text, c.razd, c.numt), c.token);
        EXPECT_EQ(attoken(c.text, c.razd, c.numt), c.at);
    }
    EXPECT_EQ(numtoken("  ..lead;;trail,,"), 2);
    EXPECT_EQ(numtoken(""), 0);
    EXPECT_EQ(numtoken("a\\b\\\\c", "\\"), 3);
}

// The result is the first differing position only when the lengths are equal. With different
// lengths it tells nothing about the content: "abc" and "xb" give 2 + 1 = 3 although they differ
// at 1.
TEST(Posdiff, EqualDifferentLengthsAndFirstDifference) {
    EXPECT_EQ(posdiff("abc", "xb"), 3);  // lengths differ: shorter length + 1, no comparing
    EXPECT_EQ(posdiff("abc", "abc"), 0);
    EXPECT_EQ(posdiff("", ""), 0);
    EXPECT_EQ(posdiff("", "a"), 1);
    EXPECT_EQ(posdiff("abc", "abd"), 3);
    EXPECT_EQ(posdiff("abc", "xbc"), 1);
    EXPECT_EQ(posdiff("abcd", "ab"), 3);
}

// The odd blank goes to the right: "ab" in 5 leaves 3, one before and two after. The flag decides
// whether the right side is filled at all; a text that is too long is cut with either value, and a
// width of zero or less gives an empty text.
TEST(Center, PadsOrCuts) {
    EXPECT_EQ(CENTER("ab", 5, true), " ab  ");
    EXPECT_EQ(CENTER("ab", 5, false), " ab");
    EXPECT_EQ(CENTER("ab", 6, true), "  ab  ");
    EXPECT_EQ(CENTER("", 3, true), "   ");
    EXPECT_EQ(CENTER("abcdef", 4, true), "abcd");
    EXPECT_EQ(CENTER("abcd", 4, false), "abcd");
    EXPECT_EQ(CENTER("abc", 0, true), "");
    EXPECT_EQ(CENTER("abc", -2, true), "");
}

// charonly keeps the characters of its second argument that occur in the first, in their order and
// with repeats: "cabbage" loses c, g and e and leaves "abba".
TEST(SmallTextFunctions, CharonlyAndLtoc) {
    EXPECT_EQ(charonly("0123456789", "+7 (812) 555-01-02"), "78125550102");
    EXPECT_EQ(charonly("", "abc"), "");
    EXPECT_EQ(charonly("abc", ""), "");
    EXPECT_EQ(charonly("ab", "cabbage"), "abba");
    EXPECT_EQ(ltoc(true), "T");
    EXPECT_EQ(ltoc(false), "F");
}

// padded always gives exactly the width asked for, while right_aligned may give more, so only
// padded suits a field of fixed size.
TEST(SmallTextFunctions, FieldWidthsCutPadAndAlignRight) {
    EXPECT_EQ(padded("ABC", 5), "ABC  ");
    EXPECT_EQ(padded("ABCDEF", 4), "ABCD");  // cut, as a C field of 4 holds it
    EXPECT_EQ(padded("", 2), "  ");
    EXPECT_EQ(right_aligned("7", 3), "  7");
    EXPECT_EQ(right_aligned("1234", 3), "1234");  // a longer text is never cut
    EXPECT_EQ(trim_right(padded("AB", 6)), "AB");
}

// Ё lies apart from the run А to Я in windows-1251, and in cp866 the small letters are split into
// two blocks, so one fixed offset would not lower every capital.
TEST(Litt, LowersLatinAndEveryCyrillicCapital) {
    const CodePage& page = windows1251();
    EXPECT_EQ(litt(page.from_utf8("ИВАНОВ Пётр ЁЛКИН ЙОШКАР-ОЛА, Street 7")),
              page.from_utf8("иванов пётр ёлкин йошкар-ола, street 7"));
    EXPECT_EQ(litt(cp866().from_utf8("ЪЫЬЭЮЯ"), cp866()), cp866().from_utf8("ъыьэюя"));
    EXPECT_EQ(litt(""), "");
}

TEST(Padfnt, AddsBlanksToReachTheWidthRoundedToNearest) {
    // A font where "W" is two average characters wide, a blank half of one, the rest one.
    const TextWidth width = [](std::string_view text, const std::string& fnt, double szf) {
        // The checks inside the width function prove that PADFNT hands on the font name and size
        // it was given.
        EXPECT_EQ(fnt, "Arial");
        EXPECT_EQ(szf, 10);
        double w = 0;
        for (char c : text) w += c == 'W' ? 2.0 : c == ' ' ? 0.5 : 1.0;
        return w;
    };
    struct Case {
        const char* text;
        double npic;
        size_t blanks;
    };
    const Case cases[] = {
        {"ab", 5, 6},    // (5 - 2) / 0.5
        {"W", 3.2, 2},   // 2.4 -> 2
        {"W", 3.25, 3},  // 2.5 -> 3, half away from zero
        {"abc", 3, 0},   // already as wide
        {"WWW", 4, 0},   // wider
        {"", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.npic));
        EXPECT_EQ(PADFNT(c.text, c.npic, "Arial", 10, width),
                  std::string(c.text) + std::string(c.blanks, ' '));
    }
    // With a blank of width 0 no number of blanks reaches the target, and the division would be by
    // zero; the text must come back unpadded.
    const TextWidth no_blank_width = [](std::string_view text, const std::string&, double) {
        return text == " " ? 0.0 : 1.0;
    };
    EXPECT_EQ(PADFNT("a", 10, "Symbol", 8, no_blank_width), "a");
}

// A cell matches when it begins with the text sought, so a shorter text can hit an earlier row
// than the one meant: "Разведен" gives row 2, and row 6 needs the full "Разведена".
TEST(Ascancol, FindsTheFirstRowByColumnWithTextPrefixes) {
    const std::vector<std::vector<std::string>> mas_mari = {
        {"Женат", "Married"},      {"Разведен", "Divorcee"}, {"Вдовец", "Widower"},
        {"Не женат", "Unmarried"}, {"Замужем", "Married"},   {"Разведена", "Divorcee"},
    };
    EXPECT_EQ(ASCANCOL(mas_mari, "Married", 2), 1);
    EXPECT_EQ(ASCANCOL(mas_mari, "Разведена", 1), 6);
    EXPECT_EQ(ASCANCOL(mas_mari, "Разведен", 1), 2);  // "Разведен" begins both; the first wins
    EXPECT_EQ(ASCANCOL(mas_mari, "Div", 2), 2);
    EXPECT_EQ(ASCANCOL(mas_mari, "Widow", 1), 0);    // wrong column
    EXPECT_EQ(ASCANCOL(mas_mari, "Married", 3), 0);  // no such column
    EXPECT_EQ(ASCANCOL(mas_mari, "Married", 0), 0);
    EXPECT_EQ(ASCANCOL(mas_mari, "Marriedd", 2), 0);  // longer than the cell
}

TEST(Ascancol, MixedCellsMatchOnlyTheSameKindOfValue) {
    const xbase::Date d = *xbase::Date::from_ymd(2005, 3, 21);
    // The rows differ in length on purpose: only the third has a fourth column, so the search for
    // the date must pass over the shorter rows without reading beyond their end.
    const Rows mas = {
        {std::string("USD"), 1.0, true},
        {std::string("RUB"), 30.5, false},
        {std::string("EUR"), 0.8, false, d},
        {std::string("30.5")},
    };
    EXPECT_EQ(ASCANCOL(mas, Cell{30.5}, 2), 2);
    EXPECT_EQ(ASCANCOL(mas, Cell{false}, 3), 2);
    EXPECT_EQ(ASCANCOL(mas, Cell{d}, 4), 3);
    EXPECT_EQ(ASCANCOL(mas, Cell{std::string("EU")}, 1), 3);
    EXPECT_EQ(ASCANCOL(mas, Cell{std::string("30.5")}, 2), 0);  // a text never equals a number
    EXPECT_EQ(ASCANCOL(mas, Cell{1.0}, 3), 0);                  // nor a number a logical
    EXPECT_EQ(ASCANCOL(Rows{}, Cell{1.0}, 1), 0);
}

}  // namespace
}  // namespace util

namespace {

// Blanks around the amount are ignored and one comma may serve as the decimal point. An empty or
// blank text is refused rather than read as zero.
TEST(TypedAmount, APointOrACommaAndNothingElse) {
    const struct {
        const char* typed;
        const char* amount;  // nullptr: refused
    } cases[] = {
        {"20000,50", "20000.50"}, {" 92,4 ", "92.4"}, {"1500.75", "1500.75"}, {"-3", "-3"},
        {"", nullptr},            {"  ", nullptr},    {"12a", nullptr},       {"1,2,3", nullptr},
        {"1e40", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<xbase::Decimal> got = util::typed_amount(c.typed);
        if (!c.amount) {
            EXPECT_FALSE(got.has_value()) << c.typed;
        } else {
            // Ends the test here when there is no value, since the next line dereferences it.
            ASSERT_TRUE(got.has_value()) << c.typed;
            // Compares decimal values, not their spelling.
            EXPECT_EQ(*got, *xbase::Decimal::parse(c.amount)) << c.typed;
        }
    }
}

}  // namespace
