// do_rep of the crew overview without its window: the printed wage list "WAGELIST" and crew list
// "CREWLIST" in the form the report writer takes. The overview's print button and
// `tidvarn-admin report WAGELIST|CREWLIST` both print these.
#pragma once

#include "crew/overview.h"
#include "platform/report/print_lines.h"

namespace crew {

// Header values of both lists, in the list's language `chrl`: caption, vessel, flag, homeport,
// owner, charterer (empty without one), each also with the suffix _e and _r for the English and
// the Russian name; charterer_text ("Charterer " + name, or empty); date_text ("On board on " +
// the date the list was narrowed to, or empty); count (the rows); the printouts' words in the
// list's language (l_wage_title, l_crew_title, l_name, l_rank, l_total, l_master ...).
//
// "WAGELIST": one "WAG_DET" line a row: text1 the row's number (encr_nnnn), text2 the names,
// text3 the period, text4 the rank, text5 and text6 the wages in the base and the national
// currency (numbers), text7 the note; header values cur, rub (the two currency codes), totrating
// and totbonus (2 decimals).
report::PrintJob wagelist_print(const WageListReport& report, records::Language chrl,
                                xbase::Date date, const util::CodePage& page);

// "CREWLIST": one "CRW_DET" line a row: text1 the number, text2 the names, text3 birth date and
// place, text4 the nationality, text5 the rank, text6 the seaman's passport, text7 the note.
report::PrintJob crewlist_print(const CrewListReport& report, records::Language chrl,
                                xbase::Date date, const util::CodePage& page);

}  // namespace crew
