// do_rep of the Payments screen without its window: the payments report "PAYMENTS" (portrait)
// or "PAYMENT2" (album) over the rows of the working table, in the form the report writer takes.
// The screen's print button, its preview of a received report and `tidvarn-admin report
// PAYMENTS|PAYMENT2` and `receive --pdf` all print this.
#pragma once

#include <string>
#include <vector>

#include "pays/ledger.h"
#include "platform/report/print_lines.h"
#include "util/codepage.h"

namespace pays {

// One "PAY_DET" line a row: text1 the payment name, text2 the date (day.month.year, empty for
// the balance row), text3 the debit and text4 the credit amount (only the one of its direction),
// text5 the running balance, text6 whose account ("Own", "Chrs", "Cap"), text7 the notes (their
// lines joined), and kod "P" for a row posted by a salary list, "B" for the balance row. Header
// values: vessel, vessel_r, rep_date, rep_period, rep_ofc, rep_totd, rep_totc, rep_cur (trimmed),
// rep_outbalance (the last row's balance, 2 decimals) and count (the rows). Texts in UTF-8 from
// the tables' code page `page`.
report::PrintJob payments_print(const std::string& layout, const ReportHeader& header,
                                const std::vector<LedgerRow>& rows, const util::CodePage& page);

}  // namespace pays
