/*
 * Finds, writes and deletes the ledger entry that stands for a salary list in one year's EXP_CREW
 * table. Searches use the order vessel, whose key is the padded vessel plus the section letter,
 * and walk the entries of that key until the list's code matches. post_list holds the ledger's
 * index from the search to the end of the write, so that both act as one step, and locks the
 * record as well when it updates. Posting takes the year from the acceptance date, finding and
 * deleting take it from the caller, so both must name the same ledger.
 */
#include "pays/posting.h"

#include "audit/trail.h"
#include "storage/storage.h"
#include "util/paths.h"
#include "util/text.h"

namespace pays {

namespace {

using xbase::ErrorKind;
using xbase::Status;
using xbase::Value;

// Must equal the vessel's width in the index key, or the section letter falls in the wrong place
// and the seek misses.
constexpr size_t kVesselWidth = 20;

Status no_ledger(const std::string& year) {
    return {ErrorKind::kNotFound, "the payments ledger of " + year + " cannot be opened"};
}

// Positions `t` (EXP_CREW in the order vessel) on the list's entry; false when it has none.
bool seek_list_entry(xbase::Table& t, const std::string& kod_crls, const std::string& vessel,
                     char section) {
    // A vessel of 4 characters gets 16 blanks, and the section letter makes the key 21 long.
    const std::string key = util::padded(vessel, kVesselWidth) + std::string(1, section);
    if (!storage::seek_key(t, key)) return false;
    // Entries of equal key are neighbours in this order, so the first different key ends the
    // search. On success the table stays on the entry, which the callers rely on to read, lock,
    // write or delete it.
    for (; !t.eof(); (void)t.skip()) {
        if (util::padded(storage::field_text(t, "p_vessel"), kVesselWidth) +
                storage::field_text(t, "razdel") !=
            key)
            return false;
        if (storage::field_text(t, "kod_crls") == kod_crls) return true;
    }
    return false;
}

Status write_amounts(xbase::Table& t, const ListPosting& p) {
    XB_RETURN_IF_ERROR(t.put("cur", Value::Text(p.cur)));
    XB_RETURN_IF_ERROR(t.put("dat_exp", Value::OfDate(p.dat_exp)));
    XB_RETURN_IF_ERROR(t.put("amount", Value::Number(p.amount)));
    XB_RETURN_IF_ERROR(t.put("amount_dm", Value::Number(p.amount_dm)));
    return t.put("roe", Value::Number(p.roe));
}

}  // namespace

// Looks for the file without opening it and ignores letter case, as the name on disk may be
// spelled in either.
bool ledger_exists(int year) {
    const std::string folder = storage::context().year_folder(std::to_string(year));
    const std::string ledger = storage::join_stored(folder, "exp_crew.dbf");
    return util::find_path_nocase(storage::os_path(ledger)).has_value();
}

std::string list_payment_type(char section, char r_kod) {
    storage::TableHandle types("MTYPCREW", "", storage::TableHandle::kOwnHandle);
    if (!types) return {};
    xbase::Table& t = *types.table();
    // Without an index order the records come as they stand in the table, so among several fitting
    // types the earliest wins.
    if (!t.set_order("").ok()) return {};
    for (Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        // A type with kuda "D", razdel "DP" and r_kod "O" serves an owner's list in either
        // section.
        if (storage::field_text(t, "kuda") == "D" &&
            storage::field_trimmed(t, "razdel").find(section) != std::string::npos &&
            storage::field_text(t, "r_kod") == std::string(1, r_kod)) {
            return storage::field_text(t, "typ");
        }
    }
    return {};
}

xbase::Result<std::optional<std::string>> find_list_entry(const std::string& kod_crls,
                                                          const std::string& vessel, char section,
                                                          const std::string& year) {
    storage::TableHandle ledger("EXP_CREW", "vessel", storage::TableHandle::kOwnHandle, year);
    if (!ledger) return no_ledger(year);
    // An empty optional means the ledger opened but no entry was found; an unopened ledger is an
    // error instead.
    if (!seek_list_entry(*ledger, kod_crls, vessel, section)) return std::optional<std::string>();
    return std::optional<std::string>(storage::field_text(*ledger, "p_kod"));
}

xbase::Result<std::string> post_list(const ListPosting& p) {
    // The entry's writes are a posting in the audit trail.
    const audit::ScopedKind posting(audit::Kind::kPost);
    // Only this year's ledger is searched, so an entry made under a date in another year is not
    // seen here.
    const std::string year = std::to_string(p.dat_exp.year());
    storage::TableHandle ledger("EXP_CREW", "vessel", storage::TableHandle::kOwnHandle, year);
    if (!ledger) return no_ledger(year);
    xbase::Table& t = *ledger;
    // Under the ledger's index, so that two workstations accepting the list at once find each
    // other's entry instead of adding two.
    XB_RETURN_IF_ERROR(ledger.hold_index());
    if (seek_list_entry(t, p.kod_crls, p.vessel, p.section)) {
        std::string p_kod = storage::field_text(t, "p_kod");
        // The record is unlocked before the index is released, and both steps run even after a
        // failed write. The first error is the one returned.
        Status st = ledger.lock();
        if (st.ok()) st = write_amounts(t, p);
        const Status unlocked = ledger.unlock();
        if (st.ok()) st = unlocked;
        const Status released = ledger.release_index();
        if (st.ok()) st = released;
        if (!st.ok()) return st;
        return p_kod;
    }
    const std::string typ = list_payment_type(p.section, p.r_kod);
    // The type is settled first, so a list without a fitting one uses up no code. Failures are
    // kept in `st` instead of returned at once, because the index is still held and has to be
    // released below.
    const std::string p_kod = typ.empty() ? std::string() : storage::new_name("EXPC");
    Status st;
    if (typ.empty()) {
        st = Status(ErrorKind::kNotFound, std::string("no debit payment type of section ") +
                                              p.section + " is registered for the list's account");
    } else if (p_kod.empty()) {
        st = Status(ErrorKind::kIo, "no code can be drawn for the entry");
    }
    if (st.ok())
        st = storage::append_whole(ledger, [&](xbase::Table& r) {
            XB_RETURN_IF_ERROR(r.put("p_kod", Value::Text(p_kod)));
            // Without this code seek_list_entry could not recognise the entry at the next posting.
            XB_RETURN_IF_ERROR(r.put("kod_crls", Value::Text(p.kod_crls)));
            XB_RETURN_IF_ERROR(r.put("p_vessel", Value::Text(p.vessel)));
            XB_RETURN_IF_ERROR(r.put("razdel", Value::Text(std::string(1, p.section))));
            XB_RETURN_IF_ERROR(r.put("notes", Value::Text(p.notes)));
            XB_RETURN_IF_ERROR(r.put("typ", Value::Text(typ)));
            return write_amounts(r, p);
        });
    const Status released = ledger.release_index();
    if (st.ok()) st = released;
    if (!st.ok()) return st;
    return p_kod;
}

Status delete_list_entry(const std::string& kod_crls, const std::string& vessel, char section,
                         const std::string& year) {
    // A year without a ledger has nothing to delete, while a ledger that is there but will not
    // open is an error. `year` must be numeric, as std::stoi throws otherwise.
    if (!ledger_exists(std::stoi(year))) return {};
    storage::TableHandle ledger("EXP_CREW", "vessel", storage::TableHandle::kOwnHandle, year);
    if (!ledger) return no_ledger(year);
    xbase::Table& t = *ledger;
    if (!seek_list_entry(t, kod_crls, vessel, section)) return {};
    XB_RETURN_IF_ERROR(ledger.lock());
    // Read afresh under the lock: another workstation may have deleted it meanwhile.
    Status st =
        t.deleted() || storage::field_text(t, "kod_crls") != kod_crls ? Status() : t.mark_deleted();
    const Status unlocked = ledger.unlock();
    if (st.ok()) st = unlocked;
    if (!st.ok()) return st;
    storage::D_REC("EXP_CREW");
    return {};
}

}  // namespace pays
