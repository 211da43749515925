// The Salary Lists screen on the demo installation, driven by keys and clicks: the lists of a
// type with the lines of the current one, the names' language, the list types' currencies, the
// year, the printout, generation and clearing, the lines added and edited, and the deletions.
#include "platform/report/preview_dialog.h"
#include "salary/screens/crew_screen.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "salary_screens_fixture.h"

namespace salary_testing {
namespace {
using salary_screens::CrewScreen;
using salary_screens::EdCrewl;
using salary_screens::EdCrews;

// The screen opened on the demo's vessel, shown at a clerk's size.
class ListsScreen : public SalaryScreens {
  protected:
    // Called by each test and not from a set-up step, so a test can change the demo data first and
    // have the screen read it on opening.
    void open() {
        screen = std::make_unique<CrewScreen>(velmo);
        // The unique_ptr owns the screen. If Qt also deleted it on close, it would be freed twice.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        // A modal preview would hold the test inside the click that opens it.
        screen->set_modal_preview(false);
        screen->resize(900, 640);
        screen->show();
        // Lets Qt deliver the events of showing the window before the test looks at it.
        QApplication::processEvents();
    }
    std::unique_ptr<CrewScreen> screen;
};

// The demo's November list of NORTHERN LIGHT: its lines and their total.
constexpr int kNovemberLines = 8;

TEST_F(ListsScreen, TheListsOfTheTypeComeByStartDateAndTheLatestIsCurrent) {
    // Added before open() so that the first reading finds it. It starts on 15 October, after the
    // October list and before the November one, which puts it in row 2.
    const std::string period_list = add('O', 2, ymd(2026, 10, 15), ymd(2026, 11, 28));
    open();
    EXPECT_EQ(screen->windowTitle(), "Salary Lists << NORTHERN LIGHT >>");
    ASSERT_EQ(screen->lists_model->rowCount(), 4);
    EXPECT_EQ(cell(screen->lists_model, 0, 2), " <September 2026>");
    EXPECT_EQ(cell(screen->lists_model, 2, 2), " <15.10.2026-28.11.2026>");
    EXPECT_EQ(cell(screen->lists_model, 3, 2), " <November 2026>");
    EXPECT_EQ(cell(screen->lists_model, 1, 1), "10.11.2026");
    EXPECT_EQ(cell(screen->lists_model, 1, 4), "24315.80");
    EXPECT_EQ(cell(screen->lists_model, 3, 4), "0.00");
    // The total covers all four rows: October has 24315.80, which leaves 19838.80 for September
    // and the added period list together, as November shows 0.00.
    EXPECT_EQ(screen->lists_total->text(), "44154.60");
    // The last row is selected on opening, and the current code must agree with it, since the
    // lines below are read by that code.
    EXPECT_EQ(screen->lists->currentIndex().row(), 3);
    EXPECT_EQ(screen->state().kod_crls, lists().back().kod_crls);
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines);
    EXPECT_EQ(screen->lines_total->text(), "33896.27");
    EXPECT_EQ(cell(screen->lines_model, 0, 1), "PETROV ANDREY");
    EXPECT_EQ(cell(screen->lines_model, 0, 2), " CHIEF OFFICER");
    EXPECT_EQ(cell(screen->lines_model, 0, 5), " 697.60");
    EXPECT_EQ(screen->lists_cur->LabOrig->text(), "USD");
    app_testing::save_screenshot(*screen, "salary_lists_en");

    // Moving to another list makes it current.
    screen->lists->setFocus();
    // One step up from row 3 is the added period list. It has no lines yet, so the grid empties
    // and the total falls to 0.00.
    QTest::keyClick(screen->lists, Qt::Key_Up);
    EXPECT_EQ(screen->state().kod_crls, period_list);
    EXPECT_EQ(screen->lines_model->rowCount(), 0);
    EXPECT_EQ(screen->lines_total->text(), "0.00");
}

TEST_F(ListsScreen, TheRussianButtonRewritesTheNamesInPlace) {
    open();
    QTest::mouseClick(screen->btRussian, Qt::LeftButton);
    EXPECT_EQ(screen->state().language, records::Language::kRussian);
    // Only the texts may change: the same number of rows shows that the lines were neither lost
    // nor doubled.
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines);
    EXPECT_EQ(cell(screen->lines_model, 0, 1),
              "ПЕТРОВ АНДРЕЙ ПЕТРОВИЧ");  // family, given, patronymic
    EXPECT_EQ(cell(screen->lines_model, 0, 2), " СТАРПОМ");
    app_testing::save_screenshot(*screen, "salary_lists_ru");
    // Going back must restore the English name, so the switch works in both directions on the same
    // rows.
    QTest::mouseClick(screen->btEnglish, Qt::LeftButton);
    EXPECT_EQ(cell(screen->lines_model, 0, 1), "PETROV ANDREY");
}

TEST_F(ListsScreen, TheNationalListTypeLabelsBothTotalsWithItsCurrency) {
    open();
    // The click goes 8 pixels from the left edge at half the height, because QTest would otherwise
    // aim at the centre of the widget.
    QTest::mouseClick(screen->opNational, Qt::LeftButton, {},
                      QPoint(8, screen->opNational->height() / 2));
    EXPECT_EQ(screen->state().own_chrs, 'D');
    EXPECT_EQ(screen->lists_cur->LabOrig->text(), "RUB");
    EXPECT_EQ(screen->lines_cur->LabOrig->text(), "RUB");
    // The demo has no national lists, so the grid must empty and not keep the owner's rows.
    EXPECT_EQ(screen->lists_model->rowCount(), 0);
    QTest::mouseClick(screen->opOwner, Qt::LeftButton, {},
                      QPoint(8, screen->opOwner->height() / 2));
    EXPECT_EQ(screen->lists_cur->LabOrig->text(), "USD");
    // Three lists here and not four, as this test adds none to the demo.
    EXPECT_EQ(screen->lists_model->rowCount(), 3);
}

TEST_F(ListsScreen, AYearWhoseFolderTheUserDoesNotMakeIsNotShown) {
    open();
    // The demo has the two years before this one.
    demo.ui().answer(util::Answer::kNo);
    screen->spYear->setFocus();
    screen->spYear->setValue(2023);
    QTest::keyClick(screen->spYear, Qt::Key_Return);
    // After a No, the state and the spin box must both be back at 2026; a box left at 2023 would
    // show a year whose lists are not on the screen.
    EXPECT_EQ(screen->state().year, kYear);
    EXPECT_EQ(screen->spYear->value(), 2026);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
}

TEST_F(ListsScreen, ThePreviewShowsTheCurrentListInTheLayoutOfItsItemTypes) {
    open();
    QTest::mouseClick(screen->ComPreview, Qt::LeftButton);
    // The preview is not modal here, so the click returns and the window can be examined while it
    // is open.
    ASSERT_NE(screen->preview(), nullptr);
    EXPECT_EQ(screen->filrep, "SALARY3");
    EXPECT_EQ(screen->sal[0], "Basic Wage");
    EXPECT_EQ(screen->preview()->page_count(), 1);
    screen->preview()->close();
}

TEST_F(ListsScreen, GenerateRefusesAListWithLinesAndClearAsksFirst) {
    open();
    // The code is kept so that storage can be asked about the same list after the screen has
    // changed.
    const std::string code = screen->state().kod_crls;
    click_page(screen->pgLines, 3);  // GENERATE on a list with lines
    // The pages serve as buttons: after the action the first page is in front again.
    EXPECT_EQ(screen->pgLines->currentIndex(), 0);
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines);
    // The Yes is meant for the question of CLEAR LIST; the refusal of GENERATE has already been
    // shown by then.
    demo.ui().answer(util::Answer::kYes);
    click_page(screen->pgLines, 4);  // CLEAR LIST
    EXPECT_EQ(screen->lines_model->rowCount(), 0);
    // Looks in storage as well, since an empty grid alone would not prove that the lines were
    // deleted.
    EXPECT_FALSE(salary::list_has_lines(code, kYear));
    EXPECT_EQ(stored_amount(code), "0.00");
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Crew List Is Not Empty ...");
    EXPECT_EQ(asked[0].icon, util::Icon::kStop);
    EXPECT_EQ(asked[1].text, "Do You Want To Clear Crew List ?");
    // No is the default, so a hasty Enter does not clear the list.
    EXPECT_EQ(asked[1].default_button, util::Answer::kNo);
}

TEST_F(ListsScreen, AGeneratedListsAmountIsTheSumOfItsLines) {
    open();
    const std::string code = screen->state().kod_crls;
    // The lines are cleared behind the screen's back, so its grid is out of date at this point.
    ASSERT_TRUE(salary::clear_list(code, kYear).ok());
    screen->lists->setFocus();
    // Leaving the list and coming back makes the screen read it again, and GENERATE then finds it
    // empty.
    QTest::keyClick(screen->lists, Qt::Key_Up);
    QTest::keyClick(screen->lists, Qt::Key_Down);
    EXPECT_EQ(screen->state().kod_crls, code);
    click_page(screen->pgLines, 3);  // GENERATE on the empty list
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines);
    // The generated lines come to the same 33896.27 that the demo list had, and the sum is written
    // to the list's header as well as shown.
    EXPECT_EQ(stored_amount(code), "33896.27");
    EXPECT_EQ(screen->lines_total->text(), "33896.27");
}

// Every page of both frames answers its access key: GENERATE and CLEAR LIST work from the keyboard.
TEST_F(ListsScreen, ThePagesAnswerTheirAccessKeys) {
    open();
    const std::string code = screen->state().kod_crls;
    // One reply is enough: CLEAR LIST asks, but GENERATE on the list just emptied does not.
    demo.ui().answer(util::Answer::kYes);
    screen->lists->setFocus();
    QTest::keyClick(screen->lists, Qt::Key_C, Qt::AltModifier);  // CLEAR LIST
    EXPECT_EQ(screen->lines_model->rowCount(), 0);
    QTest::keyClick(screen->lists, Qt::Key_G, Qt::AltModifier);  // GENERATE
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines);
    EXPECT_EQ(stored_amount(code), "33896.27");
    EXPECT_EQ(app_testing::access_key_faults(*screen), std::vector<std::string>{});
}

TEST_F(ListsScreen, ALineAddedOnTheAddPageRaisesTheListsAmount) {
    open();
    const std::string code = screen->state().kod_crls;
    // The handler has to be set before the click, because the click does not return until the
    // editor closes. A failed ASSERT inside leaves the handler only, not the test.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdCrews*>(modal);
        ASSERT_NE(editor, nullptr);
        enter(editor->kod_man, "SMIRNOV");
        enter(editor->item_type, "Basic Wage");
        enter(editor->item_rate, "1000");
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    click_page(screen->pgLines, 2);
    EXPECT_EQ(screen->lines_model->rowCount(), kNovemberLines + 1);
    // 33896.27 + 1000.00 = 34896.27, checked in three places: the sum of the stored lines, the
    // amount in the list's header and the total on the screen.
    EXPECT_EQ(salary::lines_total(code, kYear), Decimal::parse("34896.27").value());
    EXPECT_EQ(stored_amount(code), "34896.27");
    EXPECT_EQ(screen->lines_total->text(), "34896.27");
}

TEST_F(ListsScreen, EnterOnALineOpensItAndAChangedAmountChangesTheLists) {
    open();
    const std::string code = screen->state().kod_crls;
    screen->lines->setFocus();
    screen->lines->selectRow(0);
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdCrews*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), " << EDIT >>");
        app_testing::save_screenshot(*editor, "ed_crews_edit");
        // The comma is typed as the decimal sign and must be read as 1.00, not as 100.
        enter(editor->item_amount, "1,00");
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    QTest::keyClick(screen->lines, Qt::Key_Return);
    // The line's first item, 512.00, is now 1.00.
    EXPECT_EQ(stored_amount(code), "33385.27");
    EXPECT_EQ(screen->lines_total->text(), "33385.27");
}

TEST_F(ListsScreen, AfterAnEditorTheFocusIsBackOnItsGrid) {
    open();
    // The window has to be active for the focus to be put back on its grids as it is for a user.
    screen->activateWindow();
    app_testing::on_next_modal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    click_page(screen->pgLists, 1);
    EXPECT_EQ(screen->focusWidget(), screen->lists);
    screen->lines->selectRow(0);
    app_testing::on_next_modal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    click_page(screen->pgLines, 1);
    EXPECT_EQ(screen->focusWidget(), screen->lines);
    // Cancelling the editor must leave the selection on the line it was opened for.
    EXPECT_EQ(screen->lines->currentIndex().row(), 0);
}

TEST_F(SalaryScreens, DeletingAnAcceptedListDeletesItsLedgerEntryInTheAcceptanceYear) {
    // The November list accepted in January of the next year, the October one in its own year.
    demo.ui().answer(util::Answer::kYes);
    // Making the folder of 2027 asks a question, answered by the Yes queued above; without that
    // year there is no ledger for a January acceptance.
    ASSERT_TRUE(storage::NEW_YEAR("2027"));
    CrewScreen screen(velmo);
    screen.show();
    QApplication::processEvents();
    const std::string november = screen.state().kod_crls;
    ASSERT_TRUE(salary::accept_list(november, kYear, ymd(2027, 1, 10), Decimal(100), Decimal(1),
                                    salary::Currencies{}));
    // The entry goes to the year of the acceptance date, 2027, and not to the year of the list, so
    // the deletion has to look for it there.
    EXPECT_EQ(ledger_entries(november, "2027"), 1);
    const std::string october = lists()[1].kod_crls;
    EXPECT_EQ(ledger_entries(october), 1);

    // One Yes for each of the two deletions, queued together and used in turn.
    demo.ui().answer(util::Answer::kYes).answer(util::Answer::kYes);
    screen.lists->setFocus();
    QTest::keyClick(screen.lists, Qt::Key_Delete);  // November, the current list
    EXPECT_EQ(ledger_entries(november, "2027"), 0);
    EXPECT_FALSE(salary::list_has_lines(november, kYear));
    ASSERT_EQ(screen.lists_model->rowCount(), 2);
    // With November gone two rows are left, and October is the second of them.
    screen.lists->selectRow(1);
    QTest::keyClick(screen.lists, Qt::Key_Delete);  // October
    EXPECT_EQ(ledger_entries(october), 0);
    EXPECT_EQ(screen.lists_model->rowCount(), 1);
    const std::vector<util::Question> asked = demo.ui().questions();
    ASSERT_EQ(asked.size(), 3u);  // the new year's folder, then the two deletions
    EXPECT_EQ(asked[1].text, "Delete  <November 2026> ?");
    EXPECT_EQ(asked[2].text, "Delete  <October 2026> ?");
    EXPECT_EQ(asked[2].title, util::Question{}.resolved_title() + " ** Delete **");
}

TEST_F(SalaryScreens, AddingWithoutAVesselOrAListSaysWhatIsMissingAndEditRefreshesInPlace) {
    CrewScreen screen(velmo);
    screen.show();
    QApplication::processEvents();
    // EDIT of the selected list: the header editor on it; the rows stay where they were.
    screen.lists->setFocus();
    // Moves from November, current on opening, to October, so the later checks can show that the
    // edit did not jump back to the latest list.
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
    // The handler above runs during this click, so everything after it sees the saved header.
    click_page(screen.pgLists, 1);
    EXPECT_EQ(screen.state().kod_crls, october);
    // A refresh that rebuilt the selection would land on the last row; October has to stay
    // selected in row 1.
    EXPECT_EQ(screen.lists->currentIndex().row(), 1);
    EXPECT_EQ(salary::read_list(october, kYear)->ndaily, 3);

    // A type without lists: no current list for a line.
    QTest::mouseClick(screen.opCharterer, Qt::LeftButton, {},
                      QPoint(8, screen.opCharterer->height() / 2));
    EXPECT_TRUE(screen.state().kod_crls.empty());
    // This click gives the first of the two messages. The two clicks after it must stay silent,
    // which the count of texts at the end confirms.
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
}  // namespace salary_testing
