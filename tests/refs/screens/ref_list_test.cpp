// The References List on the demo company: its rows in REFLIST, password mode, the levels that
// the viewer reads at its next opening, and opening a register in show-only mode.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "app/run_state.h"
#include "platform/xbase/table.h"
#include "refs/screens/ref_list.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs::RefList;
using refs::ViewKls;

int stored_level(const refs_testing::DemoInstallation& demo, const std::string& id) {
    auto table = xbase::Table::open(demo.class_file("reflist.dbf"));
    if (!table.ok()) return -1;
    for (auto s = (*table)->go_top(); s.ok() && !(*table)->eof(); s = (*table)->skip(1)) {
        std::string kod = (*table)->get("kod")->text();
        kod.erase(kod.find_last_not_of(' ') + 1);
        if (kod == id) return static_cast<int>((*table)->get("pass")->number()->to_double());
    }
    return 0;
}

int viewer_level(const char* id) {
    ViewKls viewer(QString::fromLatin1(id), 50, 50, "", false);
    return viewer.config.passw;
}

TEST(RefList, FirstUseStoresTheTenRegistersUnguarded) {
    refs_testing::DemoInstallation demo;
    RefList screen;
    QAbstractItemModelTester tester(screen.list()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(screen.windowTitle(), "References List");
    ASSERT_EQ(screen.list()->rowCount(), 10);
    EXPECT_EQ(screen.list()->item(0, 0)->text(), "   Seamen");
    EXPECT_EQ(screen.list()->item(2, 0)->text(), "   ITEM Salary Types");
    EXPECT_EQ(screen.list()->item(9, 0)->text(), "   Bunker Types");
    for (const RefList::Row& row : RefList::rows())
        EXPECT_EQ(stored_level(demo, row.id), 3) << row.id;
    auto reflist = xbase::Table::open(demo.class_file("reflist.dbf"));
    ASSERT_TRUE(reflist.ok());
    EXPECT_EQ((*reflist)->record_count(), 10u);
    { RefList again; }  // a second opening adds nothing
    EXPECT_EQ((*reflist)->record_count(), 10u);
    EXPECT_FALSE(screen.level_button(1)->isVisibleTo(&screen));
    // The captions as written, each with its first letter as access key.
    EXPECT_EQ(screen.view_button()->text(), "&VIEW");
    EXPECT_EQ(screen.close_button()->text(), "&CLOSE");
    EXPECT_EQ(screen.password_button()->text(), "&PASSWORD");
    EXPECT_EQ(screen.level_button(3)->text(), "&No");
    EXPECT_EQ(RefList::level_letter(1), u'F');
    EXPECT_EQ(RefList::level_letter(2), u'A');
    EXPECT_EQ(RefList::level_letter(3), u' ');
    EXPECT_EQ(RefList::level_letter(4), u'E');
}

TEST(RefList, ALevelSetHereAppliesAtTheViewersNextOpening) {
    refs_testing::DemoInstallation demo;
    app::run_state().vars.set_text("SPR_PASSW", "secret");
    app::run_state().vars.set_number("SPR_P_ADM", 2);
    RefList screen;
    screen.show();
    // The administration password refused: the levels stay out of reach.
    app_testing::on_next_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    screen.password_button()->click();
    EXPECT_FALSE(screen.password_button()->isChecked());
    EXPECT_FALSE(screen.level_button(1)->isVisibleTo(&screen));
    screen.list()->selectRow(6);  // Ports
    screen.choose_level(2);
    EXPECT_EQ(stored_level(demo, "V_NPORTS"), 3);

    app::run_state().vars.set_number("SPR_P_ADM", 3);  // no password for the administration
    screen.password_button()->click();
    ASSERT_TRUE(screen.password_button()->isChecked());
    EXPECT_TRUE(screen.level_button(1)->isVisibleTo(&screen));
    EXPECT_FALSE(screen.list()->isColumnHidden(1));
    EXPECT_TRUE(screen.level_button(3)->isChecked());  // the row's level

    ViewKls open_before(QStringLiteral("V_NPORTS"), 50, 50, "", false);
    screen.level_button(2)->click();
    EXPECT_EQ(stored_level(demo, "V_NPORTS"), 2);
    EXPECT_EQ(screen.list()->item(6, 1)->text(), "A");
    EXPECT_EQ(open_before.config.passw, 3);  // an open viewer keeps the level it read
    EXPECT_EQ(viewer_level("V_NPORTS"), 2);

    screen.list()->selectRow(3);  // Payments: Deposit and the registers without a row stay free
    screen.level_button(1)->click();
    EXPECT_EQ(stored_level(demo, "V_NTYPP"), 1);
    EXPECT_EQ(viewer_level("V_NTYPP"), 1);
    for (const char* free : {"V_NTYPD", "V_NFIXT", "V_NCURV"})
        EXPECT_EQ(viewer_level(free), 3) << free;

    screen.password_button()->click();  // off: the options are hidden again
    EXPECT_FALSE(screen.level_button(1)->isVisibleTo(&screen));
    EXPECT_TRUE(screen.list()->isColumnHidden(1));
}

TEST(RefList, ViewOpensTheSelectedRegisterShowOnly) {
    refs_testing::DemoInstallation demo;
    RefList screen;
    screen.show();
    bool opened = false;
    screen.view_selected();  // no row selected: nothing opens
    screen.list()->selectRow(4);
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* viewer = qobject_cast<ViewKls*>(modal);
        ASSERT_NE(viewer, nullptr);
        opened = true;
        EXPECT_EQ(viewer->windowTitle(), "Vessels");
        EXPECT_TRUE(viewer->only_show);
        EXPECT_FALSE(viewer->ok_button()->isEnabled());
        viewer->cancel_button()->click();
    });
    screen.view_button()->click();
    EXPECT_TRUE(opened);
}

TEST(RefList, ReachedByKeyboardWithAllTenRowsInSight) {
    refs_testing::DemoInstallation demo;
    app::run_state().vars.set_number("SPR_P_ADM", 3);
    RefList screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTableWidget* list = screen.list();
    // Every row in sight, none cut off below, no scrolling.
    const QRect last = list->visualRect(list->model()->index(9, 0));
    EXPECT_LE(last.bottom(), list->viewport()->height());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    app_testing::save_screenshot(screen, "ref_list");

    EXPECT_EQ(QApplication::focusWidget(), list);  // opened, the screen takes keys in its list
    list->selectRow(5);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 9);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);  // Positions

    // Tab goes from the list to the buttons, in reading order.
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.view_button());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.password_button());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.close_button());

    // Alt+V views the selected register; Alt+P switches password mode, Alt+A sets a level.
    QString opened;
    app_testing::on_next_modal([&](QWidget* modal) {
        opened = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // (An access key presses its button as a click seen on the screen, a moment later.)
    QTest::keyClick(&screen, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, "Positions");
    QApplication::setActiveWindow(&screen);  // back from the viewer
    QTest::keyClick(&screen, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.password_button()->isChecked(); }));
    QTest::keyClick(&screen, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored_level(demo, "V_NPOSIT") == 2; }));
    EXPECT_EQ(list->item(1, 1)->text(), "A");
    app_testing::save_screenshot(screen, "ref_list_password");
}

// The register opened from row `row` of the References List by keys, its list checked for names
// cut off and saved as a picture.
void expect_names_whole(RefList& screen, int row, const char* title, const QString& picture) {
    QTableWidget* list = screen.list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
    bool seen = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* viewer = qobject_cast<ViewKls*>(modal);
        ASSERT_NE(viewer, nullptr);
        seen = true;
        EXPECT_EQ(viewer->windowTitle(), title);
        auto* grid = viewer->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        QApplication::processEvents();
        const int margin =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        QAbstractItemModel* model = grid->model();
        ASSERT_GT(model->rowCount(), 0);
        int columns_width = 0;
        for (int column = 1; column < model->columnCount(); ++column) {
            columns_width += grid->columnWidth(column);
            const QString header = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_LE(grid->horizontalHeader()->fontMetrics().horizontalAdvance(header) + margin,
                      grid->columnWidth(column))
                << header.toStdString();
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, column).data().toString();
                EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + margin,
                          grid->columnWidth(column))
                    << title << ": " << text.toStdString();
            }
        }
        // Every column in sight at once, no scrolling sideways, unless the screen is too narrow.
        const int screen_width = viewer->screen()->availableGeometry().width();
        if (viewer->width() < screen_width) {
            EXPECT_LE(columns_width, grid->viewport()->width()) << title;
        }
        app_testing::save_screenshot(*viewer, picture);
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(seen) << title;
}

TEST(RefList, RegistersShowTheirNamesWhole) {
    refs_testing::DemoInstallation demo;
    RefList screen;
    screen.show();
    expect_names_whole(screen, 1, "Positions", "register_positions");
    expect_names_whole(screen, 3, "Payments", "register_payments");
    expect_names_whole(screen, 5, "Companies", "register_companies");
    expect_names_whole(screen, 0, "Seamen", "register_seamen");
}

}  // namespace
