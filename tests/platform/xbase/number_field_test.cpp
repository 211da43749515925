#include "platform/xbase/number_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace xbase {
namespace {

// The column of a record that is this one field.
NumberColumn column(size_t width, int decimals) {
    FieldDef field;
    field.width = static_cast<int>(width);
    field.decimals = decimals;
    return NumberColumn(field);
}

// Field text as stored, the field's decimals, and the value Decimal::parse gives the same text.
struct FieldCase {
    std::string bytes;
    int decimals;
    std::optional<const char*> value;  // nullopt: no number (blank or asterisks)
};

// The fields this engine writes take the direct way; every other text must read as
// Decimal::parse reads it, in lowest terms either way.
TEST(NumberField, ReadsAsTheGeneralParserDoes) {
    const std::vector<FieldCase> cases = {
        {"      123.45", 2, "123.45"},
        {"     -123.45", 2, "-123.45"},
        {"999999999.99", 2, "999999999.99"},  // the largest N(12,2) value
        {"-99999999.99", 2, "-99999999.99"},  // and the most negative
        {"        0.00", 2, "0"},
        {"       -0.00", 2, "0"},
        {"       12.50", 2, "12.5"},
        {"        0.01", 2, "0.01"},
        {"  5", 0, "5"},
        {"-99", 0, "-99"},
        {"999", 0, "999"},
        {"0", 0, "0"},
        {"            ", 2, std::nullopt},  // blank
        {"************", 2, std::nullopt},  // overflowed on writing
        {"     -******", 2, std::nullopt},
        {"   ", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {"  -.", 1, std::nullopt},
        {"   1.2.3", 1, std::nullopt},
        {"   - 12.34", 2, std::nullopt},
        {"  12.5      ", 2, "12.5"},      // left-aligned by another writer
        {"    123.4567", 2, "123.4567"},  // more decimals than the field declares
        {"       12345", 2, "12345"},     // no point
        {"        .50", 2, "0.5"},
        {"       +1.25", 2, "1.25"},
        {std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12), 2, std::nullopt},  // padded with NUL
        {std::string("  12.34\0\0", 9), 2, "12.34"},
        {"1e5", 0, "100000"},
        {"999999999999999999", 0, "999999999999999999"},      // 18 digits, the direct way's limit
        {"12345678901234567890", 0, "12345678901234567890"},  // beyond 64 bits
        {"-9.999999999999999999", 18, "-9.999999999999999999"},
        {"0.0000000000000000001", 19, "1e-19"},  // more decimals than the direct way takes
        {"", 0, std::nullopt},
    };
    for (const FieldCase& c : cases) {
        const std::optional<Decimal> got = decode_number_field(c.bytes, c.decimals);
        const std::optional<Decimal> parsed = Decimal::parse(c.bytes);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.bytes << '"';
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.bytes << '"';
        if (!c.value) continue;
        const Decimal expected = *Decimal::parse(*c.value);
        EXPECT_EQ(*got, expected) << '"' << c.bytes << '"';
        EXPECT_EQ(got->numerator(), parsed->numerator()) << '"' << c.bytes << '"';
        EXPECT_EQ(got->denominator(), parsed->denominator()) << '"' << c.bytes << '"';
    }
}

// Fields of random bytes from the characters of numbers, at every width and scale the sixteen-byte
// reading takes and around it, read as the general parser reads them.
TEST(NumberField, RandomFieldsReadAsTheGeneralParserDoes) {
    const std::string alphabet = "0123456789  -.+x";
    uint64_t state = 20261224;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>(state >> 33);
    };
    for (int round = 0; round < 200000; ++round) {
        const size_t width = 6 + next() % 13;
        const int decimals = static_cast<int>(next() % 6 == 0 ? next() % 17 : next() % 4);
        std::string bytes(width, ' ');
        // Mostly the written layout with a byte or two changed, so both ways are taken often.
        const bool written = next() % 2 == 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t digits_from = next() % width;
            bytes[i] = written ? (i < digits_from ? ' ' : static_cast<char>('0' + next() % 10))
                               : alphabet[next() % alphabet.size()];
        }
        if (written && decimals > 0 && static_cast<size_t>(decimals) < width)
            bytes[width - 1 - static_cast<size_t>(decimals)] = '.';
        if (next() % 3 == 0) bytes[next() % width] = alphabet[next() % alphabet.size()];
        const std::optional<Decimal> got = decode_number_field(bytes, decimals);
        const std::optional<Decimal> parsed = Decimal::parse(bytes);
        ASSERT_EQ(got.has_value(), parsed.has_value()) << '"' << bytes << "\" " << decimals;
        if (got) ASSERT_EQ(*got, *parsed) << '"' << bytes << "\" " << decimals;
        DecimalSum sum;
        column(bytes.size(), decimals).add_to(sum, bytes);
        ASSERT_EQ(sum.value(), parsed.value_or(Decimal())) << '"' << bytes << "\" " << decimals;
    }
}

// Every value an N(12,2) field can be given reads back as written, at the edges of the field.
TEST(NumberField, WrittenValuesReadBack) {
    for (int64_t cents : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{99}, int64_t{-100},
                          int64_t{99999999999}, int64_t{-9999999999}, int64_t{12345678901}}) {
        const Decimal value = Decimal::scaled(cents, 2);
        const std::string bytes = value.to_field(12, 2);
        ASSERT_EQ(bytes.size(), 12u);
        const std::optional<Decimal> got = decode_number_field(bytes, 2);
        ASSERT_TRUE(got.has_value()) << bytes;
        EXPECT_EQ(*got, value) << bytes;
    }
    // One cent beyond the field's range is written as asterisks and reads as no number.
    EXPECT_EQ(Decimal::scaled(-10000000000, 2).to_field(12, 2), "************");
    EXPECT_FALSE(decode_number_field(Decimal::scaled(-10000000000, 2).to_field(12, 2), 2));
}

// Sums of fields stay exact: units of one scale in 128 bits, anything else through Decimal.
TEST(NumberField, SumsOfFieldsAreExact) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> fields;  // bytes, decimals
        const char* sum;
    };
    const std::string big = "999999999999999999";  // 18 digits: the largest fast value
    const Case cases[] = {
        {"one scale",
         {{"   12.50", 2}, {"   -0.05", 2}, {"        ", 2}, {"    1.00", 2}},
         "13.45"},
        {"scales mixed", {{"  1.5", 1}, {" 0.25", 2}, {"   10", 0}}, "11.75"},
        {"other layouts", {{" 1e2", 0}, {"  .5 ", 1}, {"*****", 2}}, "100.5"},
        {"beyond 64 bits", {{big, 0}, {big, 0}, {big, 0}}, "2999999999999999997"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecimalSum sum;
        Decimal expected;
        for (const auto& [bytes, decimals] : c.fields) {
            column(bytes.size(), decimals).add_to(sum, bytes);
            if (auto v = decode_number_field(bytes, decimals)) expected += *v;
        }
        EXPECT_EQ(sum.value(), *Decimal::parse(c.sum));
        EXPECT_EQ(sum.value(), expected);
    }
}

// A column summed over blocks of records equals the sum of each record's number as
// decode_number_field reads it: fields at every width and scale, before and after byte 16 of the
// record, deleted records skipped, and blocks long enough to carry every partial sum.
TEST(NumberField, ColumnSumsOfBlocksEqualTheRecordsNumbers) {
    const std::string alphabet = "0123456789  -.+x";
    uint64_t state = 20261224;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>(state >> 33);
    };
    struct Shape {
        int offset, width, decimals;
        size_t records;
    };
    const Shape shapes[] = {{28, 12, 2, 3000}, {1, 12, 2, 3000},  {4, 12, 2, 3000},
                            {1, 16, 14, 2000}, {20, 1, 0, 2000},  {15, 3, 0, 2000},
                            {10, 10, 4, 2000}, {30, 16, 0, 2000}, {3, 14, 3, 2000},
                            {28, 12, 2, 20000}};  // past a sixteen-bit partial sum
    for (const Shape& shape : shapes) {
        SCOPED_TRACE("offset " + std::to_string(shape.offset) + " N(" +
                     std::to_string(shape.width) + "," + std::to_string(shape.decimals) + ")");
        FieldDef field;
        field.offset = shape.offset;
        field.width = shape.width;
        field.decimals = shape.decimals;
        const size_t rl = static_cast<size_t>(shape.offset + shape.width + 2);
        std::string block(shape.records * rl, 'x');
        Decimal expected;
        for (size_t r = 0; r < shape.records; ++r) {
            char* record = block.data() + r * rl;
            const bool deleted = next() % 10 == 0;
            record[0] = deleted ? '*' : ' ';
            std::string bytes;
            const size_t kind = next() % 8;
            const auto width = static_cast<size_t>(shape.width);
            if (shape.records > 10000) {
                // All nines: every position's partial sums grow as fast as they can.
                bytes.assign(width, '9');
                if (shape.decimals > 0)
                    bytes[width - 1 - static_cast<size_t>(shape.decimals)] = '.';
            } else if (kind < 5) {
                // The written layout (asterisks when too wide), one in five negative.
                const auto units = static_cast<int64_t>(next() % 100000000) * (kind == 0 ? -1 : 1);
                bytes =
                    Decimal::scaled(units, shape.decimals).to_field(shape.width, shape.decimals);
            } else {
                bytes.assign(width, ' ');
                for (char& c : bytes) c = alphabet[next() % alphabet.size()];
            }
            std::memcpy(record + shape.offset, bytes.data(), bytes.size());
            if (!deleted)
                if (auto v = decode_number_field(bytes, shape.decimals)) expected += *v;
        }
        ColumnSum sum(field);
        // In uneven blocks, as a scan reads them.
        for (size_t at = 0; at < shape.records;) {
            const size_t n = std::min(shape.records - at, 1 + next() % 9000);
            sum.add_records(std::string_view(block).substr(at * rl, n * rl), rl, true);
            at += n;
        }
        EXPECT_EQ(sum.value(), expected);
    }
}

}  // namespace
}  // namespace xbase
