// Layout + data -> pages. Text is measured with the fonts at a fixed high resolution, so the page
// breaks and line breaks are the same on every device; long text wraps within its column, and a
// line taller than a page continues on the next one.
//
// The footer's placeholders {page} and {pages} are filled once the page count is known; {date}
// is today's date (day.month.year) unless the header values give one. Heading, column heads and
// column texts take {name} placeholders from the header values (column texts also from the line).
#pragma once

#include "platform/report/layout.h"
#include "platform/report/page_model.h"
#include "platform/report/report_data.h"

namespace report {

PageModel paginate(const Layout& layout, const ReportData& data);

// The text of a column for a line: a field's value (numbers with the column's decimals), or its
// fixed text with placeholders filled.
QString column_text(const ColumnSpec& column, const ReportLine* line, const ReportData& data);

}  // namespace report
