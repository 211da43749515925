// A reference folder with the tables of the wages of crew: vessels' charter periods, their
// agreement items, salary item types, positions, firms, wage tables and lines, and the counter
// table, built from small rows; readers of the lines that a test checks.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "storage/record_codes.h"
#include "storage/storage_fixture.h"
#include "wages/wage_store.h"

namespace wages::testing {

using storage::testing::Row;
using testing_support::date;
using testing_support::number;
using testing_support::text;
using xbase::Decimal;

inline xbase::Value num(const char* digits) {
    return xbase::Value::Number(Decimal::parse(digits));
}
inline xbase::Value mark(bool on) {
    return xbase::Value::Logical(on);
}
inline Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}

// A line as a test states it: rank, item, rate, seats.
struct Line {
    std::string position;
    std::string kod_line;
    std::string amount;
    int quan;
    friend bool operator==(const Line&, const Line&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.position << "," << l.kod_line << "," << l.amount << "," << l.quan << "}";
}

class WagesTest : public storage::testing::StorageTest {
  protected:
    WagesTest() {
        write_rows(klas() / "ACC_INF.DBF", storage::layout_of("ACC_INF"), {});
        make_table("DEL");
        make_table("FIRM", {{{"fkey", text("OWN1")}, {"name", text("BALTIC OWNERS LTD")}},
                            {{"fkey", text("CHR1")}, {"name", text("NORDIC CHARTERING AS")}}});
        make_table(
            "POSITION",
            {{{"KOD", text("PMAS")}, {"NAME", text("MASTER")}, {"NUMB", text("001")}},
             {{"KOD", text("PABS")}, {"NAME", text("ABLE SEAMAN")}, {"NUMB", text("010")}},
             {{"KOD", text("PCOF")}, {"NAME", text("CHIEF OFFICER")}, {"NUMB", text("002")}}});
    }

    // Item types: code, name, kind, table number, factor.
    void types(const std::vector<std::tuple<const char*, const char*, int, int, const char*>>& t) {
        std::vector<Row> rows;
        for (const auto& [code, name, typ, numb, mult] : t) {
            rows.push_back({{"kod_typ", text(code)},
                            {"name_typ", text(name)},
                            {"typ_typ", number(typ)},
                            {"numb", number(numb)},
                            {"mult", num(mult)}});
        }
        make_table("SALTYP", rows);
    }

    // Charter periods: code, vessel, date, charterer, wage currency.
    void periods(const std::vector<
                 std::tuple<const char*, const char*, xbase::Value, const char*, const char*>>& p) {
        std::vector<Row> rows;
        for (const auto& [code, vessel, when, bowner, cur] : p) {
            rows.push_back({{"kod_f", text(code)},
                            {"vessel", text(vessel)},
                            {"date_f", when},
                            {"sowner", text("OWN1")},
                            {"bowner", text(bowner)},
                            {"wagecur", text(cur)}});
        }
        make_table("CREWFIXT", rows);
    }

    // Agreement items: period, item type, line code, isusd, isown, isinc.
    void agreement(
        const std::vector<std::tuple<const char*, const char*, const char*, bool, bool, bool>>& a) {
        std::vector<Row> rows;
        for (const auto& [kod_f, kod_typ, kod_line, usd, own, inc] : a) {
            rows.push_back({{"kod_f", text(kod_f)},
                            {"kod_typ", text(kod_typ)},
                            {"kod_line", text(kod_line)},
                            {"isusd", mark(usd)},
                            {"isown", mark(own)},
                            {"isinc", mark(inc)}});
        }
        make_table("TABTYP", rows);
    }

    void tables(const std::vector<std::pair<const char*, const char*>>& t) {
        std::vector<Row> rows;
        for (const auto& [kod_t, kod_f] : t) {
            rows.push_back({{"kod_t", text(kod_t)}, {"kod_f", text(kod_f)}});
        }
        make_table("TABS", rows);
    }

    // Lines: table, rank, item, rate, seats.
    void lines(
        const std::vector<std::tuple<const char*, const char*, const char*, const char*, int>>& l) {
        std::vector<Row> rows;
        for (const auto& [kod_t, position, kod_line, amount, quan] : l) {
            rows.push_back({{"kod_t", text(kod_t)},
                            {"position", text(position)},
                            {"kod_line", text(kod_line)},
                            {"amount", num(amount)},
                            {"quan", number(quan)}});
        }
        make_table("TABLIST", rows);
    }

    // The live lines of a wage table in key order.
    std::vector<Line> lines_of(const std::string& kod_t) {
        std::vector<Line> out;
        auto t = xbase::Table::open((klas() / "tablist.dbf").string());
        EXPECT_TRUE(t.ok());
        if (!t.ok()) return out;
        for (auto s = (*t)->go_top(); s.ok() && !(*t)->eof(); s = (*t)->skip(1)) {
            if ((*t)->get("kod_t")->text() != kod_t) continue;
            out.push_back({(*t)->get("position")->text(), (*t)->get("kod_line")->text(),
                           (*t)->get("amount")->number()->to_string(2),
                           static_cast<int>((*t)->get("quan")->number()->numerator())});
        }
        std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) {
            return a.position + a.kod_line < b.position + b.kod_line;
        });
        return out;
    }

    // The values of a field of a reference table in record order, trailing blanks removed.
    std::vector<std::string> table_column(const char* file, const char* field) {
        std::vector<std::string> out;
        auto t = xbase::Table::open((klas() / file).string());
        if (!t.ok()) return out;
        for (auto s = (*t)->go_top(); s.ok() && !(*t)->eof(); s = (*t)->skip(1)) {
            std::string v = (*t)->get(field)->text();
            out.push_back(v.erase(v.find_last_not_of(' ') + 1));
        }
        return out;
    }

    WageSettings settings_;
};

}  // namespace wages::testing
