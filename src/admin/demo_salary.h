// The demo company's salary lists: for every vessel, the owner's lists of the three months before
// this one, generated from its crew and wage table; the two older ones accepted (where they hold
// lines) and posted into the payments ledger, the latest still open.
#pragma once

#include <filesystem>
#include <string>

#include "platform/xbase/status.h"

namespace admin {

xbase::Status write_demo_salary_lists(const std::filesystem::path& dir, const std::string& year);

}  // namespace admin
