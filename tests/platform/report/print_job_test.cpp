// The built-in layouts of the program's printouts, fed print lines as the logic makes them: every
// one parses; an agreement of 15 items prints each seat on two print lines with no cell cut or
// wrapped; the salary list of five item types shows its headings and the further items' text.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/report/layout.h"
#include "platform/report/paginate.h"
#include "platform/report/print_job_report.h"
#include "qt_app.h"
#include "support/test_support.h"

namespace report {
namespace {

using testing_support::run_command;

TEST(ProgramLayoutsTest, EveryBuiltInLayoutParses) {
    report_testing::app();
    for (const char* name :
         {"STAFF", "WAGELIST", "CREWLIST", "SALARY1", "SALARY2", "SALARY3", "SALARY4", "SALARY5"}) {
        auto layout = load_layout(name, {});
        EXPECT_TRUE(layout.ok()) << name << ": " << layout.status().message();
    }
}

std::string cell(const std::string& text) {
    std::string c = text;
    c.resize(20, ' ');
    return c;
}

// The cells of a seat and the item headings as the wage table's report rows hold them.
PrintJob staff_of_fifteen_items() {
    PrintJob job;
    job.layout = "STAFF";
    std::string heads, cells;
    for (int i = 1; i <= 15; ++i) {
        heads += cell(i <= 10 ? "Owner" : "Charterer") + "\n" +
                 cell("Item number " + std::to_string(i) + ", RUB");
        // The widest a cell gets: a per-day formula of 20 characters.
        cells += cell(i % 3 == 0 ? "5000.00*30=150000.00" : std::to_string(1000 * i) + ".00");
    }
    job.header = {{"vessel", "KAMA RIVER"}, {"heads", heads}, {"cur", "USD"}, {"wagecur", "RUB"}};
    for (int seat = 1; seat <= 3; ++seat) {
        PrintLine line;
        line.id = "ALT_DET";
        line.grp = 20;
        line.set("text", cells).set("text1", std::to_string(seat)).set("text2", "ABLE SEAMAN");
        job.lines.push_back(line);
    }
    PrintLine subtotal;
    subtotal.id = "ALT_T1";
    subtotal.grp = 20;
    subtotal.set("text1", "1500.00")
        .set("text2", "3000.00")
        .set("text3", "0.00")
        .set("text4", "450.00");
    job.lines.push_back(subtotal);
    return job;
}

TEST(ProgramLayoutsTest, AnAgreementOfFifteenItemsPrintsTwoLinesASeatWithNoCellCut) {
    report_testing::app();
    const PrintJob job = staff_of_fifteen_items();
    auto model = build_report(job, {});
    ASSERT_TRUE(model.ok()) << model.status().message();
    ASSERT_EQ(model->pages.size(), 1u);
    EXPECT_EQ(model->page_layout.orientation(), QPageLayout::Landscape);
    // Each cell position holds one text line per print line: a seat's 15 cells on two print
    // lines of eight, none of them wrapped.
    int seat_boxes = 0;
    for (const Primitive& item : model->pages[0].items) {
        const TextBox* box = std::get_if<TextBox>(&item);
        if (!box || !box->lines.contains("5000.00*30=150000.00")) continue;
        ++seat_boxes;
        EXPECT_EQ(box->lines.size(), 2) << box->lines.join("|").toStdString();
    }
    EXPECT_GT(seat_boxes, 0);

    testing_support::TempDir dir;
    const std::string pdf = dir.file("staff.pdf");
    ASSERT_TRUE(write_report_pdf(job, {}, QString::fromStdString(pdf)).ok());
    if (run_command("command -v pdftotext >/dev/null").exit_code != 0) GTEST_SKIP();
    const std::string text = run_command("pdftotext -layout '" + pdf + "' -").out;
    for (int i = 1; i <= 15; ++i) {
        const std::string value =
            i % 3 == 0 ? "5000.00*30=150000.00" : std::to_string(1000 * i) + ".00";
        EXPECT_NE(text.find(value), std::string::npos) << value;
        EXPECT_NE(text.find("Item number " + std::to_string(i) + ","), std::string::npos) << i;
    }
    EXPECT_NE(text.find("3 ABLE SEAMAN"), std::string::npos);
    EXPECT_NE(text.find("Charterer"), std::string::npos);
}

TEST(ProgramLayoutsTest, TheFifthItemTypePrintsInTheRowText) {
    report_testing::app();
    PrintJob job;
    job.layout = "SALARY5";
    job.header = {{"item1", "Basic Wage"},   {"item2", "Overtime"}, {"item3", "Subsistence"},
                  {"item4", "Voyage Bonus"}, {"cur", "USD"},        {"l_amount", "Amount"}};
    PrintLine row;
    row.id = "SAL_DET";
    row.set("text1", "  1")
        .set("text2", "IVANOV SERGEY")
        .set("kod", "30")
        .set("name", "01.11-30.11")
        .set("text4", "MASTER")
        .set("text5", "6500.00")
        .set("text6", "1950.00")
        .set("text9", "300.00")
        .set("text10", "120.00")
        .set("text8", "8970.00")
        .set("text", "*** Night Work 100.00\r\n ***");
    job.lines.push_back(row);
    testing_support::TempDir dir;
    const std::string pdf = dir.file("salary5.pdf");
    ASSERT_TRUE(write_report_pdf(job, {}, QString::fromStdString(pdf)).ok());
    if (run_command("command -v pdftotext >/dev/null").exit_code != 0) GTEST_SKIP();
    const std::string text = run_command("pdftotext -layout '" + pdf + "' -").out;
    for (const char* s :
         {"Basic Wage", "Overtime", "Subsistence", "Voyage Bonus", "Amount, USD", "IVANOV SERGEY",
          "6500.00", "120.00", "8970.00", "*** Night Work 100.00", " ***"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

}  // namespace
}  // namespace report
