// What a report prints: the header values a screen supplies (vessel, period, column titles ...)
// and the lines, each a kind ("ALT_DET") and its fields as Unicode text. Table bytes become text
// here, through the table's code page, and nowhere else in the report writer.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "platform/xbase/decimal.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "util/codepage.h"

namespace report {

struct Cell {
    QString text;
    std::optional<xbase::Decimal> number;  // N fields
};

struct ReportLine {
    QString id;
    QHash<QString, Cell> fields;  // lower-case field names

    const Cell* find(const QString& field) const;
};

struct ReportData {
    QHash<QString, QString> header;  // names as the layout's {placeholders} use them
    std::vector<ReportLine> lines;
};

// Every visible record of the table, in the current order, as lines: C and memo fields trimmed at
// the right and converted from the code page; N fields keep their exact number; D fields as
// day.month.year; L as T/F.
xbase::Result<std::vector<ReportLine>> read_lines(xbase::Table& table,
                                                  const util::CodePage& code_page);

}  // namespace report
