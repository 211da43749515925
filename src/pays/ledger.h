// The payments ledger of a vessel's crew account for one year (EXP_CREW): the rows shown for a
// period with their running balance, optionally after the balance brought forward, the totals by
// whose account the entries are, and the values printed over the rows. Every balance is credits
// minus debits; salary lists post debits.
//
// compute_ledger is a plain function over entries and payment types in memory; refresh_exp reads
// them from the tables and computes. The screen shows a Ledger and writes its rows into its
// working table (write_rows); nothing here knows a widget.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table_index.h"

namespace pays {

using xbase::Date;
using xbase::Decimal;

// Sections of the account: payments in the base currency, the owner's deposit in the national one.
inline constexpr char kPayments = 'P';
inline constexpr char kDeposit = 'D';

// The kind option: whose entries are listed. The filter letter is a type's r_kod.
enum class Kind { kOwner, kCharterer, kCaptain, kAll };
// "O", "F", "C", or empty for kAll.
std::string kind_filter(Kind kind);

// The currency option: amount_dm (the base currency) or amount (the section's currency).
enum class Shown { kBase, kSection };

// A payment type (MTYPCREW), bytes as stored, trailing blanks removed.
struct PaymentType {
    std::string typ;
    std::string acc_name;
    char kuda = ' ';   // 'D' debit, 'C' credit
    char r_kod = ' ';  // 'O' owner, 'F' charterer, 'C' captain
    std::string razdel;
};
using PaymentTypes = std::map<std::string, PaymentType>;  // by typ (4 bytes)

// An entry of EXP_CREW, bytes as stored (codes 4 bytes, names without trailing blanks).
struct Entry {
    std::string p_kod;
    std::string kod_crls;  // empty for entries made by hand
    std::string p_vessel;
    char razdel = kPayments;
    Date dat_exp;
    std::string typ;
    std::string cur;
    Decimal amount;
    Decimal amount_dm;
    Decimal roe;
    std::string notes;

    bool posted() const;  // came from an accepted salary list
};

// What the screen asks for.
struct LedgerQuery {
    std::string vessel;  // as stored, 20 bytes or trimmed
    char section = kPayments;
    Date from;
    Date till;
    Kind kind = Kind::kAll;
    Shown shown = Shown::kBase;
    bool input_balance = false;
};

// One row of the working table c_expenO (and of the table in a payment report file).
struct LedgerRow {
    std::string acc_name;  // type name, or "BALANCE ON " + start date
    Decimal amount_dm;     // the amount in the currency shown, never negative
    std::string p_kod;     // empty for the balance row
    std::string kod_crls;  // "****" for the balance row
    char kuda = ' ';       // 'D' or 'C'; blank when the type is not found
    Date dat_exp;          // empty for the balance row
    std::string cr_kod;    // "Own", "Chrs", "Cap", or empty
    Decimal balance;       // running balance after this row
    std::string rep_kod;   // always empty
    std::string notes;

    bool balance_row() const { return kod_crls == "****"; }
    bool posted() const { return !kod_crls.empty() && !balance_row(); }
    bool credit() const { return kuda == 'C'; }
    // EDIT acts on a row with a payment code and no salary list code; so does del_exp.
    bool editable() const { return !p_kod.empty() && kod_crls.empty(); }
    friend bool operator==(const LedgerRow&, const LedgerRow&) = default;
};

struct LedgerTotals {
    Decimal owner;      // net (credits minus debits) of the owner's types
    Decimal charterer;  // of the charterer's types
    Decimal captain;    // of the captain's types
    Decimal all;        // of all types
    Decimal debit;      // sum of the debit rows shown
    Decimal credit;     // sum of the credit rows shown
};

struct Ledger {
    std::vector<LedgerRow> rows;
    LedgerTotals totals;
    Decimal closing;             // the running balance after the last row
    std::string rep_outbalance;  // closing as 12 characters with 2 decimals
};

// The rows and totals for `query` over `entries` (any order; those of other vessels and sections
// are passed over); entries of one date keep their order.
Ledger compute_ledger(const std::vector<Entry>& entries, const PaymentTypes& types,
                      const LedgerQuery& query);

// The payment types of MTYPCREW; empty when it cannot be read.
PaymentTypes read_payment_types();
// The vessel's entries of a section in EXP_CREW of `year`, in date order; an error when the
// ledger cannot be opened.
xbase::Result<std::vector<Entry>> read_entries(const std::string& vessel, char section,
                                               const std::string& year);
// refresh_exp: reads and computes. Without a vessel, an empty ledger.
xbase::Result<Ledger> refresh_exp(const LedgerQuery& query, const std::string& year);

// The layout of c_expenO and of the table carried in a payment report file, and its one tag
// dat_exp (the balance row, which has no date, comes first).
const std::vector<xbase::FieldSpec>& working_layout();
const std::vector<xbase::TagSpec>& working_tags();
// Appends the rows to the open table `alias` in order.
xbase::Status write_rows(const std::string& alias, const std::vector<LedgerRow>& rows);
// refresh_exp's working table: empties `alias` (open exclusively) and writes the rows.
xbase::Status fill_working_table(const std::string& alias, const std::vector<LedgerRow>& rows);
// The rows of the open table `alias` in its current order; an error names a field that is
// missing or has another type.
xbase::Result<std::vector<LedgerRow>> read_rows(const std::string& alias);

// The header values of the layouts "PAYMENTS" and "PAYMENT2" (and of a payment report file),
// bytes in the tables' code page.
struct ReportHeader {
    std::string mVessel;
    std::string Vessel_r;
    std::string rep_date;
    std::string rep_period;
    std::string rep_OFC;
    std::string rep_totd;
    std::string rep_totc;
    std::string rep_cur;
    friend bool operator==(const ReportHeader&, const ReportHeader&) = default;
};

// do_rep's header values: vessel names, today, the period, whose accounts, the debit and credit
// sums as 14 characters with 2 decimals, and the currency code of the amounts shown.
ReportHeader report_header(const std::string& vessel, const std::string& vessel_r,
                           const LedgerQuery& query, const LedgerTotals& totals,
                           const std::string& currency, Date today);

// The report layouts, and the one the print button uses ("PAYMENT2" for an album report).
inline constexpr const char* kPortraitLayout = "PAYMENTS";
inline constexpr const char* kAlbumLayout = "PAYMENT2";
std::string report_layout(bool album);

// The currency code of the amounts shown: SPR_cur for amount_dm, SPR_rub for amount.
std::string shown_currency(Shown shown, const std::string& base, const std::string& national);

// del_exp: how the question before a manual entry is deleted names it: type name + " " + amount.
std::string deleted_name(const LedgerRow& row);
// Deletes the manual entry `p_kod` of EXP_CREW of `year` under its lock and notes the deletion.
// Refused (an error naming why) for an entry that came from a salary list or is not there.
xbase::Status delete_entry(const std::string& p_kod, const std::string& year);

// The period of a working year: 1 January to 31 December.
struct Period {
    Date from;
    Date till;
};
Period year_period(int year);

}  // namespace pays
