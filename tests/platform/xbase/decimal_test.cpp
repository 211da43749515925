/*
 * Checks a rational number type that keeps its numerator and denominator in lowest terms, so
 * arithmetic is exact until a part no longer fits its integer type. A result past that limit, or a
 * division by zero, must become an invalid value that later operations carry along. Many cases are
 * written as text and turned into values by dec(), so parsing underlies much of the rest. Two
 * addition tests also rebuild the expected fraction with a separate Euclid reduction and compare
 * both parts. Text and field output are checked against literals and against each other.
 */
#include "platform/xbase/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace xbase {

// Failure messages show the value, not its bytes.
void PrintTo(const Decimal& d, std::ostream* os) {
    *os << (d.valid() ? d.to_string() : std::string("invalid"));
}

namespace {

// Text that is not a number records a failure but does not stop the test: the caller goes on with
// an invalid value. A number that is merely too large does parse, so it passes the check here and
// comes back invalid without a message.
Decimal dec(const char* text) {
    std::optional<Decimal> d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal::invalid());
}

// 2^127 - 1, the largest numerator a Decimal can hold.
const char* const kIntMaxText = "170141183460469231731687303715884105727";

TEST(DecimalRounding, HalfAwayFromZeroExactly) {
    struct Case {
        const char* value;
        int decimals;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"50.005", 2, "50.01"}, {"-50.005", 2, "-50.01"}, {"0.005", 2, "0.01"},
        {"-0.005", 2, "-0.01"}, {"0.00499999", 2, "0"},   {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},      {"1.45", 1, "1.5"},       {"0.125", 2, "0.13"},
        {"999.995", 2, "1000"}, {"-999.995", 2, "-1000"}, {"12.34", 5, "12.34"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dec(c.value).rounded(c.decimals), dec(c.expected))
            << c.value << " to " << c.decimals;
    }
    // A value with a binary-hostile expansion: 1/3 and 2/3 at the widest precision.
    EXPECT_EQ(Decimal::fraction(1, 3).rounded(18), dec("0.333333333333333333"));
    // The digit after the eighteenth is a 6, so the last kept digit goes up to 7, while 1/3 above
    // is cut below a 3 and stays.
    EXPECT_EQ(Decimal::fraction(2, 3).rounded(18), dec("0.666666666666666667"));
    // Truncation moves toward zero: -3.5 becomes -3, where a floor would give -4.
    EXPECT_EQ(Decimal::fraction(-7, 2).truncated(), Decimal(-3));
    EXPECT_EQ(Decimal::fraction(7, 2).truncated(), Decimal(3));
}

TEST(DecimalArithmetic, WorkedExamplesAreExact) {
    // 1550 * 26 = 40300, and 40300/30 reduces to 4030/3, which has no finite decimal form. Nothing
    // is rounded until to_field writes two decimals.
    Decimal pay = Decimal(1550) * 26 / 30;
    EXPECT_EQ(pay, Decimal::fraction(4030, 3));
    // The text 1343.33 takes 7 of the 12 places, so five blanks lead it.
    EXPECT_EQ(pay.to_field(12, 2), "     1343.33");

    Decimal third = Decimal::fraction(1, 3);
    EXPECT_EQ(third + third + third, Decimal(1));
    EXPECT_EQ(Decimal(1) - third - third - third, Decimal(0));
    EXPECT_EQ(Decimal::fraction(1, 6) + Decimal::fraction(1, 3), Decimal::fraction(1, 2));
    // A negative denominator moves its sign to the numerator: 2/-4 is held as -1/2. The next check
    // reads the denominator itself, which must be a positive 2.
    EXPECT_EQ(Decimal::fraction(2, -4), Decimal::fraction(-1, 2));
    EXPECT_EQ(Decimal::fraction(2, -4).denominator(), 2);
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
}

TEST(DecimalArithmetic, ManyCentsStayExact) {
    Decimal sum;
    // Adding 1/100 this often would drift in binary floating point. Here the total is exactly
    // 100000/100.
    for (int i = 0; i < 100000; ++i) sum += dec("0.01");
    EXPECT_EQ(sum, Decimal(1000));
    // Equality with 1000 is not the whole rule: the sum must also be stored reduced, with
    // denominator 1 and not 100.
    EXPECT_EQ(sum.denominator(), 1);

    // Largest amounts of an N(12,2) field summed and taken apart again.
    Decimal largest = dec("999999999.99");
    Decimal total;
    for (int i = 0; i < 1000; ++i) total += largest;
    EXPECT_EQ(total, dec("999999999990"));
    for (int i = 0; i < 1000; ++i) total -= largest;
    EXPECT_TRUE(total.is_zero());
}

// num/den in lowest terms by Euclid's way, independently of the Decimal code.
struct Fraction {
    Decimal::Int num;
    Decimal::Int den;
};

// The den passed in must be positive, since only num has its sign removed for the loop. The sign
// then returns through num: for -25/10 the loop ends with a = 5 and the result is -5/2.
Fraction lowest_terms(Decimal::Int num, Decimal::Int den) {
    Decimal::Int a = num < 0 ? -num : num, b = den;
    while (b != 0) {
        Decimal::Int t = a % b;
        a = b;
        b = t;
    }
    // A zero num with a positive den leaves a equal to den, so the division below already yields
    // 0/1. This branch is reached only when both parts are zero, and it keeps the division from
    // dividing by zero.
    if (a == 0) return {0, 1};
    return {num / a, den / a};
}

// Decimal fractions of every scale a table holds, from cents to 2^62 and 5^27, with numerators
// up to the 64-bit limits: the additions that take the shortcut for denominators 2^a * 5^b.
TEST(DecimalArithmetic, DecimalFractionsAddExactlyInLowestTerms) {
    const int64_t dens[] = {1,
                            2,
                            4,
                            5,
                            8,
                            10,
                            20,
                            25,
                            100,
                            1000,
                            1 << 20,
                            390625,
                            int64_t{1} << 62,
                            7450580596923828125,  // 5^27
                            1000000000000000000,
                            3,
                            6,
                            300,
                            7};  // and some with other factors
    // The last entry is -2^62, which cancels completely against the denominator 2^62 and must give
    // -1/1. INT64_MIN itself is left out; the scaled test covers it.
    const int64_t nums[] = {0,
                            1,
                            -1,
                            7,
                            -25,
                            99999999999,
                            -99999999999,
                            INT64_MAX,
                            -INT64_MAX,
                            INT64_MAX / 2,
                            INT64_MIN / 2 + 1,
                            123456789012345,
                            -4611686018427387904};
    std::vector<std::pair<int64_t, int64_t>> values;
    for (int64_t d : dens)
        for (int64_t n : nums) values.push_back({n, d});
    // 19 denominators times 13 numerators make 247 values, and each is paired with all of them in
    // both orders, about 61000 sums. The ASSERT forms end the test at the first mismatch instead
    // of printing thousands.
    for (auto [n1, d1] : values) {
        for (auto [n2, d2] : values) {
            const Decimal a = Decimal::fraction(n1, d1), b = Decimal::fraction(n2, d2);
            const Fraction fa = lowest_terms(n1, d1), fb = lowest_terms(n2, d2);
            // The operands are checked before the sum, so a fault in fraction() is reported as
            // such and not as a wrong addition.
            ASSERT_EQ(a.numerator(), fa.num) << n1 << "/" << d1;
            ASSERT_EQ(a.denominator(), fa.den) << n1 << "/" << d1;
            // Each cross product is below 2^126, so the reference cannot overflow.
            const Fraction sum = lowest_terms(fa.num * fb.den + fb.num * fa.den, fa.den * fb.den);
            const Decimal got = a + b;
            // Validity comes first because the true sum fits for all these pairs; an invalid
            // result here would mean an intermediate step overflowed needlessly.
            ASSERT_TRUE(got.valid()) << n1 << "/" << d1 << " + " << n2 << "/" << d2;
            ASSERT_EQ(got.numerator(), sum.num) << n1 << "/" << d1 << " + " << n2 << "/" << d2;
            ASSERT_EQ(got.denominator(), sum.den) << n1 << "/" << d1 << " + " << n2 << "/" << d2;
        }
    }
}

// scaled(units, decimals) stands for units / 10^decimals, reduced: -1250 with 2 decimals is
// -12.50, held as -25/2, and 1250 with 3 is 1.250, held as 5/4.
TEST(DecimalArithmetic, ScaledUnitsAreTheExactFixedPointValue) {
    struct Case {
        int64_t units;
        int decimals;
        Decimal::Int num;
        Decimal::Int den;
    };
    const std::vector<Case> cases = {
        {0, 2, 0, 1},
        {-1250, 2, -25, 2},
        {1250, 3, 5, 4},
        {99999999999, 2, 99999999999, 100},  // the largest N(12,2) value
        {-9999999999, 2, -9999999999, 100},  // and its most negative
        {INT64_MAX, 0, INT64_MAX, 1},
        {INT64_MIN, 0, INT64_MIN, 1},
        {INT64_MIN, 18, -(Decimal::Int{1} << 45), 3814697265625},  // -2^63 / (2^18 * 5^18)
        {-INT64_MAX, 18, -INT64_MAX, 1000000000000000000},
        {1000000000000000000, 18, 1, 1},
        {-500, 1, -50, 1},
    };
    for (const Case& c : cases) {
        const Decimal d = Decimal::scaled(c.units, c.decimals);
        // Both parts are compared, not just the value, so the result must have exactly this
        // reduced form.
        EXPECT_EQ(d.numerator(), c.num) << c.units << " / 10^" << c.decimals;
        EXPECT_EQ(d.denominator(), c.den) << c.units << " / 10^" << c.decimals;
    }
    // Decimals run from 0 to 18. 10^18 still fits in int64_t, 10^19 does not, and a count outside
    // the range gives an invalid value.
    EXPECT_FALSE(Decimal::scaled(1, 19).valid());
    EXPECT_FALSE(Decimal::scaled(1, -1).valid());
}

// A running total of amounts that passes 2^63 cents leaves the 64-bit shortcuts and stays exact.
TEST(DecimalArithmetic, TotalsPastSixtyFourBitsStayExact) {
    const Decimal largest = Decimal::scaled(99999999999, 2);
    const Decimal cent = Decimal::scaled(-1, 2);
    // The start lies fifty maximum amounts below INT64_MAX cents. Each step adds 99999999998 cents
    // net, so after 50 steps the total is INT64_MAX - 50 and step 51 crosses the limit, leaving
    // about as many steps beyond it as before it.
    Decimal total = Decimal::scaled(INT64_MAX - 50 * 99999999999, 2);
    // The same count is kept in the wide integer, so the reference itself does not overflow at the
    // crossing.
    Decimal::Int cents = INT64_MAX - 50 * 99999999999;
    for (int i = 0; i < 100; ++i) {
        total += largest;
        total += cent;
        cents += 99999999999 - 1;
        const Fraction expected = lowest_terms(cents, 100);
        ASSERT_EQ(total.numerator(), expected.num) << "step " << i;
        ASSERT_EQ(total.denominator(), expected.den) << "step " << i;
    }
    EXPECT_GT(cents, Decimal::Int{INT64_MAX});
    // One subtraction of largest less a cent undoes both additions of a step, so 100 of them lead
    // back across the limit to the start.
    for (int i = 0; i < 100; ++i) total -= largest - Decimal::scaled(1, 2);
    EXPECT_EQ(total, Decimal::scaled(INT64_MAX - 50 * 99999999999, 2));
}

TEST(DecimalArithmetic, OverflowBecomesInvalidNotWrong) {
    // Denominators of coprime primes grow until they cannot fit; every step before is exact.
    Decimal x = 1;
    Decimal::Int expected_num = 1;
    Decimal::Int expected_den = 1;
    int steps = 0;
    // The bound of 100 steps ends the loop even if x never became invalid; the check after the
    // loop would then fail.
    while (x.valid() && steps < 100) {
        x = x * 7 / 11;
        ++steps;
        // Leaving before the reference is multiplied matters: expected_den would otherwise pass
        // its own limit. 11^37 is already above 2^127 - 1.
        if (!x.valid()) break;
        expected_num *= 7;
        expected_den *= 11;
        ASSERT_EQ(x.numerator(), expected_num) << "step " << steps;
        ASSERT_EQ(x.denominator(), expected_den) << "step " << steps;
    }
    EXPECT_FALSE(x.valid());
    EXPECT_GT(steps, 30);  // 11^36 still fits in 127 bits
    // Once invalid, it stays invalid: undoing the steps does not bring it back.
    for (int i = 0; i < steps; ++i) x = x * 11 / 7;
    EXPECT_FALSE(x.valid());

    Decimal big = dec(kIntMaxText);
    EXPECT_FALSE((big + 1).valid());
    EXPECT_FALSE((big + big).valid());
    // 2^127 - 1 is prime, so nothing cancels against 3 or 5: the sum is 8 * big / 15, and its
    // numerator is too large.
    EXPECT_FALSE((big / 3 + big / 5).valid());
    EXPECT_FALSE((-big - 1).valid());  // -2^127 is not held, so negation is always safe
    EXPECT_FALSE((big * 2).valid());
    // Here the denominator is what overflows: 1/big still fits, but 1/(2 * big) does not.
    EXPECT_FALSE((Decimal(1) / big / 2).valid());
    EXPECT_EQ(big - 1 + 1, big);
    EXPECT_EQ((-big).to_string(), std::string("-") + kIntMaxText);

    Decimal power = 1;
    // Four factors give 10^36, which still fits; the fifth gives 10^45, past the limit of about
    // 1.7 * 10^38.
    for (int i = 0; i < 5; ++i) power *= dec("1000000000");
    EXPECT_FALSE(power.valid());  // 10^45
}

TEST(DecimalArithmetic, InvalidPropagatesAndDivisionByZero) {
    const Decimal bad = Decimal(5) / 0;
    EXPECT_FALSE(bad.valid());
    EXPECT_FALSE(Decimal::fraction(1, 0).valid());
    // An invalid value has sign 0 yet is not zero. Code that takes sign() == 0 to mean zero would
    // let invalid values through.
    EXPECT_FALSE(bad.is_zero());
    EXPECT_EQ(bad.sign(), 0);
    // Multiplying by zero does not rescue an invalid operand, on either side, so no shortcut for
    // zero may skip the validity check.
    for (const Decimal& r : {bad + 1, Decimal(1) + bad, bad - 1, bad * 0, Decimal(0) * bad, bad / 1,
                             Decimal(1) / bad, -bad, bad.rounded(2), bad.truncated()}) {
        EXPECT_FALSE(r.valid());
    }
    // Plain text shows a single asterisk whatever the decimals, while a field is filled to its
    // full width with them.
    EXPECT_EQ(bad.to_string(2), "*");
    EXPECT_EQ(bad.to_string(), "*");
    EXPECT_EQ(bad.to_field(8, 2), "********");
    EXPECT_TRUE(std::isnan(bad.to_double()));
}

TEST(DecimalCompare, ExactOrderingWithInvalidLowest) {
    // A third is compared with 22-digit neighbours just above and just below it, closer than a
    // double could tell apart.
    EXPECT_LT(Decimal::fraction(1, 3), dec("0.3333333333333333333334"));
    EXPECT_GT(Decimal::fraction(1, 3), dec("0.3333333333333333333333"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_LT(dec("-0.01"), Decimal(0));
    EXPECT_EQ(dec("-0"), Decimal(0));
    EXPECT_LT(Decimal::invalid(), dec("-" + std::string(kIntMaxText) == "" ? "0" : "-1e30"));
    // Two invalid values compare equal, unlike NaN, and the check above places them below a valid
    // negative number.
    EXPECT_EQ(Decimal::invalid(), Decimal(1) / 0);

    // Cross products of these exceed 128 bits: a = M/(M-1) < b = (M-1)/(M-2).
    Decimal m = dec(kIntMaxText);
    Decimal a = m / (m - 1);
    Decimal b = (m - 1) / (m - 2);
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_LT(a, b);
    EXPECT_GT(-a, -b);
    EXPECT_NE(a, b);
    // Here the cross products wrap in 128 bits to the opposite order.
    EXPECT_LT(m / 11, (m - 2) / 9);
    // Negating both sides must turn the order round, so the wide comparison is exercised for
    // negative values too.
    EXPECT_GT(-(m / 11), -((m - 2) / 9));
}

// Blanks around the number, a leading plus, a missing digit on one side of the point and an
// exponent are accepted. 1.5E-3 is 15/10000, which reduces to 3/2000.
TEST(DecimalParse, AcceptsFieldAndTypedText) {
    struct Case {
        const char* text;
        int64_t num;
        int64_t den;
    };
    const std::vector<Case> cases = {
        {"  -12.50", -25, 2},
        {"12", 12, 1},
        {"-0.5", -1, 2},
        {".25", 1, 4},
        {"1343.33", 134333, 100},
        {"+7", 7, 1},
        {"  +7.5  ", 15, 2},
        {"5.", 5, 1},
        {"-0", 0, 1},
        {"0000012.3000", 123, 10},
        {"-.5", -1, 2},
        {"1e5", 100000, 1},
        {"1.5E-3", 3, 2000},
        {"-2.5e+2", -250, 1},
    };
    for (const Case& c : cases) {
        std::optional<Decimal> d = Decimal::parse(c.text);
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, Decimal::fraction(c.num, c.den)) << c.text;
    }
    // Some writers pad with NUL bytes instead of blanks.
    EXPECT_EQ(Decimal::parse(std::string_view("  12.5\0\0", 8)), dec("12.5"));
    // Trailing zeros beyond 128 bits of precision do not overflow a value that fits.
    EXPECT_EQ(dec("1.000000000000000000000000000000000000000000000000"), Decimal(1));
    EXPECT_EQ(dec("0000000000000000000000000000000000000000000042"), Decimal(42));
}

TEST(DecimalParse, RejectsNonNumbers) {
    // The row of asterisks is what to_field writes for a value that does not fit, so such a field
    // reads back as no number at all. An exponent mark needs digits after it, and a sign must
    // touch the number.
    for (const char* text : {"", "   ", "1.2.3", "12a", "*****", "-", "+", ".", "- 5", "+-5", "1 2",
                             "1,5", "e5", "1e", "1e+", "0x10", "12-", "--1"}) {
        EXPECT_FALSE(Decimal::parse(text).has_value()) << '"' << text << '"';
    }
}

// Parsing has two kinds of failure: an empty optional for text that is not a number, and a present
// but invalid Decimal for a number out of range. Callers have to check both.
TEST(DecimalParse, NumberTooLargeIsInvalidNotMissing) {
    for (const char* text :
         {"170141183460469231731687303715884105728", "-170141183460469231731687303715884105728",
          "1e39", "1e-39", "1e99999999"}) {
        std::optional<Decimal> d = Decimal::parse(text);
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_FALSE(d->valid()) << text;
    }
    EXPECT_TRUE(dec(kIntMaxText).valid());
    // 1e-38 is still held, as 1/10^38, while 1e-39 above needs a denominator past the limit.
    EXPECT_EQ(dec("1e-38").denominator(), dec("1e38").numerator());
}

// The text always carries the requested decimals, so zero with 3 gives 0.000. A value that rounds
// to zero loses its minus, and a carry may lengthen the text: 9.999 becomes 10.00.
TEST(DecimalText, ToStringWithDecimals) {
    struct Case {
        Decimal value;
        int decimals;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {dec("0.005"), 2, "0.01"},
        {dec("-0.4"), 0, "0"},
        {dec("-0.004"), 2, "0.00"},
        {dec("-12.5"), 2, "-12.50"},
        {Decimal(0), 0, "0"},
        {Decimal(0), 3, "0.000"},
        {Decimal::fraction(4030, 3), 2, "1343.33"},
        {dec("9.999"), 2, "10.00"},
        {dec("-9.5"), 0, "-10"},
        {dec(kIntMaxText), 0, kIntMaxText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.to_string(c.decimals), c.expected) << c.expected;
    }
}

// Without a decimals argument a finite expansion is written in full, even 30 places for 1e-30. An
// endless one is rounded to 18 places and loses trailing zeros, so 1/7 of 1e-18 comes out as 0.
TEST(DecimalText, ShortestToString) {
    struct Case {
        Decimal value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {dec("12.5"), "12.5"},
        {Decimal(-3), "-3"},
        {Decimal(0), "0"},
        {Decimal::fraction(1, 1024), "0.0009765625"},
        {Decimal::fraction(1, 3), "0.333333333333333333"},
        {Decimal::fraction(-2, 3), "-0.666666666666666667"},
        {Decimal::fraction(1, 7) * dec("1e-18"), "0"},
        {dec("1e-30"), "0.000000000000000000000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.to_string(), c.expected);
}

TEST(DecimalText, HugeDenominatorsRoundWithoutOverflow) {
    // Remainders near 2^127 take the slow digit path; the result must still be exact.
    Decimal m = dec(kIntMaxText);
    Decimal just_below_one = (m - 1) / m;
    EXPECT_EQ(just_below_one.to_string(18), "1.000000000000000000");
    EXPECT_EQ(just_below_one.truncated(), Decimal(0));
    // The common factor m has to cancel before the multiplication; a denominator of 2 * m would
    // not fit.
    EXPECT_EQ(m / 2 / m, Decimal::fraction(1, 2));
    // This exceeds one half by only 1/(2m), far beyond the eighteenth decimal: no decimals give 1,
    // and three give 0.500.
    Decimal over_half = dec("85070591730234615865843651857942052864") / m;  // 2^126 / (2^127-1)
    EXPECT_EQ(over_half.to_string(0), "1");
    EXPECT_EQ(over_half.to_string(3), "0.500");
    EXPECT_EQ(over_half.rounded(18), dec("0.5"));
}

// The width counts the sign and the point, and the test for fit comes after rounding: 999.5 fits 3
// places as written, but rounds to 1000 and becomes asterisks.
TEST(DecimalField, RightAlignedOrAsterisks) {
    struct Case {
        Decimal value;
        int width;
        int decimals;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {Decimal::fraction(4030, 3), 12, 2, "     1343.33"},
        {dec("123.456"), 5, 2, "*****"},
        {dec("123.456"), 6, 2, "123.46"},
        {Decimal(-99), 3, 0, "-99"},
        {dec("999.5"), 3, 0, "***"},
        {dec("999.4"), 3, 0, "999"},
        {dec("-0.001"), 5, 2, " 0.00"},
        {dec("999999999.99"), 12, 2, "999999999.99"},
        {dec("999999999.995"), 12, 2, "************"},
        {dec("-99999999.99"), 12, 2, "-99999999.99"},
        {dec("-999999999.99"), 12, 2, "************"},
        {Decimal(7), 10, 0, "         7"},
        {Decimal(0), 4, 2, "0.00"},
        {Decimal::invalid(), 5, 0, "*****"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.to_field(c.width, c.decimals), c.expected) << c.expected;
    }
}

// Values that need no rounding are written without long division; the bytes must be those of
// the rounded text, right-aligned, or asterisks.
TEST(DecimalField, DirectWritingMatchesTheRoundedText) {
    // The set mixes values that end within the asked decimals with some that must be rounded, such
    // as -1/3, and includes 2^64 - 1 and 2^64 on the two sides of the unsigned 64-bit limit.
    const Decimal values[] = {Decimal(0),
                              -Decimal::scaled(0, 2),
                              Decimal::scaled(-1, 2),
                              Decimal::scaled(5, 1),
                              Decimal::scaled(-5, 3),
                              Decimal::scaled(99999999999, 2),
                              Decimal::scaled(-9999999999, 2),
                              Decimal::scaled(-10000000000, 2),
                              Decimal::scaled(INT64_MAX, 0),
                              Decimal::scaled(-INT64_MAX, 18),
                              Decimal::scaled(INT64_MAX, 18) * 100,
                              Decimal::fraction(1, 8),
                              Decimal::fraction(-1, 3),
                              Decimal::fraction(1, 1 << 20),
                              dec("18446744073709551615"),
                              dec("18446744073709551616"),
                              dec("-0.001")};
    for (const Decimal& v : values) {
        for (int decimals : {0, 1, 2, 3, 18, 20}) {
            for (int width : {1, 3, 5, 12, 20, 40}) {
                // to_string serves as the reference, so the two ways of writing a value must
                // agree. With 20 decimals, 2^64 needs 41 characters and overflows even the widest
                // field here.
                const std::string text = v.to_string(decimals);
                const std::string expected =
                    text.size() > static_cast<size_t>(width)
                        ? std::string(static_cast<size_t>(width), '*')
                        : std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
                EXPECT_EQ(v.to_field(width, decimals), expected)
                    << v.to_string() << " N(" << width << "," << decimals << ")";
            }
        }
    }
}

// Writing to a field and parsing it again equals rounding: -0.015 is written as -0.02 with leading
// blanks, which the parser skips.
TEST(DecimalField, FieldTextReadsBackAsTheRoundedValue) {
    for (const char* text : {"0", "-0.015", "1343.333", "-99999999.994", "42.5", "0.0049"}) {
        Decimal v = dec(text);
        EXPECT_EQ(dec(v.to_field(12, 2).c_str()), v.rounded(2)) << text;
    }
}

// A double is read by its first 15 significant digits, which drops binary noise: 0.1 + 0.2 is
// 0.30000000000000004 as a double and becomes exactly 3/10.
TEST(DecimalDouble, FifteenSignificantDigits) {
    EXPECT_EQ(Decimal::from_double(0.1), Decimal::fraction(1, 10));
    EXPECT_EQ(Decimal::from_double(0.1 + 0.2), Decimal::fraction(3, 10));
    EXPECT_EQ(Decimal::from_double(-123.456), dec("-123.456"));
    EXPECT_EQ(Decimal::from_double(1343.33), dec("1343.33"));
    EXPECT_EQ(Decimal::from_double(0.0), Decimal(0));
    EXPECT_EQ(Decimal::from_double(1e20), dec("1e20"));
    EXPECT_EQ(Decimal::from_double(1.0 / 3.0), dec("0.333333333333333"));
    EXPECT_FALSE(Decimal::from_double(1e300).valid());
    EXPECT_FALSE(Decimal::from_double(NAN).valid());
    EXPECT_FALSE(Decimal::from_double(INFINITY).valid());
    // Tiny magnitudes keep as many digits as a 128-bit denominator allows, then become zero.
    EXPECT_NEAR(Decimal::from_double(1.23456789012345e-30).to_double(), 1.23456789012345e-30,
                1e-37);
    // Too small a double turns into zero, whereas the text 1e-39 parses to an invalid value.
    EXPECT_TRUE(Decimal::from_double(1e-300).is_zero());

    EXPECT_DOUBLE_EQ(Decimal::fraction(1, 4).to_double(), 0.25);
    EXPECT_DOUBLE_EQ(dec("-1343.33").to_double(), -1343.33);
}

}  // namespace
}  // namespace xbase
