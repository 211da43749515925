// "Export to CSV…" of every list of the screens: the kit's row lists (make_row_list) carry it on
// their context menu and under Ctrl+Shift+E. The file holds the columns the user sees, in the
// order they are shown (hidden columns left out, moved ones where they were moved), the heads
// first, then every row of the list (a list still learning its rows learns them all); UTF-8 with
// a byte-order mark through util/csv.h, written whole.
//
// A cell is its display text with dates as YYYY-MM-DD (a shown dd.mm.yyyy turned round) and
// amounts as plain numbers with a dot (thousands separators dropped); a model that knows better
// gives the cell's text under kExportRole.
#pragma once

#include <QString>
#include <Qt>
#include <string>
#include <vector>

#include "platform/xbase/status.h"
#include "util/csv.h"

class QTableView;

namespace app {

inline constexpr int kExportRole = Qt::UserRole + 90;

// A shown text as the CSV cell takes it: "24.12.2026" -> "2026-12-24", "1 234.50" and
// "1,234.50" -> "1234.50"; anything else as shown, without blanks around it.
std::string export_cell(const QString& shown);

// The view's heads and rows as the CSV file holds them.
std::vector<util::CsvRow> grid_rows(QTableView* view);

// Writes the view's rows as CSV into `path` (an operating-system path), whole.
[[nodiscard]] xbase::Status export_grid(QTableView* view, const std::string& path);

// Gives the view the action "Export to CSV…" (context menu, Ctrl+Shift+E): asks for the file
// through the Interaction (".csv" added when the name has no ending) and tells a failure.
void add_csv_export(QTableView* view);

}  // namespace app
