// The fixture of the salary screens' tests: the demo installation with its vessel chosen, a
// way to add a list of the test's own, and the typing and clicking a clerk does.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "app/app_test_support.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "refs/screens/refs_test_support.h"
#include "salary/generation.h"
#include "salary/header.h"
#include "salary/lists_view.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "storage/years.h"

namespace salary_testing {
using refs_testing::bytes;
using storage::TableHandle;
using xbase::Date;
using xbase::Decimal;

inline const std::string kYear = "2026";

inline Date ymd(int y, int m, int d) {
    return *Date::from_ymd(y, m, d);
}

// Puts the focus into `box`, replaces its text key by key and leaves it with Tab.
inline void enter(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    app_testing::type_text(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
}

inline void enter(app::RefCall* field, const QString& text) {
    enter(field->ref_name, text);
}

// Clicks the page `index` of a page frame, as a user clicks its tab.
inline void click_page(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
}

inline QString cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

// Takes the highlight off the current row of `view` as a user does, with Ctrl and a click.
inline void unhighlight(QTableView* view) {
    const QModelIndex current = view->currentIndex();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(current).center());
    QApplication::processEvents();
}

inline std::string stored_amount(const std::string& kod_crls) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
    if (!storage::seek_key(*lists, kod_crls)) return "missing";
    return storage::field_number(*lists, "amount").to_string(2);
}

class SalaryScreens : public ::testing::Test {
  protected:
    SalaryScreens() : velmo(app::run_state()) { choose("NORTHERN LIGHT"); }

    void choose(const std::string& vessel) {
        const std::string name = bytes(vessel, 20);
        velmo.set_vessel(QString::fromStdString(vessel), {}, {},
                         salary::latest_charter_period(name), QStringLiteral("USD"));
    }

    // The vessel's lists of type `own_chrs` in the demo year.
    std::vector<salary::ListRow> lists(char own_chrs = 'O') {
        return salary::read_lists(bytes(std::string(velmo.mVessel.toStdString()), 20), own_chrs,
                                  kYear);
    }

    // A new list header written directly (the test's own data).
    std::string add(char own_chrs, int type_list, Date from, Date till, int nyear = 0,
                    int nmonth = 0) {
        salary::NewList l;
        l.vessel = bytes(velmo.mVessel.toStdString(), 20);
        l.own_chrs = own_chrs;
        l.type_list = type_list;
        l.nyear = nyear;
        l.nmonth = nmonth;
        l.dat_from = from;
        l.dat_till = till;
        l.date_ls = till;
        l.acc_cur = own_chrs == 'D' ? "RUB" : "USD";
        if (own_chrs != 'D') l.acc_roe = Decimal(1);
        return salary::add_list(l, kYear).value();
    }

    // The ledger entries of `year` posted for the list `kod_crls`.
    int ledger_entries(const std::string& kod_crls, const std::string& year = kYear) {
        TableHandle ledger("EXP_CREW", "", TableHandle::kOwnHandle, year);
        int n = 0;
        (void)ledger->set_order("");
        for (auto st = ledger->go_top(); st.ok() && !ledger->eof(); st = ledger->skip()) {
            if (storage::field_text(*ledger, "kod_crls") == kod_crls) ++n;
        }
        return n;
    }

    refs_testing::DemoInstallation demo;
    app::Velmo velmo;
};

}  // namespace salary_testing
