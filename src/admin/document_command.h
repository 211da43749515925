// tidvarn-admin document: the service history's and the seaman's documents of one seaman, made
// as the screens make them and written to a file instead of being shown.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace admin {

// document DIR KIND --seaman FAMILY [--given NAME] [--lang en|ru] [--template FILE] --out FILE
//   KIND: appform, spravka (the seaman's latest assignment, or --assignment CODE in hex),
//   penalty (the reference "Penalty & Other"), reference, form2, form8 (the seaman's documents,
//   from the WORDTEMP template of the language, or the one --template names).
// Exit status 0; 1 when the document was not made (the message on `err`); 2 on a wrong command
// line.
int run_document(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace admin
