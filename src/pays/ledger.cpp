/*
 * Computes the crew account ledger of one vessel and section, and carries its rows between the
 * tables and memory. refresh_exp() joins the steps: it reads the payment types and the entries,
 * and compute_ledger() turns them into rows with a running balance and totals. write_rows() and
 * read_rows() exchange such rows with the working table, whose fields working_layout() defines.
 * delete_entry() changes EXP_CREW directly, so a Ledger computed before it must be computed again
 * to show the deletion.
 */
#include "pays/ledger.h"

#include <algorithm>

#include "storage/record_fields.h"
#include "storage/storage.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace pays {

namespace {

using xbase::Status;
using xbase::Value;

// Width of the vessel part of the key in read_entries(); the section letter follows it as byte 21.
constexpr size_t kVesselWidth = 20;
constexpr size_t kAccNameWidth = 21;  // acc_name of the working table
// Marks the balance row. LedgerRow::balance_row() compares with the same text, so the two must
// change together.
constexpr const char* kBalanceCode = "****";

// Compares typ byte for byte. read_payment_types() and read_entries() both take it with
// field_text, so that blanks agree on both sides; trimming just one of them would lose the types.
const PaymentType* type_of(const PaymentTypes& types, const std::string& typ) {
    auto it = types.find(typ);
    return it == types.end() ? nullptr : &it->second;
}

// Minus the amount for a debit type, plus for a credit type, zero for a type not found.
Decimal signed_value(const PaymentType* type, const Decimal& amount) {
    if (!type) return Decimal();
    if (type->kuda == 'D') return -amount;
    if (type->kuda == 'C') return amount;
    return Decimal();
}

// An empty filter matches every entry, also one whose type is not found.
bool matches(const PaymentType* type, const std::string& filter) {
    return filter.empty() || (type && std::string(1, type->r_kod) == filter);
}

// A null type may be added to `all` because signed_value() gives zero for it. A type with a letter
// other than O, F or C counts in `all` alone, so the three kinds need not add up to it.
void add_to_kind(LedgerTotals& totals, const PaymentType* type, const Decimal& value) {
    totals.all += value;
    if (!type) return;
    if (type->r_kod == 'O') totals.owner += value;
    if (type->r_kod == 'F') totals.charterer += value;
    if (type->r_kod == 'C') totals.captain += value;
}

std::string account_of(char r_kod) {
    return r_kod == 'O' ? "Own" : r_kod == 'F' ? "Chrs" : "Cap";
}

// Names the account of the balance row, which sums many entries and has no type of its own. For
// kAll it stays empty, as the sum may mix accounts.
std::string account_of_filter(Kind kind) {
    switch (kind) {
        case Kind::kOwner:
            return "Own";
        case Kind::kCharterer:
            return "Chrs";
        case Kind::kCaptain:
            return "Cap";
        case Kind::kAll:
            break;
    }
    return {};
}

// Both ends belong to the period, and an empty date leaves its end open.
bool in_period(Date d, const LedgerQuery& q) {
    return (q.from.empty() || d >= q.from) && (q.till.empty() || d <= q.till);
}

// An empty text gives a blank, the same as the default of kuda and r_kod.
char first_char(const std::string& s) {
    return s.empty() ? ' ' : s[0];
}

}  // namespace

std::string kind_filter(Kind kind) {
    switch (kind) {
        case Kind::kOwner:
            return "O";
        case Kind::kCharterer:
            return "F";
        case Kind::kCaptain:
            return "C";
        case Kind::kAll:
            break;
    }
    return {};
}

// A code made of blanks alone counts as none.
bool Entry::posted() const {
    return !util::trim_right(kod_crls).empty();
}

// Goes over the sorted entries twice: once for the balance before `from`, if asked for, and once
// for the rows of the period. Example for kAll: a credit of 100 before `from`, then a debit of 30
// and a credit of 50 in the period. The balances are 100, 70 and 120, debit is 30, credit is 150
// and closing is 120.
Ledger compute_ledger(const std::vector<Entry>& all_entries, const PaymentTypes& types,
                      const LedgerQuery& query) {
    Ledger ledger;
    const std::string vessel = util::trim_right(query.vessel);
    if (vessel.empty()) {
        // Even the empty ledger carries a formatted zero, so a report has its closing value.
        ledger.rep_outbalance = Decimal().to_field(12, 2);
        return ledger;
    }
    // Pointers into the caller's vector spare copying the entries; they hold because the vector is
    // not changed during the call.
    std::vector<const Entry*> entries;
    for (const Entry& e : all_entries) {
        if (util::trim_right(e.p_vessel) == vessel && e.razdel == query.section)
            entries.push_back(&e);
    }
    // Each row's balance depends on this order. An unstable sort could swap entries of one day and
    // so change the balances shown beside them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry* a, const Entry* b) { return a->dat_exp < b->dat_exp; });
    const std::string filter = kind_filter(query.kind);
    // The opening balance, the rows and the sums all take their amounts from here, so one ledger
    // never mixes the two amount fields.
    auto amount_of = [&](const Entry& e) {
        return query.shown == Shown::kBase ? e.amount_dm : e.amount;
    };
    LedgerTotals& totals = ledger.totals;
    Decimal running;
    if (query.input_balance) {
        Decimal opening;
        for (const Entry* e : entries) {
            // Without a start date nothing lies before the period. An entry dated exactly `from`
            // is left to the second pass, so it is not counted twice.
            if (query.from.empty() || !(e->dat_exp < query.from)) continue;
            const PaymentType* type = type_of(types, e->typ);
            if (!matches(type, filter)) continue;
            const Decimal value = signed_value(type, amount_of(*e));
            opening += value;
            add_to_kind(totals, type, value);
        }
        // An opening of exactly zero gives no row.
        if (!opening.is_zero()) {
            LedgerRow row;
            row.acc_name = "BALANCE ON " + query.from.to_dmy();
            row.kod_crls = kBalanceCode;
            // The sign moves into kuda and the amount is shown positive. An opening of -250 gives
            // 'D', an amount of 250 and a balance of -250, and adds 250 to the debit sum.
            row.kuda = opening.sign() > 0 ? 'C' : 'D';
            row.cr_kod = account_of_filter(query.kind);
            row.amount_dm = opening.sign() > 0 ? opening : -opening;
            row.balance = opening;
            (row.kuda == 'C' ? totals.credit : totals.debit) += row.amount_dm;
            ledger.rows.push_back(std::move(row));
        }
        running = opening;
    }
    for (const Entry* e : entries) {
        if (!in_period(e->dat_exp, query)) continue;
        const PaymentType* type = type_of(types, e->typ);
        const Decimal amount = amount_of(*e);
        const Decimal value = signed_value(type, amount);
        // Taken before the filter: with kOwner chosen, the totals by kind still cover the
        // charterer's and the captain's entries of the period. The debit and credit sums below
        // count just the rows shown.
        add_to_kind(totals, type, value);
        if (!matches(type, filter)) continue;
        if (type && type->kuda == 'D') totals.debit += amount;
        if (type && type->kuda == 'C') totals.credit += amount;
        // The value is zero for a type not found, so such an entry, listed when no filter is set,
        // repeats the balance of the row before it.
        running += value;
        LedgerRow row;
        row.acc_name =
            type ? util::trim_right(type->acc_name.substr(0, kAccNameWidth)) : std::string();
        row.amount_dm = amount;
        row.p_kod = e->p_kod;
        // Turns a code of blanks into an empty one, because LedgerRow::posted() and editable()
        // test with empty() and would take blanks for a salary list.
        row.kod_crls = e->posted() ? e->kod_crls : std::string();
        row.kuda = type ? type->kuda : ' ';
        row.dat_exp = e->dat_exp;
        row.cr_kod = type ? account_of(type->r_kod) : std::string();
        row.balance = running;
        row.notes = e->notes;
        ledger.rows.push_back(std::move(row));
    }
    // With no entry in the period this is the opening balance, or zero if none was asked for.
    ledger.closing = running;
    ledger.rep_outbalance = running.to_field(12, 2);
    return ledger;
}

PaymentTypes read_payment_types() {
    PaymentTypes types;
    storage::TableHandle table("MTYPCREW", "", storage::TableHandle::kOwnHandle);
    if (!table) return types;
    xbase::Table& t = *table.table();
    (void)t.set_order("");
    for (Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        PaymentType p;
        p.typ = storage::field_text(t, "typ");
        p.acc_name = storage::field_trimmed(t, "acc_name");
        p.kuda = first_char(storage::field_text(t, "kuda"));
        p.r_kod = first_char(storage::field_text(t, "r_kod"));
        p.razdel = storage::field_trimmed(t, "razdel");
        // p.typ is copied into the key before p is moved into the value, since a pair builds its
        // first member first.
        types.emplace(p.typ, std::move(p));  // the first record of a code holds
    }
    return types;
}

// Finds the first record of the vessel and section by the index and walks on while the key stays
// the same, so the rest of the ledger is not read.
xbase::Result<std::vector<Entry>> read_entries(const std::string& vessel, char section,
                                               const std::string& year) {
    storage::TableHandle ledger("EXP_CREW", "vessel", storage::TableHandle::kOwnHandle, year);
    if (!ledger) {
        return Status(xbase::ErrorKind::kNotFound,
                      "the payments ledger of " + year + " cannot be opened");
    }
    xbase::Table& t = *ledger.table();
    std::vector<Entry> entries;
    // The padding keeps the section letter at a fixed place: a name of 5 letters gets 15 blanks
    // and then, say, 'P'.
    const std::string key = util::padded(vessel, kVesselWidth) + std::string(1, section);
    // A read that fails on the way gives the fault, never a ledger cut short.
    if (!storage::seek_key(t, key)) {
        // A failed search means either of two things: a read fault, which is returned, or a vessel
        // without entries, which is an empty list and no error.
        if (!t.read_fault().ok()) return t.read_fault();
        return entries;
    }
    // `moved` holds the outcome of the last skip and is checked before the record is used; the
    // first pass starts from the record found by the search.
    for (Status moved = Status::Ok(); !t.eof(); moved = t.skip()) {
        XB_RETURN_IF_ERROR(moved);
        // The index goes on with the next vessel or section, so the first record with another key
        // ends the list.
        if (util::padded(storage::field_text(t, "p_vessel"), kVesselWidth) +
                storage::field_text(t, "razdel") !=
            key)
            break;
        Entry e;
        e.p_kod = storage::field_text(t, "p_kod");
        e.kod_crls = storage::field_text(t, "kod_crls");
        e.p_vessel = storage::field_trimmed(t, "p_vessel");
        e.razdel = section;
        e.dat_exp = storage::field_date(t, "dat_exp");
        e.typ = storage::field_text(t, "typ");
        e.cur = storage::field_trimmed(t, "cur");
        e.amount = storage::field_number(t, "amount");
        e.amount_dm = storage::field_number(t, "amount_dm");
        e.roe = storage::field_number(t, "roe");
        e.notes = storage::field_text(t, "notes");
        entries.push_back(std::move(e));
    }
    // The loop also ends at the end of the table, where `moved` is not looked at any more, so the
    // table is asked once again for a fault.
    if (!t.read_fault().ok()) return t.read_fault();
    return entries;
}

xbase::Result<Ledger> refresh_exp(const LedgerQuery& query, const std::string& year) {
    // Without a vessel no table is opened.
    if (util::trim_right(query.vessel).empty()) return compute_ledger({}, {}, query);
    const PaymentTypes types = read_payment_types();
    auto entries = read_entries(query.vessel, query.section, year);
    // A ledger that cannot be read is passed on as an error and never shown as an empty one.
    if (!entries) return entries.status();
    return compute_ledger(*entries, types, query);
}

// Built once, so the reference stays valid. read_rows() checks a table against these names and
// types, but not against the widths.
const std::vector<xbase::FieldSpec>& working_layout() {
    static const std::vector<xbase::FieldSpec> layout = {
        {"acc_name", 'C', 21, 0}, {"amount_dm", 'N', 12, 2}, {"p_kod", 'C', 4, 0},
        {"kod_crls", 'C', 4, 0},  {"kuda", 'C', 1, 0},       {"dat_exp", 'D', 8, 0},
        {"cr_kod", 'C', 3, 0},    {"balance", 'N', 12, 2},   {"rep_kod", 'C', 4, 0},
        {"notes", 'M', 4, 0}};
    return layout;
}

const std::vector<xbase::TagSpec>& working_tags() {
    static const std::vector<xbase::TagSpec> tags = {{"dat_exp", "dat_exp", "", false, false}};
    return tags;
}

Status fill_working_table(const std::string& alias, const std::vector<LedgerRow>& rows) {
    xbase::Table* t = storage::context().workspace().table(alias);
    if (!t) return Status(xbase::ErrorKind::kNotFound, alias + " is not open");
    // The loop only marks the records; they stay in the file until pack() below.
    for (Status st = t->go_top(); !t->eof(); st = t->skip()) {
        XB_RETURN_IF_ERROR(st);
        XB_RETURN_IF_ERROR(t->mark_deleted());
    }
    // Removes the marked records for good, so that the new rows do not follow the old ones.
    // write_rows() then starts with an empty table.
    XB_RETURN_IF_ERROR(t->pack());
    return write_rows(alias, rows);
}

// Adds to what the table already holds; fill_working_table() is the way to replace it. An error
// returns at once and leaves the rows appended so far.
Status write_rows(const std::string& alias, const std::vector<LedgerRow>& rows) {
    xbase::Table* t = storage::context().workspace().table(alias);
    if (!t) return Status(xbase::ErrorKind::kNotFound, alias + " is not open");
    for (const LedgerRow& row : rows) {
        // The new blank record becomes the current one, and the put() calls below fill it.
        XB_RETURN_IF_ERROR(t->append_blank());
        XB_RETURN_IF_ERROR(t->put("acc_name", Value::Text(row.acc_name)));
        XB_RETURN_IF_ERROR(t->put("amount_dm", Value::Number(row.amount_dm)));
        XB_RETURN_IF_ERROR(t->put("p_kod", Value::Text(row.p_kod)));
        XB_RETURN_IF_ERROR(t->put("kod_crls", Value::Text(row.kod_crls)));
        XB_RETURN_IF_ERROR(t->put("kuda", Value::Text(std::string(1, row.kuda))));
        XB_RETURN_IF_ERROR(t->put("dat_exp", Value::OfDate(row.dat_exp)));
        XB_RETURN_IF_ERROR(t->put("cr_kod", Value::Text(row.cr_kod)));
        XB_RETURN_IF_ERROR(t->put("balance", Value::Number(row.balance)));
        XB_RETURN_IF_ERROR(t->put("rep_kod", Value::Text(row.rep_kod)));
        XB_RETURN_IF_ERROR(t->put("notes", Value::Text(row.notes)));
    }
    return t->flush();
}

xbase::Result<std::vector<LedgerRow>> read_rows(const std::string& alias) {
    xbase::Table* t = storage::context().workspace().table(alias);
    if (!t) return Status(xbase::ErrorKind::kNotFound, alias + " is not open");
    // Checked before any row is read, so a table of another kind is refused with the name of the
    // field. Extra fields are accepted.
    for (const xbase::FieldSpec& f : working_layout()) {
        const auto i = t->field_index(f.name);
        if (!i || static_cast<char>(t->fields()[static_cast<size_t>(*i)].type) != f.type) {
            return Status(xbase::ErrorKind::kNotATable, "the table has no field " + f.name +
                                                            " of type " + std::string(1, f.type));
        }
    }
    std::vector<LedgerRow> rows;
    // The loop has no end condition because the status comes first: a failed move must return an
    // error and not pass for the end of the table.
    for (Status st = t->go_top();; st = t->skip()) {
        XB_RETURN_IF_ERROR(st);
        if (t->eof()) break;
        Status fault;
        // Remembers the first fault and gives an empty value in its place, so the fields below can
        // be read in a row and checked once.
        auto get = [&](const char* name) {
            auto v = t->get(name);
            if (!v.ok()) {
                if (fault.ok()) fault = v.status();
                return Value();
            }
            return *v;
        };
        LedgerRow row;
        row.acc_name = util::trim_right(get("acc_name").text());
        // A field without a number reads as zero.
        row.amount_dm = get("amount_dm").number().value_or(Decimal());
        row.p_kod = util::trim_right(get("p_kod").text());
        row.kod_crls = util::trim_right(get("kod_crls").text());
        row.kuda = first_char(get("kuda").text());
        row.dat_exp = get("dat_exp").date();
        row.cr_kod = util::trim_right(get("cr_kod").text());
        row.balance = get("balance").number().value_or(Decimal());
        row.rep_kod = util::trim_right(get("rep_kod").text());
        // Unlike the other texts, the notes keep their trailing blanks.
        row.notes = get("notes").text();
        XB_RETURN_IF_ERROR(fault);
        rows.push_back(std::move(row));
    }
    return rows;
}

ReportHeader report_header(const std::string& vessel, const std::string& vessel_r,
                           const LedgerQuery& query, const LedgerTotals& totals,
                           const std::string& currency, Date today) {
    ReportHeader h;
    h.mVessel = vessel;
    h.Vessel_r = vessel_r;
    h.rep_date = today.to_dmy();
    h.rep_period = query.from.to_dmy() + "-" + query.till.to_dmy();
    switch (query.kind) {
        case Kind::kOwner:
            h.rep_OFC = "OWNERS";
            break;
        case Kind::kCharterer:
            h.rep_OFC = "CHARTERERS";
            break;
        case Kind::kCaptain:
            h.rep_OFC = "CAPTAINS";
            break;
        // For all kinds rep_OFC stays empty.
        case Kind::kAll:
            break;
    }
    // The sums from compute_ledger() include the balance row, so credit minus debit is the closing
    // balance: 150 - 30 = 120 in the example there.
    h.rep_totd = totals.debit.to_field(14, 2);
    h.rep_totc = totals.credit.to_field(14, 2);
    h.rep_cur = currency;
    return h;
}

std::string report_layout(bool album) {
    return album ? kAlbumLayout : kPortraitLayout;
}

std::string shown_currency(Shown shown, const std::string& base, const std::string& national) {
    return shown == Shown::kBase ? base : national;
}

// to_field() fills up to 12 characters with leading blanks, which are cut here: 1250.50 comes as 5
// blanks and 7 characters, and only the 7 follow the name.
std::string deleted_name(const LedgerRow& row) {
    std::string amount = row.amount_dm.to_field(12, 2);
    amount.erase(0, amount.find_first_not_of(' '));
    return util::trim_right(row.acc_name) + " " + amount;
}

// Checks the entry, locks it, checks it again and marks it as deleted. The steps depend on this
// order, because another user can change the record until the lock is held.
Status delete_entry(const std::string& p_kod, const std::string& year) {
    // The balance row has no payment code, so it is refused before the ledger is opened.
    if (util::trim_right(p_kod).empty()) {
        return Status(xbase::ErrorKind::kInvalidArgument, "the balance row is not an entry");
    }
    storage::TableHandle ledger("EXP_CREW", "p_kod", storage::TableHandle::kOwnHandle, year);
    if (!ledger) {
        return Status(xbase::ErrorKind::kNotFound,
                      "the payments ledger of " + year + " cannot be opened");
    }
    xbase::Table& t = *ledger.table();
    // The code is also compared in full, so that a record reached by a partial match is not
    // deleted.
    if (!storage::seek_key(t, p_kod) || storage::field_text(t, "p_kod") != p_kod) {
        return Status(xbase::ErrorKind::kNotFound, "the entry is no longer in the ledger");
    }
    if (!storage::rec_lock(0, ledger.alias())) {
        return Status(xbase::ErrorKind::kRecordInUse, "the entry cannot be locked");
    }
    // Read afresh under the lock: an entry posted by a salary list is deleted only with its list.
    if (!storage::field_trimmed(t, "kod_crls").empty() || t.deleted()) {
        const Status unlocked = ledger.unlock();  // nothing was changed under the lock
        if (!unlocked.ok()) return unlocked;
        return Status(xbase::ErrorKind::kInvalidArgument,
                      "the entry was posted by a salary list and is deleted only with it");
    }
    const Status marked = t.mark_deleted();
    // Unlocked whether or not the marking worked, so a failure leaves no lock behind. The marking
    // error is reported first, as it is the cause.
    const bool unlocked = storage::rec_unlock(ledger.alias());
    if (!marked.ok()) return marked;
    if (!unlocked) return Status(xbase::ErrorKind::kIo, "the deletion cannot be written");
    // Reached only when the deletion has succeeded, so a refused or failed one is not noted.
    storage::D_REC("EXP_CREW");
    return Status::Ok();
}

// A year for which no date can be made gives empty dates, which in_period() takes as open ends.
Period year_period(int year) {
    return {Date::from_ymd(year, 1, 1).value_or(Date{}),
            Date::from_ymd(year, 12, 31).value_or(Date{})};
}

}  // namespace pays
