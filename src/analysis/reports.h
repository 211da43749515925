// The three reports of the Analysis screen over a period and a choice of vessels: the salary
// lists of the vessels (SALARY), what one seaman earned on them (SEAMAN) and the payments grouped
// by payment item (PAYMENTS). Each report is a list of report lines as new_plist appends them
// (kind, group 90, up to eleven arguments in their positions, table bytes), its totals, and the
// amounts it counted with their dates, from which the chart takes its monthly sums.
//
// Every report reads the year folders from the year before FROM to the year after TILL that hold
// its table; a list counts by its dat_from and a payment by its dat_exp, whatever folder holds it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

namespace analysis {

inline constexpr int kReportGroup = 90;
inline constexpr const char* kSelectSeaman = "Select Seaman, Please ...";

// What START reports on.
struct AnalysisQuery {
    Date from;
    Date till;
    std::vector<std::string> vessels;  // names as stored, blanks at the end removed; none: all
    std::string owner;                 // the ship owner's fkey; empty: any
    char kind = 0;                     // salary list own_chrs 'O', 'F', 'D'; 0: all
    bool full = true;                  // "FULL" or "BRIEF"
    std::string kod_man;               // the seaman of the seaman report
    char section = 0;                  // payments razdel 'P' (SPR_cur), 'D' (SPR_rub); 0: all
    char side = 0;                     // payment item r_kod 'O', 'F', 'C'; 0: all
    std::string base = "USD";          // SPR_cur
    std::string national = "RUB";      // SPR_rub
};

// One line of a report: new_pnam's kind and group and new_plist's arguments 1 to 11 (empty
// unless set). The arguments are kept in one text, each ended by a NUL byte (no table text or
// record code holds one), so that the 600 000 lines of a long report stay small.
class ReportLine {
  public:
    static constexpr int kArguments = 11;
    ReportLine() = default;
    explicit ReportLine(std::string kind_of_line) : kind(std::move(kind_of_line)) {}

    std::string kind;
    int grp = kReportGroup;

    // The argument at `position` (1 to 11).
    std::string arg(int position) const;
    // Sets an argument; set in increasing positions, each costs only its own bytes.
    ReportLine& set(int position, std::string_view value);
    friend bool operator==(const ReportLine&, const ReportLine&) = default;

  private:
    std::string packed_;  // arguments 1 to `count_`, each followed by '\0'
    int count_ = 0;
};

// An amount a report counted: the vessel, the date it counts by, the list kind or the item's
// side, and the debit or credit it went to.
struct Counted {
    std::string vessel;
    Date date;
    char kind = ' ';  // own_chrs of a list; r_kod of a payment's item
    Decimal amount;
    bool credit = false;
};

struct Report {
    std::vector<ReportLine> lines;
    Decimal total;           // salary: acc_amodm; seaman: the overall total; payments: debit
    Decimal base_total;      // seaman: the base-currency column
    Decimal national_total;  // seaman: the national-currency column
    Decimal credit_total;    // payments: credit
    std::string currency;    // mcur of the payments report
    std::vector<Counted> counted;
};

// "Own", "Chrs", "Dep" for own_chrs 'O', 'F', 'D'.
std::string kind_word(char own_chrs);
// "Own", "Chrs", "Capt" for r_kod 'O', 'F', 'C'; empty otherwise.
std::string side_word(char r_kod);
// The kind word and the period of a list: "Own  <March 2026>" for a calendar-month list,
// "Chrs  <15.03.2026-14.04.2026>" for a free period; a deposit list adds " " + acc_amo with 2
// decimals + " " + SPR_rub.
std::string list_description(const ListRecord& list, const std::string& national);
// An amount with 2 decimals right-aligned in `width` characters.
std::string amount_text(const Decimal& amount, int width = 12);

// The vessels' filter and the owner's: whether a list or payment of `vessel` is reported.
bool vessel_chosen(const std::string& vessel, const AnalysisQuery& query, const References& refs);
// Steps 1 and 2 of the salary report: the list is of a chosen vessel, of the chosen owner, kind,
// and its dat_from lies in the period.
bool list_kept(const ListRecord& list, const AnalysisQuery& query, const References& refs);

// The reports over lists, lines and payments in memory, year folder by year folder in order
// (`lines` by list, in tag order). The plain functions below read and call these.
struct YearLists {
    std::string year;
    std::vector<ListRecord> lists;  // tag vessel order
    std::map<std::string, std::vector<LineRecord>> lines;
};
Report salary_report(const std::vector<YearLists>& years, const AnalysisQuery& query,
                     const References& refs);
Report seaman_report(const std::vector<YearLists>& years, const AnalysisQuery& query,
                     const References& refs);

// A record of the scratch table MAS of the payments report.
struct MasRecord {
    std::string vessel;
    std::string mtyp;
    std::string ctyp;  // the item's name in 20 characters
    Date dat;
    Decimal amount_dm;
    Decimal amount;  // deposits only
    char d_c = ' ';
    std::string ofc;  // "Own", "Chrs", "Capt"
    std::string notes;
    friend bool operator==(const MasRecord&, const MasRecord&) = default;
};
// Step 2 of the payments report over the years' payments (each year in tag vessel order): the
// records of MAS in the order of its tag ctyp: debits before credits (and a payment whose item
// is no longer in the register, which has neither, after them), then ctyp, mtyp and dat.
std::vector<MasRecord> mas_records(const std::vector<std::vector<PaymentRecord>>& years,
                                   const AnalysisQuery& query, const References& refs);
// Steps 3 to 6 over MAS in tag order.
Report payments_report(const std::vector<MasRecord>& mas, const AnalysisQuery& query);

// Told after each year folder read: the folders done and their number, for a progress bar.
using Progress = std::function<void(int done, int of)>;

// The reports from the tables: read the year folders and the registers, and report. An error
// names the table that could not be read.
xbase::Result<Report> build_salary_report(const AnalysisQuery& query,
                                          const Progress& progress = {});
// Needs query.kod_man (kSelectSeaman otherwise).
xbase::Result<Report> build_seaman_report(const AnalysisQuery& query,
                                          const Progress& progress = {});
xbase::Result<Report> build_payments_report(const AnalysisQuery& query);
// The payments report together with the MAS records it was made from.
xbase::Result<Report> build_payments_report(const AnalysisQuery& query, std::vector<MasRecord>& mas,
                                            const Progress& progress = {});

}  // namespace analysis
