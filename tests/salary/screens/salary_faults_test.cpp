// What a clerk met on the salary screens, each through the real screen by keys and clicks: the
// Russian printout's item headings and further items, an amount typed with a comma, the
// multiplier text of a per-day-served item, the count box's mask, and Del on a row that is no
// longer highlighted; with the screenshots of the screens in English and Russian.
#include <QHeaderView>

#include "platform/report/preview_dialog.h"
#include "platform/report/print_job_report.h"
#include "salary/screens/crew_screen.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "salary_screens_fixture.h"

namespace salary_testing {
namespace {
using salary_screens::CrewScreen;
using salary_screens::EdCrewl;
using salary_screens::EdCrews;

// Every line of text on the pages of a report.
QStringList report_lines(const report::PageModel& model) {
    // Other kinds of primitive give a null pointer from get_if and are skipped. A text box adds
    // one entry per line, so contains() on the result matches a whole line and not a part of one.
    QStringList out;
    for (const report::Page& page : model.pages) {
        for (const report::Primitive& p : page.items) {
            if (const auto* box = std::get_if<report::TextBox>(&p)) out << box->lines;
        }
    }
    return out;
}

// november() takes the last of the chosen vessel's 'O' lists and dereferences the header read for
// it, so the vessel must have such a list in kYear.
class SalaryFaults : public SalaryScreens {
  protected:
    // The vessel's November list, its header.
    salary::ListHeader november() { return *salary::read_list(lists().back().kod_crls, kYear); }
};

TEST_F(SalaryFaults, TheRussianPreviewKeepsItemHeadingsWholeAndNamesFurtherItemsInRussian) {
    CrewScreen screen(velmo);
    // The screen lives on the stack; with WA_DeleteOnClose on, closing it would make Qt delete an
    // object that the end of the test destroys as well.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    // A modal preview would hold the click on ComPreview until it was closed, and the checks below
    // need it open.
    screen.set_modal_preview(false);
    screen.show();
    QApplication::processEvents();
    // A line with all five item types of the demo: the printout has four item columns and the
    // fifth type among the further items.
    app_testing::on_next_modal([&](QWidget* modal) {
        // The ASSERT leaves the handler alone, not the test, which goes on after the click that
        // opened the editor.
        auto* editor = qobject_cast<EdCrews*>(modal);
        ASSERT_NE(editor, nullptr);
        enter(editor->kod_man, "SMIRNOV");
        // A new line already has one item row, so add_voyage is clicked before the second to the
        // fifth type: four clicks for five types.
        bool first = true;
        for (const char* type :
             {"Basic Wage", "Overtime", "Voyage Bonus", "Subsistence", "Daily Allowance"}) {
            if (!first) QTest::mouseClick(editor->add_voyage, Qt::LeftButton);
            first = false;
            enter(editor->item_type, type);
            enter(editor->item_rate, "100");
        }
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    // This click opens the line editor and comes back once the handler has pressed OK, so the
    // model then holds the list's 8 lines and the new one.
    click_page(screen.pgLines, 2);
    ASSERT_EQ(screen.lines_model->rowCount(), 9);
    // The language is chosen before the preview, because the preview makes the print job that is
    // examined below.
    QTest::mouseClick(screen.btRussian, Qt::LeftButton);
    QTest::mouseClick(screen.ComPreview, Qt::LeftButton);
    EXPECT_EQ(screen.filrep, QStringLiteral("SALARY5"));
    const auto pages =
        report::build_report(screen.report_output().last_job(), app::report_layout_folder());
    ASSERT_TRUE(pages.ok());
    const QStringList texts = report_lines(*pages);
    const std::string all = texts.join(u'|').toStdString();
    // The whole word has 12 letters, the next one is the same word cut to 11. Since contains()
    // compares complete entries, a cut heading would fail both checks.
    EXPECT_TRUE(texts.contains(QStringLiteral("Сверхурочные"))) << all;
    EXPECT_FALSE(texts.contains(QStringLiteral("Сверхурочны"))) << all;
    EXPECT_TRUE(texts.contains(QStringLiteral("*** Суточные 0.00"))) << all;  // no days of the list
    // Searching the joined text also finds the English name inside a longer line, such as one that
    // begins with asterisks.
    EXPECT_FALSE(all.find("Daily Allowance") != std::string::npos) << all;
    ASSERT_NE(screen.preview(), nullptr);
    app_testing::save_screenshot(*screen.preview(), "salary_preview_ru");
    screen.preview()->close();
}

TEST_F(SalaryFaults, AnAmountTypedWithACommaIsShownBackWithAPoint) {
    // add() gives an 'O' list the currency USD and a rate of 1, so the base amount must come out
    // equal to the amount typed.
    const std::string code = add('O', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl header("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    QString accepted, base;
    app_testing::on_next_modal([&](QWidget*) {
        // The date goes first: the amount box is disabled until the list has an acceptance date.
        enter(header.acc_date, "10122026");
        enter(header.acc_amo, "38893,02");
        accepted = header.acc_amo->text();
        base = header.acc_amodm->text();
        QTest::mouseClick(header.yes_no1->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(header.run(), code);
    EXPECT_EQ(accepted, QStringLiteral("38893.02"));
    EXPECT_EQ(base, QStringLiteral("38893.02"));

    EdCrews line("ADD", november(), {});
    QString rate, amount;
    app_testing::on_next_modal([&](QWidget*) {
        enter(line.item_type, "Basic Wage");
        enter(line.item_rate, "38893,02");
        rate = line.item_rate->text();
        // A per-month item over 30 days, none of them unserved, is worth its rate: 38893.02 * 30 /
        // 30.
        amount = line.amount->text();
        // The answer is queued before Esc, which asks at once whether to save a changed line. No
        // drops the line, and run() then returns an empty code.
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&line, Qt::Key_Escape);
    });
    EXPECT_EQ(line.run(), "");
    EXPECT_EQ(rate, QStringLiteral("38893.02"));
    EXPECT_EQ(amount, QStringLiteral("38893.02"));
}

TEST_F(SalaryFaults, TabAfterTheAcceptanceDateGoesOnToTheAmount) {
    // Keyboard only: the date typed without dots, Tab, the amount with a comma, Tab.
    const std::string code = add('O', 2, ymd(2026, 11, 1), ymd(2026, 11, 30));
    EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'O', code, kYear);
    QString focused, amount;
    app_testing::on_next_modal([&](QWidget*) {
        // The test sets the focus this once; later keys go to whichever widget holds it. enter()
        // would focus the amount box itself and so hide a wrong tab order.
        editor.acc_date->setFocus(Qt::TabFocusReason);
        app_testing::type_text(editor.acc_date, QStringLiteral("10122026"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        app_testing::type_text(QApplication::focusWidget(), QStringLiteral("1500,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        amount = editor.acc_amo->text();
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(editor.run(), code);
    EXPECT_EQ(focused, QStringLiteral("acc_amo"));
    EXPECT_EQ(amount, QStringLiteral("1500.50"));
    EXPECT_EQ(salary::read_list_state(code, kYear)->acc_date, ymd(2026, 12, 10));
}

TEST_F(SalaryFaults, ADayCountTypedForAPerDayServedItemStaysOnOneLineAndWhole) {
    EdCrews editor("ADD", november(), {});
    QString multiplier;
    int needed = 0, column = 0;
    // The starting values fail the checks at the end if the handler does not run: wraps stays
    // true, and 0 is not greater than 0.
    bool wraps = true;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.kod_man, "PETROV");
        enter(editor.item_type, "Subsistence");
        enter(editor.item_rate, "12,50");
        enter(editor.item_count, "20");
        const QModelIndex cell = editor.model->index(0, 5);
        multiplier = cell.data().toString();
        needed = editor.items->fontMetrics().horizontalAdvance(multiplier);
        column = editor.items->columnWidth(5);
        wraps = editor.items->wordWrap();
        app_testing::save_screenshot(editor, "ed_crews_en");
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_EQ(multiplier, QStringLiteral("* 20 ds/month"));
    EXPECT_FALSE(wraps);
    EXPECT_GT(column, needed);  // the whole text with the cell's margins
}

TEST_F(SalaryFaults, TheCountBoxTakesDigitsOnly) {
    EdCrews editor("ADD", november(), {});
    QString shown;
    int count = -1;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.item_type, "Subsistence");
        enter(editor.item_rate, "10");
        // The key after the refused one still counts: 2 is taken, x is dropped, 0 is taken, which
        // gives 20. The line's nds is read as well, to show that box and data agree.
        enter(editor.item_count, "2x0");
        shown = editor.item_count->text();
        count = editor.line().items[0].nds;
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_EQ(shown, QStringLiteral("20"));  // the letter was refused as it was typed
    EXPECT_EQ(count, 20);
}

TEST_F(SalaryFaults, DelOnARowNoLongerHighlightedDeletesNothing) {
    CrewScreen screen(velmo);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    QApplication::processEvents();
    const int lists_before = screen.lists_model->rowCount();
    // Ctrl and a click clear the selection but leave the current index on the row, so a Del that
    // went by the current index would still find a row to delete.
    unhighlight(screen.lists);
    QTest::keyClick(screen.lists, Qt::Key_Delete);
    EXPECT_EQ(screen.lists_model->rowCount(), lists_before);
    screen.lines->setFocus();
    screen.lines->selectRow(2);
    unhighlight(screen.lines);
    QTest::keyClick(screen.lines, Qt::Key_Delete);
    EXPECT_EQ(screen.lines_model->rowCount(), 8);
    // Deleting asks first, so an empty list of questions shows that Del stopped before asking, not
    // that an answer saved the row.
    EXPECT_EQ(demo.ui().questions().size(), 0u);

    // The line editor's items likewise; the highlighted one is asked about.
    EdCrews editor("ADD", november(), {});
    int items_after_unhighlighted = -1;
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.item_type, "Basic Wage");
        editor.items->setFocus();
        unhighlight(editor.items);
        QTest::keyClick(editor.items, Qt::Key_Delete);
        items_after_unhighlighted = editor.model->rowCount();
        // The answers are used in order: the first No is for the delete question, the second for
        // the save question that Esc brings up.
        demo.ui().answer(util::Answer::kNo).answer(util::Answer::kNo);
        editor.items->selectRow(0);
        QTest::keyClick(editor.items, Qt::Key_Delete);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
    EXPECT_EQ(items_after_unhighlighted, 1);
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Delete Basic Wage ?");
    EXPECT_EQ(asked[1].text, app::kSaveEditionQuestion);
}

// ---------------------------------------------------------------------------------------------
// The screenshots of the editors in English and Russian (the lists screen's are taken where
// its lists are checked)

TEST_F(SalaryFaults, TheHeaderEditorInEnglishAndRussian) {
    const std::string code = add('D', 1, ymd(2026, 11, 1), ymd(2026, 11, 30), 2026, 11);
    // The No that ends a pass leaves the list unaccepted, so the second pass can type the
    // acceptance date again; an accepted list opens with that box disabled.
    for (const char* language : {"en", "ru"}) {
        EdCrewl editor("EDIT", bytes("NORTHERN LIGHT", 20), 'D', code, kYear);
        app_testing::on_next_modal([&](QWidget*) {
            enter(editor.acc_date, "10122026");
            enter(editor.acc_amo, "30000,50");
            enter(editor.acc_roe, "92,4");
            if (std::string(language) == "ru") {
                editor.rem->setFocus();
                app_testing::type_text(editor.rem, QStringLiteral("Ведомость за ноябрь, Мурманск"));
            }
            // 30000.50 / 92.4 = 324.6807, rounded to two decimals.
            EXPECT_EQ(editor.acc_amodm->text(), QStringLiteral("324.68"));
            app_testing::save_screenshot(editor, QStringLiteral("ed_crewl_%1").arg(language));
            demo.ui().answer(util::Answer::kNo);
            QTest::keyClick(&editor, Qt::Key_Escape);
        });
        EXPECT_EQ(editor.run(), "");
    }
}

TEST_F(SalaryFaults, TheLineEditorInRussian) {
    EdCrews editor("ADD", november(), {});
    app_testing::on_next_modal([&](QWidget*) {
        enter(editor.kod_man, "PETROV");
        enter(editor.position, "CHIEF OFFICER");
        enter(editor.period, QStringLiteral("01.11-30.11"));
        enter(editor.item_type, "Subsistence");
        enter(editor.item_rate, "12,50");
        enter(editor.item_count, "20");
        // The remark is typed without enter(), whose closing Tab would move the focus out of the
        // box before the screenshot.
        editor.rem->setFocus();
        app_testing::type_text(editor.rem, QStringLiteral("Сверхурочные по табелю капитана"));
        app_testing::save_screenshot(editor, "ed_crews_ru");
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.run(), "");
}

}  // namespace
}  // namespace salary_testing
