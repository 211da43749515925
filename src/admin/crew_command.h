// tidvarn-admin crew: the Vessel's Crew screen's work without a window, through the same crew
// logic: the vessel's crew list with the two monthly wages and the totals, and signing a seaman
// on as the assignment editor's ADD does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "crew/crew_context.h"
#include "util/codepage.h"

namespace admin {

// The crew context of a vessel (its key as the register holds it) as the program's vessel choice
// gives it: its latest charter period with that period's wage currency, and the base and national
// currencies given.
crew::CrewContext vessel_crew_context(const std::string& vessel, const std::string& base,
                                      const std::string& national, const util::CodePage& page);

// crew DIR --vessel NAME [--archive] [--lang en|ru] [--order name|rank]: the list, one row a
// line (names, rank, the two wages, the period, tab-separated), then "Count", the count and the
// two sums.
// crew DIR --vessel NAME --sign-on FAMILY [--given NAME] --rank RANK --from D [--till D]
// [--bonus N] [--factor X] [--notes TEXT] [--overlap-ok]: saves a new assignment and writes its
// code in hex. A seaman signed on another vessel for days of the period is refused, naming it,
// unless --overlap-ok (the editor asks).
// Exit status 0; 1 on an error (one line on `err`); 2 on a wrong command line.
int run_crew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
