// A report layout: the page, the heading, the column heads, one band per line kind, an optional
// group break and summary, and the footer. The file format (JSON) is documented in
// resources/reports/README.md; this header is its parsed form.
//
// Layouts are looked up by name: a file <NAME>.json in the program folder (matched ignoring
// case) overrides the one compiled in as the resource :/reports/<NAME>.json.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/xbase/status.h"

namespace report {

struct FontSpec {
    QString family = "DejaVu Sans";
    double size_pt = 9;
    bool bold = false;
    bool italic = false;
};

struct ColumnSpec {
    QString field;     // the line field shown ("text1", "amo" ...), or empty
    QString text;      // fixed text with {name} placeholders, used when field is empty
    QString sum;       // in a summary: the field summed over the lines
    QString sum_of;    // ... of this line kind only (empty: every line)
    double x_mm = -1;  // left edge inside the margins; -1: after the previous column
    double width_mm = 20;
    Qt::Alignment align = Qt::AlignLeft;
    std::optional<FontSpec> font;
    int decimals = 2;  // numbers
    bool blank_zero = false;
    bool wrap = true;
    // A cells column: its text is cut into pieces of `cell_chars` characters, each printed
    // (trimmed) in a cell of `cell_width_mm`, left to right; the pieces that do not fit the
    // column's width continue on further print lines. 0 for a plain column.
    int cell_chars = 0;
    double cell_width_mm = 0;
};

struct BandSpec {
    QString id;  // the line kind ("ALT_DET"); "*" serves every kind without a band of its own
    std::vector<ColumnSpec> columns;
    std::optional<FontSpec> font;
    double space_before_mm = 0;
    bool rule_above = false;
    bool rule_below = false;
};

struct HeadingLine {
    QString text;  // with {name} placeholders from the header values
    Qt::Alignment align = Qt::AlignLeft;
    std::optional<FontSpec> font;
};

struct GroupSpec {
    QString field;          // a break comes where this field's value changes
    bool new_page = false;  // each group starts a page
    double space_mm = 0;    // space before each group but the first
    QString band;           // a band drawn from the group's first line before it, or empty
};

struct Layout {
    QString name;
    QPageSize page_size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins_mm{15, 15, 15, 15};
    FontSpec font;
    std::vector<HeadingLine> heading;
    bool heading_every_page = false;
    BandSpec column_heads;  // printed under the heading on every page
    std::vector<BandSpec> bands;
    std::optional<GroupSpec> group;
    std::optional<BandSpec> summary;
    QString footer_left, footer_center, footer_right;

    const BandSpec* band_for(const QString& id) const;
};

// Parses a layout; faults name the layout and the member.
xbase::Result<Layout> parse_layout(const QByteArray& json, const QString& name);

// The layout of that name: the program folder's file, else the resource. Not found names both.
xbase::Result<Layout> load_layout(const QString& name, const std::filesystem::path& program_folder);

}  // namespace report
