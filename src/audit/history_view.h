// The History of changes window's state and what it shows: the rows of one record, newest first,
// narrowed to one field when one is chosen.
#pragma once

#include <string>
#include <vector>

#include "audit/rows.h"
#include "platform/xbase/status.h"

namespace audit {

inline constexpr const char* kHistoryTitle = "History of changes";
inline constexpr const char* kAllFields = "(all fields)";

struct HistoryState {
    std::string table;      // logical name
    std::string code;       // the record's code as stored
    std::vector<Row> rows;  // every row of the record, newest first
    std::string field;      // the field chosen; empty: every field
    std::string what;       // the record as the clerk knows it (stored bytes); empty: its code
};

// Reads the record's rows; the cause when AUDIT cannot be read. `what` names the record in the
// caption ("ALEKSEEV ILYA"); without it the caption shows the table and the code.
[[nodiscard]] xbase::Result<HistoryState> open_history(const std::string& table,
                                                       const std::string& code,
                                                       const std::string& what = {});

// The choices of the field filter: kAllFields, then every field that has rows, sorted.
std::vector<std::string> field_choices(const HistoryState& state);
// Chooses a field (kAllFields or empty: every field).
HistoryState choose_field(HistoryState state, const std::string& field);
// The rows shown, newest first.
std::vector<Row> shown_rows(const HistoryState& state);

// The window's head line: "ALEKSEEV ILYA: 12 changes", or without a name "SHIPCREW 0f0f0f1c:
// 12 changes"; "...: no changes recorded" for a record without rows.
std::string history_caption(const HistoryState& state);

}  // namespace audit
