// The trail through the screens: the Ports register viewer's EDIT and ADD save through the one
// save step and leave their rows; Ctrl+H on the list opens the History of changes of the current
// entry, newest first, with its field filter.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "audit/screens/history_window.h"
#include "audit/store.h"
#include "audit/trail.h"
#include "refs/screens/ed_kls.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;

// The trail's rows, oldest first, as "TABLE field [old] -> [new] kind".
std::vector<std::string> trail() {
    auto rows = audit::read_rows({});
    std::vector<std::string> out;
    if (!rows.ok()) return {"unreadable: " + rows.status().message()};
    for (auto r = rows->rbegin(); r != rows->rend(); ++r) {
        out.push_back(r->table + " " + r->field + " [" + r->old_value + "] -> [" + r->new_value +
                      "] " + std::string(audit::kind_name(r->kind)));
    }
    return out;
}

void save_name(ViewKls& viewer, Page page, const char* name) {
    viewer.select_page(page);
    ASSERT_EQ(viewer.page(), page);
    auto* box = viewer.editor()->findChild<QLineEdit*>("name_port");
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, name);
    ASSERT_TRUE(viewer.ok_button()->isEnabled());
    viewer.ok_clicked();
    ASSERT_EQ(viewer.page(), Page::kList);
}

// What the History of changes window shows when it opens: caption, rows, then with the field
// filter on `field`.
struct Shown {
    QString caption;
    std::vector<QStringList> rows;
    std::vector<QStringList> filtered;
};

std::vector<QStringList> cells(QTableWidget* table) {
    std::vector<QStringList> out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c) row << table->item(r, c)->text();
        out.push_back(row);
    }
    return out;
}

Shown open_with_ctrl_h(QTableView* list, const QString& field) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window) return;
        shown.caption =
            window->windowTitle() + " | " + window->findChild<QLabel*>("caption")->text();
        auto* rows = window->findChild<QTableWidget*>("rows");
        shown.rows = cells(rows);
        window->findChild<QComboBox*>("field")->setCurrentText(field);
        shown.filtered = cells(rows);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    list->setFocus();
    QTest::keyClick(list, Qt::Key_H, Qt::ControlModifier);
    return shown;
}

TEST(HistoryOfChanges, TheViewersSavesLeaveTheirRowsAndCtrlHShowsThem) {
    refs_testing::DemoInstallation demo;
    audit::ScopedTrail installed("CLERK");
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("BREMEN"), false);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    save_name(viewer, Page::kEdit, "BREMERHAVEN");
    EXPECT_EQ(trail(),
              (std::vector<std::string>{"PORTS name_port [BREMEN] -> [BREMERHAVEN] change"}));
    save_name(viewer, Page::kEdit, "BREMERHAVEN");  // nothing changed: no row
    EXPECT_EQ(trail().size(), 1u);
    save_name(viewer, Page::kEdit, "BREMEN");
    const size_t before_add = trail().size();
    save_name(viewer, Page::kAdd, "ODESSA");
    const std::vector<std::string> all = trail();
    ASSERT_GT(all.size(), before_add);
    const std::vector<std::string> added(all.begin() + static_cast<std::ptrdiff_t>(before_add),
                                         all.end());
    EXPECT_NE(std::find(added.begin(), added.end(), "PORTS name_port [] -> [ODESSA] add"),
              added.end());
    for (const std::string& row : added) EXPECT_NE(row.find("] add"), std::string::npos) << row;
    EXPECT_TRUE(demo.ui().shown_texts().empty());

    // Back on BREMEN: its two changes, newest first; the filter keeps them (one field).
    QTest::keyClicks(viewer.list(), "BREMEN");
    const Shown shown = open_with_ctrl_h(viewer.list(), "name_port");
    // The caption names the entry as the list's first column shows it.
    EXPECT_EQ(shown.caption, "History of changes | BREMEN: 2 changes");
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[0].mid(2),
              (QStringList{"CLERK", "name_port", "BREMERHAVEN", "BREMEN", "change"}));
    EXPECT_EQ(shown.rows[1].mid(2),
              (QStringList{"CLERK", "name_port", "BREMEN", "BREMERHAVEN", "change"}));
    EXPECT_EQ(shown.rows[0][0], "24.12.2026");
    EXPECT_EQ(shown.filtered, shown.rows);
}

}  // namespace
