// The demo company of tidvarn-admin init --demo: 3 vessels, an owner and a charterer, 10 ports,
// 6 countries with their currencies and rates of exchange, 12 positions, the salary item types
// (basic wage, overtime, voyage bonus, subsistence, daily allowance and the personal bonus BONU),
// payment and deposit item types for owner, charterer and captain, 30 seamen with documents and
// certificates (some expiring within a month), a charter period per vessel with its agreement
// items and a wage table for its ranks, and crew assignments on board and archived; and the
// vessels of the wage agreements' cases (demo_wages.h).
//
// Record codes come from new_name, so the counters of ACC_INF continue after the demo's codes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/xbase/status.h"

namespace admin {

// Fills the empty tables of the installation in `dir` (made by init) for the working year `year`.
xbase::Status write_demo_company(const std::filesystem::path& dir, const std::string& year);

}  // namespace admin
