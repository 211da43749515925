// The vessel's crew screen, its assignment editor and the crew overview on the demo installation,
// driven by clicks and keys: KANDALAKSHA (no charterer; TITOV signs off in 20 days; ZAKHAROV with
// a personal bonus; GUSEV with factor 0.5 of 1000.00 base and 200.00 a day in roubles).
#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include "app/app_test_support.h"
#include "app/run_state.h"
#include "app/screens/main_window.h"
#include "app/screens/velmo.h"
#include "app/shared/text.h"
#include "crew/screens/bigscrew.h"
#include "crew/screens/ed_screw.h"
#include "crew/screens/money.h"
#include "crew/screens/screw.h"
#include "platform/document/document_settings.h"
#include "platform/report/preview_dialog.h"
#include "refs/screens/refs_test_support.h"
#include "refs/screens/vessel_choice.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/dates.h"
#include "util/paths.h"

// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {
using crew_screens::Bigscrew;
using crew_screens::EdScrew;
using crew_screens::Screw;
using refs_testing::bytes;
using Strings = std::vector<std::string>;

// Puts a vessel in `velmo` the way a user's choice does. All its members go over in one call, and
// a crew screen that is already open follows the change by itself.
void choose_vessel(app::Velmo& velmo, const char* name) {
    const refs::VesselMembers v = refs::vessel_members(bytes(name, 20));
    velmo.set_vessel(v.vessel, v.vessel_r, v.owner, v.kod_f, v.wage_cur);
}

// The family names of a grid's rows, in order (the names column begins with them).
Strings families(QTableView* grid) {
    Strings out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        // Column 1 holds the whole name, and the text before the first blank is the family name:
        // "GUSEV TIMUR" gives "GUSEV".
        const QString names = grid->model()->index(r, 1).data().toString();
        out.push_back(names.section(QLatin1Char(' '), 0, 0).toStdString());
    }
    return out;
}

// The captions of a grid's shown column headers, in order.
Strings headers(QTableView* grid) {
    Strings out;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // Hidden columns are left out, so a place in the result is not a model column. In the crew
        // grid column 0 is hidden: "FAMILY, GIVEN Name" is the first caption but model column 1,
        // and the first wage is column 3.
        if (grid->isColumnHidden(c)) continue;
        out.push_back(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    }
    return out;
}

// Clicks the middle of the header section, away from its edges, where a press would start a resize
// instead of a sort. The click goes to the header's viewport, which is the widget that receives
// the mouse. `column` is a model column.
void click_header(QTableView* grid, int column) {
    QHeaderView* h = grid->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                    h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The text as the grid displays it, so wages are compared in their formatted form, such as
// "500.00". `column` counts the hidden column 0 too.
QString cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// For EDIT and ADD the click opens a modal editor and returns only when that has closed. The
// handler for the modal must therefore be set before this is called.
void click_tab(QTabBar* bar, int tab) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QApplication::processEvents();
}

// Aims at column 1 because column 0 is hidden, and a hidden cell has an empty rectangle with
// nothing to click.
void click_row(QTableView* grid, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
}

// Tab captions carry an "&" before their access key. It is removed so that tests can compare the
// words alone and do not depend on which letter is the key.
QString without_mnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

// The demo's dates are counted from the day of the run, so a test that needs one of them, such as
// TITOV's sign-off in 20 days, must count from today as well.
xbase::Date days_from_today(int days) {
    return util::today().plus_days(days);
}

// Every test starts with the demo installation in place and KANDALAKSHA chosen, but with no screen
// open. A test that needs another vessel from the start chooses it before calling open().
class ScrewTest : public ::testing::Test {
  protected:
    ScrewTest() : velmo(app::run_state()) { choose_vessel(velmo, "KANDALAKSHA"); }

    // The caller owns the screen. Held in a local of the test, it is destroyed before the
    // fixture's `velmo` and `demo`, which it works on. Events are processed so that the screen is
    // shown and laid out before a test clicks at positions in it.
    std::unique_ptr<Screw> open() {
        auto screen = std::make_unique<Screw>(velmo);
        screen->show();
        QApplication::processEvents();
        return screen;
    }

    // Declared before `velmo` on purpose: members are built in this order and destroyed in
    // reverse, so the installation exists before `velmo` is made and outlives it.
    refs_testing::DemoInstallation demo;
    app::Velmo velmo;
};

// Checks the list as it opens: order by name, captions, tabs and tooltips, and the wages already
// priced for each seaman.
TEST_F(ScrewTest, ListsTheOperatingCrewWithTheirMonthlyWages) {
    auto screw = open();
    EXPECT_EQ(screw->windowTitle(), QStringLiteral("Vessel's Crew << KANDALAKSHA >>"));
    EXPECT_EQ(families(screw->grid1), (Strings{"GUSEV", "SOLOVIEV", "ZAKHAROV"}));
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));
    EXPECT_EQ(headers(screw->grid1),
              (Strings{"FAMILY, GIVEN Name", "RANK", "USD", "RUB", "PERIOD"}));
    Strings pages;
    for (int i = 0; i < screw->pages->count(); ++i)
        pages.push_back(without_mnemonic(screw->pages->tabText(i)).toStdString());
    EXPECT_EQ(pages, (Strings{"LIST", "EDIT", "ADD", "WAGE"}));
    EXPECT_EQ(screw->english->toolTip(), QStringLiteral("English"));
    EXPECT_EQ(screw->russian->toolTip(), QStringLiteral("Русский"));
    EXPECT_EQ(screw->overview_button->toolTip(), QStringLiteral("Full Description"));
    EXPECT_EQ(screw->history_button->toolTip(), QStringLiteral("Service History"));
    // GUSEV: factor 0.5 of 1000.00 a month and 200.00 a day in roubles.
    EXPECT_EQ(cell(screw->grid1, 0, 3), QStringLiteral("500.00"));
    // 200.00 a day × 0.5 × 30 days = 3000.00, so a daily rate is turned into a monthly wage by a
    // month of 30 days. The base wage above is monthly already: 1000.00 × 0.5 = 500.00.
    EXPECT_EQ(cell(screw->grid1, 0, 4), QStringLiteral("3000.00"));
    EXPECT_EQ(cell(screw->grid1, 2, 3), QStringLiteral("6800.00"));  // ZAKHAROV, bonus 300
    EXPECT_FALSE(screw->money1->isVisible());
}

TEST_F(ScrewTest, TheWagePageShowsThePanelOfTheChosenSeamanUnderTheGrid) {
    auto screw = open();
    // Measured before the WAGE page is chosen, to compare with the width once the panel is
    // visible.
    const int grid_width = screw->grid1->width();
    click_row(screw->grid1, 0);
    click_tab(screw->pages, Screw::kWage);
    ASSERT_TRUE(screw->money1->isVisible());
    // The panel stands under the grid: the grid keeps its width and its columns.
    EXPECT_EQ(screw->grid1->width(), grid_width);
    EXPECT_GE(screw->money1->geometry().top(), screw->grid1->geometry().bottom());
    EXPECT_EQ(screw->money1->text1->text(), QStringLiteral("GUSEV"));
    EXPECT_EQ(screw->money1->total_base()->text(), QStringLiteral("500.00"));
    EXPECT_EQ(screw->money1->total_national()->text(), QStringLiteral("3000.00"));
    QAbstractItemModel* items = screw->money1->grid()->model();
    // GUSEV has two priced lines, one in each currency. Column 1 is the agreed rate and column 3
    // what it comes to for him in a month, so the totals above repeat column 3 of the two rows.
    ASSERT_EQ(items->rowCount(), 2);
    EXPECT_EQ(items->index(0, 1).data().toString(), QStringLiteral("1000.00"));
    EXPECT_EQ(items->index(0, 3).data().toString(), QStringLiteral("500.00"));
    EXPECT_EQ(items->index(0, 4).data().toString(), QStringLiteral("USD"));
    EXPECT_EQ(items->index(1, 1).data().toString(), QStringLiteral("200.00"));
    EXPECT_EQ(items->index(1, 3).data().toString(), QStringLiteral("3000.00"));
    EXPECT_EQ(items->index(1, 4).data().toString(), QStringLiteral("RUB"));

    // Choosing another seaman on the WAGE page shows his panel: ZAKHAROV's bonus row comes last.
    QTest::keyClick(screw->grid1, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End moves to the last row by the keyboard, so the panel has to follow the current row
    // and not just a mouse click.
    QApplication::processEvents();
    EXPECT_EQ(screw->money1->text1->text(), QStringLiteral("ZAKHAROV"));
    EXPECT_EQ(screw->money1->total_base()->text(), QStringLiteral("6800.00"));
    EXPECT_EQ(screw->money1->total_national()->text(), QStringLiteral("27000.00"));
    EXPECT_EQ(screw->money1->grid()->model()->rowCount(), 3);
}

// Starts from the WAGE page, so that switching to ARCHIVE has to leave a page which is no longer
// allowed there. Going back to OPERATING must enable the tab again.
TEST_F(ScrewTest, ArchiveListsTheEndedAssignmentsAndDisablesTheWagePage) {
    auto screw = open();
    click_tab(screw->pages, Screw::kWage);
    // The future end date is listed in ARCHIVE; WAGE is disabled and the list page shown.
    QTest::mouseClick(screw->archive, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(families(screw->grid1), (Strings{"BELOVA", "KOVALENKO", "TITOV"}));
    EXPECT_FALSE(screw->pages->isTabEnabled(Screw::kWage));
    EXPECT_EQ(screw->pages->currentIndex(), int(Screw::kList));
    EXPECT_FALSE(screw->money1->isVisible());
    QTest::mouseClick(screw->operating, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(screw->pages->isTabEnabled(Screw::kWage));
}

// Sorts by rank first, since the list opens in name order and a click on the names would show no
// change. The rows and the indicator are checked together each time, because the indicator must
// tell the order really in force.
TEST_F(ScrewTest, TheColumnHeadersSortAndShowTheOrderInForce) {
    auto screw = open();
    QHeaderView* h = screw->grid1->horizontalHeader();
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    // RANK sorts by the rank number: the master first.
    click_header(screw->grid1, 2);
    EXPECT_EQ(families(screw->grid1), (Strings{"ZAKHAROV", "SOLOVIEV", "GUSEV"}));
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    // A wage column does not sort: the rows and the indicator stay.
    click_header(screw->grid1, 3);
    // Still in rank order. Qt may move the indicator on a header click by itself, so a refused
    // column has to leave it on column 2.
    EXPECT_EQ(families(screw->grid1), (Strings{"ZAKHAROV", "SOLOVIEV", "GUSEV"}));
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    click_header(screw->grid1, 1);
    EXPECT_EQ(families(screw->grid1), (Strings{"GUSEV", "SOLOVIEV", "ZAKHAROV"}));
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    // After a resize the headers stand over their own columns: they are the grid's.
    screw->resize(screw->width() + 200, screw->height());
    QApplication::processEvents();
    // The two positions are equal only while the grid is not scrolled sideways, which holds here
    // because the screen has just been made wider.
    EXPECT_EQ(h->sectionPosition(3), screw->grid1->columnViewportPosition(3));
}

// ЗАХАРОВ stands in row 1 here, while ZAKHAROV is in row 2 of the English list: the rows are
// sorted by the names shown, and З comes before С. A row number therefore does not survive a
// change of language.
TEST_F(ScrewTest, RussianNamesAreTheRegisterOnes) {
    auto screw = open();
    QTest::mouseClick(screw->russian, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(screw->list()->chrl(), records::Language::kRussian);
    EXPECT_EQ(cell(screw->grid1, 1, 1), QStringLiteral("ЗАХАРОВ ЛЕОНИД ИВАНОВИЧ"));
    EXPECT_EQ(cell(screw->grid1, 1, 2), QStringLiteral("КАПИТАН"));
}

TEST_F(ScrewTest, ANewAssignmentStartsWithFactorOneAndTheBonusBoxFollowsTheAgreement) {
    auto screw = open();
    // Shows that the handler ran. Its checks would otherwise be skipped without a failure if no
    // editor opened.
    bool seen = false;
    // Set before the tab is clicked, because the click blocks until the editor closes. An ASSERT
    // inside leaves only this handler and not the test.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdScrew*>(modal);
        ASSERT_NE(editor, nullptr);
        seen = true;
        EXPECT_EQ(editor->windowTitle(), QStringLiteral(" << ADD >>"));
        EXPECT_DOUBLE_EQ(editor->factor->text().toDouble(), 1.0);
        // The factor is shown with three decimals; the check before this one compares its value,
        // whatever its format.
        EXPECT_EQ(editor->factor->text().trimmed(), QStringLiteral("1.000"));
        // An empty date box still shows the dots of its mask, so they are removed before the box
        // is tested for being empty.
        EXPECT_TRUE(editor->dat_from->text().remove(QLatin1Char('.')).trimmed().isEmpty());
        EXPECT_TRUE(editor->bonus->isEnabled());  // KANDALAKSHA's agreement includes BONU
        EXPECT_EQ(editor->bonus_currency->text(), QStringLiteral("USD"));
        // OK stays off because the required boxes of a new assignment are still empty.
        EXPECT_FALSE(editor->yes_no1->cmdOK->isEnabled());
        // Choosing a seaman shows his given name at once.
        editor->seaman->ref_name->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        app_testing::type_text(editor->seaman->ref_name, QStringLiteral("GUSEV"));
        QTest::keyClick(editor->seaman->ref_name, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(editor->given->text(), QStringLiteral("TIMUR"));
        // Esc with a seaman chosen asks first; No drops the entry.
        demo.ui().answer(util::Answer::kNo);
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    click_tab(screw->pages, Screw::kAdd);
    EXPECT_TRUE(seen);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    EXPECT_EQ(demo.ui().questions()[0].text, "Do You Want To Save Edition?");
    // ADD is an action and not a page to stay on, so the tabs are back on LIST once the editor has
    // closed.
    EXPECT_EQ(screw->pages->currentIndex(), int(Screw::kList));
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));  // cancelled: nothing added
}

// Replaces the seaman of an existing assignment in two steps. Clearing him must empty the given
// name and turn OK off, and choosing another must fill the name and allow saving.
TEST_F(ScrewTest, EditingChangesTheSeamanAndSavesThroughTheEditForm) {
    auto screw = open();
    click_row(screw->grid1, 1);  // SOLOVIEV
    app_testing::on_next_modal([](QWidget* modal) {
        auto* editor = qobject_cast<EdScrew*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral(" << EDIT >>"));
        EXPECT_EQ(editor->given->text(), QStringLiteral("VADIM"));
        editor->rem->setFocus();
        QTest::keyClicks(editor->rem, "Relieves the master");
        editor->seaman->ref_name->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        editor->seaman->ref_name->selectAll();
        QTest::keyClick(editor->seaman->ref_name, Qt::Key_Delete);
        // Leaving the box with Tab makes the empty text count as the new choice; only then are the
        // given name and OK checked.
        QTest::keyClick(editor->seaman->ref_name, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(editor->given->text().isEmpty());  // cleared with the seaman
        EXPECT_FALSE(editor->yes_no1->cmdOK->isEnabled());
        editor->seaman->ref_name->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        app_testing::type_text(editor->seaman->ref_name, QStringLiteral("TITOV"));
        QTest::keyClick(editor->seaman->ref_name, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(editor->given->text(), QStringLiteral("RUSLAN"));
        // click() does nothing on a disabled button, so the state of OK is checked first.
        ASSERT_TRUE(editor->yes_no1->cmdOK->isEnabled());
        editor->yes_no1->cmdOK->click();
    });
    click_tab(screw->pages, Screw::kEdit);
    // SOLOVIEV is gone and the list still has three rows, so the record was changed and no second
    // one added. TITOV falls into the same place by name order.
    EXPECT_EQ(families(screw->grid1), (Strings{"GUSEV", "TITOV", "ZAKHAROV"}));
    const std::optional<crew::CrewRow> row = screw->current_row();
    ASSERT_TRUE(row);
    // Only the first five characters are compared, so anything that follows the family name in the
    // field does not matter.
    EXPECT_EQ(row->fam_name.substr(0, 5), "TITOV");  // the saved row is current
    EXPECT_EQ(app::shown(row->rem), QStringLiteral("Relieves the master"));
}

TEST_F(ScrewTest, WithoutAnIncludedPersonalBonusLineTheBonusBoxIsDisabled) {
    choose_vessel(velmo, "ARCTIC STAR");
    // A precondition on the demo data. If the agreement ever gains an included bonus line, the
    // test stops here and does not blame the editor.
    ASSERT_FALSE(crew::bonus_box(crew_screens::crew_context(velmo)).enabled)
        << "the demo's ARCTIC STAR agreement has no personal bonus line";
    auto screw = open();
    bool seen = false;
    app_testing::on_next_modal([&seen](QWidget* modal) {
        auto* editor = qobject_cast<EdScrew*>(modal);
        ASSERT_NE(editor, nullptr);
        seen = true;
        EXPECT_FALSE(editor->bonus->isEnabled());
        EXPECT_TRUE(editor->bonus_currency->text().isEmpty());
        editor->yes_no1->cmdCan->click();
    });
    click_tab(screw->pages, Screw::kAdd);
    EXPECT_TRUE(seen);
}

// Deletes in two rounds: No must leave the list alone, Yes must remove the row. The question's
// default button is No, so a careless Enter deletes nothing.
TEST_F(ScrewTest, DelAsksWithTheNamesAndDeletesTheAssignment) {
    auto screw = open();
    click_row(screw->grid1, 0);  // GUSEV
    demo.ui().answer(util::Answer::kNo);
    QTest::keyClick(screw->grid1, Qt::Key_Delete);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    EXPECT_EQ(demo.ui().questions()[0].text, "Delete GUSEV TIMUR ?");
    EXPECT_EQ(demo.ui().questions()[0].default_button, util::Answer::kNo);
    EXPECT_EQ(demo.ui().questions()[0].title, "Tessavo** Delete **");
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));
    // Typed characters go nowhere in the first three columns.
    QTest::keyClicks(screw->grid1, "x");
    // The row is clicked again before the second Delete, because Delete works only on a
    // highlighted row.
    demo.ui().answer(util::Answer::kYes);
    click_row(screw->grid1, 0);
    QTest::keyClick(screw->grid1, Qt::Key_Delete);
    EXPECT_EQ(families(screw->grid1), (Strings{"SOLOVIEV", "ZAKHAROV"}));
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("2"));
    // The sums keep their values until the next refresh.
    EXPECT_EQ(screw->sum_rating->text(), QStringLiteral("13500.00"));
}

// The screen still lists a row whose record has just been deleted behind its back. It has to
// notice this at the moment of deleting and tell the user.
TEST_F(ScrewTest, ADeleteThatFindsTheAssignmentGoneSaysSoAndDeletesNothing) {
    auto screw = open();
    click_row(screw->grid1, 0);  // GUSEV
    {
        // Another workstation removes GUSEV's assignment meanwhile.
        const std::optional<crew::CrewRow> gusev = screw->current_row();
        ASSERT_TRUE(gusev);
        // A second handle on the table plays the other workstation. It must be opened and placed
        // on the record by its key, then locked for the deletion. The block closes it again before
        // the screen tries its own delete.
        storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
        ASSERT_TRUE(shipcrew && storage::seek_key(*shipcrew, gusev->kod_scr));
        ASSERT_TRUE(shipcrew.lock().ok());
        ASSERT_TRUE(shipcrew->mark_deleted().ok());
        ASSERT_TRUE(shipcrew.unlock().ok());
    }
    // Two answers in the order they are used: Yes to the delete question, then OK to the message
    // that nothing was deleted.
    demo.ui().answer(util::Answer::kYes).answer(util::Answer::kOk);
    QTest::keyClick(screw->grid1, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(demo.ui().questions().size(), 2u);
    EXPECT_EQ(demo.ui().questions()[1].text,
              "GUSEV TIMUR was not deleted: another workstation holds or has removed the "
              "assignment.");
    // The list was not reloaded: the count still includes the row that is gone from the table.
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));
}

// Only `velmo` is told of the new vessel and no method of the screen is called, so the caption,
// rows, sums and currency captions must all follow from that change.
TEST_F(ScrewTest, ChoosingAnotherVesselRebuildsTheScreen) {
    auto screw = open();
    choose_vessel(velmo, "ARCTIC STAR");
    QApplication::processEvents();
    EXPECT_EQ(screw->windowTitle(), QStringLiteral("Vessel's Crew << ARCTIC STAR >>"));
    EXPECT_EQ(families(screw->grid1), (Strings{"ALEKSEEV", "ANDREEV", "EGOROV", "FEDOROV", "IVANOV",
                                               "KUZNETSOV", "SOKOLOV", "STEPANOV"}));
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("8"));
    EXPECT_EQ(screw->sum_rating->text(), QStringLiteral("37984.00"));
    // Its period pays in US dollars: the second wage column says so.
    EXPECT_EQ(headers(screw->grid1),
              (Strings{"FAMILY, GIVEN Name", "RANK", "USD", "USD", "PERIOD"}));
}

// Opens the overview of `screw` and runs `work` on it; it is closed afterwards.
template <typename Work>
void in_overview(Screw& screw, Work work) {
    // `seen` catches an overview that never opened. Without it the checks inside `work` would be
    // passed over in silence.
    bool seen = false;
    // The handler must be in place before the button is clicked, because the click does not return
    // while the overview is open.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* overview = qobject_cast<Bigscrew*>(modal);
        ASSERT_NE(overview, nullptr);
        seen = true;
        QApplication::processEvents();
        work(*overview);
        // `work` may have closed the overview itself, for example with Esc, so it is rejected only
        // if it is still there.
        if (overview->isVisible()) overview->reject();
    });
    QTest::mouseClick(screw.overview_button, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// The overview is opened from ARCHIVE and narrowed to a date, which lists different seamen.
// Closing it must bring back the ARCHIVE rows, their count and the disabled WAGE tab.
TEST_F(ScrewTest, TheOverviewNarrowsToADateAndGivesTheCrewScreenItsListBack) {
    auto screw = open();
    QTest::mouseClick(screw->archive, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(families(screw->grid1), (Strings{"BELOVA", "KOVALENKO", "TITOV"}));
    in_overview(*screw, [&](Bigscrew& overview) {
        EXPECT_EQ(overview.windowTitle(), screw->windowTitle());
        EXPECT_EQ(velmo.form(QStringLiteral("Bigscrew")), &overview);
        // While the overview is open the main window may not be closed; the check after the block
        // shows that this is lifted again.
        EXPECT_FALSE(velmo.main_closable());
        EXPECT_EQ(headers(overview.grid1),
                  (Strings{"FAMILY, GIVEN Name", "PERIOD", "RANK", "USD", "RUB", "NOTE"}));
        // TITOV signs off in 20 days: on board up to and including that day.
        overview.date_box->setFocus();
        QApplication::processEvents();
        // Home puts the cursor at the start of the box, so the date typed next fills it from its
        // first place. Only the digits are typed; the dots are taken out of the text first.
        QTest::keyClick(overview.date_box, Qt::Key_Home);
        QTest::keyClicks(overview.date_box,
                         QString::fromStdString(days_from_today(20).to_dmy()).remove('.'));
        // Tab leaves the box, and the list is expected to be narrowed by the new date after that.
        QTest::keyClick(overview.date_box, Qt::Key_Tab);
        QApplication::processEvents();
        // TITOV is listed beside the three of the operating crew, although the screen behind is on
        // ARCHIVE. The last day of an assignment still counts as a day on board.
        EXPECT_EQ(families(overview.grid1), (Strings{"GUSEV", "SOLOVIEV", "TITOV", "ZAKHAROV"}));
        EXPECT_EQ(cell(overview.grid1, 0, 4), QStringLiteral("500.00"));
        QTest::keyClick(&overview, Qt::Key_Escape);
    });
    EXPECT_TRUE(velmo.main_closable());
    // Back to the crew screen's own ARCHIVE list.
    EXPECT_EQ(families(screw->grid1), (Strings{"BELOVA", "KOVALENKO", "TITOV"}));
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));
    EXPECT_FALSE(screw->pages->isTabEnabled(Screw::kWage));
}

TEST_F(ScrewTest, TheOverviewsBaseCurrencyHeaderSortsByTheWage) {
    auto screw = open();
    Strings by_wage;
    in_overview(*screw, [&](Bigscrew& overview) {
        // By wage the order is GUSEV, SOLOVIEV, ZAKHAROV, which is also the order by name. Sorting
        // by PERIOD puts ZAKHAROV first and GUSEV last, so a wage header that did nothing would be
        // noticed.
        click_header(overview.grid1, 2);  // PERIOD first, so that the wage order shows
        click_header(overview.grid1, 4);
        by_wage = families(overview.grid1);
    });
    EXPECT_EQ(by_wage, (Strings{"GUSEV", "SOLOVIEV", "ZAKHAROV"}));
}

// The same preview button has to pick its layout by the view on screen: WAGELIST for the wages,
// CREWLIST for the crew. What is read inside the overview is kept in locals and checked after it
// has closed.
TEST_F(ScrewTest, TheOverviewPreviewsTheListOfItsView) {
    auto screw = open();
    QString wage_layout, crew_layout;
    int wage_pages = 0;
    Strings crew_headers;
    in_overview(*screw, [&](Bigscrew& overview) {
        // A modal preview would hold up the click until it was closed. With this off the click
        // returns, and the preview can be read through last_preview().
        overview.print_com->modal = false;
        QTest::mouseClick(overview.print_com->ComPreview, Qt::LeftButton);
        ASSERT_NE(overview.print_com->last_preview(), nullptr);
        wage_pages = overview.print_com->last_preview()->page_count();
        wage_layout = overview.print_com->filrep;
        // The first preview is closed before the view changes, so that it does not stay open over
        // the second one.
        overview.print_com->last_preview()->close();

        QTest::mouseClick(overview.crew_view, Qt::LeftButton);
        QApplication::processEvents();
        crew_headers = headers(overview.grid1);
        QTest::mouseClick(overview.print_com->ComPreview, Qt::LeftButton);
        crew_layout = overview.print_com->filrep;
        if (overview.print_com->last_preview()) overview.print_com->last_preview()->close();
    });
    EXPECT_EQ(wage_layout, QStringLiteral("WAGELIST"));
    EXPECT_EQ(wage_pages, 1);
    EXPECT_EQ(crew_headers, (Strings{"FAMILY, GIVEN Name", "Date, Place of Birth", "Nationality",
                                     "Rank", "Seaman's Passport No"}));
    EXPECT_EQ(crew_layout, QStringLiteral("CREWLIST"));
}

// Makes a real document from the demo's template. The file is written to a folder of the test's
// own, and the test only notes that it would have been shown.
TEST_F(ScrewTest, TheWordButtonMakesTheWageListOfAVesselWithoutACharterer) {
    testing_support::TempDir out;
    std::vector<std::filesystem::path> shown;
    document::DocumentSettings settings;
    settings.temp_folder = out.path();
    settings.program_folder = util::to_stored_path(demo.dir());
    settings.converter.clear();
    // Takes the place of opening the document: the path is recorded, so no word processor starts.
    settings.show = [&shown](const std::filesystem::path& p) { shown.push_back(p); };
    document::set_document_settings(settings);
    auto screw = open();
    app_testing::on_next_modal([](QWidget* modal) {
        auto* overview = qobject_cast<Bigscrew*>(modal);
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->word_button->toolTip(), QStringLiteral("Generate Word Document"));
        QTest::mouseClick(overview->word_button, Qt::LeftButton);
        QTest::mouseClick(overview->close_button, Qt::LeftButton);
    });
    QTest::mouseClick(screw->overview_button, Qt::LeftButton);
    // The settings outlive this test and their `show` refers to the local `shown`, so they are
    // reset before that goes out of scope.
    document::set_document_settings({});
    // One recorded path also proves that the overview opened and the button worked, so no separate
    // flag is needed here.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].filename(), "wagelis2.docx") << "made from wagelis2.dotx";
    EXPECT_TRUE(demo.ui().questions().empty());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Faults a clerk met in the assignment editor

// Opens the ADD editor of `screw` and runs `work` on it; Esc with No closes it afterwards.
template <typename Work>
void in_new_assignment(Screw& screw, refs_testing::DemoInstallation& demo, Work work) {
    // Unlike in_overview() this keeps no flag for whether the editor opened. Callers start their
    // result variables with values that fail the later checks, so a handler that never ran is
    // still noticed.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdScrew*>(modal);
        ASSERT_NE(editor, nullptr);
        work(*editor);
        // If `work` has already closed the editor, neither the answer nor the key is sent.
        // Otherwise No is queued first, because Esc asks whether to save an entry that was begun.
        if (editor->isVisible()) {
            demo.ui().answer(util::Answer::kNo);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    });
    click_tab(screw.pages, Screw::kAdd);
}

// Replaces the content of a box as a user would: enter it, select and delete the old text, type
// the new one and leave with Tab. Leaving matters, since a choice or a date takes effect on the
// way out. Only a line edit is selected as a whole; in another widget Delete acts from the cursor.
void type_into(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    app_testing::type_text(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
}

// Fills two of the boxes that a new assignment needs. With a start date added, OK becomes enabled,
// so a test can then spoil one thing and know why OK is off.
void choose_seaman_and_rank(EdScrew& editor, const QString& seaman) {
    type_into(editor.seaman->ref_name, seaman);
    type_into(editor.rank->ref_name, QStringLiteral("MASTER"));
}

// Tries both the comma and the dot. The text must stay as typed with a mark on it; dropping the
// separator would turn 75,5 into a bonus of 755.
TEST_F(ScrewTest, ABonusWithAFractionIsMarkedAndRefusedNeverReadWithItsDigitsRunTogether) {
    auto screw = open();
    for (const QString& typed : {QStringLiteral("75,5"), QStringLiteral("75.5")}) {
        SCOPED_TRACE(typed.toStdString());
        QString shown, why;
        // Starts as true, the value that fails below, so the check also fails if the editor never
        // opens.
        bool ok = true;
        in_new_assignment(*screw, demo, [&](EdScrew& editor) {
            choose_seaman_and_rank(editor, QStringLiteral("GUSEV"));
            type_into(editor.dat_from, QStringLiteral("01122026"));
            type_into(editor.bonus, typed);
            // Read while the editor is open, since it cannot be asked once the helper has closed
            // it.
            shown = editor.bonus->text();
            why = editor.bonus->toolTip();
            ok = editor.yes_no1->cmdOK->isEnabled();
        });
        EXPECT_EQ(shown, typed);
        EXPECT_EQ(why, QStringLiteral("Whole units only, no fraction"));
        EXPECT_FALSE(ok);
    }
}

TEST_F(ScrewTest, AnAssignmentEndingBeforeItStartsIsMarkedAndEveryMissingBoxToo) {
    auto screw = open();
    QString seaman_why, till_why;
    bool ok_off = false, ok_after = false;
    in_new_assignment(*screw, demo, [&](EdScrew& editor) {
        // Read before anything is typed: a new assignment shows at once what is missing, without
        // waiting for the user to try OK.
        seaman_why = editor.seaman->ref_name->toolTip();
        choose_seaman_and_rank(editor, QStringLiteral("GUSEV"));
        // Dates are typed as day, month and year. A start on 10 December with an end on 1 December
        // is refused; moving the end to 20 December must clear the mark and enable OK.
        type_into(editor.dat_from, QStringLiteral("10122026"));
        type_into(editor.dat_till, QStringLiteral("01122026"));
        till_why = editor.dat_till->toolTip();
        ok_off = !editor.yes_no1->cmdOK->isEnabled();
        type_into(editor.dat_till, QStringLiteral("20122026"));
        ok_after = editor.yes_no1->cmdOK->isEnabled() && editor.dat_till->toolTip().isEmpty();
    });
    EXPECT_EQ(seaman_why, QStringLiteral("Choose the seaman"));
    EXPECT_EQ(till_why, QStringLiteral("The assignment ends before it starts"));
    EXPECT_TRUE(ok_off);
    EXPECT_TRUE(ok_after);
}

// The overlap is a question and not a refusal: the clerk may save all the same. Here he answers
// No, so the editor stays open and nothing is added.
TEST_F(ScrewTest, SigningOnASeamanWhoIsOnAnotherVesselForTheseDaysAsksNamingIt) {
    // ZAKHAROV is on board KANDALAKSHA; the crew screen of another vessel signs him on.
    choose_vessel(velmo, "ARCTIC STAR");
    auto screw = open();
    const int before = screw->count_box->text().toInt();
    // Answers the overlap question. The helper queues another No later for the question that Esc
    // brings up, so the order of the two matters.
    demo.ui().answer(util::Answer::kNo);
    in_new_assignment(*screw, demo, [&](EdScrew& editor) {
        choose_seaman_and_rank(editor, QStringLiteral("ZAKHAROV"));
        type_into(editor.dat_from, QStringLiteral("01122026"));
        ASSERT_TRUE(editor.yes_no1->cmdOK->isEnabled());
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(editor.isVisible()) << "No keeps the editor open";
    });
    // Esc may add a question of its own after this one, so only a minimum is required and the
    // first question is the one compared.
    ASSERT_GE(demo.ui().questions().size(), 1u);
    EXPECT_EQ(demo.ui().questions()[0].text,
              "The seaman is signed on KANDALAKSHA for days of this period. Save the assignment "
              "all the same ?");
    EXPECT_EQ(screw->count_box->text().toInt(), before);
}

// The screen is left open on the WAGE page while the charter period changes under it. Both the
// grid and the panel must be priced anew without a click.
TEST_F(ScrewTest, AnOpenCrewScreenPricesWithTheCharterPeriodWagesOfCrewMovesTo) {
    auto screw = open();
    click_row(screw->grid1, 0);
    click_tab(screw->pages, Screw::kWage);
    ASSERT_EQ(screw->money1->total_base()->text(), QStringLiteral("500.00"));
    // Wages Of Crew chooses a period without wage lines: nothing is priced any more.
    velmo.set_charter_period("ZZZZ", QStringLiteral("USD"), false);
    QApplication::processEvents();
    // The screen's list has taken over the new period, so the zero wages below come from pricing
    // again and not from rows that were lost.
    EXPECT_EQ(screw->list()->context().mKod_f, "ZZZZ");
    EXPECT_EQ(cell(screw->grid1, 0, 3), QStringLiteral("0.00"));
    // No wage lines means no items, so the panel goes from GUSEV's two rows to none.
    EXPECT_EQ(screw->money1->grid()->model()->rowCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Access keys

TEST_F(ScrewTest, EveryControlOfTheCrewScreenAndItsEditorHasAKeyOfItsOwn) {
    auto screw = open();
    EXPECT_EQ(app_testing::access_key_faults(*screw), Strings{});
    // Filled with a fault of its own from the start, so the test fails if the editor never opens
    // and the list is never replaced.
    std::vector<std::string> editor_faults{"not opened"};
    in_new_assignment(*screw, demo, [&](EdScrew& editor) {
        editor_faults = app_testing::access_key_faults(editor);
    });
    EXPECT_EQ(editor_faults, Strings{});
}

// The crew screen stands inside the main window here, because both have a use for Alt+A: the ADD
// tab and the Admin menu. The key must go to the screen that has the focus.
TEST_F(ScrewTest, AltAInTheCrewScreenPressesAddNotTheAdminMenu) {
    app::MainWindow window(velmo);
    // Made with a plain `new` because the sub-window takes it over, and the main window destroys
    // both at the end of the test.
    auto* screw = new Screw(velmo);
    QMdiSubWindow* frame = window.mdi_area()->addSubWindow(screw);
    window.show();
    frame->show();
    // The sub-window is made active and the grid given the focus before the key is sent, since Qt
    // looks for shortcuts from the widget in focus.
    window.mdi_area()->setActiveSubWindow(frame);
    screw->grid1->setFocus();
    QApplication::processEvents();
    bool editor_opened = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<EdScrew*>(modal);
        editor_opened = editor && editor->windowTitle() == QStringLiteral(" << ADD >>");
        // Closes the editor through its base class. reject() is virtual, so an override in EdScrew
        // would still run.
        if (editor) static_cast<QDialog*>(editor)->reject();
    });
    QTest::keyClick(screw->grid1, Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(editor_opened);
    EXPECT_EQ(window.menuBar()->activeAction(), nullptr) << "the Admin menu stays closed";
}

// Switches to the crew view and back three times and measures in the wage view each time. A width
// that crept up with every switch would differ from the first one.
TEST_F(ScrewTest, TheOverviewKeepsItsWidthWhenTheViewIsSwitchedBackAndForth) {
    auto screw = open();
    std::vector<int> widths;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* overview = qobject_cast<Bigscrew*>(modal);
        ASSERT_NE(overview, nullptr);
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(overview->crew_view, Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseClick(overview->wage_view, Qt::LeftButton);
            QApplication::processEvents();
            widths.push_back(overview->width());
        }
        // The pictures are taken after the last measurement, so they cannot affect the widths
        // compared.
        app_testing::save_screenshot(*overview, QStringLiteral("overview_wage"));
        QTest::mouseClick(overview->crew_view, Qt::LeftButton);
        QApplication::processEvents();
        app_testing::save_screenshot(*overview, QStringLiteral("overview_crew"));
        overview->reject();
    });
    QTest::mouseClick(screw->overview_button, Qt::LeftButton);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[1], widths[0]);
    EXPECT_EQ(widths[2], widths[0]);
}

// The choice of names made on the crew screen has to carry over to the overview opened from it,
// where the Russian button must already be pressed.
TEST_F(ScrewTest, TheCrewScreenAndItsOverviewShowRussianNamesWithTheirOwnCaptions) {
    auto screw = open();
    click_row(screw->grid1, 0);
    QTest::mouseClick(screw->russian, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(screw->russian->text(), QStringLiteral("RU"));
    EXPECT_TRUE(screw->russian->isChecked());
    EXPECT_EQ(screw->list()->chrl(), records::Language::kRussian);
    app_testing::save_screenshot(*screw, QStringLiteral("screw_list_russian"));
    click_tab(screw->pages, Screw::kWage);
    app_testing::save_screenshot(*screw, QStringLiteral("screw_wage_russian"));
    // Back to the list before the overview is opened, so the wage panel is not left on screen
    // behind it.
    click_tab(screw->pages, Screw::kList);
    bool russian_overview = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* overview = qobject_cast<Bigscrew*>(modal);
        ASSERT_NE(overview, nullptr);
        QApplication::processEvents();
        russian_overview = overview->russian->isChecked();
        app_testing::save_screenshot(*overview, QStringLiteral("overview_wage_russian"));
        overview->reject();
    });
    QTest::mouseClick(screw->overview_button, Qt::LeftButton);
    EXPECT_TRUE(russian_overview);
}

namespace {

// ---------------------------------------------------------------------------------------------
// The grids' own column headers, Delete, the notes' code page, read-only boxes

TEST_F(ScrewTest, TheOverviewsSortIndicatorMovesFromRankToPeriod) {
    // The four values are read on opening, after RANK, after PERIOD and after NOTE. The last click
    // must change nothing, so 2 appears twice.
    auto screw = open();
    std::vector<int> indicated;
    Strings after_period;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* overview = qobject_cast<Bigscrew*>(modal);
        ASSERT_NE(overview, nullptr);
        QApplication::processEvents();
        QHeaderView* h = overview->grid1->horizontalHeader();
        indicated.push_back(h->sortIndicatorSection());
        click_header(overview->grid1, 3);  // RANK
        indicated.push_back(h->sortIndicatorSection());
        click_header(overview->grid1, 2);  // PERIOD
        indicated.push_back(h->sortIndicatorSection());
        // Taken before NOTE is clicked, so these rows show the effect of PERIOD alone.
        after_period = families(overview->grid1);
        click_header(overview->grid1, 6);  // NOTE does not sort
        indicated.push_back(h->sortIndicatorSection());
        overview->reject();
    });
    QTest::mouseClick(screw->overview_button, Qt::LeftButton);
    EXPECT_EQ(indicated, (std::vector<int>{1, 3, 2, 2}));
    // By the first day on board: ZAKHAROV 95 days ago, SOLOVIEV, GUSEV 40 days ago.
    EXPECT_EQ(after_period.front(), "ZAKHAROV");
    EXPECT_EQ(after_period.back(), "GUSEV");
}

// The current row and the highlighted row are two things in Qt. Delete has to look at the
// highlight, or it would ask about a row that the user no longer sees marked.
TEST_F(ScrewTest, DeleteActsOnlyOnAHighlightedRow) {
    auto screw = open();
    click_row(screw->grid1, 1);
    // Ctrl+click takes the highlight off the row; the row stays current.
    const QRect r = screw->grid1->visualRect(screw->grid1->model()->index(1, 1));
    QTest::mouseClick(screw->grid1->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    QApplication::processEvents();
    // Makes sure that Ctrl+click really took the highlight away; without that, the absence of a
    // question would prove nothing.
    ASSERT_TRUE(screw->grid1->selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(screw->grid1, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_TRUE(demo.ui().questions().empty());
    EXPECT_EQ(screw->count_box->text(), QStringLiteral("3"));

    click_row(screw->grid1, 1);
    demo.ui().answer(util::Answer::kNo);
    QTest::keyClick(screw->grid1, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    // The given name is taken from the grid as the second word of the name cell. For SOLOVIEV that
    // is VADIM, so the question reads "Delete SOLOVIEV VADIM ?".
    EXPECT_EQ(demo.ui().questions()[0].text,
              "Delete SOLOVIEV " +
                  cell(screw->grid1, 1, 1).section(QLatin1Char(' '), 1, 1).toStdString() + " ?");
}

TEST_F(ScrewTest, ACharacterTheTablesCannotKeepInTheNotesIsNamedAndKeepsOkOff) {
    auto screw = open();
    QString why;
    // Both start with the value that fails its check below, in case the editor never opens.
    bool ok_with = true, ok_without = false;
    in_new_assignment(*screw, demo, [&](EdScrew& editor) {
        choose_seaman_and_rank(editor, QStringLiteral("GUSEV"));
        type_into(editor.dat_from, QStringLiteral("01122026"));
        // type_into() is not used here because it leaves the box. The mark and the state of OK are
        // expected while the user is still typing.
        editor.rem->setFocus();
        QApplication::processEvents();
        app_testing::type_text(editor.rem, QStringLiteral("Signed on by Müller"));
        QApplication::processEvents();
        why = editor.rem->toolTip();
        ok_with = editor.yes_no1->cmdOK->isEnabled();
        // One Backspace here and six in the loop remove "Müller" and the blank before it. "Signed
        // on by" is left, which the tables can store, so the mark goes and OK comes back.
        QTest::keyClick(editor.rem, Qt::Key_Backspace);
        for (int i = 0; i < 6; ++i) QTest::keyClick(editor.rem, Qt::Key_Backspace);
        QApplication::processEvents();
        ok_without = editor.yes_no1->cmdOK->isEnabled() && editor.rem->toolTip().isEmpty();
    });
    EXPECT_EQ(why,
              QStringLiteral(
                  "The character \"ü\" cannot be stored in the tables' code page windows-1251"));
    EXPECT_FALSE(ok_with);
    EXPECT_TRUE(ok_without);
}

// A box that only shows a value must not stop the Tab key or look like a place to type.
TEST_F(ScrewTest, ReadOnlyBoxesTakeNoFocusAndDoNotLookEditable) {
    auto screw = open();
    // Opens the wage page first, as two of the three boxes belong to its panel.
    click_tab(screw->pages, Screw::kWage);
    for (QLineEdit* box : {screw->count_box, screw->money1->text1, screw->money1->total_base()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
        // Base is the colour behind editable text and Window that of the form. With the two equal
        // the box blends into the form.
        EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Window));
    }
}

// ---------------------------------------------------------------------------------------------
// Screenshots of the crew screens in English and Russian names

TEST_F(ScrewTest, ScreenshotsOfTheCrewScreensInBothLanguages) {
    // Also checks a layout that depends on the language: the Item column must fit its longest name
    // in English and in Russian.
    auto screw = open();
    click_row(screw->grid1, 2);
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        const bool russian = std::string(language) == "ru";
        QTest::mouseClick(russian ? screw->russian : screw->english, Qt::LeftButton);
        QApplication::processEvents();
        // Clicked again after the language changes, because the rows are sorted anew: ZAKHAROV is
        // in row 2 of the English list and in row 1 of the Russian one.
        click_row(screw->grid1, 2);
        click_tab(screw->pages, Screw::kWage);
        // The Item column of the wage panel is wide enough for its longest name.
        QTableView* items = screw->money1->grid();
        int widest = 0;
        for (int r = 0; r < items->model()->rowCount(); ++r) {
            // Measured in the grid's own font as it is drawn, since the number of characters says
            // little about the width.
            widest = std::max(widest, items->fontMetrics().horizontalAdvance(
                                          items->model()->index(r, 0).data().toString()));
        }
        EXPECT_GE(items->columnWidth(0), widest) << "the Item column is cut";
        EXPECT_FALSE(
            app_testing::save_screenshot(*screw, QStringLiteral("crew_%1").arg(language)).empty());
        click_tab(screw->pages, Screw::kList);

        // A handler serves one modal only, so the overview and the editor each get theirs just
        // before the click that opens them.
        app_testing::on_next_modal([&](QWidget* modal) {
            auto* overview = qobject_cast<Bigscrew*>(modal);
            ASSERT_NE(overview, nullptr);
            QApplication::processEvents();
            EXPECT_FALSE(
                app_testing::save_screenshot(*overview, QStringLiteral("overview_%1").arg(language))
                    .empty());
            overview->reject();
        });
        QTest::mouseClick(screw->overview_button, Qt::LeftButton);

        app_testing::on_next_modal([&](QWidget* modal) {
            auto* editor = qobject_cast<EdScrew*>(modal);
            ASSERT_NE(editor, nullptr);
            QApplication::processEvents();
            EXPECT_FALSE(app_testing::save_screenshot(
                             *editor, QStringLiteral("assignment_editor_%1").arg(language))
                             .empty());
            static_cast<QDialog*>(editor)->reject();
        });
        // The editor opens for the row clicked above. Once it is rejected the tabs are back on
        // LIST, ready for the next language.
        click_tab(screw->pages, Screw::kEdit);
    }
}

}  // namespace
