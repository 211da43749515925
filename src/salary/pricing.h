// The arithmetic of a salary list: which item lines a list takes, the days of a line, its period
// text and the amount of one salary item. Plain functions on the exact decimal type, shared by
// generation and by the line editor so that a line priced by hand gives what generation gives.
//
// Every value that is stored into an N(w,2) field is rounded there, half away from zero; the
// functions here return the stored (rounded) values, and later steps use them.
#pragma once

#include <string>

#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "records/item_kinds.h"

namespace salary {

using xbase::Date;
using xbase::Decimal;

// The list types of `own_chrs`.
inline constexpr char kOwnersList = 'O';      // owner's list in the base currency
inline constexpr char kCharterersList = 'F';  // charterer's list in the base currency
inline constexpr char kNationalList = 'D';    // owner's list in the national currency

// The kinds of `type_list`.
inline constexpr int kCalendarList = 1;
inline constexpr int kPeriodList = 2;

// Item type numbers (`typ_typ`): on a list, kind 1 and 2 price the share of the month served,
// 3 the list's per-day count, 4 its voyage count, 5 the line's work days.
using enum records::ItemKind;

// "O" and "D" lists are the owner's; every list but "D" is in the base currency.
bool owners_list(char own_chrs);
bool base_currency_list(char own_chrs);

// The calculation method's month days: the period's own length for method 2, else 30.
int month_days(int method, Date from, Date till);

// The header values of a list that pricing needs.
struct ListTerms {
    int type_list = kCalendarList;
    Date dat_from;
    Date dat_till;
    int nvoy = 0;
    int ndaily = 0;
    int month_days = 30;  // month_days() of the list under the calculation method
};

// The days and the period text of one assignment's line.
struct LineDays {
    Decimal ds_dis;      // days of the period not served, N(4,1)
    Decimal ds;          // period days, N(5,1): 30 for a calendar list, else the period's length
    int work = 0;        // month days - ds_dis, N(3,0)
    std::string period;  // "10.03-31.03", "01.03-31.03 ( 80 %)"
};

// The line of an assignment from `from` to `till` (empty: no end) with its personal factor.
LineDays line_days(const ListTerms& list, Date from, Date till, const Decimal& factor);

// " (" + factor x 100 as a whole number in 3 characters + " %)", as in " ( 80 %)".
std::string factor_text(const Decimal& factor);

// True when an item of this type number can be priced on the list: per-day items need the
// list's per-day count, per-voyage items its voyage count.
bool item_applies(int typ_typ, const ListTerms& list);

// One priced salary item: what goes into SALARY.
struct PricedItem {
    Decimal amount;  // N(12,2), rounded
    int nds = 0;     // day count of types 3 and 5
    int nvoy = 0;    // voyage count of type 4
};

// The amount of an item of type number `typ_typ` with the stored rate `mamount` (and the type's
// multiplier `mult`) on a line with `ds` and `ds_dis`. A calendar list prorates over the month
// days of the method, a period list always over 30. Unknown type numbers give 0.
PricedItem price_item(int typ_typ, const Decimal& mamount, const Decimal& mult,
                      const ListTerms& list, const Decimal& ds, const Decimal& ds_dis);

// A rate as stored in an N(12,2) field: rounded to 2 decimals.
Decimal stored_amount(const Decimal& value);

// The share of the month a proportional item is paid for: 1 - ds_dis / month days on a calendar
// list (exactly 1 when ds_dis is 0), (ds - ds_dis) / 30 on a period list.
Decimal month_share(const ListTerms& list, const Decimal& ds, const Decimal& ds_dis);

}  // namespace salary
