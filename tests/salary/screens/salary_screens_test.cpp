// The Salary Lists screen and its two editors on the demo installation, driven by keys and
// clicks: the header editor's proposal, CALENDAR/PERIOD, the acceptance rates and posting, the
// line editor's repricing, and the screen's lists, generation, clearing and deletions.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "app/app_test_support.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "pays/screens/pays_screen.h"
#include "platform/report/preview_dialog.h"
#include "refs/screens/refs_test_support.h"
#include "salary/generation.h"
#include "salary/header.h"
#include "salary/lists_view.h"
#include "salary/screens/crew_screen.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "storage/years.h"

namespace {
using refs_testing::bytes;
using salary_screens::CrewScreen;
using salary_screens::EdCrewl;
using salary_screens::EdCrews;
using storage::TableHandle;
using xbase::Date;
using xbase::Decimal;

const std::string kYear = "2026";

Date ymd(int y, int m, int d) {
    return *Date::from_ymd(y, m, d);
}

// Puts the focus into `box`, replaces its text key by key and leaves it with Tab.
void enter(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    app_testing::type_text(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
}

void enter(app::RefCall* field, const QString& text) {
    enter(field->ref_name, text);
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

// ---------------------------------------------------------------------------------------------
// The header editor

TEST_F(SalaryScreens, HeaderAddProposesTheMonthAfterTheLatestCalendarListAndSavesIt) {
    // After the December list of 2005 (a period list after it does not count) comes January 2006.
    choose("KAMA RIVER");
    add('F', 1, ymd(2005, 12, 1), ymd(2005, 12, 31), 2005, 12);
    add('F', 2, ymd(2006, 3, 1), ymd(2006, 3, 15));
    std::string saved;
    {
        EdCrewl editor("ADD", bytes("KAMA RIVER", 20), 'F', {}, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_EQ(editor.windowTitle(), " << ADD >> KAMA RIVER Salary List");
            EXPECT_TRUE(editor.opCalendar->isChecked());
            EXPECT_EQ(editor.nyear->value(), 2006);
            EXPECT_EQ(editor.nmonth->currentText(), "January");
            EXPECT_EQ(editor.dat_from->text(), "01.01.2006");
            EXPECT_EQ(editor.dat_till->text(), "31.01.2006");
            EXPECT_FALSE(editor.dat_from->isEnabled());
            EXPECT_FALSE(editor.acc_roe->isEnabled());  // a base-currency list
            EXPECT_FALSE(editor.acc_amodm->isEnabled());
            EXPECT_EQ(editor.acc_cur->text(), "USD");
            // February of a leap year ends on the 29th.
            editor.nyear->setFocus();
            editor.nyear->setValue(2024);
            editor.nmonth->setCurrentIndex(1);
            EXPECT_EQ(editor.dat_till->text(), "29.02.2024");
            app_testing::save_screenshot(editor, "ed_crewl_add");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        saved = editor.run();
    }
    ASSERT_EQ(saved.size(), 4u);
    const auto h = salary::read_list_state(saved, kYear);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->header.own_chrs, 'F');
    EXPECT_EQ(h->header.dat_from, ymd(2024, 2, 1));
    EXPECT_EQ(h->header.dat_till, ymd(2024, 2, 29));
    EXPECT_EQ(h->nyear, 2024);
    EXPECT_EQ(h->nmonth, 2);
}

TEST_F(SalaryScreens, HeaderPeriodDisablesTheMonthAndZeroesIt) {
    EdCrewl editor("ADD", bytes("NORTHERN LIGHT", 20), 'O', {}, kYear);
    app_testing::on_next_modal([&](QWidget*) {
        // The demo's latest list of the vessel is November 2026.
        EXPECT_EQ(editor.nmonth->currentText(), "December");
        QTest::mouseClick(editor.opPeriod, Qt::LeftButton, {},
                          QPoint(8, editor.opPeriod->height() / 2));
        EXPECT_FALSE(editor.nyear->isEnabled());
        EXPECT_FALSE(editor.nmonth->isEnabled());
        EXPECT_TRUE(editor.dat_from->isEnabled());
        EXPECT_TRUE(editor.dat_till->isEnabled());
        enter(editor.dat_from, "15.10.2026");
        enter(editor.dat_till, "28.11.2026");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    const std::string code = editor.run();
    const auto h = salary::read_list_state(code, kYear);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->header.type_list, 2);
    EXPECT_EQ(h->nyear, 0);
    EXPECT_EQ(h->nmonth, 0);
    EXPECT_EQ(h->header.dat_from, ymd(2026, 10, 15));
    EXPECT_EQ(h->header.dat_till, ymd(2026, 11, 28));
}

TEST_F(SalaryScreens, HeaderAcceptanceDerivesTheRatesAndPostsOneEntryUpdatedOnResave) {
    const std::string code = add('D', 1, ymd(2026, 11, 1), ymd(2026, 11, 30), 2026, 11);
    {
        EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_FALSE(editor.acc_amo->isEnabled());  // not accepted yet
            EXPECT_TRUE(editor.acc_roe->isEnabled());
            // A year without a payments ledger: the message, and OK stays disabled.
            enter(editor.acc_date, "10.01.2030");
            EXPECT_FALSE(editor.yes_no1->cmdOK->isEnabled());
            EXPECT_FALSE(editor.acc_amo->isEnabled());
            enter(editor.acc_date, "10.12.2026");
            EXPECT_TRUE(editor.yes_no1->cmdOK->isEnabled());
            EXPECT_TRUE(editor.acc_amo->isEnabled());
            // ROE 30 from 30000.00 gives 1000.00; and back: 30000.00 and 1000.00 give ROE 30.
            enter(editor.acc_amo, "30000");
            enter(editor.acc_roe, "30");
            EXPECT_EQ(editor.acc_amodm->text(), "1000.00");
            enter(editor.acc_roe, "");
            enter(editor.acc_amo, "30000.00");
            EXPECT_EQ(editor.acc_roe->text(), "30");
            app_testing::save_screenshot(editor, "ed_crewl_accept");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), code);
    }
    const std::vector<std::string> texts = demo.ui().shown_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "There Is No Structure for 2030 year ...");
    EXPECT_EQ(ledger_entries(code), 1);
    {
        TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
        ASSERT_TRUE(storage::seek_key(*lists, code));
        const std::string p_kod = storage::field_text(*lists, "acc_pkod");
        EXPECT_FALSE(util::blank(p_kod));
        TableHandle ledger("EXP_CREW", "p_kod", TableHandle::kOwnHandle, kYear);
        ASSERT_TRUE(storage::seek_key(*ledger, p_kod));
        EXPECT_EQ(storage::field_number(*ledger, "amount"), Decimal(30000));
        EXPECT_EQ(storage::field_number(*ledger, "amount_dm"), Decimal(1000));
        EXPECT_EQ(storage::field_text(*ledger, "cur"), "RUB");
        EXPECT_EQ(storage::field_text(*ledger, "razdel"), "D");
    }
    // A re-save keeps the acceptance date and updates the same entry.
    {
        EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_FALSE(editor.acc_date->isEnabled());
            EXPECT_TRUE(editor.acc_amo->isEnabled());
            // A base amount given stands; an emptied one follows the amount and the rate.
            enter(editor.acc_amo, "33000");
            EXPECT_EQ(editor.acc_amodm->text(), "1000.00");
            enter(editor.acc_amodm, "");
            enter(editor.acc_amo, "33000.00");
            EXPECT_EQ(editor.acc_amodm->text(), "1100.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), code);
    }
    EXPECT_EQ(ledger_entries(code), 1);
}

TEST_F(SalaryScreens, EscOnAChangedHeaderAsksAndCancelKeepsTheEditorOpen) {
    const std::string code = lists().back().kod_crls;
    demo.ui().answer(util::Answer::kCancel).answer(util::Answer::kNo);
    EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    bool still_open = false;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.nvoy, "7");
        QTest::keyClick(&editor, Qt::Key_Escape);
        QApplication::processEvents();
        still_open = editor.isVisible();
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_TRUE(still_open);
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Do You Want To Save Changes ?");
    EXPECT_EQ(salary::read_list(code, kYear)->nvoy, 1);  // nothing written
}

// ---------------------------------------------------------------------------------------------
// The line editor

TEST_F(SalaryScreens, LineOfAThirtyDayMonthRepricesWhenDaysAreNotServed) {
    // The vessel's November list: a calendar month of 30 days.
    const std::vector<salary::ListRow> rows = lists();
    ASSERT_FALSE(rows.empty());
    const auto list = salary::read_list(rows.back().kod_crls, kYear);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dat_till, ymd(2026, 11, 30));
    EdCrews editor("ADD", *list, {});
    std::string saved;
    app_testing::on_next_modal([&](QWidget*) {
        EXPECT_EQ(editor.windowTitle(), " << ADD >>");
        EXPECT_EQ(editor.ds->text(), "30");
        EXPECT_EQ(editor.month_label->text(), "month");
        enter(editor.kod_man, "PETROV");
        EXPECT_EQ(editor.giv_name->text(), "ANDREY");
        enter(editor.position, "CHIEF OFFICER");
        enter(editor.item_type, "Basic Wage");
        EXPECT_EQ(editor.item_unit->text(), "/ month    ");
        EXPECT_FALSE(editor.item_count->isEnabled());
        enter(editor.item_rate, "3000");
        EXPECT_EQ(editor.item_amount->text(), "3000.00");
        QTest::mouseClick(editor.add_voyage, Qt::LeftButton);
        EXPECT_EQ(editor.model->rowCount(), 2);
        enter(editor.item_type, "Subsistence");
        enter(editor.item_rate, "100");
        EXPECT_EQ(editor.item_count->text(), "30");
        EXPECT_EQ(editor.item_amount->text(), "3000.00");
        enter(editor.ds_dis, "10");
        EXPECT_EQ(editor.work->text(), "20");
        const salary::LineEdit& line = editor.line();
        EXPECT_EQ(line.items[0].amount, Decimal(2000));
        EXPECT_EQ(line.items[1].amount, Decimal(2000));
        EXPECT_EQ(line.items[1].nds, 20);
        EXPECT_EQ(line.items[1].mult_text, "*  20 ds");
        EXPECT_EQ(editor.amount->text(), "4000.00");
        app_testing::save_screenshot(editor, "ed_crews_add");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    saved = editor.run();
    ASSERT_EQ(saved.size(), 4u);
    const auto items = salary::load_items(saved, kYear);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].amount + items[1].amount, Decimal(4000));
    TableHandle lines("CREWLIST", "kod_crew", TableHandle::kOwnHandle, kYear);
    ASSERT_TRUE(storage::seek_key(*lines, saved));
    EXPECT_EQ(storage::field_number(*lines, "amount"), Decimal(4000));
    EXPECT_EQ(storage::field_whole(*lines, "work"), 20);
    EXPECT_EQ(storage::field_text(*lines, "numb"), "002");
}

TEST_F(SalaryScreens, LineAddedToAPeriodListCountsThePeriodsDaysAndTheOnlyItemCanBeRemoved) {
    // 45 days, 5 not served: a per-month item of 3000.00 gives 4000.00 (a line added with 0
    // period days would price it negative).
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 11, 14));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    std::string saved;
    {
        EdCrews editor("ADD", *list, {});
        app_testing::on_next_modal([&](QWidget*) {
            EXPECT_EQ(editor.ds->text(), "45");
            EXPECT_EQ(editor.month_label->text(), "");
            enter(editor.kod_man, "IVANOV");
            enter(editor.item_type, "Basic Wage");
            enter(editor.item_rate, "3000");
            enter(editor.ds_dis, "5");
            EXPECT_EQ(editor.item_amount->text(), "4000.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        saved = editor.run();
    }
    ASSERT_EQ(salary::load_items(saved, kYear).size(), 1u);
    EXPECT_EQ(salary::lines_total(code, kYear), Decimal(4000));
    // Del on the only item, Yes, OK: the line has no items and a total of 0.00.
    demo.ui().answer(util::Answer::kYes);
    {
        EdCrews editor("EDIT", *list, saved);
        app_testing::on_next_modal([&](QWidget*) {
            editor.items->setFocus();
            QTest::keyClick(editor.items, Qt::Key_Delete);
            EXPECT_EQ(editor.model->rowCount(), 0);
            EXPECT_EQ(editor.amount->text(), "0.00");
            QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(editor.run(), saved);
    }
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Delete Basic Wage ?");
    EXPECT_EQ(asked[0].title, asked[0].resolved_title());
    EXPECT_NE(asked[0].title.find(" ** Delete **"), std::string::npos);
    const auto items = salary::load_items(saved, kYear);
    ASSERT_EQ(items.size(), 1u);  // the one empty item of a line without items
    EXPECT_TRUE(items[0].kod_sal.empty());
    EXPECT_EQ(salary::lines_total(code, kYear), Decimal(0));
}

// ---------------------------------------------------------------------------------------------
// The Salary Lists screen

// Clicks the page `index` of a page frame, as a user clicks its tab.
void click_page(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
}

QString cell(QStandardItemModel* model, int row, int column) {
    return model->item(row, column)->text();
}

std::string stored_amount(const std::string& kod_crls) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
    if (!storage::seek_key(*lists, kod_crls)) return "missing";
    return storage::field_number(*lists, "amount").to_string(2);
}

TEST_F(SalaryScreens, ScreenShowsTheListsOfTheTypeWithTheLinesOfTheSelectedOne) {
    const std::string period_list = add('O', 2, ymd(2026, 10, 15), ymd(2026, 11, 28));
    CrewScreen screen(velmo);
    screen.set_modal_preview(false);
    screen.resize(900, 640);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.windowTitle(), "Salary Lists << NORTHERN LIGHT >>");
    ASSERT_EQ(screen.lists_model->rowCount(), 4);
    // By start date: September, October, the period list, November; the latest is current.
    EXPECT_EQ(cell(screen.lists_model, 0, 2), " <September 2026>");
    EXPECT_EQ(cell(screen.lists_model, 2, 2), " <15.10.2026-28.11.2026>");
    EXPECT_EQ(cell(screen.lists_model, 3, 2), " <November 2026>");
    EXPECT_EQ(cell(screen.lists_model, 1, 1), "10.11.2026");
    EXPECT_EQ(cell(screen.lists_model, 1, 4), "24315.80");
    EXPECT_EQ(cell(screen.lists_model, 3, 4), "0.00");
    EXPECT_EQ(screen.lists_total->text(), "44154.60");
    EXPECT_EQ(screen.lists->currentIndex().row(), 3);
    EXPECT_FALSE(screen.state().kod_crls.empty());
    const int lines = screen.lines_model->rowCount();
    ASSERT_GT(lines, 0);
    EXPECT_EQ(screen.lines_total->text(), "33896.27");
    EXPECT_EQ(cell(screen.lines_model, 0, 5).left(1), " ");
    EXPECT_EQ(cell(screen.lines_model, 0, 2).left(1), " ");
    EXPECT_EQ(screen.lists_cur->LabOrig->text(), "USD");
    app_testing::save_screenshot(screen, "crew_english");

    // Russian names in place.
    const QString english_name = cell(screen.lines_model, 0, 1);
    QTest::mouseClick(screen.btRussian, Qt::LeftButton);
    EXPECT_EQ(screen.state().language, salary::Language::kRussian);
    EXPECT_EQ(screen.lines_model->rowCount(), lines);
    EXPECT_NE(cell(screen.lines_model, 0, 1), english_name);
    EXPECT_EQ(cell(screen.lines_model, 0, 1).count(u' '), 2);  // family, given, patronymic
    app_testing::save_screenshot(screen, "crew_russian");
    QTest::mouseClick(screen.btEnglish, Qt::LeftButton);
    EXPECT_EQ(cell(screen.lines_model, 0, 1), english_name);

    // Moving to another list makes it current.
    screen.lists->setFocus();
    QTest::keyClick(screen.lists, Qt::Key_Up);
    EXPECT_EQ(screen.state().kod_crls, period_list);
    EXPECT_EQ(screen.lines_model->rowCount(), 0);
    EXPECT_EQ(screen.lines_total->text(), "0.00");

    // "D" relabels both totals with the national currency.
    QTest::mouseClick(screen.opNational, Qt::LeftButton, {},
                      QPoint(8, screen.opNational->height() / 2));
    EXPECT_EQ(screen.state().own_chrs, 'D');
    EXPECT_EQ(screen.lists_cur->LabOrig->text(), "RUB");
    EXPECT_EQ(screen.lines_cur->LabOrig->text(), "RUB");
    EXPECT_EQ(screen.lists_model->rowCount(), 0);
    QTest::mouseClick(screen.opOwner, Qt::LeftButton, {}, QPoint(8, screen.opOwner->height() / 2));
    EXPECT_EQ(screen.lists_cur->LabOrig->text(), "USD");
    EXPECT_EQ(screen.lists_model->rowCount(), 4);

    // A year whose folder the user does not create (the demo has the two years before this
    // one): the year shown stays.
    demo.ui().answer(util::Answer::kNo);
    screen.spYear->setFocus();
    screen.spYear->setValue(2023);
    QTest::keyClick(screen.spYear, Qt::Key_Return);
    EXPECT_EQ(screen.state().year, kYear);
    EXPECT_EQ(screen.spYear->value(), 2026);

    // The printout of the current list previews with its layout.
    QTest::mouseClick(screen.ComPreview, Qt::LeftButton);
    ASSERT_NE(screen.preview(), nullptr);
    EXPECT_TRUE(screen.filrep.startsWith("SALARY"));
    EXPECT_EQ(screen.sal[0], "Basic Wage");
    EXPECT_GE(screen.preview()->page_count(), 1);
    screen.preview()->close();
}

TEST_F(SalaryScreens, GenerateRefusesAListWithLinesAndTheAmountFollowsTheLines) {
    CrewScreen screen(velmo);
    screen.show();
    QApplication::processEvents();
    const std::string code = screen.state().kod_crls;
    const int lines = screen.lines_model->rowCount();
    ASSERT_GT(lines, 0);

    click_page(screen.pgLines, 3);  // GENERATE on a list with lines
    EXPECT_EQ(screen.pgLines->currentIndex(), 0);
    EXPECT_EQ(screen.lines_model->rowCount(), lines);
    demo.ui().answer(util::Answer::kYes);
    click_page(screen.pgLines, 4);  // CLEAR LIST
    EXPECT_EQ(screen.lines_model->rowCount(), 0);
    EXPECT_FALSE(salary::list_has_lines(code, kYear));
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Crew List Is Not Empty ...");
    EXPECT_EQ(asked[0].icon, util::Icon::kStop);
    EXPECT_EQ(asked[1].text, "Do You Want To Clear Crew List ?");
    EXPECT_EQ(asked[1].default_button, util::Answer::kNo);

    // Shown again, the cleared list's amount follows its lines.
    screen.lists->setFocus();
    QTest::keyClick(screen.lists, Qt::Key_Up);
    QTest::keyClick(screen.lists, Qt::Key_Down);
    EXPECT_EQ(screen.state().kod_crls, code);
    EXPECT_EQ(stored_amount(code), "0.00");

    click_page(screen.pgLines, 3);  // GENERATE on the empty list
    EXPECT_EQ(screen.lines_model->rowCount(), lines);
    EXPECT_EQ(stored_amount(code), salary::lines_total(code, kYear).to_string(2));
    EXPECT_EQ(screen.lines_total->text().toStdString(), stored_amount(code));

    // A line added through the ADD page: the list's amount grows by it.
    const xbase::Decimal before = salary::lines_total(code, kYear);
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdCrews*>(modal);
        ASSERT_NE(editor, nullptr);
        enter(editor->kod_man, "SMIRNOV");
        enter(editor->item_type, "Basic Wage");
        enter(editor->item_rate, "1000");
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    click_page(screen.pgLines, 2);
    EXPECT_EQ(screen.lines_model->rowCount(), lines + 1);
    EXPECT_EQ(salary::lines_total(code, kYear), before + Decimal(1000));
    EXPECT_EQ(stored_amount(code), (before + Decimal(1000)).to_string(2));

    // Enter on a line opens it in the line editor; a changed rate changes the list's amount.
    screen.lines->setFocus();
    screen.lines->selectRow(0);
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdCrews*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), " << EDIT >>");
        app_testing::save_screenshot(*editor, "ed_crews_edit");
        enter(editor->item_amount, "1.00");
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    QTest::keyClick(screen.lines, Qt::Key_Return);
    EXPECT_EQ(stored_amount(code), salary::lines_total(code, kYear).to_string(2));
    EXPECT_EQ(screen.lines_total->text().toStdString(), stored_amount(code));
}

TEST_F(SalaryScreens, DeletingAnAcceptedListDeletesItsLedgerEntryInTheAcceptanceYear) {
    // The November list accepted in January of the next year, the October one in its own year.
    demo.ui().answer(util::Answer::kYes);
    ASSERT_TRUE(storage::NEW_YEAR("2027"));
    CrewScreen screen(velmo);
    screen.show();
    QApplication::processEvents();
    const std::string november = screen.state().kod_crls;
    ASSERT_TRUE(salary::accept_list(november, kYear, ymd(2027, 1, 10), Decimal(100), Decimal(1),
                                    salary::Currencies{}));
    EXPECT_EQ(ledger_entries(november, "2027"), 1);
    const std::string october = lists()[1].kod_crls;
    EXPECT_EQ(ledger_entries(october), 1);

    demo.ui().answer(util::Answer::kYes).answer(util::Answer::kYes);
    screen.lists->setFocus();
    QTest::keyClick(screen.lists, Qt::Key_Delete);  // November, the current list
    EXPECT_EQ(ledger_entries(november, "2027"), 0);
    EXPECT_FALSE(salary::list_has_lines(november, kYear));
    ASSERT_EQ(screen.lists_model->rowCount(), 2);
    screen.lists->selectRow(1);
    QTest::keyClick(screen.lists, Qt::Key_Delete);  // October
    EXPECT_EQ(ledger_entries(october), 0);
    EXPECT_EQ(screen.lists_model->rowCount(), 1);
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[1].text, "Delete  <November 2026> ?");
    EXPECT_EQ(asked[2].text, "Delete  <October 2026> ?");
    EXPECT_NE(asked[2].title.find(" ** Delete **"), std::string::npos);
}

TEST_F(SalaryScreens, AddingWithoutAVesselOrAListSaysWhatIsMissingAndEditRefreshesInPlace) {
    CrewScreen screen(velmo);
    screen.show();
    QApplication::processEvents();
    // EDIT of the selected list: the header editor on it; the rows stay where they were.
    screen.lists->setFocus();
    QTest::keyClick(screen.lists, Qt::Key_Up);
    const std::string october = screen.state().kod_crls;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdCrewl*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), " << EDIT >> NORTHERN LIGHT Salary List");
        EXPECT_EQ(editor->nmonth->currentText(), "October");
        EXPECT_FALSE(editor->acc_date->isEnabled());  // accepted
        enter(editor->ndaily, "3");
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    click_page(screen.pgLists, 1);
    EXPECT_EQ(screen.state().kod_crls, october);
    EXPECT_EQ(screen.lists->currentIndex().row(), 1);
    EXPECT_EQ(salary::read_list(october, kYear)->ndaily, 3);

    // A type without lists: no current list for a line.
    QTest::mouseClick(screen.opCharterer, Qt::LeftButton, {},
                      QPoint(8, screen.opCharterer->height() / 2));
    EXPECT_TRUE(screen.state().kod_crls.empty());
    click_page(screen.pgLines, 2);
    click_page(screen.pgLines, 3);  // GENERATE and CLEAR LIST do nothing
    click_page(screen.pgLines, 4);
    // No vessel: no list either.
    velmo.set_vessel({}, {}, {}, {}, {});
    EXPECT_EQ(screen.lists_model->rowCount(), 0);
    click_page(screen.pgLists, 2);
    const std::vector<std::string> texts = demo.ui().shown_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Select Period, Please ...");
    EXPECT_EQ(texts[1], "Select Vessel, Please ...");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Faults a clerk met: dates without dots, a blank line, the links to the Payments screen

TEST_F(SalaryScreens, HeaderDatesTypedWithoutDotsAreTakenAndTheListIsAccepted) {
    const std::string code = add('D', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
    QString from, accepted;
    bool ok = false;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.dat_from, "02112026");
        from = editor.dat_from->text();
        enter(editor.acc_date, "10122026");
        accepted = editor.acc_date->text();
        enter(editor.acc_amo, "30000,50");
        enter(editor.acc_roe, "30");
        ok = editor.yes_no1->cmdOK->isEnabled();
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(editor.run(), code);
    EXPECT_EQ(from, QStringLiteral("02.11.2026"));
    EXPECT_EQ(accepted, QStringLiteral("10.12.2026"));
    EXPECT_TRUE(ok);
    const auto list = salary::read_list_state(code, kYear);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->header.dat_from, ymd(2026, 11, 2));
    EXPECT_EQ(list->acc_date, ymd(2026, 12, 10));
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, kYear);
    ASSERT_TRUE(storage::seek_key(*lists, code));
    EXPECT_EQ(storage::field_number(*lists, "acc_amo"), Decimal::parse("30000.50").value());
}

TEST_F(SalaryScreens, ALineWithoutASeamanCannotBeSaved) {
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews editor("ADD", *list, {});
    bool ok_at_once = true, ok_with_seaman = false;
    QString seaman_why, after_why;
    app_testing::on_next_modal([&](QWidget*) {
        ok_at_once = editor.yes_no1->cmdOK->isEnabled();
        seaman_why = editor.kod_man->ref_name->toolTip();
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);  // refused: nothing happens
        enter(editor.kod_man, "IVANOV");
        ok_with_seaman = editor.yes_no1->cmdOK->isEnabled();
        after_why = editor.kod_man->ref_name->toolTip();
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_FALSE(ok_at_once);
    EXPECT_EQ(seaman_why, QStringLiteral("Choose the seaman"));
    EXPECT_TRUE(ok_with_seaman);
    EXPECT_EQ(after_why, QString());
    EXPECT_TRUE(salary::read_line_rows(code, kYear, salary::Language::kEnglish).empty());
}

TEST_F(SalaryScreens, AnAcceptedListReachesAnOpenPaymentsScreenAndItsYearTheListsScreen) {
    choose("ARCTIC STAR");
    pays::PaysScreen pays(velmo);
    pays.setAttribute(Qt::WA_DeleteOnClose, false);
    const size_t rows = pays.ledger().rows.size();
    // The Payments screen's year is the year a Salary Lists screen opens on.
    CrewScreen crew(velmo);
    crew.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(crew.state().year, std::to_string(pays.state().year));

    const std::string code = add('O', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl editor("EDIT", bytes("ARCTIC STAR", 20), 'O', code, kYear);
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.acc_date, "10122026");
        enter(editor.acc_amo, "1500");
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(editor.run(), code);
    EXPECT_EQ(pays.ledger().rows.size(), rows + 1) << "the posted entry is shown at once";
}

TEST_F(SalaryScreens, EveryControlOfTheListsScreenAndItsEditorsHasAKeyOfItsOwn) {
    using Faults = std::vector<std::string>;
    CrewScreen screen(velmo);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(app_testing::access_key_faults(screen), Faults{});
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    EdCrewl header("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    EXPECT_EQ(app_testing::access_key_faults(header), Faults{});
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews line("ADD", *list, {});
    EXPECT_EQ(app_testing::access_key_faults(line), Faults{});
}

TEST_F(SalaryScreens, AnItemTypeIsFoundWhateverTheCaseItIsTypedIn) {
    const std::string code = add('O', 2, ymd(2026, 10, 1), ymd(2026, 10, 31));
    const auto list = salary::read_list(code, kYear);
    ASSERT_TRUE(list);
    EdCrews editor("ADD", *list, {});
    QString shown, why;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.item_type, "basic WAGE");
        shown = editor.item_type->ref_name->text().trimmed();
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_EQ(shown, QStringLiteral("Basic Wage"));
}
