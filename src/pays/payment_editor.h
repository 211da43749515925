// The payment editor's rules (ed_pays), without widgets: what a new entry proposes, how the
// amounts and the rate follow each other, what the controls show and enable, when SAVE is
// allowed, and the save itself, which writes the entry into EXP_CREW of the editor's year under
// its record lock (a new entry receives a code of the family "EXPC"). Entries posted by a salary
// list are neither read for editing nor written here.
#pragma once

#include <optional>
#include <string>

#include "pays/ledger.h"
#include "platform/xbase/status.h"

namespace pays {

inline constexpr const char* kEditMode = "EDIT";
inline constexpr const char* kAddMode = "ADD";

// The edit buffer: the entry as the controls hold it; an empty box is nullopt.
struct PaymentEdit {
    std::string mode = kAddMode;
    std::string vessel;  // as stored
    std::string year;    // the ledger's year
    char section = kPayments;
    std::string p_kod;  // empty for ADD
    std::string typ;    // MTYPCREW code, empty until chosen
    Date dat_exp;
    std::optional<Decimal> amount;
    std::optional<Decimal> amount_dm;
    std::optional<Decimal> roe;
    std::string notes;
};

// What the editor's controls show.
struct PaymentEditView {
    std::string caption;        // " << " + mode + " >> Payments " + vessel (trimmed)
    std::string lookup_kind;    // "V_NTYP" + section: the lookup field lists that section's types
    std::string type_name;      // the chosen type's name
    std::string direction;      // "Debit" or "Credit"; empty before a type is chosen
    std::string account;        // "Own", "Chrs" or "Cap"; empty before a type is chosen
    std::string amount_label;   // SPR_rub in section "D", "Amount" in section "P"
    bool base_enabled = false;  // the base-currency amount and the rate (section "D" only)
    bool save_enabled = false;
};

// ADD: the vessel, today's date and the section; in section "P" the rate 1.
PaymentEdit propose_payment(const std::string& vessel, const std::string& year, char section,
                            Date today);
// EDIT: the entry `p_kod` of the year's ledger with its notes. Refused for an entry of a salary
// list, one of another vessel or section, or one that is gone.
xbase::Result<PaymentEdit> read_payment(const std::string& vessel, const std::string& year,
                                        char section, const std::string& p_kod);

// After a change of the amount, the base-currency amount or the rate: an empty rate comes from
// the two amounts (10 decimals); with a rate, an empty or disabled base-currency amount comes
// from the amount (2 decimals). In section "P" the rate is 1 and the two amounts are equal.
PaymentEdit recalc(PaymentEdit e);

// SAVE is allowed for a type of the entry's section, a date, and non-zero amounts (and rate)
// that fit their fields.
bool check_save(const PaymentEdit& e, const PaymentTypes& types);

PaymentEditView view_of(const PaymentEdit& e, const PaymentTypes& types,
                        const std::string& national_currency);

// OK: writes the entry (addreplace) and returns its code. Refused when check_save refuses, the
// ledger cannot be opened, the entry is gone or was posted by a salary list, or its record
// cannot be locked or written. An ADD appends the entry whole under a code drawn once and kept
// in `e.p_kod`, so that saving the same edit again after a failure writes that entry, never a
// second one.
[[nodiscard]] xbase::Result<std::string> save_payment(PaymentEdit& e, const PaymentTypes& types);

}  // namespace pays
