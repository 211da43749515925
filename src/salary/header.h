// The rules of a salary list's header (a CREWLS record): the period of a calendar month, the
// next month proposed for a new list, the accepted amounts in both currencies, whether a year
// has a payments ledger, and the posting of an accepted list into the payments ledger (EXP_CREW)
// of its acceptance year. The header editor's logic (header_edit.h) and the month-end batch use
// them.
#pragma once

#include <optional>
#include <string>

#include "salary/generation.h"

namespace storage {
class TableHandle;
}

namespace salary {

struct Period {
    Date from;
    Date till;
};

// The first and last day of the month; both empty when year or month is 0.
Period calc_period(int nyear, int nmonth);

struct YearMonth {
    int year = 0;
    int month = 0;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// The month after the vessel's latest calendar list of this type in `list_year`'s CREWLS (by the
// order vessel + type + start date; period lists, whose year and month are 0, do not count);
// `today` when the vessel has none.
YearMonth propose_next_month(const std::string& vessel, char own_chrs, const std::string& list_year,
                             YearMonth today);

// The currencies of a list: SPR_cur for "O" and "F" lists, SPR_rub for "D" lists.
struct Currencies {
    std::string base = "USD";      // SPR_cur
    std::string national = "RUB";  // SPR_rub
};
std::string list_currency(char own_chrs, const Currencies& currencies);

// The accepted amount in the list's currency, the rate (units of the list's currency per unit of
// base currency) and the amount in base currency; an empty box is nullopt.
struct Acceptance {
    std::optional<Decimal> amount;
    std::optional<Decimal> roe;
    std::optional<Decimal> amount_base;
};

// After the amount or the rate changed: an empty rate is derived from the two amounts (10
// decimals), an empty or disabled base amount from the amount and the rate (2 decimals).
Acceptance calc_amo(Acceptance a, bool base_amount_enabled);

// True when the year folder of `year` holds a payments ledger (exp_crew.dbf).
bool ledger_exists(int year);

// The stop message shown when an acceptance date falls in a year without a ledger.
std::string no_ledger_message(int year);

// The payment type an accepted list posts: the first MTYPCREW record of a debit ("D") whose
// sections contain "D" for a "D" list, else "P", for charterers ("F") or owners ("O"); empty
// when none.
std::string payment_type(char own_chrs);

// What the posting writes, from the header being saved.
struct ListAcceptance {
    std::string kod_crls;
    std::string vessel;
    char own_chrs = kOwnersList;
    std::string notes;  // the header's notes, written to a new entry only
    std::string acc_cur;
    Date acc_date;
    Decimal acc_amo;
    Decimal acc_amodm;
    Decimal acc_roe;
};

// Posts the accepted list into EXP_CREW of the acceptance date's year through the payments
// ledger's writer: the list's entry, found by its code, is updated (its notes and type stay as
// first written), else one is appended with a fresh "EXPC" code and the list's payment type.
// The entry's code, for the header's acc_pkod; an error names the ledger and the cause.
[[nodiscard]] xbase::Result<std::string> post_acceptance(const ListAcceptance& list);

// Deletes the list's entry from the ledger of its acceptance date's year (none: ok), as when an
// accepted list is deleted or accepted again in another year.
[[nodiscard]] xbase::Status withdraw_posting(const std::string& kod_crls, const std::string& vessel,
                                             char own_chrs, Date acc_date);

// Accepts the stored list `kod_crls` of `year` through the header editor's save (header_edit.h:
// read_header, the date, amount and rate, recalc, save_header): posts the entry (an entry of an
// earlier acceptance in another year is withdrawn first), then writes the acceptance date,
// amount, currency, rate, base amount and the entry's code into the header, under its lock.
// After any failure the header is unchanged, and accepting again updates the one entry.
[[nodiscard]] xbase::Status accept_list(const std::string& kod_crls, const std::string& year,
                                        Date acc_date, const Decimal& acc_amo,
                                        const Decimal& acc_roe, const Currencies& currencies);

// Appends the header, whole, to CREWLS of `year` with a fresh "CRLS" code and the amount 0 (a
// list without lines); its code.
[[nodiscard]] xbase::Result<std::string> add_list(const NewList& list, const std::string& year);

// The ListHeader of a stored list, as generation reads it; nullopt when it is not found.
std::optional<ListHeader> read_list(const std::string& kod_crls, const std::string& year);

// read_list on CREWLS of `year` open in `lists`, in the order kod_crls (a batch keeps it open
// over its lists).
std::optional<ListHeader> read_list(storage::TableHandle& lists, const std::string& kod_crls,
                                    const std::string& year);

}  // namespace salary
