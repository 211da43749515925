/*
 * Works out the days of an assignment's line and prices its items from them. line_days gives ds
 * and ds_dis, which price_item turns into a share of the month or a count of served days,
 * depending on the item kind. ListTerms::month_days must already hold the result of month_days(),
 * and no state is kept.
 */
#include "salary/pricing.h"

#include <algorithm>

namespace salary {

bool owners_list(char own_chrs) {
    return own_chrs == kOwnersList || own_chrs == kNationalList;
}

bool base_currency_list(char own_chrs) {
    return own_chrs != kNationalList;
}

int month_days(int method, Date from, Date till) {
    if (method != 2) return 30;
    // Both end days count: 01.03 to 31.03 is 30 + 1 = 31.
    return (till - from) + 1;
}

namespace {

// The day and month of a date, "dd.mm".
std::string day_and_month(Date d) {
    return d.to_dmy().substr(0, 5);
}

}  // namespace

std::string factor_text(const Decimal& factor) {
    std::string whole = (factor * 100).to_string(0);
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), ' ');
    return " (" + whole + " %)";
}

LineDays line_days(const ListTerms& list, Date from, Date till, const Decimal& factor) {
    LineDays line;
    Date first = list.dat_from;
    if (from > list.dat_from) {
        // For a list of 01.03-31.03, an assignment from 10.03 misses 9 days; ending on 25.03 adds
        // 6 more, so ds_dis is 15 and, with 30 month days, work is 15.
        line.ds_dis = from - list.dat_from;
        first = from;
    }
    Date last = list.dat_till;
    if (!till.empty() && till < list.dat_till) {
        line.ds_dis += list.dat_till - till;
        last = till;
    }
    line.period = day_and_month(first) + "-" + day_and_month(last);
    line.ds = list.type_list == kCalendarList ? 30 : (list.dat_till - list.dat_from) + 1;
    line.work = static_cast<int>((Decimal(list.month_days) - line.ds_dis).to_double());
    if (factor != Decimal(1)) line.period += factor_text(factor);
    return line;
}

bool item_applies(int typ_typ, const ListTerms& list) {
    if (typ_typ == kPerDay) return list.ndaily != 0;
    if (typ_typ == kPerVoyage) return list.nvoy != 0;
    return true;
}

Decimal stored_amount(const Decimal& value) {
    return value.rounded(2);
}

Decimal month_share(const ListTerms& list, const Decimal& ds, const Decimal& ds_dis) {
    // With ds 15 and ds_dis 3 the share is 12 / 30 = 0.4.
    if (list.type_list == kPeriodList) return (ds - ds_dis) / 30;
    if (ds_dis.is_zero()) return 1;
    // Missing 9 of 30 month days leaves 1 - 0.3 = 0.7.
    return Decimal(1) - ds_dis / list.month_days;
}

PricedItem price_item(int typ_typ, const Decimal& mamount, const Decimal& mult,
                      const ListTerms& list, const Decimal& ds, const Decimal& ds_dis) {
    PricedItem item;
    switch (typ_typ) {
        case kPerMonth:
            item.amount = mamount * month_share(list, ds, ds_dis);
            break;
        case kPerMonthFactor:
            item.amount = mamount * mult * month_share(list, ds, ds_dis);
            break;
        case kPerDay:
            item.nds = list.ndaily;
            item.amount = mamount * list.ndaily;
            break;
        case kPerVoyage:
            item.nvoy = list.nvoy;
            item.amount = mamount * list.nvoy;
            break;
        case kPerDayServed: {
            const Decimal days = Decimal(list.month_days) - ds_dis;
            // The stored count drops the fraction but the amount keeps it: 29.5 days are paid in
            // full and shown as 29.
            item.nds = static_cast<int>(days.truncated().to_double());
            item.amount = mamount * days;
            break;
        }
        default:
            break;
    }
    // Rounded once, after the whole product, so the share itself is not rounded to cents.
    item.amount = stored_amount(item.amount);
    return item;
}

}  // namespace salary
