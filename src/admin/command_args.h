// The values of tidvarn-admin's options as typed on a command line.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/date.h"

namespace admin {

// A whole number in low..high, all of the text; nullopt for anything else.
std::optional<int> whole_number(const std::string& text, int low, int high);

// A day written YYYY-MM-DD; nullopt for anything else or a day that does not exist.
std::optional<xbase::Date> iso_date(const std::string& text);

}  // namespace admin
