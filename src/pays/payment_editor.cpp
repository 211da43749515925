/*
 * Moves one payment entry between an edit buffer and the EXP_CREW table of a given year. A buffer
 * starts in propose_payment or read_payment, goes through recalc after a change, and reaches the
 * table through save_payment, which repeats the check_save test that view_of uses to enable
 * saving. The buffer carries all state between calls: its mode picks the way of saving and its
 * p_kod ties it to a record. Reading and saving each open their own table handle, so no lock spans
 * the editing and save_payment has to examine the record again.
 */
#include "pays/payment_editor.h"

#include "records/exchange.h"
#include "storage/record_fields.h"
#include "storage/storage.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace pays {

namespace {

using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

// Counts the point and two decimals, which leaves nine digits before the point; a minus sign takes
// one of them.
constexpr int kAmountWidth = 12;
constexpr int kRoeWidth = 19;
constexpr int kRoeDecimals = 11;  // the field's decimals; the rule keeps 10

// A number too wide for its field is recognised by the '*' in its field text. With width 12 and 2
// decimals, 999999999.99 fills the field and passes, while 1000000000.00 needs 13 characters and
// fails.
bool fits(const std::optional<Decimal>& d, int width, int decimals) {
    return d && d->valid() && !d->is_zero() &&
           d->to_field(width, decimals).find('*') == std::string::npos;
}

// One type can serve several sections: a razdel of "DP" matches both 'D' and 'P'. An unknown code
// and a code of another section both give null. The pointer leads into `types` and must not
// outlive it.
const PaymentType* section_type(const PaymentTypes& types, const std::string& typ, char section) {
    auto it = types.find(typ);
    if (it == types.end() || it->second.razdel.find(section) == std::string::npos) return nullptr;
    return &it->second;
}

// Puts just the fields the editor may change; code, vessel and section are left to the append. It
// stops at the first failed put with the earlier ones already made, so callers changing an
// existing record discard the change.
Status write_fields(xbase::Table& t, const PaymentEdit& e) {
    XB_RETURN_IF_ERROR(t.put("typ", Value::Text(e.typ)));
    XB_RETURN_IF_ERROR(t.put("dat_exp", Value::OfDate(e.dat_exp)));
    XB_RETURN_IF_ERROR(t.put("amount", Value::Number(e.amount)));
    XB_RETURN_IF_ERROR(t.put("amount_dm", Value::Number(e.amount_dm)));
    XB_RETURN_IF_ERROR(t.put("roe", Value::Number(e.roe)));
    return t.put("notes", Value::Text(e.notes));
}

}  // namespace

PaymentEdit propose_payment(const std::string& vessel, const std::string& year, char section,
                            Date today) {
    PaymentEdit e;
    e.mode = kAddMode;
    e.vessel = vessel;
    e.year = year;
    e.section = section;
    e.dat_exp = today;
    if (section == kPayments) e.roe = Decimal(1);
    return e;
}

xbase::Result<PaymentEdit> read_payment(const std::string& vessel, const std::string& year,
                                        char section, const std::string& p_kod) {
    storage::TableHandle ledger("EXP_CREW", "p_kod", storage::TableHandle::kOwnHandle, year);
    if (!ledger) {
        return Status(ErrorKind::kNotFound, "the payments ledger of " + year + " cannot be opened");
    }
    xbase::Table& t = *ledger.table();
    // The record's own code is compared after the seek, so a match on part of the key does not
    // pass for the entry.
    if (p_kod.empty() || !storage::seek_key(t, p_kod) || storage::field_text(t, "p_kod") != p_kod) {
        return Status(ErrorKind::kNotFound, "the entry is no longer in the ledger");
    }
    if (!storage::field_trimmed(t, "kod_crls").empty()) {
        return Status(ErrorKind::kInvalidArgument,
                      "the entry was posted by a salary list and is changed only there");
    }
    if (storage::field_trimmed(t, "p_vessel") != util::trim_right(vessel) ||
        storage::field_text(t, "razdel") != std::string(1, section)) {
        return Status(ErrorKind::kInvalidArgument, "the entry belongs to another account");
    }
    PaymentEdit e;
    e.mode = kEditMode;
    e.vessel = vessel;
    e.year = year;
    e.section = section;
    e.p_kod = p_kod;
    e.typ = storage::field_text(t, "typ");
    e.dat_exp = storage::field_date(t, "dat_exp");
    // A field that cannot be read or holds no number becomes nullopt, an empty box rather than a
    // zero.
    auto number = [&](const char* name) -> std::optional<Decimal> {
        auto v = t.get(name);
        return v.ok() ? v->number() : std::nullopt;
    };
    e.amount = number("amount");
    e.amount_dm = number("amount_dm");
    e.roe = number("roe");
    e.notes = storage::field_text(t, "notes");
    // check_save demands a non-zero rate and this section's rate is disabled, so without the 1 the
    // entry could not be saved.
    if (section == kPayments && !records::nonzero(e.roe)) e.roe = Decimal(1);
    return e;
}

// Only the rate and the base amount are taken back from the exchange; the amount stays as entered.
// Outside the deposit section a missing rate is set to 1 first, so an amount of 250 gives a base
// amount of 250.
PaymentEdit recalc(PaymentEdit e) {
    const bool base_enabled = e.section == kDeposit;
    if (!base_enabled && !records::nonzero(e.roe)) e.roe = Decimal(1);
    const records::Exchange x = records::exchange({e.amount, e.roe, e.amount_dm}, base_enabled);
    e.roe = x.roe;
    e.amount_dm = x.base;
    return e;
}

bool check_save(const PaymentEdit& e, const PaymentTypes& types) {
    if (!section_type(types, e.typ, e.section) || e.dat_exp.empty()) return false;
    if (!fits(e.amount, kAmountWidth, 2) || !fits(e.amount_dm, kAmountWidth, 2)) return false;
    // Width 19 with 11 decimals leaves seven digits before the point.
    return fits(e.roe, kRoeWidth, kRoeDecimals);
}

PaymentEditView view_of(const PaymentEdit& e, const PaymentTypes& types,
                        const std::string& national_currency) {
    PaymentEditView v;
    v.caption = " << " + e.mode + " >> Payments " + util::trim_right(e.vessel);
    v.lookup_kind = std::string("V_NTYP") + e.section;
    if (const PaymentType* type = section_type(types, e.typ, e.section)) {
        v.type_name = type->acc_name;
        // A kuda other than 'D' or 'C' shows no direction, while an r_kod other than 'O' or 'F'
        // falls through to "Cap".
        v.direction = type->kuda == 'D' ? "Debit" : type->kuda == 'C' ? "Credit" : "";
        v.account = type->r_kod == 'O' ? "Own" : type->r_kod == 'F' ? "Chrs" : "Cap";
    }
    v.base_enabled = e.section == kDeposit;
    v.amount_label = e.section == kDeposit ? national_currency : "Amount";
    v.save_enabled = check_save(e, types);
    return v;
}

// A retry must pass the same buffer back: a fresh one carries no code, so it would draw another
// and append again.
xbase::Result<std::string> save_payment(PaymentEdit& e, const PaymentTypes& types) {
    if (!check_save(e, types)) {
        return Status(ErrorKind::kInvalidArgument, "the entry is not complete");
    }
    storage::TableHandle ledger("EXP_CREW", "p_kod", storage::TableHandle::kOwnHandle, e.year);
    if (!ledger) {
        return Status(ErrorKind::kNotFound,
                      "the payments ledger of " + e.year + " cannot be opened");
    }
    xbase::Table& t = *ledger.table();
    std::string p_kod = e.p_kod;
    if (e.mode == kEditMode) {
        if (p_kod.empty() || !storage::seek_key(t, p_kod) ||
            storage::field_text(t, "p_kod") != p_kod) {
            return Status(ErrorKind::kNotFound, "the entry is no longer in the ledger");
        }
        if (!storage::rec_lock(0, ledger.alias())) {
            return Status(ErrorKind::kRecordInUse, "the entry cannot be locked");
        }
        // Tested only once the lock is held, so that no other workstation can change the answer
        // between the test and the write.
        if (t.deleted() || !storage::field_trimmed(t, "kod_crls").empty()) {
            const Status unlocked = ledger.unlock();  // nothing was changed
            return Status(ErrorKind::kInvalidArgument,
                          "the entry was posted by a salary list or deleted meanwhile");
        }
        Status written = write_fields(t, e);
        if (!written.ok()) t.discard_change();  // all fields or none
        // The lock is given back whether or not the write succeeded. The write's error is reported
        // first, but an unlock error alone also counts as a failed save.
        const Status unlocked = ledger.unlock();
        if (!written.ok()) return written;
        if (!unlocked.ok()) return unlocked;
        return p_kod;
    }
    // A new entry is appended whole: a stop or a failed write leaves no blank or half entry.
    // Its code is drawn once and kept in the edit: saved again after a failure, an entry that
    // reached the table after all is found by it and written over, never added twice.
    if (p_kod.empty()) {
        p_kod = storage::new_name("EXPC");
        if (p_kod.empty()) return Status(ErrorKind::kIo, "no code can be drawn for the entry");
        e.p_kod = p_kod;
    } else if (storage::seek_key(t, p_kod) && storage::field_text(t, "p_kod") == p_kod) {
        // An earlier attempt did reach the table. Its code, vessel and section are already in the
        // record, so only the editable fields are written again.
        XB_RETURN_IF_ERROR(ledger.lock());
        Status written = write_fields(t, e);
        if (!written.ok()) t.discard_change();
        const Status unlocked = ledger.unlock();
        if (!written.ok()) return written;
        if (!unlocked.ok()) return unlocked;
        return p_kod;
    } else if (!t.read_fault().ok()) {
        // A seek that failed on a read error does not prove the entry absent, and appending on
        // that ground could duplicate it.
        return t.read_fault();
    }
    const Status written = storage::append_whole(ledger, [&](xbase::Table& r) {
        XB_RETURN_IF_ERROR(r.put("p_kod", Value::Text(p_kod)));
        XB_RETURN_IF_ERROR(r.put("p_vessel", Value::Text(e.vessel)));
        XB_RETURN_IF_ERROR(r.put("razdel", Value::Text(std::string(1, e.section))));
        return write_fields(r, e);
    });
    if (!written.ok()) {
        // A write that failed after the entry reached the table (its index committed by the
        // next workstation that takes the index) is the entry saved: saving again would post
        // it twice.
        if (storage::seek_key(t, p_kod) && storage::field_text(t, "p_kod") == p_kod) return p_kod;
        return written;
    }
    return p_kod;
}

}  // namespace pays
