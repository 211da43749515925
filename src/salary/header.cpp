/*
 * Works out the period, proposed month and accepted amounts of a crew salary list, reads its
 * CREWLS record, and keeps its payments ledger entry in step with its acceptance. No state is held
 * between calls; tables are opened by year, except where a caller passes an open handle. Posting
 * and withdrawing derive the ledger section from the list type in the same way, so an entry is
 * looked for where it was put. The ledger's year is that of the acceptance date, which may differ
 * from the year of the list's own table.
 */
#include "salary/header.h"

#include "audit/trail.h"
#include "pays/posting.h"
#include "records/exchange.h"
#include "storage/storage.h"
#include "util/paths.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

using xbase::Value;

// Names are padded to this width so that the list type lands as the 21st character of the seek
// key: "AURORA" gets 14 spaces before its type.
constexpr size_t kVesselWidth = 20;

}  // namespace

// The last day is the day before the first of the next month, which leaves month lengths and leap
// years to Date: 2024 and 2 give 2024-03-01 less one day, 2024-02-29. December steps to January 1
// of the following year.
Period calc_period(int nyear, int nmonth) {
    if (nyear == 0 || nmonth == 0) return {};
    const std::optional<Date> first = Date::from_ymd(nyear, nmonth, 1);
    if (!first) return {};
    const std::optional<Date> next =
        nmonth == 12 ? Date::from_ymd(nyear + 1, 1, 1) : Date::from_ymd(nyear, nmonth + 1, 1);
    return {*first, next ? next->plus_days(-1) : Date{}};
}

// Seeks the first record of the vessel and type and walks on while both match. Every calendar list
// on the way overwrites the proposal, so the last in index order decides: November and then
// December 2024 give 2024-12 and then 2025-01. When the table does not open or nothing matches,
// the result is `today` itself, not the month after it.
YearMonth propose_next_month(const std::string& vessel, char own_chrs, const std::string& list_year,
                             YearMonth today) {
    YearMonth proposal = today;
    TableHandle lists("CREWLS", "vessel", TableHandle::kOwnHandle, list_year);
    if (!lists) return proposal;
    const std::string key = util::padded(vessel, kVesselWidth) + std::string(1, own_chrs);
    xbase::Table& t = *lists.table();
    if (!storage::seek_key(t, key)) return proposal;
    for (; !t.eof(); (void)t.skip()) {
        // The index keeps a vessel's lists of one type together, so the first record that differs
        // ends the group. The stored fields are joined as they come, which needs the vessel at its
        // full padded width.
        if (storage::field_text(t, "vessel") + storage::field_text(t, "own_chrs") != key) break;
        const int year = storage::field_whole(t, "nYear");
        const int month = storage::field_whole(t, "nmonth");
        // A period list has no month to count from; passing over it keeps the proposal of an
        // earlier calendar list.
        if (year == 0 || month == 0) continue;
        proposal = month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1};
    }
    return proposal;
}

std::string list_currency(char own_chrs, const Currencies& currencies) {
    return own_chrs == kNationalList ? currencies.national : currencies.base;
}

// With the flag false, a base amount passed in is not kept but worked out again from amount and
// rate. The rate counts list currency per unit of base currency, so 90000.00 at 90 gives 1000.00.
Acceptance calc_amo(Acceptance a, bool base_amount_enabled) {
    const records::Exchange e =
        records::exchange({a.amount, a.roe, a.amount_base}, base_amount_enabled);
    return {e.amount, e.roe, e.base};
}

bool ledger_exists(int year) {
    return pays::ledger_exists(year);
}

std::string no_ledger_message(int year) {
    return "There Is No Structure for " + std::to_string(year) + " year ...";
}

// A list without an acceptance date posts nothing and so needs no ledger.
bool may_save(Date acc_date) {
    return acc_date.empty() || ledger_exists(acc_date.year());
}

// Uses the same rule as post_acceptance: a national list asks for kDeposit with 'O', a charterers'
// list for kPayments with 'F', the rest for kPayments with 'O'. Change both together, or the type
// found here no longer fits the entry posted.
std::string payment_type(char own_chrs) {
    return pays::list_payment_type(own_chrs == kNationalList ? pays::kDeposit : pays::kPayments,
                                   own_chrs == kCharterersList ? 'F' : 'O');
}

// An empty date is refused first because the date's year names the ledger. A failure keeps the
// kind of the ledger's own error, so callers can still tell causes apart, and gains the year in
// its text.
xbase::Result<std::string> post_acceptance(const ListAcceptance& list) {
    if (list.acc_date.empty()) {
        return xbase::Status(xbase::ErrorKind::kInvalidArgument, "the list has no acceptance date");
    }
    pays::ListPosting p;
    p.kod_crls = list.kod_crls;
    p.vessel = list.vessel;
    p.section = list.own_chrs == kNationalList ? pays::kDeposit : pays::kPayments;
    p.r_kod = list.own_chrs == kCharterersList ? 'F' : 'O';
    p.notes = list.notes;
    p.cur = list.acc_cur;
    p.dat_exp = list.acc_date;
    p.amount = list.acc_amo;
    p.amount_dm = list.acc_amodm;
    p.roe = list.acc_roe;
    xbase::Result<std::string> posted = pays::post_list(p);
    if (!posted)
        return xbase::Status(posted.status().kind(),
                             "The accepted list cannot be posted to the payments "
                             "ledger of " +
                                 std::to_string(list.acc_date.year()) + ": " +
                                 posted.status().message());
    return posted;
}

// The date must be the one the entry was posted under, since it picks the ledger. When an
// acceptance moves to another year, pass the earlier date, not the new one.
xbase::Status withdraw_posting(const std::string& kod_crls, const std::string& vessel,
                               char own_chrs, Date acc_date) {
    if (acc_date.empty()) return {};
    const char section = own_chrs == kNationalList ? pays::kDeposit : pays::kPayments;
    const std::string year = std::to_string(acc_date.year());
    const xbase::Status st = pays::delete_list_entry(kod_crls, vessel, section, year);
    if (st.ok()) return st;
    return {st.kind(), "The list's entry in the payments ledger of " + year +
                           " cannot be deleted: " + st.message()};
}

xbase::Status accept_list(const std::string& kod_crls, const std::string& year, Date acc_date,
                          const Decimal& acc_amo, const Decimal& acc_roe,
                          const Currencies& currencies) {
    using xbase::ErrorKind;
    // The header's change is the acceptance in the audit trail (the entry it posts, a posting).
    const audit::ScopedKind accepting(audit::Kind::kAccept);
    if (acc_date.empty()) return {ErrorKind::kInvalidArgument, "no acceptance date"};
    if (!ledger_exists(acc_date.year())) {
        return {ErrorKind::kNotFound, no_ledger_message(acc_date.year())};
    }
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lists) return {ErrorKind::kNotFound, "The salary lists of " + year + " cannot be opened."};
    xbase::Table& t = *lists.table();
    // The compare after the seek insists on the whole code, so a near match is not accepted by
    // mistake.
    if (!storage::seek_key(t, kod_crls) || storage::field_text(t, "kod_crls") != kod_crls) {
        return {ErrorKind::kNotFound, "The salary list is no longer there."};
    }
    // The fields below, the earlier acceptance date among them, are read under the lock, so they
    // still hold when the record is written.
    XB_RETURN_IF_ERROR(lists.lock());
    ListAcceptance a;
    a.kod_crls = kod_crls;
    a.vessel = storage::field_text(t, "vessel");
    const std::string type = storage::field_text(t, "own_chrs");
    a.own_chrs = type.empty() ? kOwnersList : type[0];
    a.notes = storage::field_text(t, "rem");
    a.acc_cur = list_currency(a.own_chrs, currencies);
    a.acc_date = acc_date;
    a.acc_amo = acc_amo;
    a.acc_roe = acc_roe;
    // The base amount comes from amount and rate, here passed without one; if none results, the
    // accepted amount itself is used. At rate 1, 1200.00 stays 1200.00.
    a.acc_amodm = calc_amo({acc_amo, acc_roe, std::nullopt}, false).amount_base.value_or(acc_amo);
    // Accepted before in another year: that year's entry goes first, so the list has one entry.
    const Date before = storage::field_date(t, "acc_date");
    xbase::Status st;
    if (!before.empty() && before.year() != acc_date.year())
        st = withdraw_posting(kod_crls, a.vessel, a.own_chrs, before);
    // A failed withdrawal is carried on as the posting's result, so nothing is posted and the
    // status taken next covers both steps.
    xbase::Result<std::string> posted =
        st.ok() ? post_acceptance(a) : xbase::Result<std::string>(st);
    // The entry is posted before the header names it; posted again after a failure, the entry
    // is found by the list and updated, never doubled.
    st = posted.status();
    if (st.ok()) st = t.put("acc_date", Value::OfDate(acc_date));
    if (st.ok()) st = t.put("acc_amo", Value::Number(a.acc_amo));
    if (st.ok()) st = t.put("acc_cur", Value::Text(a.acc_cur));
    if (st.ok()) st = t.put("acc_roe", Value::Number(a.acc_roe));
    if (st.ok()) st = t.put("acc_amodm", Value::Number(a.acc_amodm));
    if (st.ok()) st = t.put("acc_pkod", Value::Text(*posted));
    // Drops the fields already put, so a failure halfway does not leave a header with a new date
    // but no matching entry code.
    if (!st.ok()) t.discard_change();
    const xbase::Status unlocked = lists.unlock();
    return st.ok() ? unlocked : st;
}

xbase::Result<std::string> add_list(const NewList& list, const std::string& year) {
    ListGenerator generator(year);
    if (!generator.error().empty()) {
        return xbase::Status(xbase::ErrorKind::kNotFound, generator.error());
    }
    return generator.add(list);
}

std::optional<ListHeader> read_list(const std::string& kod_crls, const std::string& year) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    return read_list(lists, kod_crls, year);
}

// Moves the caller's handle to the record found and takes no lock. An unopened table, a miss and
// an inexact match all give nullopt, so a caller cannot tell them apart.
std::optional<ListHeader> read_list(TableHandle& lists, const std::string& kod_crls,
                                    const std::string& year) {
    if (!lists || !storage::seek_key(*lists.table(), kod_crls)) return std::nullopt;
    xbase::Table& t = *lists.table();
    if (storage::field_text(t, "kod_crls") != kod_crls) return std::nullopt;
    ListHeader h;
    h.kod_crls = kod_crls;
    h.year = year;
    h.vessel = storage::field_text(t, "vessel");
    const std::string type = storage::field_text(t, "own_chrs");
    // A blank type counts as an owners' list, as it does when a list is accepted.
    h.own_chrs = type.empty() ? kOwnersList : type[0];
    h.type_list = storage::field_whole(t, "type_list");
    h.dat_from = storage::field_date(t, "dat_from");
    h.dat_till = storage::field_date(t, "dat_till");
    h.nvoy = storage::field_whole(t, "nvoy");
    h.ndaily = storage::field_whole(t, "ndaily");
    return h;
}

}  // namespace salary
