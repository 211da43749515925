// Layout parsing and pagination without a device: faults of a layout file, group breaks, bands
// per kind, placeholders and column texts.
#include <gtest/gtest.h>

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "qt_app.h"

namespace report {
namespace {

struct BadLayout {
    const char* json;
    const char* fault;
};

TEST(LayoutTest, FaultsNameTheLayoutAndTheMember) {
    report_testing::app();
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
    };
    for (const BadLayout& c : cases) {
        auto layout = parse_layout(c.json, "X");
        ASSERT_FALSE(layout.ok()) << c.json;
        EXPECT_NE(layout.status().message().find(c.fault), std::string::npos)
            << c.json << " -> " << layout.status().message();
    }
}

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
        for (const Primitive& item : page.items)
            if (const TextBox* box = std::get_if<TextBox>(&item)) texts << box->lines.join("|");
        pages.push_back(texts);
    }
    return pages;
}

TEST(PaginateTest, GroupsStartPagesWithTheirHeadingBand) {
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
    data.lines = {make_line("DET", "10", "a", xbase::Decimal::fraction(25, 10)),
                  make_line("DET", "10", "b", xbase::Decimal(0)),
                  make_line("UNKNOWN", "10", "never printed"),
                  make_line("DET", "20", "c", xbase::Decimal::fraction(-5, 100))};
    auto pages = page_texts(paginate(*layout, data));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0],
              (QStringList{"Мыс Раз: list", "Group a of Мыс Раз", "a", "2.5", "b", "", "1/2"}));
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
    for (int i = 0; i < 200; ++i)
        data.lines.push_back(make_line("X", "", QString("line %1\nsecond %1").arg(i)));
    PageModel model = paginate(*layout, data);
    ASSERT_GT(model.pages.size(), 3u);
    int seen = 0;
    for (const Page& page : model.pages) {
        ASSERT_FALSE(page.items.empty());
        const TextBox& head = std::get<TextBox>(page.items.front());
        EXPECT_EQ(head.lines, QStringList{"Head"}) << "column heads on every page";
        for (size_t i = 1; i < page.items.size(); ++i) {
            const TextBox& box = std::get<TextBox>(page.items[i]);
            EXPECT_EQ(box.lines,
                      (QStringList{QString("line %1").arg(seen), QString("second %1").arg(seen)}));
            EXPECT_LE(box.rect_mm.bottom(), 148 - 15 + 0.01);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 200);
}

}  // namespace
}  // namespace report
