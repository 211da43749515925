// The printout "EXPIRY" of the documents expiry overview (landscape): a heading with the vessel
// (or every vessel), the horizon and the date, one line "EXP_DET" per row with the window's
// columns, and the count.
#pragma once

#include <vector>

#include "expiry/overview.h"
#include "platform/report/print_lines.h"

namespace expiry {

inline constexpr char kLayout[] = "EXPIRY";

// `vessel` is the vessel's name as shown (UTF-8), empty for every vessel.
report::PrintJob expiry_print(const std::vector<Row>& rows, const Query& query,
                              const std::string& vessel, records::Language language);

}  // namespace expiry
