// The crew overview's Word documents (its button "Generate Word Document"), without a window: the
// wage list or the crew list of the overview's view, from the program folder's "wagelist.dot" /
// "crewlist.dot" (a charterer in the current charter period) or "wagelis2.dot" / "crewlis2.dot"
// (none) — a user's own binary template, converted, or else the installation's ".dotx" of that
// name — filled with what Overview::word_list() gives and shown.
#pragma once

#include <memory>

#include "crew/overview.h"
#include "platform/document/word_basic.h"

namespace crew {

// Makes and shows the document of the overview's view and rows in their current order, dated
// `today`. A missing template gives "Can't Find " + its full path and no word processor
// "Microsoft Word Required ..." (OK, stop icon, through the current Interaction); no document is
// made then. The document shown, or null.
std::unique_ptr<document::WordBasic> make_word_list(Overview& overview, xbase::Date today);

// The same over list data already read (its template_file names the template).
std::unique_ptr<document::WordBasic> make_word_list(const WordList& list);

}  // namespace crew
