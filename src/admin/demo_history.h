// The demo company's last two years, for the analysis: in each of the two years before the
// working one, every vessel with a crew has an owner's salary list for each month, NORTHERN LIGHT
// a charterer's list too, and ARCTIC STAR an owner's deposit list in the national currency each
// quarter. The lists hold a line per seaman of the vessel's crew and are accepted (the deposit
// lists at a rate of exchange) and posted into that year's ledger within the year, except the last
// deposit list of the last year, which has no rate yet; the payments against them are written as
// the working year's are (demo_pays.h). Each year's folder is made from the year template.
#pragma once

#include <filesystem>
#include <string>

#include "platform/xbase/status.h"

namespace admin {

xbase::Status write_demo_history(const std::filesystem::path& dir, const std::string& year);

}  // namespace admin
