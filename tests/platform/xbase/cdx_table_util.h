// Helpers of the tests that use the compound index through Table: generated records, tables made
// from rows, and walks in tag order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cdx_test_util.h"
#include "platform/xbase/table.h"
#include "support/values.h"

#define ASSERT_OK(expr)                                                     \
    do {                                                                    \
        const ::xbase::Status assert_ok_status_ = (expr);                   \
        ASSERT_TRUE(assert_ok_status_.ok()) << assert_ok_status_.message(); \
    } while (0)

namespace cdx_table {

using cdx_test::have_index_dump;
using testing_support::date;
using testing_support::number;
using testing_support::text;


// Names in windows-1251 and in Latin letters, some sharing their beginnings.
inline const std::vector<std::string>& names() {
    static const std::vector<std::string> pool = {
        "\xC8\xE2\xE0\xED\xEE\xE2",      // Иванов
        "\xC8\xE2\xE0\xED\xEE\xE2\xE0",  // Иванова
        "\xCF\xE5\xF2\xF0\xEE\xE2",      // Петров
        "\xDF\xF0\xEE\xF1\xEB\xE0\xE2",  // Ярослав
        "\xB8\xEB\xEA\xE0",              // ёлка
        "Smith",
        "Smithson",
        "Ab",
        "MAERSK",
        "Odessa",
    };
    return pool;
}

// A value for every field of the current record: record codes of 4 raw bytes, names, numbers,
// dates (some empty, some names empty), so keys repeat, share prefixes and use every byte.
inline void fill_record(xbase::Table& table, std::mt19937& rng) {
    const auto& fields = table.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const xbase::FieldDef& f = fields[i];
        xbase::Value v;
        switch (f.type) {
            case xbase::FieldType::kChar:
                if (f.width == 1) {
                    v = text(std::string(1, " ABC"[rng() % 4]));
                } else if (f.width == 3) {
                    v = text(std::to_string(100 + rng() % 300));
                } else if (f.width == 4) {
                    std::string code = {
                        static_cast<char>(15 + rng() % 241), static_cast<char>(15 + rng() % 241),
                        static_cast<char>('A' + rng() % 3), static_cast<char>('A' + rng() % 3)};
                    v = text(code);
                } else if (rng() % 20 == 0) {
                    v = text("");
                } else {
                    std::string name = names()[rng() % names().size()];
                    if (rng() % 2) name += " " + std::to_string(rng() % 50);
                    v = text(name);
                }
                break;
            case xbase::FieldType::kNumeric: {
                int64_t limit = 1;
                for (int d = 0; d < std::min(f.width - f.decimals - 1, 6); ++d) limit *= 10;
                v = number(static_cast<int64_t>(
                    rng() % static_cast<uint64_t>(std::max<int64_t>(limit, 2))));
                break;
            }
            case xbase::FieldType::kDate:
                v = rng() % 10 == 0
                        ? xbase::Value::OfDate(xbase::Date())
                        : date(1990 + static_cast<int>(rng() % 40),
                               1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
                break;
            default:
                continue;
        }
        xbase::Status st = table.put(static_cast<int>(i), v);
        EXPECT_TRUE(st.ok()) << st.message();
    }
}

// The record numbers in the order of a tag, as the table walks them.
inline std::vector<uint32_t> walk_recnos(xbase::Table& table, const std::string& tag) {
    std::vector<uint32_t> out;
    xbase::Status st = table.set_order(tag);
    for (st = st.ok() ? table.go_top() : st; st.ok() && !table.eof(); st = table.skip(1)) {
        out.push_back(table.recno());
    }
    EXPECT_TRUE(st.ok()) << st.message();
    return out;
}

using Row = std::vector<std::pair<std::string, xbase::Value>>;

// A table of these rows with these tags, left open exclusively.
template <class Spec>
std::unique_ptr<xbase::Table> create_with_rows(const std::string& path, const Spec& spec,
                                               const std::vector<Row>& rows) {
    xbase::Status st = xbase::Table::create(path, spec.layout);
    EXPECT_TRUE(st.ok()) << st.message();
    auto t = xbase::Table::open(path, {.exclusive = true});
    EXPECT_TRUE(t) << t.status().message();
    if (!t) return nullptr;
    for (const Row& row : rows) {
        EXPECT_TRUE((*t)->append_blank().ok());
        for (const auto& [field, value] : row) {
            st = (*t)->put(field, value);
            EXPECT_TRUE(st.ok()) << st.message();
        }
    }
    st = (*t)->create_index(spec.tags);
    EXPECT_TRUE(st.ok()) << st.message();
    return std::move(*t);
}

inline void expect_corrupt_or_ok(const xbase::Status& st) {
    if (st.ok()) return;
    EXPECT_EQ(st.kind(), xbase::ErrorKind::kCorrupt) << st.message();
    std::string lower = st.message();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find(".cdx"), std::string::npos) << st.message();
}

}  // namespace cdx_table
