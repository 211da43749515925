// The Payments screen's state and the rules of its controls, without widgets: the year, the
// period, the section page, the kind and currency options with what they enable, the balance and
// album marks, the report layout last used and the header values it printed with. The screen
// keeps one PaysState, shows what controls_of gives, and calls these functions on every change.
#pragma once

#include <array>
#include <string>

#include "pays/ledger.h"

namespace pays {

inline constexpr int kFirstYear = 1992;  // the year spinner's lowest year
inline constexpr const char* kSelectVessel = "Select Vessel, Please ...";

struct PaysState {
    int year = 0;  // myear
    Date from;
    Date till;
    char section = kPayments;  // mrazdel
    Kind kind = Kind::kAll;
    Shown shown = Shown::kBase;
    bool input_balance = false;
    bool album = false;
    // The layout of the last print or preview (the print button's filrep): the tag of a sent
    // report, and the only one a received report may carry.
    std::string report_layout = kPortraitLayout;
    ReportHeader header;  // the values last printed, sent or received

    LedgerQuery query(const std::string& vessel) const;
};

// What the controls show and enable.
struct PaysControls {
    std::string caption;        // "Payments List << " + vessel (trimmed) + " >>"
    std::string payments_page;  // "Payments (" + SPR_cur + ")"
    std::string deposit_page;   // "Owner's (" + SPR_rub + ")"
    std::array<bool, 4> kind_enabled{true, true, true, true};  // OWNER'S ... ALL
    bool currency_enabled = false;
    std::array<std::string, 2> currency_captions;  // SPR_cur, SPR_rub
    std::string totals_currency;                   // the code over the totals
    int last_year = 0;                             // the spinner's highest year: this year
};

// The screen as it opens: the working year with its whole period, the payments page, all kinds.
PaysState initial_state(int cur_year);

PaysControls controls_of(const PaysState& s, const std::string& vessel, const std::string& base,
                         const std::string& national, Date today);

// Choosing a page: the payments page enables every kind and fixes the base currency; the
// owner's page sets the kind to the owner's, disables the other three, and shows the national
// currency (which may then be changed).
PaysState switch_section(PaysState s, char section);
// The kind and currency options; a kind other than the owner's is refused on the owner's page,
// the national currency on the payments page (the state is returned unchanged).
PaysState choose_kind(PaysState s, Kind kind);
PaysState choose_currency(PaysState s, Shown shown);

// change_year(nyear): a year of the spinner's range other than the screen's makes sure of its
// folder (storage::NEW_YEAR, which may ask to make it); on success the year and the whole-year
// period change. The state with the year in force.
PaysState change_year(PaysState s, int nyear, Date today);

// What the report's values are taken for: printed or previewed (the layout follows the Album
// box), or sent (the file is tagged with the layout last printed or previewed).
enum class ReportUse { kPrinted, kSent };

// do_rep("PRINT"/"VIEW"/"SEND"): sets the header values and, when printed, the layout of the
// report.
PaysState do_rep(PaysState s, const std::string& vessel, const std::string& vessel_r,
                 const Ledger& ledger, const std::string& base, const std::string& national,
                 Date today, ReportUse use = ReportUse::kPrinted);

}  // namespace pays
