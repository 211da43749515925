// The questions and readings every screen shares, each made one way: a setting's value and the
// question before a record is deleted.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The text of the setting `name` (SPR_cur, SPR_KODBON ...) of the run's settings, blanks around it
// stripped; `fallback` when the setting is not a text or is empty. Names are matched without
// regard to case.
std::string setting(std::string_view name, std::string_view fallback = {});

// "Delete " + what + " ?" with Yes and No, No the default; true on Yes. `what` names the record
// as the list shows it (UTF-8).
bool ask_delete(std::string_view what);
// The text of that question.
std::string delete_question(std::string_view what);

}  // namespace app
