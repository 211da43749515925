// Layout parsing and pagination without a device: faults of a layout file, group breaks, bands
// per kind, placeholders and column texts.
#include <gtest/gtest.h>

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "qt_app.h"

namespace report {
namespace {

struct BadLayout {
    // A fault is a piece of the expected message, not the whole of it, so wording around it can
    // change without breaking the case.
    const char* json;
    const char* fault;
};

TEST(LayoutTest, FaultsNameTheLayoutAndTheMember) {
    report_testing::app();
    // The first two cases check only the prefix, which carries the name given to parse_layout.
    // From the alignment case on, a band is present, because a layout without bands is a fault of
    // its own and would hide the one meant. In the last case a 30 mm cell cannot fit a 20 mm
    // column.
    const BadLayout cases[] = {
        {"[1, 2]", "report layout X: "},
        {"{\"bands\": [", "report layout X: "},
        {"{}", "report layout X: no bands"},
        {R"({"bands": [{"id": "*", "columns": [{"align": "justify"}]}]})",
         "unknown alignment \"justify\""},
        {R"({"page": {"size": "B7"}, "bands": [{"id": "*"}]})", "unknown page size \"B7\""},
        {R"({"page": {"orientation": "upside"}, "bands": [{"id": "*"}]})", "unknown orientation"},
        {R"({"page": {"margins_mm": [1, 2]}, "bands": [{"id": "*"}]})",
         "margins_mm needs 4 numbers"},
        {R"({"font": {"size": 0}, "bands": [{"id": "*"}]})", "font size out of range"},
        {R"({"bands": [{"id": "*", "columns": [{"width_mm": -5}]}]})", "column width out of range"},
        {R"({"bands": [{"id": "*", "columns": [{"decimals": 40}]}]})", "decimals out of range"},
        {R"({"bands": [{"id": "*", "columns": [{"cells": {"width_mm": 10}}]}]})",
         "cells: chars out of range"},
        {R"({"bands": [{"id": "*", "columns": [{"width_mm": 20, "cells": {"chars": 5, "width_mm": 30}}]}]})",
         "cells: width_mm must be positive and within the column"},
    };
    for (const BadLayout& c : cases) {
        auto layout = parse_layout(c.json, "X");
        ASSERT_FALSE(layout.ok()) << c.json;
        EXPECT_NE(layout.status().message().find(c.fault), std::string::npos)
            << c.json << " -> " << layout.status().message();
    }
}

// The id is stored twice: line.id picks the band that prints the line, and the "id" field makes it
// available to columns like other values. Without an amount the line has no "amo" field at all,
// which is different from an amount of zero.
ReportLine make_line(const QString& id, const QString& group, const QString& text,
                     std::optional<xbase::Decimal> amount = std::nullopt) {
    ReportLine line;
    line.id = id;
    line.fields.insert("id", Cell{id, {}});
    line.fields.insert("grp", Cell{group, {}});
    line.fields.insert("text1", Cell{text, {}});
    if (amount)
        line.fields.insert("amo", Cell{QString::fromStdString(amount->to_string()), amount});
    return line;
}

// The texts on each page, in drawing order.
std::vector<QStringList> page_texts(const PageModel& model) {
    std::vector<QStringList> pages;
    for (const Page& page : model.pages) {
        QStringList texts;
        // Primitives other than text are skipped. Lines within a box are joined with "|", so each
        // box gives one string however it wraps.
        for (const Primitive& item : page.items)
            if (const TextBox* box = std::get_if<TextBox>(&item)) texts << box->lines.join("|");
        pages.push_back(texts);
    }
    return pages;
}

TEST(PaginateTest, GroupsStartPagesWithTheirHeadingBand) {
    // Qt's font measuring needs an application object, so this comes before any layout work.
    report_testing::app();
    auto layout = parse_layout(R"({
        "heading": {"every_page": true, "lines": [{"text": "{vessel}: {missing}list"}]},
        "bands": [
          {"id": "HEAD", "columns": [{"text": "Group {text1} of {vessel}", "width_mm": 80}]},
          {"id": "DET", "columns": [{"field": "text1", "width_mm": 40},
                                    {"field": "amo", "width_mm": 30, "decimals": 1, "blank_zero": true}]}
        ],
        "group": {"field": "grp", "new_page": true, "band": "HEAD"},
        "summary": {"columns": [{"sum": "amo", "of": "DET", "width_mm": 30, "decimals": 3}]},
        "footer": {"right": "{page}/{pages}"}})",
                               "G");
    ASSERT_TRUE(layout.ok()) << layout.status().message();
    ReportData data;
    data.header = {{"vessel", "Мыс Раз"}};
    // The group value changes from 10 to 20 at the last line, which starts the second page. The
    // "UNKNOWN" line matches no band id and there is no "*" band, so it prints nothing.
    data.lines = {make_line("DET", "10", "a", xbase::Decimal::fraction(25, 10)),
                  make_line("DET", "10", "b", xbase::Decimal(0)),
                  make_line("UNKNOWN", "10", "never printed"),
                  make_line("DET", "20", "c", xbase::Decimal::fraction(-5, 100))};
    auto pages = page_texts(paginate(*layout, data));
    ASSERT_EQ(pages.size(), 2u);
    // The group band takes its fields from the first line of its group, hence "Group a". {missing}
    // has no value and prints as nothing. The zero amount still gives a box, with empty text,
    // because of blank_zero.
    EXPECT_EQ(pages[0],
              (QStringList{"Мыс Раз: list", "Group a of Мыс Раз", "a", "2.5", "b", "", "1/2"}));
    // The amount -0.05 prints as -0.1 at one decimal. The sum uses the exact values, 2.5 + 0 -
    // 0.05 = 2.45, shown as 2.450; adding the printed figures would give 2.4.
    EXPECT_EQ(pages[1],
              (QStringList{"Мыс Раз: list", "Group c of Мыс Раз", "c", "-0.1", "2.450", "2/2"}));
}

TEST(PaginateTest, RowsThatDoNotFitMoveToTheNextPageWhole) {
    report_testing::app();
    auto layout = parse_layout(R"({"page": {"size": "A5", "orientation": "landscape"},
        "column_heads": {"columns": [{"text": "Head", "width_mm": 40}]},
        "bands": [{"id": "*", "columns": [{"field": "text1", "width_mm": 40}]}]})",
                               "R");
    ASSERT_TRUE(layout.ok());
    ReportData data;
    // Each row has two lines, so a row cut at a page end would show up as a box with one line. Id
    // "X" is printed by the "*" band.
    for (int i = 0; i < 200; ++i)
        data.lines.push_back(make_line("X", "", QString("line %1\nsecond %1").arg(i)));
    PageModel model = paginate(*layout, data);
    ASSERT_GT(model.pages.size(), 3u);
    // Counts rows across pages, not within one, so a row lost, repeated or out of order breaks the
    // comparison of its number.
    int seen = 0;
    for (const Page& page : model.pages) {
        ASSERT_FALSE(page.items.empty());
        const TextBox& head = std::get<TextBox>(page.items.front());
        EXPECT_EQ(head.lines, QStringList{"Head"}) << "column heads on every page";
        for (size_t i = 1; i < page.items.size(); ++i) {
            const TextBox& box = std::get<TextBox>(page.items[i]);
            EXPECT_EQ(box.lines,
                      (QStringList{QString("line %1").arg(seen), QString("second %1").arg(seen)}));
            // An A5 sheet on its side is 148 mm high; less a 15 mm bottom margin, rows must end by
            // 133 mm. The 0.01 allows for floating-point error.
            EXPECT_LE(box.rect_mm.bottom(), 148 - 15 + 0.01);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 200);
}

// A value packing fifteen 20-character cells, as the agreement sheet's: five cells a print line
// across a 150 mm column, every cell at its place, a wrapped cell keeping its print line level
// with the others, blank cells left empty.
TEST(PaginateTest, CellsColumnsSplitAFieldIntoFixedCellsOnAsManyPrintLinesAsNeeded) {
    report_testing::app();
    auto layout = parse_layout(R"({
        "bands": [{"id": "*", "columns": [
          {"field": "text2", "width_mm": 20},
          {"field": "text1", "width_mm": 150, "align": "right", "cells": {"chars": 20, "width_mm": 30}}]}]})",
                               "C");
    ASSERT_TRUE(layout.ok()) << layout.status().message();
    QString packed;
    QStringList cells;
    for (int i = 1; i <= 15; ++i) {
        // The 7th cell has 17 characters, so it fits its 20-character slot but is too wide for 30
        // mm of paper, which is what forces the wrap.
        QString cell = i == 4 ? QString() : i == 7 ? "wraps a long name" : QString("%1.00").arg(i);
        cells << cell;
        // Padding puts cell i at character (i - 1) * 20. leftJustified does not shorten longer
        // text, so a cell over 20 characters would shift the ones after it.
        packed += cell.leftJustified(20, ' ');
    }
    ReportData data;
    data.lines = {make_line("DET", "", packed)};
    data.lines[0].fields.insert("text2", Cell{"Master", {}});
    PageModel model = paginate(*layout, data);
    ASSERT_EQ(model.pages.size(), 1u);
    const auto& items = model.pages[0].items;
    // A box holds one cell position down the print lines, not one cell: 150 / 30 gives five
    // positions, and 15 cells fill three print lines.
    ASSERT_EQ(items.size(), 6u);  // the rank and five cell positions
    const double left = 15 + 20 + 0.8;
    std::vector<QStringList> columns;
    for (size_t p = 1; p < items.size(); ++p) {
        const TextBox& box = std::get<TextBox>(items[p]);
        // Positions are 30 mm apart, starting after the page margin and the first column. The
        // third, p = 3, starts at 35.8 + 60 = 95.8 mm.
        EXPECT_NEAR(box.rect_mm.left(), left + (p - 1) * 30, 0.01);
        EXPECT_EQ(box.align, Qt::AlignRight);
        columns.push_back(box.lines);
    }
    // The 7th cell (second line, second position) wraps onto two lines: the second print line is
    // two lines tall in every position.
    EXPECT_EQ(columns[0], (QStringList{"1.00", "6.00", "", "11.00"}));
    EXPECT_EQ(columns[1].size(), 4);
    EXPECT_EQ(columns[1][0], "2.00");
    // Where the name breaks depends on the font, so the two halves are joined again before
    // comparing.
    EXPECT_EQ(columns[1][1] + " " + columns[1][2], "wraps a long name");
    EXPECT_EQ(columns[1][3], "12.00");
    EXPECT_EQ(columns[3], (QStringList{"", "9.00", "", "14.00"}));  // the 4th cell is blank
    EXPECT_EQ(columns[4], (QStringList{"5.00", "10.00", "", "15.00"}));

    // Three cells fit one print line; an empty value prints nothing.
    data.lines[0].fields["text1"].text = "a" + QString(19, ' ') + "b" + QString(19, ' ') + "c";
    // The letters stand at characters 0, 20 and 40, giving three cells. The two unused positions
    // get no box, so with "Master" there are four.
    EXPECT_EQ(paginate(*layout, data).pages[0].items.size(), 4u);
    // Forty spaces make two blank cells, which count as an empty value; only the "Master" box is
    // left.
    data.lines[0].fields["text1"].text = QString(40, ' ');
    EXPECT_EQ(paginate(*layout, data).pages[0].items.size(), 1u);
}

}  // namespace
}  // namespace report
