// The header editor's rules (ed_crewl), without widgets: what a new list proposes, what an
// edited one loads, how CALENDAR/PERIOD, the year and the month set the period, how the accepted
// amount, the rate and the base amount follow each other, what the controls show and enable,
// when OK is allowed, and the save itself, which writes the CREWLS record of the editor's year
// and, for an accepted list, posts its entry into the payments ledger of the acceptance year.
#pragma once

#include <optional>
#include <string>

#include "salary/header.h"

namespace salary {

inline constexpr const char* kEditMode = "EDIT";
inline constexpr const char* kAddMode = "ADD";
inline constexpr int kFirstHeaderYear = 1999;  // the year spinner's lowest year

// The edit buffer: the header as the controls hold it; an empty amount box is nullopt.
struct HeaderEdit {
    std::string mode = kAddMode;
    std::string year;      // the salary lists screen's year
    std::string kod_crls;  // empty until a new list is written
    std::string vessel;    // as stored
    char own_chrs = kOwnersList;
    int type_list = kCalendarList;
    int nyear = 0;  // 0 for a period list
    int nmonth = 0;
    Date dat_from;
    Date dat_till;
    Date date_ls;
    std::string port_to;  // PORTS codes
    std::string port_from;
    int nvoy = 0;
    int ndaily = 0;
    Decimal amount;  // the estimated amount: the sum of the lines
    Date acc_date;
    std::optional<Decimal> acc_amo;
    std::string acc_cur;
    std::optional<Decimal> acc_roe;
    std::optional<Decimal> acc_amodm;
    std::string rem;
    std::string acc_pkod;     // the code of the list's entry in the payments ledger
    bool accepted = false;    // stored with an acceptance date: that date stays
    bool acc_ledger = false;  // the acceptance date's year has a payments ledger
};

// What the editor's controls show and enable.
struct HeaderView {
    std::string caption;          // " << " + mode + " >> " + vessel (trimmed) + " Salary List"
    std::string currency;         // the list's currency, beside the estimated amount
    std::string base_currency;    // SPR_cur, the label of the base amount
    bool month_enabled = true;    // the year and month (CALENDAR)
    bool period_enabled = false;  // FROM and TILL (PERIOD)
    bool acc_date_enabled = true;
    bool acc_amo_enabled = false;
    bool rates_enabled = false;    // the rate and the base amount: a list in national currency
    std::string acc_date_problem;  // why the acceptance date holds OK back; empty: none
    bool save_enabled = true;
};

// ADD: the vessel and type from the caller, the list's currency (a rate of 1 for a base-currency
// list), CALENDAR, today as the list's date, and the month after the vessel's latest calendar
// list of the type with its period.
HeaderEdit propose_header(const std::string& vessel, char own_chrs, const std::string& year,
                          Date today, const Currencies& currencies);
// EDIT: the list `kod_crls` of `year` with its notes; an empty currency becomes the list's.
xbase::Result<HeaderEdit> read_header(const std::string& kod_crls, const std::string& year,
                                      const Currencies& currencies);

// CALENDAR: the year and month (this year and month when none) with their period; PERIOD: the
// year and month 0, the dates as they were.
HeaderEdit choose_type_list(HeaderEdit e, int type_list, Date today);
// A year or a month chosen on a calendar list: the period follows.
HeaderEdit choose_month(HeaderEdit e, int nyear, int nmonth);
// The acceptance date left: whether its year has a payments ledger.
HeaderEdit enter_acc_date(HeaderEdit e, Date acc_date);
// calc_amo after the accepted amount or the rate changed.
HeaderEdit recalc(HeaderEdit e);

// OK is allowed without an acceptance date, or with one in a year that has a payments ledger.
bool check_save(const HeaderEdit& e);

HeaderView view_of(const HeaderEdit& e, const Currencies& currencies);

// OK: writes the header (a new list is appended whole with a fresh "CRLS" code kept in
// `e.kod_crls`, so that saving again after a failure writes that list, never a second one);
// with an acceptance date, posts the list's entry and names it in the header, all under the
// header's lock: a posting that fails leaves the header as it was. The list's code.
[[nodiscard]] xbase::Result<std::string> save_header(HeaderEdit& e, const Currencies& currencies);

}  // namespace salary
