// A small company for the crew logic: one vessel with a charterer and two wage tables (the later
// one prices), a vessel without a charterer, a charter period without a wage table; four
// assignments of the first vessel (two on board, one ended, one with an end date in the future)
// and one each of two other vessels, one of them named like the first plus " 2".
//
//   seaman   rank (number)   period                    factor  bonus   base      national
//   SMIRNOV  MASTER (001)    01.02.2026-               0.5     0        500.00   3000.00
//   IVANOV   COOK (012)      10.01.2026-               0.8     150     1480.00    240.00
//   PETROV   MASTER (001)    01.06.2025-31.12.2025     1       0       1000.00   6000.00
//   VOLKOV   COOK (012)      01.03.2026-30.06.2099     1       0       1700.00    300.00
//
// Wage table TB02 of F001: MASTER 1000.00 basic (base) + 200.00 per day (national) + 500.00
// overtime not included; COOK 1700.00 basic + 10.00 per day. The personal bonus line of F001 is
// included and in the base currency. COOK has two more lines that price nothing: one of an item
// type that is not in SALTYP, one whose item line is not in TABTYP.
#pragma once

#include "crew/crew_context.h"
#include "storage/storage_fixture.h"

namespace crew::testing {

using storage::testing::Row;
using testing_support::date;
using testing_support::number;

// The literals in this header are UTF-8, while text in the tables is kept in windows-1251, so
// Russian text is converted before it is written.
inline xbase::Value ru(const std::string& utf8) {
    return xbase::Value::Text(util::windows1251().from_utf8(utf8));
}
// The digits are given as text so that a value such as 0.3 or 0.8 stays exact and does not pass
// through binary floating point.
inline xbase::Value dec(const char* digits) {
    return xbase::Value::Number(xbase::Decimal::parse(digits));
}
inline xbase::Value logical(bool b) {
    return xbase::Value::Logical(b);
}
// Gives the bare decimal for comparisons, where dec gives a field value. The result of parse is
// dereferenced unchecked, so the digits must form a valid number.
inline xbase::Decimal D(const char* digits) {
    return *xbase::Decimal::parse(digits);
}
// The date must exist in the calendar, because the result of from_ymd is dereferenced without a
// check.
inline xbase::Date day(int y, int m, int d) {
    return *xbase::Date::from_ymd(y, m, d);
}

// The rows are tied together by their codes: SHIPCREW points to SEAMANS and POSITION, TABLIST to
// TABS and, through kod_line, to TABTYP, and TABTYP to CREWFIXT and SALTYP. Changing a code in one
// table means changing it in the others as well.
class CrewTest : public storage::testing::StorageTest {
  protected:
    CrewTest() {
        using storage::testing::text;
        // ACC_INF is written without rows and under an upper-case file name, which differs from a
        // lower-case one where the file system tells them apart.
        write_rows(klas() / "ACC_INF.DBF", storage::layout_of("ACC_INF"), {});
        make_table("DEL");
        // NUMB is text with leading zeros, so "001" sorts before "012" when compared as text.
        make_table("POSITION", {{{"KOD", text("P001")},
                                 {"NAME", text("MASTER")},
                                 {"NAMER", ru("КАПИТАН")},
                                 {"NUMB", text("001")}},
                                {{"KOD", text("P002")},
                                 {"NAME", text("COOK")},
                                 {"NAMER", ru("ПОВАР")},
                                 {"NUMB", text("012")}}});
        // The alphabetical order depends on the language. In Latin letters it is IVANOV, PETROV,
        // SMIRNOV, VOLKOV; in Russian ВОЛКОВ moves from last place to first. A test of sorting can
        // therefore tell which name was used.
        make_table("SEAMANS",
                   {seaman("M001", "SMIRNOV", "OLEG", "СМИРНОВ", "ОЛЕГ", "СЕРГЕЕВИЧ", 1970),
                    seaman("M002", "IVANOV", "SERGEY", "ИВАНОВ", "СЕРГЕЙ", "ИВАНОВИЧ", 1980),
                    seaman("M003", "PETROV", "ANDREY", "ПЕТРОВ", "АНДРЕЙ", "ПЕТРОВИЧ", 1975),
                    seaman("M004", "VOLKOV", "NIKOLAI", "ВОЛКОВ", "НИКОЛАЙ", "НИКОЛАЕВИЧ", 1985)});
        // The numb values do not follow the order of writing: BONU is the last row but has 2,
        // between Basic Wage with 1 and Overtime with 3. Code that orders by numb gives a
        // different result from one that takes the records as they lie.
        make_table("SALTYP", {item("T001", "Basic Wage", "Основной оклад", 1, 1, "0"),
                              item("T002", "Daily Allowance", "Суточные", 3, 6, "0"),
                              item("T003", "Overtime", "Сверхурочные", 2, 3, "0.3"),
                              item("BONU", "Pers. Bonus", "Перс. премия", 1, 2, "0")});
        // OTHER VESSEL and TEST VESSEL 2 have assignments below but no row here. The flag and the
        // home port lead to the single rows of KLASVAL and PORTS.
        make_table("VESSEL", {{{"shipname", text("TEST VESSEL")},
                               {"shipnamer", ru("ТЕСТ ВЕССЕЛ")},
                               {"flag", text("CY")},
                               {"homeport", text("PO01")}},
                              {{"shipname", text("LONE VESSEL")},
                               {"shipnamer", ru("ЛОУН")},
                               {"flag", text("CY")},
                               {"homeport", text("PO01")}}});
        make_table("KLASVAL", {{{"kod_count", text("CY")},
                                {"name_count", text("CYPRUS")},
                                {"namr_count", ru("КИПР")}}});
        make_table("PORTS", {{{"kod_port", text("PO01")},
                              {"name_port", text("LIMASSOL")},
                              {"namer_port", ru("ЛИМАСОЛ")}}});
        make_table(
            "FIRM",
            {{{"fkey", text("FIR1")}, {"name", text("OWNER LTD")}, {"namer", ru("ОУНЕР ЛТД")}},
             {{"fkey", text("FIR2")}, {"name", text("CHARTER AS")}, {"namer", ru("ЧАРТЕР АС")}}});
        // F001 alone names a bowner, which makes TEST VESSEL under that period the case with a
        // charterer. F002 belongs to the same vessel but has neither a bowner nor a wage currency,
        // and no row in TABS or TABTYP refers to it.
        make_table(
            "CREWFIXT",
            {{{"kod_f", text("F001")},
              {"vessel", text("TEST VESSEL")},
              {"sowner", text("FIR1")},
              {"bowner", text("FIR2")},
              {"wagecur", text("RUB")}},
             {{"kod_f", text("F002")}, {"vessel", text("TEST VESSEL")}, {"sowner", text("FIR1")}},
             {{"kod_f", text("F003")},
              {"vessel", text("LONE VESSEL")},
              {"sowner", text("FIR1")},
              {"wagecur", text("RUB")}}});
        // L002 has isusd false, so the daily allowance goes to the national amount; L003 has isinc
        // false, so overtime stays out of the wage. L007 names the type GONE, which SALTYP does
        // not hold.
        make_table("TABTYP", {line("F001", "T001", "L001", true, true, true),
                              line("F001", "T002", "L002", false, false, true),
                              line("F001", "T003", "L003", true, true, false),
                              line("F001", "BONU", "L004", true, true, true),
                              line("F003", "T001", "L005", true, true, true),
                              line("F003", "BONU", "L006", true, true, false),
                              line("F001", "GONE", "L007", true, true, true)});
        // TB02 has the later date but is written before TB01, so the valid table has to be found
        // by date_t. Taking the last record of F001 would give TB01.
        make_table(
            "TABS",
            {{{"kod_t", text("TB02")}, {"kod_f", text("F001")}, {"date_t", date(2026, 3, 1)}},
             {{"kod_t", text("TB01")}, {"kod_f", text("F001")}, {"date_t", date(2026, 1, 1)}},
             {{"kod_t", text("TB03")}, {"kod_f", text("F003")}, {"date_t", date(2026, 1, 1)}}});
        // SMIRNOV gets 1000.00 * 0.5 = 500.00 and 200.00 * 30 days * 0.5 = 3000.00. For IVANOV the
        // bonus is added before the factor: (1700.00 + 150) * 0.8 = 1480.00, and 10.00 * 30 * 0.8
        // = 240.00. The amounts 9999.00, 999.00 and 888.00 belong to rows that must not count, and
        // would show at once in a total.
        make_table("TABLIST",
                   {rate("TB02", "P001", "L001", "1000.00"), rate("TB02", "P001", "L002", "200.00"),
                    rate("TB02", "P001", "L003", "500.00"), rate("TB02", "P002", "L001", "1700.00"),
                    rate("TB02", "P002", "L002", "10.00"), rate("TB01", "P001", "L001", "9999.00"),
                    rate("TB03", "P001", "L005", "800.00"), rate("TB02", "P002", "L007", "999.00"),
                    rate("TB02", "P002", "L999", "888.00")});
        // The order of these rows is relied on: a test of the assignment editor deletes S003 as
        // record 3. An empty end date means the assignment is still open. S006 is there to catch a
        // vessel name matched by its beginning, since "TEST VESSEL 2" starts like the first
        // vessel.
        make_table(
            "SHIPCREW",
            {assignment("S001", "TEST VESSEL", "M001", "P001", day(2026, 2, 1), {}, "0.5", 0),
             assignment("S002", "TEST VESSEL", "M002", "P002", day(2026, 1, 10), {}, "0.8", 150),
             assignment("S003", "TEST VESSEL", "M003", "P001", day(2025, 6, 1), day(2025, 12, 31),
                        "1", 0),
             assignment("S004", "TEST VESSEL", "M004", "P002", day(2026, 3, 1), day(2099, 6, 30),
                        "1", 0),
             assignment("S005", "OTHER VESSEL", "M003", "P001", day(2026, 1, 1), {}, "1", 0),
             assignment("S006", "TEST VESSEL 2", "M004", "P001", day(2026, 1, 1), {}, "1", 0)});
    }

    // The context of the vessel with a charterer, or of another vessel / period.
    static CrewContext context(const std::string& vessel = "TEST VESSEL",
                               const std::string& kod_f = "F001") {
        // An empty kod_f stands for a vessel without a charter period and leaves the currency
        // empty too. With a code the currency is RUB, even for F002, whose own row names none.
        CrewContext c;
        c.mVessel = vessel;
        c.mKod_f = kod_f;
        c.mWageCur = kod_f.empty() ? "" : "RUB";
        return c;
    }

    static Row seaman(const char* kod, const char* fam, const char* giv, const char* famr,
                      const char* givr, const char* fam2r, int born) {
        using storage::testing::text;
        // The passport is built from the code, "PS M001" for M001, so it differs between seamen.
        // Birthplace and nationality are the same for all four and cannot tell them apart.
        return {{"kod_man", text(kod)},
                {"fam_name", text(fam)},
                {"giv_name", text(giv)},
                {"famr", ru(famr)},
                {"givr", ru(givr)},
                {"fam2r", ru(fam2r)},
                {"birthday", date(born, 5, 17)},
                {"birthplace", text("ODESSA")},
                {"birthplacr", ru("ОДЕССА")},
                {"national", text("RUSSIAN")},
                {"nationalr", ru("РОССИЯНИН")},
                {"passport", text(std::string("PS ") + kod)}};
    }
    static Row item(const char* kod, const char* name, const char* namer, int typ, int numb,
                    const char* mult) {
        using storage::testing::text;
        return {{"kod_typ", text(kod)},   {"name_typ", text(name)}, {"namer_typ", ru(namer)},
                {"typ_typ", number(typ)}, {"numb", number(numb)},   {"mult", dec(mult)}};
    }
    static Row line(const char* kod_f, const char* kod_typ, const char* kod_line, bool isusd,
                    bool isown, bool isinc) {
        using storage::testing::text;
        // The three flags are plain bools in the order isusd, isown, isinc. Swapping two in a call
        // still compiles and silently changes which lines are priced and in which currency.
        return {{"kod_f", text(kod_f)},    {"kod_typ", text(kod_typ)}, {"kod_line", text(kod_line)},
                {"isusd", logical(isusd)}, {"isown", logical(isown)},  {"isinc", logical(isinc)}};
    }
    static Row rate(const char* kod_t, const char* position, const char* kod_line,
                    const char* amount) {
        using storage::testing::text;
        // The quantity is fixed at 1, so the amount given is the full price of the line.
        return {{"kod_t", text(kod_t)},
                {"position", text(position)},
                {"kod_line", text(kod_line)},
                {"amount", dec(amount)},
                {"quan", number(1)}};
    }
    static Row assignment(const char* kod, const char* vessel, const char* man, const char* pos,
                          xbase::Date from, xbase::Date till, const char* factor, int bonus) {
        using storage::testing::text;
        // from and till have the same type and are told apart by position alone. An empty till is
        // passed as {}, and the field is written either way.
        return {{"kod_scr", text(kod)},
                {"vessel", text(vessel)},
                {"kod_man", text(man)},
                {"position", text(pos)},
                {"dat_from", xbase::Value::OfDate(from)},
                {"dat_till", xbase::Value::OfDate(till)},
                {"factor", dec(factor)},
                {"bonus", number(bonus)}};
    }

    // A field of a SHIPCREW record, read straight from the file.
    std::optional<xbase::Value> shipcrew_field(const std::string& kod_scr,
                                               const std::string& field) {
        // The file is opened anew for each call, so the value is what the save left on disk and
        // not what a workspace still holds.
        auto t = xbase::Table::open((klas() / "shipcrew.dbf").string());
        if (!t.ok()) return std::nullopt;
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            // The code is compared whole and untrimmed, which also suits codes of raw bytes. The
            // first match is returned; without one the result is empty, and a test that uses -> on
            // it must be sure that the record exists.
            if ((*t)->get("kod_scr")->text() == kod_scr) return *(*t)->get(field);
        }
        return std::nullopt;
    }
};

}  // namespace crew::testing
