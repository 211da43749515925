// The Analysis screen on the demo company, driven by keys and clicks: the vessel list, the pages
// with their controls, START previewing each report with the numbers of the logic, printing
// disabled when the page changes, the seaman refused without a seaman, MAS filled by the payments
// report, and the chart page saved as PNG and PDF. Screenshots of each page and preview.
#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "analysis/screens/analys_screen.h"
#include "analysis/screens/chart_view.h"
#include "analysis/screens/register.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "platform/report/preview_dialog.h"
#include "refs_test_support.h"
#include "storage/context.h"

namespace {

namespace fs = std::filesystem;
using analysis::AnalysScreen;
using analysis::Page;

// The tests drive real widgets and compare what the screen holds with the logic called directly on
// the same state. Each test opens its own screen as a local variable, so it is gone before the
// fixture's members that it uses.
class AnalysScreenTest : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the demo installation already exists when the
    // two currency codes are set. The tests pass the same codes to query_of, and the comparison
    // with the screen's report relies on that.
    AnalysScreenTest() {
        app::run_state().vars.set_text("SPR_cur", "USD");
        app::run_state().vars.set_text("SPR_rub", "RUB");
    }

    // The unique_ptr owns the screen, so deletion on close is switched off; otherwise closing it
    // would free it a second time. The preview is made non-modal so that the test can go on while
    // it is open. Activating the window and handling events lets the key presses reach the box
    // that has the focus.
    std::unique_ptr<AnalysScreen> open_screen() {
        auto screen = std::make_unique<AnalysScreen>(velmo_);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->print->modal = false;
        screen->resize(QSize(980, 720));
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
        return screen;
    }

    // The tabs are not widgets of their own, so the click goes to the bar at the middle of the
    // tab's rectangle. Index 1 is the seaman page, 2 the payments page and 3 the chart.
    static void click_tab(AnalysScreen& s, int index) {
        QTest::mouseClick(s.pages, Qt::LeftButton, {}, s.pages->tabRect(index).center());
        QApplication::processEvents();
    }
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }
    // The old text is selected and deleted first, so the typed characters do not mix with it. Tab
    // then leaves the box, as a user would to finish the entry.
    static void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        app_testing::type_text(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The assertion ends only this helper, not the test that called it. The preview is closed at
    // the end, so it does not lie over the screen for the clicks that follow.
    static void screenshot_preview(AnalysScreen& s, const QString& name) {
        report::PreviewDialog* preview = s.print->shown_preview();
        ASSERT_NE(preview, nullptr);
        preview->resize(900, 700);
        QApplication::processEvents();
        app_testing::save_screenshot(*preview, name);
        preview->close();
    }

    // The order of these two members matters: the demo installation is built before velmo_ and
    // destroyed after it.
    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
};

// One screen goes through two reports in a row, so the test also covers what the salary page
// leaves behind: printing must be disabled on the change to the payments page, and the next START
// must replace the print job.
TEST_F(AnalysScreenTest, SalaryAndPaymentsReportsOverChosenVessels) {
    analysis::register_analysis_screens();
    EXPECT_TRUE(app::Velmo::has_screen(QStringLiteral("analys")));
    auto screen = open_screen();
    EXPECT_EQ(screen->windowTitle(), "Analysis ");
    EXPECT_EQ(screen->state().page, Page::kSalary);
    EXPECT_EQ(screen->date_from->text(), "01.01.2026");
    EXPECT_EQ(screen->date_till->text(), "24.12.2026");
    EXPECT_EQ(screen->date_from->toolTip(), "Salary List From");
    EXPECT_EQ(screen->com_start->toolTip(), "Generate Report");
    EXPECT_FALSE(screen->seaman->isVisible());
    EXPECT_FALSE(screen->print->ComPreview->isEnabled());
    EXPECT_TRUE(screen->period->isVisible());  // on every page, enabled on PAYMENTS only
    EXPECT_FALSE(screen->period->isEnabled());

    // Vessels typed into the lookup go on top of the list; Del removes the selected one.
    for (const char* name : {"ARCTIC STAR", "VOLGA TRADER", "NORTHERN LIGHT"}) {
        // Return in the lookup puts the vessel on top of the list, so the last name typed ends in
        // row 0 and the first in row 2.
        screen->vessel->ref_name->setFocus();
        app_testing::type_text(screen->vessel->ref_name, QString::fromLatin1(name));
        QTest::keyClick(screen->vessel->ref_name, Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_EQ(screen->vessels->count(), 3);
    EXPECT_EQ(screen->vessels->item(0)->text(), "NORTHERN LIGHT");
    screen->vessels->setFocus();
    // Row 1 is VOLGA TRADER, the second of the three names typed.
    screen->vessels->setCurrentRow(1);
    QTest::keyClick(screen->vessels, Qt::Key_Delete);
    EXPECT_EQ(screen->state().vessels, (std::vector<std::string>{"NORTHERN LIGHT", "ARCTIC STAR"}));

    retype(screen->date_from, QStringLiteral("01012024"));
    EXPECT_EQ(screen->date_from->text(), "01.01.2024");
    click(screen->com_start);
    const analysis::Report& shown = screen->report();
    // The query is built from the screen's own state, so the expected report has the dates and
    // vessels that were really entered. A date or vessel lost between the widgets and the state
    // would not show here, which is why those are checked separately above.
    analysis::AnalysisQuery q = analysis::query_of(screen->state(), "USD", "RUB");
    const auto expected = analysis::build_salary_report(q);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(shown.total, expected->total);
    EXPECT_GT(shown.lines.size(), 40u);
    EXPECT_TRUE(screen->print->ComPrint->isEnabled());
    ASSERT_NE(screen->print->job, std::nullopt);
    EXPECT_EQ(screen->print->job->layout, "SAL_REP");
    // The header names the vessels in the order of the list, once in English and once in Russian.
    EXPECT_EQ(screen->print->job->header.at("ves_all"), "NORTHERN LIGHT, ARCTIC STAR");
    EXPECT_EQ(screen->print->job->header.at("ves_allr"), "СЕВЕРНОЕ СИЯНИЕ, АРКТИК СТАР");
    app_testing::save_screenshot(*screen, "analysis_salary");
    screenshot_preview(*screen, "analysis_salary_preview");

    // Another page disables printing until START.
    click_tab(*screen, 2);
    EXPECT_EQ(screen->state().page, Page::kPayments);
    EXPECT_FALSE(screen->print->ComPrint->isEnabled());
    EXPECT_EQ(screen->date_from->toolTip(), "Payments Date From");
    EXPECT_EQ(screen->date_till->toolTip(), "Payments Date Till");
    EXPECT_TRUE(screen->period->isEnabled());
    click(screen->side->button(2));  // CAPT
    click(screen->com_start);
    EXPECT_TRUE(screen->print->ComPreview->isEnabled());
    EXPECT_EQ(screen->print->job->layout, "PAYS_REP");
    // The list must not be empty, or the loop below would pass without checking a record.
    ASSERT_FALSE(screen->mas().empty());
    for (const analysis::MasRecord& r : screen->mas()) EXPECT_EQ(r.ofc, "Capt");
    // MAS holds the report's records.
    xbase::Table* mas = storage::context().workspace().table("MAS");
    ASSERT_NE(mas, nullptr);
    // The payments report fills both the screen's own records and the MAS table of the workspace,
    // and the two must agree in number. The table is moved to its first record before the field is
    // read, because get works on the current record.
    EXPECT_EQ(mas->record_count(), screen->mas().size());
    ASSERT_TRUE(mas->go_top().ok());
    EXPECT_EQ(mas->get("ofc")->text(), "Capt");
    app_testing::save_screenshot(*screen, "analysis_payments");
    screenshot_preview(*screen, "analysis_payments_preview");
}

// The page starts without a seaman, so START must give the message and leave printing disabled.
// The start date typed later on this page is kept when the chart page opens, and the month count
// there depends on it.
TEST_F(AnalysScreenTest, SeamanPageNeedsASeamanAndTheChartDrawsTheReportsMonths) {
    auto screen = open_screen();
    click_tab(*screen, 1);
    EXPECT_TRUE(screen->seaman->isVisible());
    EXPECT_FALSE(screen->owner->isEnabled());
    click(screen->com_start);
    // The demo's user interface collects the messages shown, so the test can read the refusal
    // without a dialog to close.
    ASSERT_FALSE(demo.ui().shown_texts().empty());
    EXPECT_EQ(demo.ui().shown_texts().back(), "Select Seaman, Please ...");
    EXPECT_FALSE(screen->print->ComPrint->isEnabled());

    screen->seaman->ref_name->setFocus();
    // The surname alone is enough: leaving the box with Tab looks the seaman up and puts the code
    // into the state, and the full name appears in the print header.
    app_testing::type_text(screen->seaman->ref_name, QStringLiteral("ZAKHAROV"));
    QTest::keyClick(screen->seaman->ref_name, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_FALSE(screen->state().kod_man.empty());
    retype(screen->date_from, QStringLiteral("01012024"));
    click(screen->com_start);
    EXPECT_EQ(screen->print->job->layout, "SEAM_REP");
    EXPECT_EQ(screen->print->job->header.at("seamname"), "ZAKHAROV LEONID");
    EXPECT_GT(screen->report().lines.size(), 20u);
    app_testing::save_screenshot(*screen, "analysis_seaman");
    screenshot_preview(*screen, "analysis_seaman_preview");

    // The chart: the salary cost of all vessels per month and the payments' debit and credit.
    click_tab(*screen, 3);
    // There is nothing to save until START has drawn the chart.
    EXPECT_FALSE(screen->save_chart_button->isEnabled());
    click(screen->com_start);
    const analysis::ChartData& salary = screen->salary_chart_data();
    EXPECT_EQ(salary.months.size(), 36u);
    EXPECT_GE(salary.series.size(), 3u);
    xbase::Decimal charted;
    for (const auto& s : salary.series)
        for (const auto& v : s.values) charted += v;
    // START on the chart page makes a new salary report, so report() no longer holds the seaman's
    // lines and its total is the sum of all charted months.
    EXPECT_EQ(charted, screen->report().total);
    ASSERT_EQ(screen->payments_chart_data().series.size(), 2u);
    // The view draws the data's three or more vessel series as a single Qt series.
    EXPECT_EQ(screen->chart->salary_view->chart()->series().size(), 1);
    app_testing::save_screenshot(*screen, "analysis_chart");
    // The new grouping takes effect at once, without another START. The three series are the list
    // kinds, with deposits last.
    click(screen->chart_by->button(1));  // stacked by kind
    EXPECT_EQ(screen->salary_chart_data().series.size(), 3u);
    EXPECT_EQ(screen->salary_chart_data().series[2].name, "Dep");
    app_testing::save_screenshot(*screen, "analysis_chart_by_kind");

    const fs::path png = demo.dir() / "chart.png";
    const fs::path pdf = demo.dir() / "chart.pdf";
    // Both files come from the same call, which differs only in the ending of the name. The sizes
    // checked below tell a drawn chart from an empty file but say nothing about what it shows.
    EXPECT_TRUE(screen->save_chart(QString::fromStdString(png.string())));
    EXPECT_TRUE(screen->save_chart(QString::fromStdString(pdf.string())));
    EXPECT_GT(fs::file_size(png), 5000u);
    EXPECT_GT(fs::file_size(pdf), 1000u);
}

}  // namespace
