// A small company for the salary tests: one vessel with one charter period and wage table whose
// rank "MAST" has the worked example's item lines (basic wage, overtime x 0.3, voyage bonus,
// subsistence per day served, a per-day item), the personal bonus "BONU" per month, and the empty
// year tables of 2026.
#pragma once

#include <string>
#include <vector>

#include "salary/generation.h"
#include "storage/record_codes.h"
#include "storage/storage_fixture.h"

namespace salary::testing {

using storage::testing::Row;
using testing_support::date;
using testing_support::number;
using testing_support::text;
using xbase::Value;

// Amounts are given as text so that a value such as 0.3 becomes a Decimal straight from its
// digits, with no binary double in between.
inline Value decimal(const char* digits) {
    return Value::Number(xbase::Decimal::parse(digits));
}
inline Value mark(bool b) {
    return Value::Logical(b);
}
// The three numbers must form a real calendar date, because the result of from_ymd is dereferenced
// without a check.
inline xbase::Date day(int y, int m, int d) {
    return *xbase::Date::from_ymd(y, m, d);
}

// These four values are the keys that join the rows below: the vessel links CREWFIXT to SHIPCREW
// and CREWLS, the period links CREWFIXT to TABS and TABTYP, and the table code links TABS to
// TABLIST. Tests compare against them, so change a key here and not in single rows.
inline const std::string kVessel = "NORTHERN STAR";
inline const std::string kPeriod = "FX01";
inline const std::string kTable = "TB01";
inline const std::string kRank = "MAST";

// The tables are made in the constructor, so they are there before a derived fixture or a test
// body runs. GoogleTest builds a new fixture object for each test, which is why one test may add
// lines or payment types without another seeing them.
class SalaryTest : public storage::testing::StorageTest {
  public:
    SalaryTest() {
        write_rows(klas() / "ACC_INF.DBF", storage::layout_of("ACC_INF"), {});
        // The two integers are typ_typ and then numb, and they are independent: VOYB has type 4
        // but place 3, and BONU shares type 1 with BASE while standing last.
        make_table("SALTYP", {
                                 item_type("BASE", "BASIC WAGE", 1, 1, "0"),
                                 item_type("OVER", "OVERTIME", 2, 2, "0.3"),
                                 item_type("VOYB", "VOYAGE BONUS", 4, 3, "0"),
                                 item_type("SUBS", "SUBSISTENCE", 5, 4, "0"),
                                 item_type("DAYS", "PER DAY", 3, 5, "0"),
                                 item_type("BONU", "PERSONAL BONUS", 1, 6, "0"),
                             });
        make_table(
            "POSITION",
            {{{"KOD", text(kRank)}, {"NAME", text("MASTER")}, {"NUMB", text("001")}},
             {{"KOD", text("CHOF")}, {"NAME", text("CHIEF OFFICER")}, {"NUMB", text("002")}}});
        make_table(
            "CREWFIXT",
            {{{"kod_f", text(kPeriod)}, {"vessel", text(kVessel)}, {"date_f", date(2026, 1, 1)}}});
        make_table(
            "TABS",
            {{{"kod_t", text(kTable)}, {"kod_f", text(kPeriod)}, {"date_t", date(2026, 1, 1)}}});
        // Item lines of the period: all owner's, in the base currency, included.
        std::vector<Row> lines;
        // Each line takes its code from line_code(), the same helper rate() uses, so the item
        // lines L001 to L006 and the wage rates meet on equal codes.
        for (const char* typ : {"BASE", "OVER", "VOYB", "SUBS", "DAYS", "BONU"}) {
            lines.push_back(item_line(line_code(typ), typ, true, true, true));
        }
        make_table("TABTYP", lines);
        // BONU has an item line but no rate here; the SHIPCREW row has a bonus field of its own,
        // filled from Crew::bonus. OVER carries the full 1550 and its type holds the 0.3, so a
        // whole month of it comes to 1550 x 0.3 = 465.00.
        make_table("TABLIST", {rate(kRank, "BASE", "1550"), rate(kRank, "OVER", "1550"),
                               rate(kRank, "VOYB", "100"), rate(kRank, "SUBS", "10"),
                               rate(kRank, "DAYS", "5"), rate("CHOF", "BASE", "1000")});
        // Nobody is signed on at first; a test that generates lines calls sign_on() before it.
        make_table("SHIPCREW");
        make_table("DEL");
        // The header of march_list(), as the list editor's ADD leaves it: no lines, amount 0.
        make_table("CREWLS", {{{"kod_crls", xbase::Value::Text("LS01")},
                               {"vessel", xbase::Value::Text(kVessel)},
                               {"own_chrs", xbase::Value::Text("O")},
                               {"type_list", xbase::Value::Number(xbase::Decimal(1))},
                               {"nYear", xbase::Value::Number(xbase::Decimal(2026))},
                               {"nmonth", xbase::Value::Number(xbase::Decimal(3))},
                               {"dat_from", xbase::Value::OfDate(day(2026, 3, 1))},
                               {"dat_till", xbase::Value::OfDate(day(2026, 3, 31))},
                               {"amount", xbase::Value::Number(xbase::Decimal())}}});
        // CREWLIST takes the lines of the lists, SALARY the items of those lines, and EXP_CREW the
        // ledger entries of accepted lists.
        for (const char* logical : {"CREWLIST", "SALARY", "EXP_CREW"}) {
            make_table(logical);
        }
    }

    // The item line of a type: numbered in the order the worked example lists them.
    static std::string line_code(const std::string& kod_typ) {
        // The code is the place in this list counted from 1, so "SUBS" at index 3 gives "L004".
        // Moving an entry renumbers item lines and rates together.
        const std::vector<std::string> order = {"BASE", "OVER", "VOYB", "SUBS", "DAYS", "BONU"};
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == kod_typ) return "L00" + std::to_string(i + 1);
        }
        // An unlisted type gets a code that none of the period's item lines has, so a rate made
        // for it would match no line.
        return "L999";
    }
    static Row item_type(const char* code, const char* name, int typ, int numb, const char* mult) {
        return {{"kod_typ", text(code)},
                {"name_typ", text(name)},
                {"typ_typ", number(typ)},
                {"numb", number(numb)},
                {"mult", decimal(mult)}};
    }
    // The three flags are neighbours of the same type, so the compiler will not notice a swap: the
    // order is included, owner's, base currency.
    static Row item_line(const std::string& kod_line, const std::string& kod_typ, bool inc,
                         bool own, bool usd) {
        return {{"kod_f", text(kPeriod)}, {"kod_typ", text(kod_typ)}, {"kod_line", text(kod_line)},
                {"isinc", mark(inc)},     {"isown", mark(own)},       {"isusd", mark(usd)}};
    }
    // A rate row does not name the item type. It holds the line code, and the type is found
    // through the TABTYP row with that code: a rate for "OVER" is stored under L002.
    static Row rate(const std::string& rank, const std::string& kod_typ, const char* amount) {
        return {{"kod_t", text(kTable)},
                {"position", text(rank)},
                {"kod_line", text(line_code(kod_typ))},
                {"amount", decimal(amount)}};
    }

    // An aggregate, so a test can write just the person and the two dates and leave factor 1, no
    // bonus and the rank MAST to the defaults.
    struct Crew {
        std::string kod_man;
        xbase::Date from;
        xbase::Date till;
        const char* factor = "1";
        int bonus = 0;
        std::string position = kRank;
    };
    // Pass the whole crew in one call: numbering starts again at SC10 each time, so two calls
    // would give out the same codes.
    void sign_on(const std::vector<Crew>& crew) {
        std::vector<Row> rows;
        int n = 0;
        for (const Crew& c : crew) {
            // Starting at 10 keeps the codes four characters long for up to 90 people, SC10 to
            // SC99.
            rows.push_back({{"kod_scr", text("SC" + std::to_string(10 + n++))},
                            {"vessel", text(kVessel)},
                            {"kod_man", text(c.kod_man)},
                            {"position", text(c.position)},
                            {"dat_from", Value::OfDate(c.from)},
                            {"dat_till", Value::OfDate(c.till)},
                            {"factor", decimal(c.factor)},
                            {"bonus", number(c.bonus)}});
        }
        make_table("SHIPCREW", rows);
    }

    // The in-memory twin of the CREWLS row made in the constructor. Code, vessel and dates must
    // stay equal in both, since some calls take this header while others look the list up by its
    // code. Another own_chrs changes this copy alone; the stored row stays "O".
    static ListHeader march_list(char own_chrs = kOwnersList) {
        ListHeader list;
        list.kod_crls = "LS01";
        list.year = "2026";
        list.vessel = kVessel;
        list.own_chrs = own_chrs;
        list.type_list = kCalendarList;
        list.dat_from = day(2026, 3, 1);
        list.dat_till = day(2026, 3, 31);
        list.nvoy = 2;
        list.ndaily = 0;
        return list;
    }

    // A generated line as read back: its fields and its items in table-number order.
    struct StoredItem {
        std::string kod_typ;
        std::string mamount, amount;
        int nds = 0, nvoy = 0;
        // Compares all five fields, so a test can check a whole item, or a vector of them, in one
        // expectation.
        bool operator==(const StoredItem&) const = default;
    };
    // Numbers are kept as text with fixed decimals, one for the days and two for the amount, so
    // expectations read as literals such as "1600.00".
    struct StoredLine {
        std::string kod_man, numb, period, ds, ds_dis, amount;
        int work = 0;
        std::vector<StoredItem> items;
    };
    // Reads the files of 2026 directly instead of going through the salary code, so what is
    // checked is what was really written.
    std::vector<StoredLine> stored_lines(const std::string& kod_crls = "LS01") {
        std::vector<StoredLine> out;
        auto lines =
            xbase::Table::open((year_dir("2026") / "crewlist.dbf").string(), {.read_only = true});
        auto items =
            xbase::Table::open((year_dir("2026") / "salary.dbf").string(), {.read_only = true});
        // A table that cannot be opened gives the same empty result as a list without lines, so
        // check the size before indexing.
        if (!lines.ok() || !items.ok()) return out;
        for (auto st = (*lines)->go_top(); st.ok() && !(*lines)->eof(); st = (*lines)->skip()) {
            xbase::Table& t = **lines;
            // The code is compared without trimming, so the argument has to fill the field's
            // width, as "LS01" does.
            if (t.get("kod_crls")->text() != kod_crls) continue;
            StoredLine line{trimmed(t, "kod_man"),
                            trimmed(t, "numb"),
                            trimmed(t, "period"),
                            num(t, "ds", 1),
                            num(t, "ds_dis", 1),
                            num(t, "amount", 2),
                            static_cast<int>(t.get("work")->number()->to_double()),
                            {}};
            // kod_crew ties a line to its items. The items table is walked from the top again for
            // each line, and items keep the order in which the table yields them.
            const std::string kod_crew = t.get("kod_crew")->text();
            xbase::Table& s = **items;
            for (auto si = s.go_top(); si.ok() && !s.eof(); si = s.skip()) {
                if (s.get("kod_crew")->text() != kod_crew) continue;
                line.items.push_back({trimmed(s, "kod_typ"), num(s, "mamount", 2),
                                      num(s, "amount", 2), whole(s, "nds"), whole(s, "nvoy")});
            }
            out.push_back(std::move(line));
        }
        return out;
    }

    static std::string trimmed(xbase::Table& t, const char* field) {
        std::string v = t.get(field)->text();
        // For a field of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased. Leading blanks are kept.
        v.erase(v.find_last_not_of(' ') + 1);
        return v;
    }
    // A field without a number gives "", which keeps it apart from a stored zero, shown as "0.00".
    static std::string num(xbase::Table& t, const char* field, int decimals) {
        const std::optional<xbase::Decimal> n = t.get(field)->number();
        return n ? n->to_string(decimals) : "";
    }
    // Here a field without a number counts as 0, and a fraction is cut off by the cast.
    static int whole(xbase::Table& t, const char* field) {
        const std::optional<xbase::Decimal> n = t.get(field)->number();
        return n ? static_cast<int>(n->to_double()) : 0;
    }
};

}  // namespace salary::testing
