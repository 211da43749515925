/*
 * Computes the next state of the payments screen and what its controls show, without touching a
 * widget or keeping data of its own. Each transition takes a PaysState by value and returns it,
 * changed or as it came, so the caller must store the result. The section limits which kinds and
 * currencies are accepted, and query and do_rep turn the state into ledger filters and report
 * headers.
 */
#include "pays/screen_state.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "storage/years.h"
#include "util/text.h"

namespace pays {

LedgerQuery PaysState::query(const std::string& vessel) const {
    LedgerQuery q;
    q.vessel = vessel;
    q.section = section;
    q.from = from;
    q.till = till;
    q.kind = kind;
    q.shown = shown;
    q.input_balance = input_balance;
    return q;
}

PaysState initial_state(int cur_year) {
    PaysState s;
    s.year = cur_year;
    const Period p = year_period(cur_year);
    s.from = p.from;
    s.till = p.till;
    return s;
}

PaysControls controls_of(const PaysState& s, const std::string& vessel, const std::string& base,
                         const std::string& national, Date today) {
    PaysControls c;
    c.caption = "Payments List << " + util::trim_right(vessel) + " >>";
    c.payments_page = "Payments (" + base + ")";
    c.deposit_page = "Owner's (" + national + ")";
    if (s.section == kDeposit) c.kind_enabled = {true, false, false, false};
    c.currency_enabled = s.section == kDeposit;
    c.currency_captions = {base, national};
    c.totals_currency = shown_currency(s.shown, base, national);
    c.last_year = today.year();
    return c;
}

PaysState switch_section(PaysState s, char section) {
    // Choosing the current page again must not reset a currency picked on the owner's page.
    if (section == s.section) return s;
    s.section = section;
    if (section == kDeposit) {
        s.kind = Kind::kOwner;
        s.shown = Shown::kSection;
    } else {
        // The kind is left alone, so coming back from the owner's page still shows the owner's
        // kind.
        s.shown = Shown::kBase;
    }
    return s;
}

PaysState choose_kind(PaysState s, Kind kind) {
    if (s.section == kDeposit && kind != Kind::kOwner) return s;
    s.kind = kind;
    return s;
}

PaysState choose_currency(PaysState s, Shown shown) {
    if (s.section == kPayments && shown != Shown::kBase) return s;
    s.shown = shown;
    return s;
}

PaysState change_year(PaysState s, int nyear, Date today) {
    if (nyear == s.year || nyear < kFirstYear || nyear > today.year()) return s;
    // Asked before any field changes, so a refusal leaves year and period as they were.
    if (!storage::NEW_YEAR(std::to_string(nyear))) return s;
    s.year = nyear;
    const Period p = year_period(nyear);
    s.from = p.from;
    s.till = p.till;
    return s;
}

PaysState do_rep(PaysState s, const std::string& vessel, const std::string& vessel_r,
                 const Ledger& ledger, const std::string& base, const std::string& national,
                 Date today, ReportUse use) {
    s.header = report_header(vessel, vessel_r, s.query(vessel), ledger.totals,
                             shown_currency(s.shown, base, national), today);
    // Sending skips this, so the tag stays that of the last printed layout even if the album mark
    // has changed since.
    if (use == ReportUse::kPrinted) s.report_layout = report_layout(s.album);
    return s;
}

}  // namespace pays
