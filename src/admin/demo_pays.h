// The demo company's payments: against every salary list posted into the working year's ledger,
// a bank transfer of the owner and the cash paid to the master on board; an advance to each
// master early in the year; and for two vessels an owner's deposit in the national currency with
// a payment out of it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/xbase/status.h"

namespace admin {

xbase::Status write_demo_payments(const std::filesystem::path& dir, const std::string& year);

}  // namespace admin
