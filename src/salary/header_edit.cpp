/*
 * Holds the state of a salary list header while it is edited, and saves it. propose_header or
 * read_header makes a HeaderEdit; the choose, enter and recalc steps take it by value and return
 * the changed copy, and view_of derives from it what a form shows and enables. save_header writes
 * the CREWLS record under its lock and posts an acceptance to the payments ledger on the way.
 * check_save relies on acc_ledger without looking at the ledger again, so an acceptance date has
 * to be set through enter_acc_date, which keeps the two in step.
 */
#include "salary/header_edit.h"

#include "audit/trail.h"

#include "storage/record_fields.h"
#include "storage/storage.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace salary {

namespace {

using storage::TableHandle;
using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

// The width the vessel has in the seek key of propose_next_month; a new header carries its vessel
// padded to it.
constexpr size_t kVesselWidth = 20;

// Gives nullopt for a field that cannot be read, holds no number or holds zero. A stored rate of 0
// thus comes back as an empty box, which recalc may fill, and not as a rate to divide by.
std::optional<Decimal> number_or_none(xbase::Table& t, const char* name) {
    auto v = t.get(name);
    if (!v.ok()) return std::nullopt;
    std::optional<Decimal> d = v->number();
    if (d && d->is_zero()) return std::nullopt;  // a zero amount box shows empty
    return d;
}

Value whole(int n) {
    return Value::Number(Decimal(n));
}

// The header's own fields; the estimated amount is the lines' and is not written here.
Status write_fields(xbase::Table& t, const HeaderEdit& e) {
    XB_RETURN_IF_ERROR(t.put("type_list", whole(e.type_list)));
    XB_RETURN_IF_ERROR(t.put("nYear", whole(e.nyear)));
    XB_RETURN_IF_ERROR(t.put("nmonth", whole(e.nmonth)));
    XB_RETURN_IF_ERROR(t.put("dat_from", Value::OfDate(e.dat_from)));
    XB_RETURN_IF_ERROR(t.put("dat_till", Value::OfDate(e.dat_till)));
    XB_RETURN_IF_ERROR(t.put("date_ls", Value::OfDate(e.date_ls)));
    XB_RETURN_IF_ERROR(t.put("port_to", Value::Text(e.port_to)));
    XB_RETURN_IF_ERROR(t.put("port_from", Value::Text(e.port_from)));
    XB_RETURN_IF_ERROR(t.put("nvoy", whole(e.nvoy)));
    XB_RETURN_IF_ERROR(t.put("ndaily", whole(e.ndaily)));
    XB_RETURN_IF_ERROR(t.put("acc_date", Value::OfDate(e.acc_date)));
    XB_RETURN_IF_ERROR(t.put("acc_amo", Value::Number(e.acc_amo)));
    XB_RETURN_IF_ERROR(t.put("acc_cur", Value::Text(e.acc_cur)));
    XB_RETURN_IF_ERROR(t.put("acc_roe", Value::Number(e.acc_roe)));
    XB_RETURN_IF_ERROR(t.put("acc_amodm", Value::Number(e.acc_amodm)));
    return t.put("rem", Value::Text(e.rem));
}

}  // namespace

// The vessel's last calendar list decides the month: after December 2024 the header opens on
// January 2025, from 2025-01-01 to 2025-01-31. `year` stays the year of the table the list will go
// into, even when the proposed month lies in the next one.
HeaderEdit propose_header(const std::string& vessel, char own_chrs, const std::string& year,
                          Date today, const Currencies& currencies) {
    HeaderEdit e;
    e.mode = kAddMode;
    e.year = year;
    e.vessel = util::padded(vessel, kVesselWidth);
    e.own_chrs = own_chrs;
    e.acc_cur = list_currency(own_chrs, currencies);
    // Base currency lists start at rate 1, so the base amount equals the amount. A national list
    // starts with an empty rate, to be entered or derived from the two amounts.
    if (own_chrs != kNationalList) e.acc_roe = Decimal(1);
    // Must be set before choose_month, which returns the header unchanged for a list that is not a
    // calendar list.
    e.type_list = kCalendarList;
    e.date_ls = today;
    const YearMonth next =
        propose_next_month(e.vessel, own_chrs, year, {today.year(), today.month()});
    return choose_month(e, next.year, next.month);
}

// Reads without a lock, so the record may change before the save; save_header seeks it again and
// takes the earlier acceptance date from the table, not from here.
xbase::Result<HeaderEdit> read_header(const std::string& kod_crls, const std::string& year,
                                      const Currencies& currencies) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lists)
        return Status(ErrorKind::kNotFound, "The salary lists of " + year + " cannot be opened.");
    xbase::Table& t = *lists.table();
    // An empty code, which a header not yet saved has, is treated as not found without a seek.
    if (kod_crls.empty() || !storage::seek_key(t, kod_crls) ||
        storage::field_text(t, "kod_crls") != kod_crls) {
        return Status(ErrorKind::kNotFound, "The salary list is no longer there.");
    }
    HeaderEdit e;
    e.mode = kEditMode;
    e.year = year;
    e.kod_crls = kod_crls;
    e.vessel = storage::field_text(t, "vessel");
    const std::string type = storage::field_text(t, "own_chrs");
    e.own_chrs = type.empty() ? kOwnersList : type[0];
    // A stored type other than kPeriodList is read as a calendar list, so the rest of the code
    // meets just these two values.
    e.type_list = storage::field_whole(t, "type_list") == kPeriodList ? kPeriodList : kCalendarList;
    e.nyear = storage::field_whole(t, "nYear");
    e.nmonth = storage::field_whole(t, "nmonth");
    e.dat_from = storage::field_date(t, "dat_from");
    e.dat_till = storage::field_date(t, "dat_till");
    e.date_ls = storage::field_date(t, "date_ls");
    e.port_to = storage::field_text(t, "port_to");
    e.port_from = storage::field_text(t, "port_from");
    e.nvoy = storage::field_whole(t, "nvoy");
    e.ndaily = storage::field_whole(t, "ndaily");
    e.amount = storage::field_number(t, "amount");
    e.acc_date = storage::field_date(t, "acc_date");
    e.acc_amo = number_or_none(t, "acc_amo");
    e.acc_cur = util::trim(storage::field_text(t, "acc_cur"));
    // A header without a currency gets the one its list type implies, and the next save stores it.
    if (e.acc_cur.empty()) e.acc_cur = list_currency(e.own_chrs, currencies);
    e.acc_roe = number_or_none(t, "acc_roe");
    e.acc_amodm = number_or_none(t, "acc_amodm");
    e.rem = storage::field_text(t, "rem");
    e.acc_pkod = storage::field_text(t, "acc_pkod");
    // A stored date is what marks a list as accepted. The ledger is asked once here and the answer
    // kept, so check_save need not look it up each time.
    e.accepted = !e.acc_date.empty();
    e.acc_ledger = e.accepted && ledger_exists(e.acc_date.year());
    return e;
}

// Changing to a period list clears year and month but keeps the dates as a starting point.
// Changing back finds 0 and 0, takes both from `today` and refills the dates: with today in May
// 2024, the period becomes 2024-05-01 to 2024-05-31. A year or month still in range is kept, each
// judged by itself.
HeaderEdit choose_type_list(HeaderEdit e, int type_list, Date today) {
    if (type_list == kPeriodList) {
        e.type_list = kPeriodList;
        e.nyear = 0;
        e.nmonth = 0;
        return e;
    }
    e.type_list = kCalendarList;
    const int nyear = e.nyear < kFirstHeaderYear ? today.year() : e.nyear;
    const int nmonth = e.nmonth < 1 || e.nmonth > 12 ? today.month() : e.nmonth;
    return choose_month(e, nyear, nmonth);
}

// The dates follow the month, so dates held before are overwritten; year or month 0 empties both.
// A period list is returned unchanged, as its dates are set by hand.
HeaderEdit choose_month(HeaderEdit e, int nyear, int nmonth) {
    if (e.type_list != kCalendarList) return e;
    e.nyear = nyear;
    e.nmonth = nmonth;
    const Period p = calc_period(nyear, nmonth);
    e.dat_from = p.from;
    e.dat_till = p.till;
    return e;
}

// An empty date clears acc_ledger too, yet check_save still passes, because a list without an
// acceptance needs no ledger.
HeaderEdit enter_acc_date(HeaderEdit e, Date acc_date) {
    if (e.accepted) return e;  // the acceptance date of an accepted list stays
    e.acc_date = acc_date;
    e.acc_ledger = !acc_date.empty() && ledger_exists(acc_date.year());
    return e;
}

// For a national list the base amount is a box of its own, so an entered one is kept and can yield
// an empty rate: 90000.00 against 1000.00 gives 90. For other lists it is worked out again from
// amount and rate.
HeaderEdit recalc(HeaderEdit e) {
    const Acceptance a = calc_amo({e.acc_amo, e.acc_roe, e.acc_amodm}, e.own_chrs == kNationalList);
    e.acc_amo = a.amount;
    e.acc_roe = a.roe;
    e.acc_amodm = a.amount_base;
    return e;
}

// Blocks the whole save, not just the acceptance: a list accepted in a year whose ledger is gone
// cannot have its other fields saved either.
bool check_save(const HeaderEdit& e) {
    return e.acc_date.empty() || e.acc_ledger;
}

// Depends on the header and currencies alone, so it can be called again after each step.
HeaderView view_of(const HeaderEdit& e, const Currencies& currencies) {
    HeaderView v;
    v.caption = " << " + e.mode + " >> " + util::trim(e.vessel) + " Salary List";
    v.currency = list_currency(e.own_chrs, currencies);
    v.base_currency = currencies.base;
    v.month_enabled = e.type_list == kCalendarList;
    v.period_enabled = !v.month_enabled;
    v.acc_date_enabled = !e.accepted;
    // The amount opens once there is a date with a ledger to post to. For an accepted list it
    // stays open, so the amount can be corrected while the date is fixed.
    v.acc_amo_enabled = e.accepted || (!e.acc_date.empty() && e.acc_ledger);
    v.rates_enabled = e.own_chrs == kNationalList;
    if (!check_save(e)) v.acc_date_problem = no_ledger_message(e.acc_date.year());
    v.save_enabled = check_save(e);
    return v;
}

// Takes the header by reference and fills in the codes it obtains. A new list is appended first
// and then, if it has an acceptance date, goes through the same locked update as a stored one. The
// fields are put before the posting, but the entry code after it, and an error in between discards
// the record's change.
xbase::Result<std::string> save_header(HeaderEdit& e, const Currencies& currencies) {
    if (!check_save(e)) {
        return Status(ErrorKind::kInvalidArgument, no_ledger_message(e.acc_date.year()));
    }
    if (e.own_chrs != kNationalList) e = recalc(e);  // the base amount is the amount
    if (e.kod_crls.empty()) {
        // A new list is appended whole; an acceptance given at once is posted below like an
        // edited list's.
        NewList l;
        l.vessel = e.vessel;
        l.own_chrs = e.own_chrs;
        l.type_list = e.type_list;
        l.nyear = e.nyear;
        l.nmonth = e.nmonth;
        l.dat_from = e.dat_from;
        l.dat_till = e.dat_till;
        l.date_ls = e.date_ls;
        l.nvoy = e.nvoy;
        l.ndaily = e.ndaily;
        l.acc_cur = e.acc_cur;
        l.acc_roe = e.acc_roe;
        l.port_to = e.port_to;
        l.port_from = e.port_from;
        l.rem = e.rem;
        xbase::Result<std::string> added = add_list(l, e.year);
        if (!added) return added.status();
        // Kept at once in the caller's header: if the posting below fails, the list already
        // exists, and saving again updates it instead of appending a second one.
        e.kod_crls = *added;
        if (e.acc_date.empty()) return e.kod_crls;
    }
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, e.year);
    if (!lists) {
        return Status(ErrorKind::kNotFound, "The salary lists of " + e.year + " cannot be opened.");
    }
    xbase::Table& t = *lists.table();
    if (!storage::seek_key(t, e.kod_crls) || storage::field_text(t, "kod_crls") != e.kod_crls) {
        return Status(ErrorKind::kNotFound, "The salary list is no longer there.");
    }
    XB_RETURN_IF_ERROR(lists.lock());
    // Read before write_fields puts the new date over it; afterwards the year of the earlier entry
    // could no longer be told.
    const Date before = storage::field_date(t, "acc_date");
    // A new or changed acceptance is the header's change in the history of changes ("accept");
    // the entry it posts is a posting.
    std::optional<audit::ScopedKind> accepting;
    // Saving an accepted list with the same date, amount and rate is an ordinary edit, so a
    // changed note is not recorded as an acceptance. Empty boxes compare as zero, the value they
    // are read from. The optional lives to the end of the function, so the kind also covers the
    // unlock.
    if (!e.acc_date.empty() &&
        (before != e.acc_date || storage::field_number(t, "acc_amo") != e.acc_amo.value_or(Decimal()) ||
         storage::field_number(t, "acc_roe") != e.acc_roe.value_or(Decimal())))
        accepting.emplace(audit::Kind::kAccept);
    Status st = write_fields(t, e);
    if (st.ok() && !e.acc_date.empty()) {
        // Accepted before in another year: that year's entry goes first, so the list has one.
        if (!before.empty() && before.year() != e.acc_date.year())
            st = withdraw_posting(e.kod_crls, e.vessel, e.own_chrs, before);
        ListAcceptance a;
        a.kod_crls = e.kod_crls;
        a.vessel = e.vessel;
        a.own_chrs = e.own_chrs;
        a.notes = e.rem;
        a.acc_cur = e.acc_cur.empty() ? list_currency(e.own_chrs, currencies) : e.acc_cur;
        a.acc_date = e.acc_date;
        a.acc_amo = e.acc_amo.value_or(Decimal());
        a.acc_amodm = e.acc_amodm.value_or(Decimal());
        a.acc_roe = e.acc_roe.value_or(Decimal());
        // The entry is posted before the header names it; posted again after a failure, it is
        // found by the list and updated, never doubled.
        xbase::Result<std::string> p_kod =
            st.ok() ? post_acceptance(a) : xbase::Result<std::string>(st);
        st = p_kod.status();
        if (st.ok()) st = t.put("acc_pkod", Value::Text(*p_kod));
        if (st.ok()) e.acc_pkod = *p_kod;
    }
    if (!st.ok()) t.discard_change();
    // The unlock is tried after a failure as well, so the record does not stay locked; the earlier
    // error is the one reported.
    const Status unlocked = lists.unlock();
    if (!st.ok()) return st;
    if (!unlocked.ok()) return unlocked;
    return e.kod_crls;
}

xbase::Status accept_list(const std::string& kod_crls, const std::string& year, Date acc_date,
                          const Decimal& acc_amo, const Decimal& acc_roe,
                          const Currencies& currencies) {
    if (acc_date.empty()) return {ErrorKind::kInvalidArgument, "no acceptance date"};
    xbase::Result<HeaderEdit> read = read_header(kod_crls, year, currencies);
    if (!read.ok()) return read.status();
    HeaderEdit e = std::move(*read);
    // Unlike the editor, whose acceptance date stays once given, a list may be accepted again on
    // another day; save_header then moves its entry.
    e.accepted = false;
    // Must follow the reset of `accepted`, or the stored date would be kept. It also looks up the
    // ledger of the new date's year, which the next line tests.
    e = enter_acc_date(e, acc_date);
    if (!e.acc_ledger) return {ErrorKind::kNotFound, no_ledger_message(acc_date.year())};
    e.acc_amo = acc_amo;
    e.acc_roe = acc_roe;
    // The stored base amount belongs to the earlier amount and rate; for a national list recalc
    // would keep it, so it is emptied to be derived anew.
    e.acc_amodm.reset();
    e.acc_cur = list_currency(e.own_chrs, currencies);
    e = recalc(e);
    return save_header(e, currencies).status();
}

}  // namespace salary
