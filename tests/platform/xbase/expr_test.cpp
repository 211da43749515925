/*
 * Checks that expression text compiles against a list of fields and gives the right value from the
 * raw bytes of a record. Table lays out the fields and fills records, compiled() turns source into
 * an Expression, and eval() runs it on one record and has shown() convert the value to text, so
 * that most tests are lists of source and expected string. Faults are checked both when compiling
 * and when evaluating, down to the exact message. Fixed widths are checked separately, as a
 * property of the compiled expression that needs no record.
 */
#include "platform/xbase/expr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>

#include "platform/xbase/coding.h"

namespace xbase {
namespace {

// Lays fields out one after another from byte 1, as a .dbf record does, and fills records.
class Table {
  public:
    // `spec`: "NAME TYPE WIDTH [DECIMALS]; ..." e.g. "KOD_MAN C 4; NUMB N 3; DAT D 8".
    explicit Table(const std::string& spec) {
        // For "KOD_MAN C 4; NUMB N 3" the fields land at offsets 1 and 5 and the record is 8 bytes
        // long. Byte 0 is kept for the deletion mark.
        std::stringstream all(spec);
        std::string item;
        int offset = 1;
        while (std::getline(all, item, ';')) {
            std::stringstream one(item);
            FieldDef f;
            char type = 'C';
            one >> f.name >> type >> f.width;
            // Decimals are optional: at the end of an item the read fails and the field gets 0.
            // The failed stream is local to this item, so the next one starts fresh.
            if (!(one >> f.decimals)) f.decimals = 0;
            // The letter from the spec is cast directly, so the values of FieldType are the type
            // letters themselves.
            f.type = static_cast<FieldType>(type);
            f.offset = offset;
            offset += f.width;
            fields.push_back(f);
        }
        length = offset;
    }

    // One value a field in field order: C left-aligned, N right-aligned, others as given
    // (shorter values are blank-padded on the right).
    std::string record(std::initializer_list<std::string_view> values, bool deleted = false) const {
        // The record starts as blanks, so fields without a value in the list stay blank.
        std::string rec(static_cast<size_t>(length), ' ');
        rec[0] = deleted ? '*' : ' ';
        size_t i = 0;
        for (std::string_view v : values) {
            const FieldDef& f = fields.at(i++);
            const size_t w = static_cast<size_t>(f.width);
            // A longer value is cut to the field, since it would otherwise overwrite the start of
            // the next one.
            v = v.substr(0, w);
            // In a field N 3 at offset 1, the value "2" goes to byte 3. Only type N is shifted; an
            // F value starts at the left edge, so its blanks must be given.
            const size_t at =
                static_cast<size_t>(f.offset) + (f.type == FieldType::kNumeric ? w - v.size() : 0);
            rec.replace(at, v.size(), v);
        }
        return rec;
    }

    // Tests also read the offsets from here to store binary values directly in a record.
    FieldList fields;
    // Total record length, with the deletion byte included.
    int length = 1;
};

// A compile failure is recorded without stopping the test, and an expression for an empty string
// takes its place so that the caller still has something to evaluate.
Expression compiled(const std::string& source, const Table& table) {
    Result<Expression> e = Expression::compile(source, table.fields);
    EXPECT_TRUE(e.ok()) << source << ": " << e.status().message();
    if (!e.ok()) return std::move(Expression::compile("''", {}).value());
    return std::move(e).value();
}

// A value as text for comparisons: C as is, N with up to 6 places, D as DTOS, L as T/F.
std::string shown(const ExprValue& v) {
    // Dates appear as eight characters, year first, and logicals as T or F, so one string
    // comparison serves the four value types.
    switch (v.type) {
        case ValueType::kChar:
            return v.text;
        case ValueType::kNumeric: {
            std::ostringstream s;
            s.precision(15);
            s << v.number;
            return s.str();
        }
        case ValueType::kDate:
            return v.date.dtos();
        case ValueType::kLogical:
            return v.logical ? "T" : "F";
    }
    // Reached only if the type is none of the four above.
    return "?";
}

// On a failed evaluation the returned marker also makes the caller's comparison fail, which prints
// the expected text beside the error.
std::string eval(const std::string& source, const Table& table, const std::string& record) {
    Expression e = compiled(source, table);
    Result<ExprValue> v = e.evaluate(record);
    EXPECT_TRUE(v.ok()) << source << ": " << v.status().message();
    return v.ok() ? shown(*v) : "<error>";
}

// ---- keys of the catalogue's tags ----

struct KeyCase {
    const char* table;
    const char* expression;
    // These are views, so the text behind them must outlive the case, as the literals and the
    // local strings of the test do.
    std::initializer_list<std::string_view> values;
    // The complete key, with the blanks that pad short field values.
    std::string key;
};

// 1 March 2005 lies 32813 days before 1 January 2095, hence USD32813. Field values enter a key at
// full width and untrimmed, so "Ab" in a C 5 field brings three blanks with it.
TEST(ExprCatalogue, KeysAreExactlyTheStoredBytes) {
    const std::string code = std::string("\x0F\xFF\x20\x80", 4);  // record codes are raw bytes
    const std::string cyr_fam = "\xC8\xE2\xE0\xED\xEE\xE2";       // "Иванов" in windows-1251
    const KeyCase cases[] = {
        {"VAL_NAME C 3; VAL_DATE D 8",
         "val_name+STR((CTOD('01.01.2095')-val_date),5,0)",
         {"USD", "20050301"},
         "USD32813"},
        {"VAL_NAME C 3; VAL_DATE D 8",
         "val_name+STR((CTOD('01.01.2095')-val_date),5,0)",
         {"EUR", "20050201"},
         "EUR32841"},
        {"NUMB N 3; NAME_TYP C 5", "str(numb,3,0)+name_typ", {"2", "Ab"}, "  2Ab   "},
        {"NUMB N 3; NAME_TYP C 5", "str(numb,3,0)+name_typ", {"10", "Ab"}, " 10Ab   "},
        {"NUMB N 3; NAME_TYP C 5", "str(numb,3,0)+name_typ", {"100", "Ab"}, "100Ab   "},
        {"NUMB N 3; NAME_TYP C 5", "str(numb,3,0)+name_typ", {"", ""}, "  0     "},
        {"KOD_MAN C 4; DAT_FROM D 8",
         "kod_man+dtos(dat_from)",
         {code, "19991231"},
         code + "19991231"},
        {"KOD_MAN C 4; DAT_FROM D 8", "kod_man+dtos(dat_from)", {code, ""}, code + "        "},
        {"VAL_ENGNAM C 10", "!EMPTY(val_engnam)", {"US Dollar"}, "T"},
        {"VAL_ENGNAM C 10", "!EMPTY(val_engnam)", {""}, "F"},
        {"RAZDEL C 3", "'P'$razdel", {"KP"}, "T"},
        {"RAZDEL C 3", "'P'$razdel", {"K"}, "F"},
        {"FAM_NAME C 8; GIV_NAME C 4", "fam_name+giv_name", {cyr_fam, "Ann"}, cyr_fam + "  Ann "},
        {"VESSEL C 4; OWN_CHRS C 1; DAT_FROM D 8",
         "vessel+own_chrs+DTOS(dat_from)",
         {code, "O", "20240229"},
         code + "O20240229"},
        {"KOD_CRLS C 4; NUMB C 2; KOD_MAN C 4",
         "kod_crls+numb+kod_man",
         {"ab", "7", code},
         "ab  7 " + code},
        {"P_VESSEL C 4; RAZDEL C 1; DAT_EXP D 8",
         "p_vessel+razdel+DTOS(dat_exp)",
         {code, "P", "20300115"},
         code + "P20300115"},
        {"KOD_CREW C 4; NUMB N 3", "kod_crew+STR(numb,3,0)", {code, "12"}, code + " 12"},
        {"KOD_F C 4; DATE_T D 8", "kod_f+dtos(date_t)", {code, "20050301"}, code + "20050301"},
        {"KOD_T C 2; POSITION C 3; KOD_LINE C 2",
         "kod_t+position+kod_line",
         {"t", "CPT", "9"},
         "t CPT9 "},
        {"KOD_MAN C 4; VESSEL C 4; DAT D 8",
         "kod_man+vessel+dtos(dat)",
         {code, "SHIP", "20010911"},
         code + "SHIP20010911"},
        {"NAME_COUNT C 6", "name_count", {"Cyprus"}, "Cyprus"},
        {"SHIPNAME C 12", "shipname", {"Nordic Star"}, "Nordic Star "},
    };
    for (const KeyCase& c : cases) {
        const Table table(c.table);
        const Expression e = compiled(c.expression, table);
        const Result<ExprValue> v = e.evaluate(table.record(c.values));
        ASSERT_TRUE(v.ok()) << c.expression << ": " << v.status().message();
        EXPECT_EQ(shown(*v), c.key) << c.expression;
        // Logical keys report no width, so only character ones are compared. The width known from
        // compiling must equal the real key length: 3 for the currency name plus 5 for STR makes
        // 8.
        if (e.type() == ValueType::kChar) {
            EXPECT_EQ(e.fixed_width(), static_cast<int>(c.key.size())) << c.expression;
        }
    }
}

// Subtracting the date from a later fixed day reverses the order: March gives 32813 and February
// 32841. Comparing the digits as text agrees with the numbers because STR pads them to one width.
TEST(ExprCatalogue, NewerRateSortsFirst) {
    const Table table("VAL_NAME C 3; VAL_DATE D 8");
    const Expression e = compiled("val_name+STR((CTOD('01.01.2095')-val_date),5,0)", table);
    const std::string march = e.evaluate(table.record({"USD", "20050301"}))->text;
    const std::string february = e.evaluate(table.record({"USD", "20050201"}))->text;
    EXPECT_LT(march, february);
    EXPECT_EQ(e.fixed_width(), 8);
}

// ---- STR and number formatting ----

TEST(ExprStr, RoundsRightAlignsAndOverflowsToAsterisks) {
    const Table none("X C 1");
    // A number too wide first gives up decimals: 12.345 in 4 places becomes 12.3. Asterisks appear
    // only when the whole part itself does not fit. Without arguments the width is 10 with no
    // decimals. Rounding follows the decimal digits as written: 2.675 gives 2.68, although the
    // nearest double is slightly below 2.675.
    const std::pair<const char*, const char*> cases[] = {
        {"STR(12.345,6,2)", " 12.35"},
        {"STR(5,3,0)", "  5"},
        {"STR(-3,5,0)", "   -3"},
        {"STR(0.125,5,2)", " 0.13"},
        {"STR(2.675,5,2)", " 2.68"},
        {"STR(1.005,4,2)", "1.01"},
        {"STR(-2.5)", "        -3"},
        {"STR(2.5,1)", "3"},
        {"STR(7)", "         7"},
        {"STR(1234,3)", "***"},
        {"STR(-12,2)", "**"},
        {"STR(-0.001,5,2)", " 0.00"},
        {"STR(12.345,4,2)", "12.3"},
        {"STR(0.05,4,1)", " 0.1"},
        {"STR(123456789012,12)", "123456789012"},
        {"STR(1/3,8,6)", "0.333333"},
        {"STR(-1/3,8,6)", "-0.33333"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(eval(source, none, none.record({})), expected) << source;
    }
}

TEST(ExprStr, ReadsNumericFieldsOfEveryStoredForm) {
    const Table t("N N 6 2; F F 8 3; I I 4; B B 8; Y Y 8");
    // Only the two text fields are filled here. The binary ones hold blanks until the stores below
    // overwrite them.
    std::string rec = t.record({"-12.50", "  1.125"});
    store_le32(&rec[t.fields[2].offset], static_cast<uint32_t>(-42));
    double d = 2.75;
    uint64_t bits;
    // Copying the bytes gives the bit pattern of the double; a numeric cast would turn 2.75 into
    // 2.
    std::memcpy(&bits, &d, 8);
    // The low half goes first and the high half four bytes later, which makes the eight bytes
    // little-endian as a whole.
    store_le32(&rec[t.fields[3].offset], static_cast<uint32_t>(bits));
    store_le32(&rec[t.fields[3].offset + 4], static_cast<uint32_t>(bits >> 32));
    const int64_t money = -123456;  // -12.3456
    store_le32(&rec[t.fields[4].offset], static_cast<uint32_t>(money));
    // The high half is taken from the unsigned form, so the shift works on the plain bit pattern
    // of the negative amount.
    store_le32(&rec[t.fields[4].offset + 4],
               static_cast<uint32_t>(static_cast<uint64_t>(money) >> 32));
    EXPECT_EQ(eval("STR(n,8,2)+STR(f,8,3)+STR(i,5)+STR(b,6,2)+STR(y,9,4)", t, rec),
              "  -12.50   1.125  -42  2.75 -12.3456");
    EXPECT_EQ(eval("n + f", t, t.record({"", "garbage"})), "0");  // blank and garbage read as 0
}

// ---- functions ----

TEST(ExprFunctions, TextFunctions) {
    // With its padding, name holds two blanks, "ab c" and two more blanks. The bar appended in
    // many cases makes the blanks left at the end visible.
    const Table t("NAME C 8; NUM C 6");
    const std::string rec = t.record({"  ab c", "-1.5x"});
    // Positions count from 1, and a start of 0 acts like 1. Lengths past the end are cut and
    // negative ones give an empty string. PADL and PADR both keep the left part of a text that is
    // too long. The minus between strings moves trailing blanks to the end, so 'ab  '-'cd' keeps
    // its length of 6. VAL reads the number at the front and ignores what follows it.
    const std::pair<const char*, const char*> cases[] = {
        {"TRIM(name)+'|'", "  ab c|"},
        {"RTRIM(name)+'|'", "  ab c|"},
        {"LTRIM(name)+'|'", "ab c  |"},
        {"ALLTRIM(name)+'|'", "ab c|"},
        {"ALLT(name)+'|'", "ab c|"},
        {"SUBSTR(name,3,2)", "ab"},
        {"SUBS(name,5)", " c  "},
        {"SUBSTR(name,0,3)", "  a"},
        {"SUBSTR(name,9)", ""},
        {"SUBSTR(name,3,-1)", ""},
        {"LEFT(name,4)", "  ab"},
        {"LEFT(name,20)", "  ab c  "},
        {"RIGHT(name,3)", "c  "},
        {"RIGHT(name,-3)", ""},
        {"PADR('ab',5)+'|'", "ab   |"},
        {"PADL('ab',5,'*')", "***ab"},
        {"PADR('abcdef',3)", "abc"},
        {"PADL('abcdef',3)", "abc"},
        {"SPACE(3)+'|'", "   |"},
        {"REPLICATE('ab',3)", "ababab"},
        {"REPLICATE('ab',-1)", ""},
        {"UPPER('abz')", "ABZ"},
        {"LOWER('ABZ')", "abz"},
        {"STR(LEN(name))", "         8"},
        {"STR(LEN(TRIM(name)))", "         6"},
        {"STR(VAL(num),5,1)", " -1.5"},
        {"STR(VAL('abc'))", "         0"},
        {"STR(VAL('  +42abc'))", "        42"},
        {"'ab  '-'cd'", "abcd  "},
        {"'ab'-'cd'", "abcd"},
        {"IIF(.T.,'yes','no ')", "yes"},
        {"IIF(name='  a','x','y')", "x"},
        {"STR(ROUND(2.675,2),4,2)", "2.68"},
        {"STR(INT(-2.7))", "        -2"},
        {"STR(ABS(-2))", "         2"},
        {"STR(ROUND(1250,-2))", "      1300"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(eval(source, t, rec), expected) << source;
    }
}

TEST(ExprFunctions, UpperCoversCyrillicOfWindows1251) {
    const Table t("X C 1");
    // а..я -> А..Я, ё -> Ё; ASCII too; other bytes stay.
    std::string lower, upper;
    // In windows-1251 these 32 small letters lie exactly 0x20 above their capitals, E0 to FF over
    // C0 to DF.
    for (int c = 0xE0; c <= 0xFF; ++c)
        lower += static_cast<char>(c), upper += static_cast<char>(c - 0x20);
    // The letter ё lies outside that run, at B8 with its capital at A8, so a fixed offset of 0x20
    // would miss it. The digit has no case and must pass through.
    lower += "\xB8z1";
    upper += "\xA8Z1";
    EXPECT_EQ(eval("UPPER('" + lower + "')", t, t.record({})), upper);
    EXPECT_EQ(eval("LOWER('" + upper + "')", t, t.record({})), lower);
}

TEST(ExprFunctions, DatesAndTheirArithmetic) {
    const Table t("D D 8; E D 8");
    const std::string rec = t.record({"20050301", ""});
    // An empty date behaves in two ways: adding days to it leaves it empty, but in a difference or
    // comparison it counts as day 0, so d > e holds. A day that does not exist, such as 31
    // February, converts to an empty date and not to an error.
    const std::pair<const char*, const char*> cases[] = {
        {"DTOS(d)", "20050301"},
        {"DTOS(e)", "        "},
        {"DTOC(d)", "01.03.2005"},
        {"DTOC(e)", "  .  .    "},
        {"DTOS(d+30)", "20050331"},
        {"DTOS(30+d)", "20050331"},
        {"DTOS(d-1)", "20050228"},
        {"DTOS(e+1)", "        "},
        {"STR(CTOD('01.01.2095')-d,6)", " 32813"},
        {"STR(d-e,7)", " 732006"},  // an empty date counts as day 0
        {"DTOS(CTOD('31.02.2005'))", "        "},
        {"DTOS(CTOD('nonsense'))", "        "},
        {"STR(YEAR(d),4)+STR(MONTH(d),2)+STR(DAY(d),2)", "2005 3 1"},
        {"STR(YEAR(e))", "         0"},
        {"EMPTY(e)", "T"},
        {"EMPTY(d)", "F"},
        {"d > e", "T"},
        {"d = CTOD('01.03.2005')", "T"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(eval(source, t, rec), expected) << source;
    }
}

TEST(ExprFunctions, LogicalFieldsDeletedAndEmpty) {
    const Table t("L L 1; N N 5 2; C C 3");
    for (const char* yes : {"T", "t", "Y", "y"}) EXPECT_EQ(eval("l", t, t.record({yes})), "T");
    // A question mark or a blank, meaning no value was entered, reads as false and is not an
    // error.
    for (const char* no : {"F", "f", "N", "n", "?", ""})
        EXPECT_EQ(eval("l", t, t.record({no})), "F");
    // The second argument of record() puts an asterisk in byte 0, the only place this function
    // looks at.
    EXPECT_EQ(eval("DELETED()", t, t.record({}, true)), "T");
    EXPECT_EQ(eval("DELETED()", t, t.record({}, false)), "F");
    // With no bytes at all the record counts as not deleted.
    EXPECT_EQ(eval("DELE()", t, ""), "F");
    EXPECT_EQ(eval("EMPTY(n) .AND. EMPTY(c) .AND. EMPTY(l) .AND. EMPTY('')", t, t.record({})), "T");
    EXPECT_EQ(eval("EMPTY(n)", t, t.record({"", "0.01"})), "F");
    // .NOT. binds only to l: false .OR. true gives T. If it covered the whole condition, the
    // result would be F.
    EXPECT_EQ(eval(".NOT. l .OR. n > 1", t, t.record({"T", "1.5"})), "T");
    EXPECT_EQ(eval("!l .AND. n > 1", t, t.record({"T", "1.5"})), "F");
}

// ---- comparisons ----

TEST(ExprCompare, CharacterComparisonsFollowSetExactOff) {
    const Table t("X C 1");
    const std::string rec = t.record({});
    // A single = compares only as far as the right side reaches, so 'abc' = 'ab' holds but 'ab' =
    // 'abc' does not, and an empty right side always matches. != and <> are its exact opposite,
    // while == also compares lengths and trailing blanks. An empty string is not contained in
    // anything under $.
    const std::pair<const char*, const char*> cases[] = {
        {"'abc' = 'ab'", "T"},  {"'ab' = 'abc'", "F"},  {"'abc' = ''", "T"},
        {"'abc' == 'ab'", "F"}, {"'ab' == 'ab'", "T"},  {"'ab ' == 'ab'", "F"},
        {"'abc' != 'ab'", "F"}, {"'abc' # 'abd'", "T"}, {"'abc' <> 'ab'", "F"},
        {"'ab' < 'abc'", "T"},  {"'b' > 'abc'", "T"},   {"'\xC0' > 'z'", "T"},  // unsigned bytes
        {"'ab' <= 'ab'", "T"},  {"'ab' >= 'b'", "F"},   {"'b' $ 'abc'", "T"},
        {"'bd' $ 'abc'", "F"},  {"'' $ 'abc'", "F"},    {"2 < 10", "T"},
        {"2.5 = 2.5", "T"},     {"3 >= 4", "F"},        {".T. = .T.", "T"},
        {".T. != .F.", "T"},    {"1 + 2 * 3 = 7", "T"}, {"(1 + 2) * 3 = 9", "T"},
        {"-2 + 5 = 3", "T"},    {"10 / 4 = 2.5", "T"},  {"'a' = 'a' .AND. 'b' = 'c' .OR. .T.", "T"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(eval(source, t, rec), expected) << source;
    }
}

// ---- names ----

TEST(ExprNames, AliasesCaseAndAbbreviations) {
    const Table t("KOD_MAN C 4; TXT C 5");
    const std::string rec = t.record({"K001", " ab  "});
    // The table layout declares no alias, yet a qualifier is accepted with a dot or an arrow, and
    // the field is found by the name after it.
    EXPECT_EQ(eval("SEAMANS.kod_man", t, rec), "K001");
    EXPECT_EQ(eval("seamans->KOD_MAN", t, rec), "K001");
    EXPECT_EQ(eval("Kod_Man+SUBS(txt,2,2)", t, rec), "K001ab");
    EXPECT_EQ(eval("alltrim(TXT)+upper(kod_man)", t, rec), "abK001");
    // The operator touches the string before it and the name after it, so its dots alone must
    // separate them.
    EXPECT_EQ(eval("kod_man='K0'.AND.txt=' a'", t, rec), "T");
    // Square brackets and double quotes delimit strings just as single quotes do.
    EXPECT_EQ(eval("[br]+\"dq\"", t, rec), "brdq");
}

// ---- widths ----

TEST(ExprWidth, FixedWidthWhenTheLengthDoesNotDependOnTheData) {
    // The three fields differ in type; only c brings a width of its own, and numbers and dates
    // need a function to become text.
    const Table t("C C 6; N N 4; D D 8");
    // A width is known when lengths come from the fields and from constants: 6 + 8 + 3 gives 17,
    // and SUBSTR(c,5,10) has only 2 characters left. TRIM of a field depends on the data, but TRIM
    // of a literal does not. IIF has a width only if both results share it, and c-c keeps 12
    // because the blanks only move.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"c", 6},
        {"STR(n)", 10},
        {"STR(n,4,1)", 4},
        {"STR(n,n)", std::nullopt},
        {"DTOS(d)", 8},
        {"DTOC(d)", 10},
        {"c+DTOS(d)+STR(n,3)", 17},
        {"UPPER(c)", 6},
        {"TRIM(c)", std::nullopt},
        {"TRIM('ab  ')", 2},
        {"'abc'", 3},
        {"SUBSTR(c,2,3)", 3},
        {"SUBSTR(c,3)", 4},
        {"SUBSTR(c,5,10)", 2},
        {"SUBSTR(c,n,2)", std::nullopt},
        {"LEFT(c,2)", 2},
        {"RIGHT(c,4)", 4},
        {"PADR(TRIM(c),10)", 10},
        {"PADL(c,3)", 3},
        {"SPACE(4)", 4},
        {"REPLICATE(c,2)", 12},
        {"IIF(n>1,c,'abcdef')", 6},
        {"IIF(n>1,c,'ab')", std::nullopt},
        {"c-c", 12},
        {"n", std::nullopt},  // not a character expression
    };
    for (const auto& [source, width] : cases) {
        EXPECT_EQ(compiled(source, t).fixed_width(), width) << source;
    }
}

// ---- errors ----

TEST(ExprErrors, CompileFaultsNameTheExpressionAndTheFault) {
    // REM and STAMP are there to be refused: memo and type T fields exist in the table but cannot
    // be used in an expression.
    const Table t("KOD_MAN C 4; NUMB N 3; DAT D 8; FLAG L 1; REM M 4; STAMP T 8");
    // Positions count from 1 and point at the operator, so the + after kod_man is at 8; for a
    // missing parenthesis they give the one left open. A constant STR width is checked at once, so
    // 0 is refused without a record. Comparisons do not chain, which makes the second = of 1 = 1 =
    // 1 unexpected.
    const std::pair<const char*, const char*> cases[] = {
        {"foo", "unknown field FOO"},
        {"kod_man+bar(1)", "unknown function BAR"},
        {"kod_man+numb", "+ cannot combine a character value and a number at position 8"},
        {"STR(kod_man)", "STR expects a number as argument 1, not a character value"},
        {"STR()", "STR takes 1 to 3 arguments, not 0"},
        {"DTOS(dat,1)", "DTOS takes 1 argument, not 2"},
        {"DELETED(1)", "DELETED takes no arguments, not 1"},
        {"IIF(flag,1,'a')",
         "IIF needs both results of one type, not a number and a character value"},
        {"(kod_man", "unbalanced parentheses: missing ) for ( at position 1"},
        {"STR(numb,3", "unbalanced parentheses: missing ) for ( at position 4"},
        {"kod_man)", "unbalanced parentheses: unexpected ) at position 8"},
        {"", "the expression is empty"},
        {"   ", "the expression is empty"},
        {"rem", "memo field REM cannot be used in an expression"},
        {"EMPTY(seamans.rem)", "memo field REM cannot be used in an expression"},
        {"stamp", "field STAMP of type T cannot be used in an expression"},
        {"'abc", "string starting at position 1 has no closing '"},
        {"kod_man @ 1", "unexpected character '@' at position 9"},
        {"kod_man kod_man", "unexpected 'kod_man' at position 9"},
        {"kod_man +", "the expression ends where a value is expected"},
        {"numb = kod_man", "= cannot compare a number with a character value at position 6"},
        {"dat + dat", "+ cannot combine a date and a date at position 5"},
        {"flag .AND. numb", ".AND. needs logical values, not a number at position 6"},
        {"!numb", ".NOT. needs a logical value, not a number at position 1"},
        {"-kod_man", "unary - needs a number, not a character value at position 1"},
        {"1 $ kod_man", "$ needs character values, not a number at position 3"},
        {"kod_man * 2", "* needs numbers, not a character value at position 9"},
        {"STR(numb,0)", "STR width 0 is out of range 1..255"},
        {"1 = 1 = 1", "unexpected '=' at position 7"},
    };
    for (const auto& [source, fault] : cases) {
        const Result<Expression> e = Expression::compile(source, t.fields);
        ASSERT_FALSE(e.ok()) << source;
        EXPECT_EQ(e.status().kind(), ErrorKind::kExpression) << source;
        // The whole message is compared, so a change of wording in the compiler has to be repeated
        // in this list.
        EXPECT_EQ(e.status().message(), "expression \"" + std::string(source) + "\": " + fault);
    }
}

TEST(ExprErrors, DeepNestingIsAnErrorNotACrash) {
    const Table t("X C 1");
    const std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_FALSE(Expression::compile(parens, t.fields).ok());
    // A row of minus signs nests without parentheses, so the depth limit has to count unary
    // operators too.
    EXPECT_FALSE(Expression::compile(std::string(5000, '-') + "1", t.fields).ok());
    std::string chain = "x";
    // Nothing in this text is bracketed, but a + b + c groups from the left, so each further +
    // puts the earlier ones one level deeper.
    for (int i = 0; i < 3000; ++i) chain += "+x";
    const Result<Expression> e = Expression::compile(chain, t.fields);
    ASSERT_FALSE(e.ok());
    EXPECT_NE(e.status().message().find("nested too deeply"), std::string::npos);
}

TEST(ExprErrors, RuntimeFaultsAreErrorValues) {
    // Six digits leave room for 70000, which is above the 65536 character limit and far above the
    // STR width limit.
    const Table t("N N 6");
    // The same expressions are fine with a smaller n, so they must compile and fail only once the
    // record is read. Lengths are reported as the full result: 'ab' repeated 70000 times makes
    // 140000.
    const std::pair<const char*, const char*> cases[] = {
        {"SPACE(n)", "SPACE result of 70000 characters is over the limit of 65536"},
        {"REPLICATE('ab',n)", "REPLICATE result of 140000 characters is over the limit of 65536"},
        {"PADR('a',n)", "PADR result of 70000 characters is over the limit of 65536"},
        {"STR(1,n)", "STR width 70000 is out of range 1..255"},
        {"1/(n-70000)", "division by zero"},
    };
    for (const auto& [source, fault] : cases) {
        const Expression e = compiled(source, t);
        const Result<ExprValue> v = e.evaluate(t.record({"70000"}));
        // The error is checked first, because the status below is meaningful only for a failed
        // result.
        ASSERT_FALSE(v.ok()) << source;
        EXPECT_EQ(v.status().kind(), ErrorKind::kExpression);
        EXPECT_EQ(v.status().message(), "expression \"" + std::string(source) + "\": " + fault);
    }
}

TEST(ExprRecords, ShortRecordReadsFieldsAsBlank) {
    const Table t("C C 4; N N 3; D D 8; L L 1");
    const Expression e = compiled("c+STR(n,3)+DTOS(d)+IIF(l,'T','F')", t);
    const std::string full = t.record({"abcd", "12", "20050301", "T"});
    EXPECT_EQ(e.evaluate(full)->text, "abcd 1220050301T");
    // Six bytes hold the mark, the four of C and one of the three of N. A field that is not there
    // in full is read as blank, not from the part that remains.
    EXPECT_EQ(e.evaluate(full.substr(0, 6))->text, "abcd  0        F");  // N cut in the middle
    // Four blanks from C and two from STR make the six before the 0; the blank date adds eight
    // more, and the missing logical reads as false.
    EXPECT_EQ(e.evaluate("")->text, std::string(6, ' ') + "0" + std::string(8, ' ') + "F");
    // Arbitrary bytes in every field never fail.
    std::string junk(static_cast<size_t>(t.length), '\0');
    // The 17 bytes run from F0 to FF and then wrap to 00, so the text fields get high bytes and
    // the logical field at the end gets a NUL.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(0xF0 + i);
    EXPECT_TRUE(e.evaluate(junk).ok());
}

}  // namespace
}  // namespace xbase
