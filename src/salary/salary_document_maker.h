// The Word salary list (the salary lists screen's button "Generate Salary List"), without a
// window: a new document from the program folder's "salary.dot" (a user's own binary template,
// converted, or else the installation's "salary.dotx"), filled with what salary_document() gives
// (bookmarks in their order, one eight-cell row per line at "t_list", the date in words) and shown.
#pragma once

#include <memory>
#include <string>

#include "platform/document/word_basic.h"
#include "salary/printout.h"
#include "util/codepage.h"

namespace salary {

inline constexpr char kSalaryTemplate[] = "salary.dot";

// Makes and shows the document of the list `kod_crls` of `year`. A missing template gives
// "Can't Find " + its full path and no word processor "Microsoft Word Required ..." (OK, stop
// icon, through the current Interaction); no document is made then, nor for a list that does not
// exist. The document shown, or null.
std::unique_ptr<document::WordBasic> make_salary_document(const std::string& kod_crls,
                                                          const std::string& year,
                                                          records::Language language,
                                                          const util::CodePage& page);

}  // namespace salary
