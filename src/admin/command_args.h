// The values of tidvarn-admin's options as typed on a command line.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "records/language.h"

namespace admin {

// A whole number in low..high, all of the text; nullopt for anything else.
std::optional<int> whole_number(const std::string& text, int low, int high);

// The value of --lang: "en" English names, "ru" Russian ones, into `language`; false (and
// `language` as it was) for anything else.
bool take_language(const std::string& text, records::Language& language);

// A day written YYYY-MM-DD; nullopt for anything else or a day that does not exist.
std::optional<xbase::Date> iso_date(const std::string& text);

// Walks a command's arguments: a word not beginning with "--" goes to `positional`; an option
// named in `flags` is passed to `take` with an empty value, every other one with the word after
// it. `take` answers false for a value the option cannot have, and nullopt for an option the
// command does not know. The error for the usage line ("--days needs a value", "not a value of
// --days: x", "unknown option --x"), or nullopt when every argument was taken.
using TakeOption =
    std::function<std::optional<bool>(const std::string& name, const std::string& value)>;
std::optional<std::string> walk_options(const std::vector<std::string>& args,
                                        std::vector<std::string>& positional,
                                        const TakeOption& take,
                                        const std::set<std::string>& flags = {});

}  // namespace admin
