// do_rep of the salary lists screen without its window: the printed salary list "SALARY1" ...
// "SALARY5" in the form the report writer takes. The screen's print button and
// `tidvarn-admin report SALARY` both print this.
#pragma once

#include <string>

#include "platform/report/print_lines.h"
#include "salary/header.h"
#include "salary/printout.h"

namespace salary {

// The print table of salary_print, its layout chosen by the number of item types, as print
// lines: one "SAL_DET" line a row (text, text1 ... text10 as the print table; kod the work days
// and name the period text, the two parts of text3; amo the line amount as a number), then a
// "SAL_TOT" line (text2 "TOTAL", text5, text6, text9, text10 the item columns' totals, text8 and
// amo the list's total) and a "SAL_SIGN" line for the signatures. Header values: item1 ... item4
// the column headings in `language` (sal1 ... sal4 in English, salr1 ... salr4 in Russian, both
// also given as such), vessel (in `language`), vessel_e, vessel_r, port_to, port_from (in
// `language`), date_ls, dat (first day-last day), period (the month and year of a calendar list,
// the dates of a period list), cur (the list's currency), list ("Owner's", "Charterer's" or
// "Owner's (national currency)"), list_text ("Owner's list in USD", "Ведомость судовладельца в
// USD"), count (the lines), and the printout's words in `language` (l_title, l_name, l_rank,
// l_amount, l_master ...). Empty rows and header for a list that is not found.
report::PrintJob salary_print_job(const std::string& kod_crls, const std::string& year,
                                  records::Language language, const Currencies& currencies,
                                  const util::CodePage& page);

}  // namespace salary
