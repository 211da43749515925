// A small company for the analysis reports: two vessels of one owner and one of another, three
// seamen in two ranks, the payment items of both sections, and year folders 2024 (without
// tables), 2025, 2026 and 2027, with helpers that write lists, lines and payments into any of
// them.
#pragma once

#include <string>
#include <vector>

#include "analysis/reports.h"
#include "storage/storage_fixture.h"

namespace analysis::testing {

using storage::testing::Row;
using testing_support::text;
using xbase::Value;

// Fills a set of dbf tables with known rows and turns reports into plain text, so that tests can
// compare them exactly. The constructor of AnalysisTest writes the registers and the empty year
// tables; a test then calls add_lists, add_lines and add_payments, builds a query with period and
// passes the report to shown. Rows added earlier are kept in existing_, because each call writes
// its table anew from all of them. The tables are tied together only by codes and names, which the
// helpers do not check.
inline Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}
// The date must exist in the calendar, as the result is used without a check.
inline Date day(int y, int m, int d) {
    return *Date::from_ymd(y, m, d);
}

// Codes as the registers hold them (4 bytes each).
inline const std::string kOwnerA = "FRMA", kOwnerB = "FRMB";
inline const std::string kIvanov = "MAN1", kPetrov = "MAN2", kSidorov = "MAN3";
// add_lines compares with kMaster to choose the number of the position.
inline const std::string kMaster = "POS1", kSeaman = "POS2";
inline const std::string kSalaryList = "SOWN", kRemittance = "ROWN", kCharterers = "RCHR",
                         kCash = "RCAP", kDepositList = "DLST", kDepositPaid = "DPAY";

class AnalysisTest : public storage::testing::StorageTest {
  public:
    AnalysisTest() {
        // A vessel row has no code, only its two names and the owner, which must be the fkey of a
        // FIRM row.
        make_table("VESSEL", {vessel("ARCTIC STAR", "АРКТИК СТАР", kOwnerA),
                              vessel("BALTIC WAVE", "БАЛТИК ВЕЙВ", kOwnerA),
                              vessel("CASPIAN SUN", "КАСПИАН САН", kOwnerB)});
        make_table("FIRM", {{{"fkey", text(kOwnerA)},
                             {"name", text("POLAR SHIPPING")},
                             {"namer", text(cp("ПОЛЯРНОЕ ПАРОХОДСТВО"))}},
                            {{"fkey", text(kOwnerB)},
                             {"name", text("SOUTH LINES")},
                             {"namer", text(cp("ЮЖНЫЕ ЛИНИИ"))}}});
        // The third seaman has an empty fam2r, which gives the reports a name with one part
        // missing.
        make_table("SEAMANS", {seaman(kIvanov, "IVANOV", "IVAN", "Иванов", "Иван", "Петрович"),
                               seaman(kPetrov, "PETROV", "PETR", "Петров", "Пётр", "Ильич"),
                               seaman(kSidorov, "SIDOROV", "OLEG", "Сидоров", "Олег", "")});
        make_table("POSITION",
                   {{{"KOD", text(kMaster)}, {"NAME", text("MASTER")}, {"NUMB", text("1")}},
                    {{"KOD", text(kSeaman)}, {"NAME", text("ABLE SEAMAN")}, {"NUMB", text("12")}}});
        // The codes of the items must be the ones payments use in `typ`. Four items are in section
        // P and two in section D.
        auto item = [](const std::string& typ, const char* name, const char* kuda,
                       const char* r_kod, const char* razdel) {
            return Row{{"typ", text(typ)},
                       {"acc_name", text(name)},
                       {"kuda", text(kuda)},
                       {"r_kod", text(r_kod)},
                       {"razdel", text(razdel)}};
        };
        make_table("MTYPCREW", {item(kSalaryList, "OWNER'S SALARY LIST", "D", "O", "P"),
                                item(kRemittance, "OWNER'S REMITTANCE", "C", "O", "P"),
                                item(kCharterers, "CHARTERER'S REMITTANCE TO CREW", "C", "F", "P"),
                                item(kCash, "CASH TO MASTER", "C", "C", "P"),
                                item(kDepositList, "OWNER'S DEPOSIT LIST", "D", "O", "D"),
                                item(kDepositPaid, "DEPOSIT PAYMENT", "C", "O", "D")});
        // A folder that exists but holds no tables is a case of its own, different from a year
        // without a folder.
        std::filesystem::create_directories(year_dir("2024"));
        // Made empty here so that a year to which a test adds nothing still has its three tables.
        for (const char* year : {"2025", "2026", "2027"}) {
            make_table("CREWLS", {}, year);
            make_table("CREWLIST", {}, year);
            make_table("EXP_CREW", {}, year);
        }
    }

    // The source text is UTF-8 but the tables hold Windows-1251, one byte a letter: АРКТИК is 12
    // bytes here and 6 in the table.
    static std::string cp(const char* utf8) { return util::windows1251().from_utf8(utf8); }

    static Row vessel(const char* name, const char* namer, const std::string& owner) {
        return {{"shipname", text(name)}, {"shipnamer", text(cp(namer))}, {"sowner", text(owner)}};
    }
    static Row seaman(const std::string& kod, const char* fam, const char* giv, const char* famr,
                      const char* givr, const char* fam2r) {
        return {{"kod_man", text(kod)},   {"fam_name", text(fam)},  {"giv_name", text(giv)},
                {"famr", text(cp(famr))}, {"givr", text(cp(givr))}, {"fam2r", text(cp(fam2r))}};
    }

    // Amounts are given as text and parsed by dec, so a value such as 0.10 stays exact instead of
    // passing through a binary fraction.
    struct List {
        std::string kod;
        std::string vessel;
        char own_chrs = 'O';
        Date from, till;  // a calendar list when `till` is empty
        Date acc_date;
        const char* acc_amo = "0";
        const char* acc_roe = "1";
        const char* acc_amodm = "0";
    };
    // Appends the lists to CREWLS of `year`.
    void add_lists(const std::string& year, const std::vector<List>& lists) {
        // The key is table name and year, as in CREWLS2025; the first call for a year finds no
        // entry and starts with an empty vector.
        std::vector<Row> rows = existing_["CREWLS" + year];
        for (const List& l : lists) {
            const bool calendar = l.till.empty();
            Date till = l.till;
            if (calendar) {
                // Finds the last day of the month: 1 February 2026 plus 31 days is 4 March, and 4
                // days back is 28 February. `from` should be the first of the month; from 31
                // January the sum falls in March and the result would be 28 February.
                till = l.from.plus_days(31);
                till = till.plus_days(-till.day());
            }
            // Month and year come from `from` for both kinds, so a list from 15 March to 14 April
            // is stored under month 3. A calendar list gets type 1 and its computed end date, a
            // period list type 2.
            rows.push_back({{"kod_crls", text(l.kod)},
                            {"vessel", text(l.vessel)},
                            {"own_chrs", text(std::string(1, l.own_chrs))},
                            {"type_list", Value::Number(Decimal(calendar ? 1 : 2))},
                            {"nmonth", Value::Number(Decimal(l.from.month()))},
                            {"nYear", Value::Number(Decimal(l.from.year()))},
                            {"date_ls", Value::OfDate(till)},
                            {"dat_from", Value::OfDate(l.from)},
                            {"dat_till", Value::OfDate(till)},
                            {"acc_date", Value::OfDate(l.acc_date)},
                            {"acc_amo", Value::Number(dec(l.acc_amo))},
                            {"acc_roe", Value::Number(dec(l.acc_roe))},
                            {"acc_amodm", Value::Number(dec(l.acc_amodm))}});
        }
        existing_["CREWLS" + year] = rows;
        // All rows of the year are written, not just the new ones, so several calls add up.
        make_table("CREWLS", rows, year);
    }

    // kod_crls has to repeat the `kod` of a List in the same year for the line to belong to it.
    struct Line {
        std::string kod_crls;
        std::string kod_man;
        std::string position;
        const char* amount;
        int ds_dis = 0;
        const char* rem = "";
    };
    void add_lines(const std::string& year, const std::vector<Line>& lines) {
        std::vector<Row> rows = existing_["CREWLIST" + year];
        for (const Line& l : lines) {
            // The code is numbered by the rows already there, L0 first, and goes on over later
            // calls for the same year; another year starts again at L0. Any position other than
            // kMaster gets the number 12.
            rows.push_back({{"kod_crls", text(l.kod_crls)},
                            {"kod_crew", text("L" + std::to_string(rows.size()) + "   ")},
                            {"kod_man", text(l.kod_man)},
                            {"position", text(l.position)},
                            {"numb", text(l.position == kMaster ? "  1" : " 12")},
                            {"amount", Value::Number(dec(l.amount))},
                            {"ds_dis", Value::Number(Decimal(l.ds_dis))},
                            {"rem", text(l.rem)}});
        }
        existing_["CREWLIST" + year] = rows;
        make_table("CREWLIST", rows, year);
    }

    // The order of the fields matters when a payment is written as a plain list of values:
    // amount_dm comes before razdel and amount, and has no default.
    struct Payment {
        std::string vessel;
        std::string typ;
        Date dat;
        const char* amount_dm;
        // A deposit item needs 'D' set here, as the section is not looked up from `typ`.
        char razdel = 'P';
        const char* amount = "0";
        const char* notes = "";
    };
    // `year` alone chooses the table; `dat` is not compared with it, so a payment can be put in
    // the folder of a year other than its own.
    void add_payments(const std::string& year, const std::vector<Payment>& payments) {
        std::vector<Row> rows = existing_["EXP_CREW" + year];
        for (const Payment& p : payments) {
            rows.push_back({{"p_kod", text("P" + std::to_string(rows.size()) + "  ")},
                            {"p_vessel", text(p.vessel)},
                            {"razdel", text(std::string(1, p.razdel))},
                            {"dat_exp", Value::OfDate(p.dat)},
                            {"typ", text(p.typ)},
                            {"amount", Value::Number(dec(p.amount))},
                            {"amount_dm", Value::Number(dec(p.amount_dm))},
                            {"notes", text(p.notes)}});
        }
        existing_["EXP_CREW" + year] = rows;
        make_table("EXP_CREW", rows, year);
    }

    // Sets the two dates and leaves the rest of the query at its defaults, for a test to change.
    static AnalysisQuery period(Date from, Date till) {
        AnalysisQuery q;
        q.from = from;
        q.till = till;
        return q;
    }

    // The report lines as "KIND|arg1|...|arg11" with the arguments trimmed and the empty ones
    // at the end left out, for exact comparisons.
    static std::vector<std::string> shown(const Report& r) {
        std::vector<std::string> out;
        for (const ReportLine& l : r.lines) {
            std::string s = l.kind;
            // Remembers the last argument that is not blank, so blanks before it keep their place:
            // ARCTIC STAR, blank, 100.00 gives KIND|ARCTIC STAR||100.00. With no arguments at all
            // the kind stands alone.
            int last = 0;
            for (int i = 1; i <= 11; ++i)
                if (!util::blank(l.arg(i))) last = i;
            for (int i = 1; i <= last; ++i) s += "|" + util::trim(l.arg(i));
            out.push_back(s);
        }
        return out;
    }

  private:
    // Rows written so far by table and year. It belongs to the fixture object, so each test starts
    // with none.
    std::map<std::string, std::vector<Row>> existing_;
};

}  // namespace analysis::testing
