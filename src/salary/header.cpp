/*
 * Creates and reads the headers of salary lists, proposes a list's month and period, and posts an
 * accepted list to the EXP_CREW ledger of the acceptance date's year. accept_list drives the
 * posting: calc_amo gives the base amount, and post_acceptance writes the ledger record and
 * returns its code. That code is stored in the list, so accepting the list again updates the same
 * ledger record instead of adding another. The list's year and the ledger's year come from
 * different dates and need not be equal.
 */
#include "salary/header.h"

#include "storage/storage.h"
#include "util/paths.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

using xbase::Value;

constexpr size_t kVesselWidth = 20;

// Treats a zero as a value not given, which also keeps calc_amo from dividing by zero.
std::optional<Decimal> nonzero(std::optional<Decimal> d) {
    if (d && d->is_zero()) return std::nullopt;
    return d;
}

}  // namespace

Period calc_period(int nyear, int nmonth) {
    if (nyear == 0 || nmonth == 0) return {};
    const std::optional<Date> first = Date::from_ymd(nyear, nmonth, 1);
    if (!first) return {};
    // The last day is found as the day before the next month's first, so month lengths and leap
    // years need no table: for February 2024 it is 1 March less one day, 29 February. December
    // takes January of the next year.
    const std::optional<Date> next =
        nmonth == 12 ? Date::from_ymd(nyear + 1, 1, 1) : Date::from_ymd(nyear, nmonth + 1, 1);
    return {*first, next ? next->plus_days(-1) : Date{}};
}

YearMonth propose_next_month(const std::string& vessel, char own_chrs, const std::string& list_year,
                             YearMonth today) {
    YearMonth proposal = today;
    TableHandle lists("CREWLS", "vessel", TableHandle::kOwnHandle, list_year);
    if (!lists) return proposal;
    // The key is the padded vessel name followed by the one-character list type, 21 characters for
    // a name that fits the width. The loop below compares the two fields joined in the same way,
    // so the padding must match.
    const std::string key = util::padded(vessel, kVesselWidth) + std::string(1, own_chrs);
    xbase::Table& t = *lists.table();
    if (!storage::seek_key(t, key)) return proposal;
    for (; !t.eof(); (void)t.skip()) {
        if (storage::field_text(t, "vessel") + storage::field_text(t, "own_chrs") != key) break;
        const int year = storage::field_whole(t, "nYear");
        const int month = storage::field_whole(t, "nmonth");
        // A list without a year or month is passed over and leaves the proposal as it was; the
        // loop's own skip still moves on.
        if (year == 0 || month == 0) continue;
        // Each dated list replaces the proposal, so the last one in the order decides: after
        // December 2023 comes January 2024. If none is found, `today` is returned unchanged.
        proposal = month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1};
    }
    return proposal;
}

std::string list_currency(char own_chrs, const Currencies& currencies) {
    return own_chrs == kNationalList ? currencies.national : currencies.base;
}

// Fills in whichever of rate and base amount is missing. An amount of 1000 with a base amount of
// 800 gives the rate 1.25; an amount of 1000 with the rate 1.25 gives the base amount 800. With
// neither given, both stay empty.
Acceptance calc_amo(Acceptance a, bool base_amount_enabled) {
    const Decimal amount = a.amount.value_or(Decimal());
    a.roe = nonzero(a.roe);
    a.amount_base = nonzero(a.amount_base);
    if (!a.roe && a.amount_base) a.roe = (amount / *a.amount_base).rounded(10);
    // When the base amount is not open to entry, it is calculated again from the rate even if one
    // was passed in, so it follows a changed amount or rate.
    if (a.roe && (!a.amount_base || !base_amount_enabled)) {
        a.amount_base = (amount / *a.roe).rounded(2);
    }
    return a;
}

bool ledger_exists(int year) {
    const std::string folder = storage::context().year_folder(std::to_string(year));
    const std::string ledger = storage::join_stored(folder, "exp_crew.dbf");
    // The name is matched without regard to case, since the file may be stored in capitals on a
    // file system that tells them apart.
    return util::find_path_nocase(storage::os_path(ledger)).has_value();
}

std::string no_ledger_message(int year) {
    return "There Is No Structure for " + std::to_string(year) + " year ...";
}

bool may_save(Date acc_date) {
    // An empty date means there is nothing to post, so no ledger is needed.
    return acc_date.empty() || ledger_exists(acc_date.year());
}

std::string payment_type(char own_chrs) {
    TableHandle types("MTYPCREW", "", TableHandle::kOwnHandle);
    if (!types) return {};
    const std::string razdel = own_chrs == kNationalList ? "D" : "P";
    const std::string r_kod = own_chrs == kCharterersList ? "F" : "O";
    xbase::Table& t = *types.table();
    (void)t.set_order("");
    // The table is read from the top with no order set, and the first record that fits wins;
    // several fitting records are no error. A failed read ends the search like the end of the
    // table, with an empty result.
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        const std::string section = storage::field_trimmed(t, "razdel");
        if (storage::field_text(t, "kuda") == "D" && section == razdel &&
            storage::field_text(t, "r_kod") == r_kod) {
            return storage::field_text(t, "typ");
        }
    }
    return {};
}

std::string post_acceptance(const ListAcceptance& list) {
    if (list.acc_date.empty()) return {};
    const std::string year = std::to_string(list.acc_date.year());
    TableHandle ledger("EXP_CREW", "p_kod", TableHandle::kOwnHandle, year);
    if (!ledger) return {};
    xbase::Table& t = *ledger.table();
    // A code of four blanks is what an empty field reads as, so it counts as no code. A code that
    // is no longer in the ledger is also treated as unknown, and a new record with a new code is
    // made.
    const bool known = !list.acc_pkod.empty() && list.acc_pkod != std::string(4, ' ') &&
                       storage::seek_key(t, list.acc_pkod) &&
                       storage::field_text(t, "p_kod") == list.acc_pkod;
    std::string p_kod = list.acc_pkod;
    if (known) {
        if (!ledger.lock()) return {};
    } else {
        // Looked up before the append, so that the scan of the payment types does not run while
        // the new ledger record is held.
        const std::string type = payment_type(list.own_chrs);
        if (!ledger.append()) return {};
        p_kod = storage::new_name("EXPC");
        (void)t.put("p_kod", Value::Text(p_kod));
        (void)t.put("kod_crls", Value::Text(list.kod_crls));
        (void)t.put("p_vessel", Value::Text(list.vessel));
        (void)t.put("razdel", Value::Text(list.own_chrs == kNationalList ? "D" : "P"));
        (void)t.put("notes", Value::Text(list.notes));
        (void)t.put("typ", Value::Text(type));
    }
    // Written for a new record and a known one alike; the vessel, notes and payment type above are
    // set only when the record is created.
    const bool ok = t.put("cur", Value::Text(list.acc_cur)).ok() &&
                    t.put("dat_exp", Value::OfDate(list.acc_date)).ok() &&
                    t.put("amount", Value::Number(list.acc_amo)).ok() &&
                    t.put("amount_dm", Value::Number(list.acc_amodm)).ok() &&
                    t.put("roe", Value::Number(list.acc_roe)).ok();
    const bool unlocked = ledger.unlock();
    // An empty code is the sign of failure, and accept_list then leaves the list's acceptance
    // fields untouched.
    return ok && unlocked ? p_kod : std::string();
}

bool accept_list(const std::string& kod_crls, const std::string& year, Date acc_date,
                 const Decimal& acc_amo, const Decimal& acc_roe, const Currencies& currencies) {
    if (acc_date.empty() || !ledger_exists(acc_date.year())) return false;
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lists || !storage::seek_key(*lists.table(), kod_crls)) return false;
    xbase::Table& t = *lists.table();
    // The list is locked before the ledger is touched: if someone else holds it, nothing is posted
    // that the list could not record.
    if (storage::field_text(t, "kod_crls") != kod_crls || !lists.lock()) return false;
    ListAcceptance a;
    a.kod_crls = kod_crls;
    a.vessel = storage::field_text(t, "vessel");
    const std::string type = storage::field_text(t, "own_chrs");
    a.own_chrs = type.empty() ? kOwnersList : type[0];
    a.acc_pkod = storage::field_text(t, "acc_pkod");
    a.notes = storage::field_text(t, "rem");
    a.acc_cur = list_currency(a.own_chrs, currencies);
    a.acc_date = acc_date;
    a.acc_amo = acc_amo;
    a.acc_roe = acc_roe;
    // Only the rate is passed, so the base amount is worked out from it: 1000 at 1.25 gives 800.
    // With a zero rate there is no result, and the amount itself is used.
    a.acc_amodm = calc_amo({acc_amo, acc_roe, std::nullopt}, false).amount_base.value_or(acc_amo);
    a.acc_pkod = post_acceptance(a);
    // The code is tested first, so a failed posting writes nothing into the list; the unlock below
    // is still reached.
    const bool ok = !a.acc_pkod.empty() && t.put("acc_date", Value::OfDate(acc_date)).ok() &&
                    t.put("acc_amo", Value::Number(a.acc_amo)).ok() &&
                    t.put("acc_cur", Value::Text(a.acc_cur)).ok() &&
                    t.put("acc_roe", Value::Number(a.acc_roe)).ok() &&
                    t.put("acc_amodm", Value::Number(a.acc_amodm)).ok() &&
                    t.put("acc_pkod", Value::Text(a.acc_pkod)).ok();
    return lists.unlock() && ok;
}

std::string add_list(const NewList& list, const std::string& year) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    return add_list(lists, list);
}

std::optional<ListHeader> read_list(const std::string& kod_crls, const std::string& year) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    return read_list(lists, kod_crls, year);
}

std::string add_list(TableHandle& lists, const NewList& list) {
    if (!lists) return {};
    xbase::Table& t = *lists.table();
    if (!lists.append()) return {};
    // The code is drawn after the append has succeeded, so a table that refuses the append uses up
    // no code.
    const std::string code = storage::new_name("CRLS");
    auto number = [](int n) { return Value::Number(Decimal(n)); };
    const bool ok =
        t.put("kod_crls", Value::Text(code)).ok() &&
        t.put("vessel", Value::Text(list.vessel)).ok() &&
        t.put("own_chrs", Value::Text(std::string(1, list.own_chrs))).ok() &&
        t.put("type_list", number(list.type_list)).ok() &&
        t.put("nYear", number(list.nyear)).ok() && t.put("nmonth", number(list.nmonth)).ok() &&
        t.put("dat_from", Value::OfDate(list.dat_from)).ok() &&
        t.put("dat_till", Value::OfDate(list.dat_till)).ok() &&
        t.put("date_ls", Value::OfDate(list.date_ls)).ok() &&
        t.put("nvoy", number(list.nvoy)).ok() && t.put("ndaily", number(list.ndaily)).ok() &&
        t.put("acc_cur", Value::Text(list.acc_cur)).ok() &&
        t.put("acc_roe", Value::Number(list.acc_roe)).ok();
    const bool unlocked = lists.unlock();
    // The code is returned only when all fields were written and the record was unlocked; an empty
    // string means failure.
    return ok && unlocked ? code : std::string();
}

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
    // An empty type field counts as an owner's list, as in accept_list, which also avoids reading
    // the first character of an empty string.
    h.own_chrs = type.empty() ? kOwnersList : type[0];
    h.type_list = storage::field_whole(t, "type_list");
    h.dat_from = storage::field_date(t, "dat_from");
    h.dat_till = storage::field_date(t, "dat_till");
    h.nvoy = storage::field_whole(t, "nvoy");
    h.ndaily = storage::field_whole(t, "ndaily");
    return h;
}

}  // namespace salary
