// The Wages Of Crew screen and its rank editor on the demo installation, driven by keys and
// clicks: a period without a wage table, Generate, the charter period picker opening on the
// period shown and beside the screen, the "ALL" totals, deleting ranks, the names in Russian, and
// the editor's ADD and EDIT.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "audit/trail.h"
#include "refs/screens/refs_test_support.h"
#include "refs/screens/vessel_choice.h"
#include "refs/screens/view_kls.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/constants.h"
#include "util/text.h"
#include "wages/screens/ed_tabl.h"
#include "wages/screens/tabs_screen.h"
#include "wages/wage_store.h"

namespace {
using refs_testing::bytes;

// The text of a grid's cell.
QString cell(const QAbstractItemModel* model, int row, int column) {
    // Asks the model for the display text, so the check does not depend on what the view has
    // scrolled to or painted.
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// A picture of the window once its layouts have followed the last changes.
void shot(QWidget& window, const QString& name) {
    QApplication::processEvents();
    app_testing::save_screenshot(window, name);
}
using util::Answer;
using wages_screens::EdTabl;
using wages_screens::TabsScreen;

class WagesScreen : public ::testing::Test {
  protected:
    // Sets the vessel's members on the shared velmo_. Call it before open_screen, or with a screen
    // open to test that the screen follows the change.
    void choose_vessel(const char* name) {
        const refs::VesselMembers m = refs::vessel_members(bytes(name, 20));
        velmo_.set_vessel(m.vessel, m.vessel_r, m.owner, m.kod_f, m.wage_cur);
    }

    // Registers the screen with velmo_ under "tabs", then shows and activates it so that key
    // presses and focus changes reach its controls. The caller owns the screen, and as a local of
    // the test it goes before velmo_ does.
    std::unique_ptr<TabsScreen> open_screen() {
        auto screen = std::make_unique<TabsScreen>(velmo_);
        velmo_.add_form(QStringLiteral("tabs"), screen.get());
        screen->resize(1100, 640);
        screen->show();
        activate(*screen);
        return screen;
    }

    static void activate(QWidget& window) {
        QApplication::setActiveWindow(&window);
        // Activation arrives through the event loop, so the helper waits for it. Focus set in a
        // window that is not active yet would not take effect for the keys that follow.
        app_testing::process_until([&window] { return window.isActiveWindow(); });
    }

    static void click_page(TabsScreen& screen, int page) {
        // Clicks the tab itself instead of setting the current index, so a disabled tab stays
        // closed as it would for a user. Page 1 opens the rank editor for EDIT and page 2 for ADD.
        QTabBar* bar = screen.pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // Opens the charter period picker and moves its list with `key` before OK (or CANCEL with
    // no key); `start` receives the code of the entry the picker started on.
    static void pick_period(TabsScreen& screen, std::optional<Qt::Key> key, std::string* start) {
        // The handler must be in place before the click below, because the click does not return
        // until the picker has closed.
        app_testing::on_next_modal([key, start](QWidget* modal) {
            auto* viewer = qobject_cast<refs::ViewKls*>(modal);
            if (!viewer) {
                ADD_FAILURE() << "no picker";
                // An unexpected dialog is rejected here, as otherwise the click that opened it
                // would wait for good.
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
                return;
            }
            // Read before the key is sent, so it tells where the picker opened and not where the
            // key moved it. The first four characters of the result are the period's code.
            if (start) *start = viewer->current_result().substr(0, 4);
            if (!key) {
                viewer->cancel_button()->click();
                return;
            }
            QTest::keyClick(viewer->list(), *key);
            viewer->ok_button()->click();
        });
        QTest::mouseClick(screen.period->ref_comm, Qt::LeftButton);
    }

    static QString total(QLineEdit* box) { return box->text(); }

    // Members are built in this order and destroyed in reverse, so the demo installation is there
    // before velmo_ and outlives it.
    refs_testing::DemoInstallation demo_;
    app::Velmo velmo_{app::run_state()};
};

// KAMA RIVER's second period, which has no wage table until the screen shows it.
std::vector<wages::CharterPeriod> kama_periods() {
    // The tests take index 0 as the earlier period and index 1 as the vessel's last one; in the
    // picker, Up moves from the last to the earlier.
    return wages::vessel_periods(bytes("KAMA RIVER"));
}

TEST_F(WagesScreen, TheFirstDisplayOfAPeriodMakesItsTableAndGenerateCopiesThePreviousOne) {
    choose_vessel("KAMA RIVER");
    const std::vector<wages::CharterPeriod> periods = kama_periods();
    ASSERT_EQ(periods.size(), 2u);
    // Choosing the vessel already sets its last period, and the screen opens on that one without
    // the picker.
    ASSERT_EQ(velmo_.mKod_f, periods[1].kod_f);
    auto screen = open_screen();
    EXPECT_EQ(screen->windowTitle(), "Wages Of Crew << KAMA RIVER >>");
    EXPECT_EQ(screen->period->ref_comm->toolTip(), "Agreement (ITEM Salary List)");
    EXPECT_FALSE(screen->period->ref_name->isVisible());
    EXPECT_TRUE(screen->period->ref_comm->isEnabled());

    // The second period has no wage table: the first display makes one. ADD and Generate are
    // enabled, EDIT is not.
    EXPECT_EQ(screen->mkod_f(), periods[1].kod_f);
    // The table has its four-character code although it holds no ranks yet. The later store calls
    // need this code.
    EXPECT_EQ(screen->mKod_t().size(), 4u);
    EXPECT_EQ(screen->rank_model->rowCount(), 0);
    EXPECT_TRUE(screen->pages->isTabEnabled(2));
    EXPECT_FALSE(screen->pages->isTabEnabled(1));
    // Generate is enabled while the table is empty and goes off below, once the ranks have been
    // copied.
    EXPECT_TRUE(screen->generate_button->isEnabled());
    EXPECT_EQ(screen->generate_button->toolTip(), "Generate ");
    EXPECT_TRUE(velmo_.WasLastFixt);
    EXPECT_EQ(velmo_.mWageCur, "RUB");
    EXPECT_EQ(screen->roe_label->text(), "     ROE RUB to USD");
    // With no rank to show, the box holds this fixed text instead of a rank's name.
    EXPECT_EQ(screen->view_rank->text(), "Cap");

    // Generate copies the first period's table.
    demo_.ui().answer(Answer::kYes);
    // The answer is scripted before the click because the question is asked and answered inside
    // it.
    QTest::mouseClick(screen->generate_button, Qt::LeftButton);
    ASSERT_EQ(demo_.ui().questions().size(), 1u);
    EXPECT_EQ(demo_.ui().questions()[0].text, "Do You Want To Generate Table ?");
    EXPECT_EQ(screen->rank_model->rowCount(), 7);
    EXPECT_FALSE(screen->generate_button->isEnabled());
    EXPECT_TRUE(screen->pages->isTabEnabled(1));
    // A question that came up without a scripted answer would be listed here, so an empty list
    // means the screen asked nothing unexpected.
    EXPECT_TRUE(demo_.ui().unscripted_questions().empty());
}

TEST_F(WagesScreen, ThePickerOpensOnThePeriodShownAndItsChoiceLeavesTheVesselsLastPeriod) {
    choose_vessel("KAMA RIVER");
    const std::vector<wages::CharterPeriod> periods = kama_periods();
    auto screen = open_screen();
    // The picker opens on the last period, so one Up reaches the first.
    pick_period(*screen, Qt::Key_Up, nullptr);
    EXPECT_EQ(screen->mkod_f(), periods[0].kod_f);
    // The code must also be readable by name as a Qt property, with the same value as the accessor
    // gives.
    EXPECT_EQ(screen->property("mkod_f").toByteArray().toStdString(), periods[0].kod_f);
    // The choice changes the period of this screen alone: the application object keeps the
    // vessel's last period, as do the flag and the currency below.
    EXPECT_EQ(velmo_.mKod_f, periods[1].kod_f);
    EXPECT_TRUE(velmo_.WasLastFixt);
    EXPECT_EQ(velmo_.mWageCur, "RUB");
    // isHidden reports whether the label itself was hidden; isVisible would also be false when a
    // parent is not shown.
    EXPECT_FALSE(screen->chr_label->isHidden());
    EXPECT_EQ(screen->charterer->text(), "NORDIC CHARTERING AS");
    EXPECT_EQ(screen->date_on->text(), QString::fromStdString(periods[0].date_f.to_dmy()));
    EXPECT_FALSE(screen->generate_button->isEnabled());
    EXPECT_EQ(screen->rank_model->rowCount(), 7);

    // The picker opens on the period shown, not on the application object's last period; its
    // CANCEL keeps the period.
    std::string start;
    // Without a key the helper presses CANCEL, and start receives the code on which the picker
    // opened.
    pick_period(*screen, std::nullopt, &start);
    EXPECT_EQ(start, periods[0].kod_f);
    EXPECT_EQ(screen->mkod_f(), periods[0].kod_f);
}

TEST_F(WagesScreen, TheAllViewCountsEverySeatAndConvertsByTheRateTypedWithAComma) {
    choose_vessel("KAMA RIVER");
    auto screen = open_screen();
    pick_period(*screen, Qt::Key_Up, nullptr);
    QTest::mouseClick(screen->view_all, Qt::LeftButton);
    ASSERT_TRUE(screen->view_all->isChecked());
    // With a rate of exchange of 0 the converted totals are 0.
    EXPECT_EQ(total(screen->own_base), "1275.00");
    EXPECT_EQ(total(screen->own_wage), "2800000.00");
    EXPECT_EQ(total(screen->chr_base), "1670.00");
    EXPECT_EQ(total(screen->chr_wage), "0.00");
    // The total adds the two sides in base currency: 1275 + 1670 = 2945.
    EXPECT_EQ(total(screen->tot_base), "2945.00");
    EXPECT_EQ(total(screen->tot_wage), "2800000.00");
    // The owner's 1275.00 in base currency does not show here either: while wage amounts cannot be
    // converted, all three converted boxes stay 0.
    EXPECT_EQ(total(screen->own_conv), "0.00");
    EXPECT_EQ(total(screen->chr_conv), "0.00");
    EXPECT_EQ(total(screen->conv_sum), "0.00");
    // The picker was the last active window, so the screen is activated again before its field
    // takes focus and keys.
    activate(*screen);
    screen->roe->setFocus();
    screen->roe->selectAll();
    QTest::keyClicks(screen->roe, "92,4");
    // Leaving the field takes the typed text in, writes it back with a point and five decimals,
    // and recalculates the totals.
    QTest::keyClick(screen->roe, Qt::Key_Tab);
    EXPECT_EQ(screen->roe->text(), "92.40000");
    // 2800000 / 92.4 = 30303.03 after rounding, plus 1275 gives 31578.03. The charterer has no
    // wage-currency amount, so 1670 stays, and the sum is 33248.03.
    EXPECT_EQ(total(screen->own_conv), "31578.03");
    EXPECT_EQ(total(screen->chr_conv), "1670.00");
    EXPECT_EQ(total(screen->conv_sum), "33248.03");
    // The master's personal bonus line went with the first display of the period.
    std::vector<QString> items;
    for (int i = 0; i < screen->owner_model->rowCount(); ++i)
        items.push_back(cell(screen->owner_model, i, wages_screens::kItName));
    EXPECT_EQ(items, (std::vector<QString>{"Basic Wage", "Overtime", "Subsistence"}));
    shot(*screen, QStringLiteral("wages_tabs_all"));
}

TEST_F(WagesScreen, TheRankViewShowsTheRankChosenInTheGridAndThePrintPreviewsIt) {
    choose_vessel("KAMA RIVER");
    auto screen = open_screen();
    pick_period(*screen, Qt::Key_Up, nullptr);
    activate(*screen);
    screen->ranks->setFocus();
    // The grid starts on row 0, so one Down selects row 1 and the item lists follow it.
    QTest::keyClick(screen->ranks, Qt::Key_Down);
    const wages::Rank* rank = screen->table().selected_rank();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(screen->table().selected, 1);
    // The grid's first column is cut to 12 characters and trimmed to match the name in the box.
    EXPECT_EQ(screen->view_rank->text(), cell(screen->rank_model, 1, 0).left(12).trimmed());
    EXPECT_EQ(screen->owner_model->rowCount(), 3);
    EXPECT_EQ(screen->charterer_model->rowCount(), 1);
    EXPECT_EQ(cell(screen->charterer_model, 0, wages_screens::kItName), "Voyage Bonus");

    // The print button's preview: the agreement sheet of the table as shown.
    screen->print->set_modal(false);
    // The preview is set not to be modal above; a modal one would hold this click until it closed,
    // and the checks below could not look at it while it is open.
    QTest::mouseClick(screen->print->ComPreview, Qt::LeftButton);
    ASSERT_NE(screen->print->shown_preview(), nullptr);
    EXPECT_EQ(screen->print->shown_preview()->page_count(), 1);
    screen->print->shown_preview()->close();

    // The working table holds a record per rank and goes when the screen closes.
    const std::filesystem::path c_tabl = screen->c_expens();
    ASSERT_TRUE(std::filesystem::exists(c_tabl));
    xbase::Table* working = storage::context().workspace().table("c_tabl");
    ASSERT_NE(working, nullptr);
    // Seven ranks give seven records, whatever number of seats a rank has.
    EXPECT_EQ(working->record_count(), 7u);
    // Destroying the screen must remove the file from disk. The working pointer is not to be used
    // after this line.
    screen.reset();
    EXPECT_FALSE(std::filesystem::exists(c_tabl));
}

TEST_F(WagesScreen, DeletingEveryRankLeavesAnEmptyGridWithEditDisabled) {
    choose_vessel("KAMA RIVER");
    auto screen = open_screen();
    pick_period(*screen, Qt::Key_Up, nullptr);
    ASSERT_EQ(screen->rank_model->rowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        // The name is copied before the deletion, as the rank then leaves the list and the next
        // one moves to the front.
        const std::string name = screen->table().ranks.front().name;
        screen->ranks->setCurrentIndex(screen->rank_model->index(0, 0));
        demo_.ui().answer(Answer::kYes);
        // The question is answered with the Yes scripted just above; each pass needs its own
        // answer.
        QTest::keyClick(screen->ranks, Qt::Key_Delete);
        const util::Question q = demo_.ui().questions().back();
        EXPECT_EQ(q.text, "Delete " + util::trim(name) + " ?");
    }
    EXPECT_EQ(demo_.ui().questions().size(), 7u);
    EXPECT_EQ(demo_.ui().questions().back().buttons, util::Buttons::kYesNo);
    EXPECT_EQ(demo_.ui().questions().back().icon, util::Icon::kQuestion);
    EXPECT_EQ(demo_.ui().questions().back().title, std::string(util::prg_name) + "** Delete **");
    EXPECT_EQ(screen->rank_model->rowCount(), 0);
    // With no rank left there is nothing to edit, so the EDIT page goes off while ADD stays on.
    EXPECT_FALSE(screen->pages->isTabEnabled(1));
    EXPECT_TRUE(screen->pages->isTabEnabled(2));
    EXPECT_EQ(total(screen->own_base), "0.00");
    // The emptied first period may be generated, but has no source: nothing.
    ASSERT_TRUE(screen->generate_button->isEnabled());
    demo_.ui().answer(Answer::kYes);
    QTest::mouseClick(screen->generate_button, Qt::LeftButton);
    // A Yes to Generate leaves the grid empty, since no period comes before the first one to copy
    // from.
    EXPECT_EQ(screen->rank_model->rowCount(), 0);
    EXPECT_TRUE(demo_.ui().unscripted_questions().empty());
}

// The history of the wage table's lines: the trail keys them by the table, so Ctrl+H on the rank
// grid shows the changes of every rank of the table shown, the rank deleted among them.
TEST_F(WagesScreen, CtrlHOnTheRankGridShowsTheHistoryOfTheTablesLines) {
    // Installed before the deletion, so that the deletion is recorded, and under the name the
    // history rows must show.
    audit::ScopedTrail installed("CLERK");
    choose_vessel("KAMA RIVER");
    auto screen = open_screen();
    pick_period(*screen, Qt::Key_Up, nullptr);
    ASSERT_EQ(screen->rank_model->rowCount(), 7);
    screen->ranks->setCurrentIndex(screen->rank_model->index(0, 0));
    demo_.ui().answer(Answer::kYes);
    QTest::keyClick(screen->ranks, Qt::Key_Delete);
    ASSERT_EQ(screen->rank_model->rowCount(), 6);
    // Another rank is current when the history opens, so the rows found below cannot come from a
    // history of the current rank alone.
    screen->ranks->setCurrentIndex(screen->rank_model->index(0, 0));

    QString caption;
    std::vector<QStringList> rows;
    // The caption and cells are copied out while the window is open, since Escape closes it and
    // the checks run afterwards. Columns 2, 3 and 6 are checked below as the user, the field and
    // the kind of change.
    app_testing::on_next_modal([&](QWidget* window) {
        caption = window->findChild<QLabel*>("caption")->text();
        auto* table = window->findChild<QTableWidget*>("rows");
        for (int r = 0; r < table->rowCount(); ++r)
            rows.push_back(
                {table->item(r, 2)->text(), table->item(r, 3)->text(), table->item(r, 6)->text()});
        shot(*window, QStringLiteral("wages_history_of_changes"));
        QTest::keyClick(window, Qt::Key_Escape);
    });
    activate(*screen);
    // Ctrl+H is meant for the rank grid, so the grid must have the focus in an active window.
    screen->ranks->setFocus();
    QTest::keyClick(screen->ranks, Qt::Key_H, Qt::ControlModifier);
    const QString table_of = "Wage table of " + screen->date_on->text() + ", every rank: ";
    EXPECT_TRUE(caption.startsWith(table_of)) << caption.toStdString();
    // The number in the caption must be the number of rows listed.
    EXPECT_TRUE(caption.endsWith(QString::number(rows.size()) + " changes"))
        << caption.toStdString();
    ASSERT_FALSE(rows.empty());
    bool position_shown = false;
    // Every row must be CLERK's deletion, but the rows' order is left open: it is enough that one
    // of them is for the position field.
    for (const QStringList& row : rows) {
        EXPECT_EQ(row[0], "CLERK");
        EXPECT_EQ(row[2], "delete");
        position_shown = position_shown || row[1] == "position";
    }
    EXPECT_TRUE(position_shown);
    EXPECT_TRUE(demo_.ui().unscripted_questions().empty());
}

TEST_F(WagesScreen, AnotherVesselOnTheToolbarRebuildsTheScreenOnItsLastPeriod) {
    choose_vessel("KAMA RIVER");
    auto screen = open_screen();
    // Nothing is called on the screen itself: setting the vessel on velmo_ has to make the open
    // screen reload.
    choose_vessel("ONEGA BAY");
    EXPECT_EQ(screen->windowTitle(), "Wages Of Crew << ONEGA BAY >>");
    EXPECT_EQ(screen->mkod_f(), velmo_.mKod_f);
    EXPECT_TRUE(screen->chr_label->isHidden());
    EXPECT_TRUE(screen->charterer->isHidden());
    // The flag was true for KAMA RIVER, so it has to follow the vessel and not keep its old value.
    EXPECT_FALSE(velmo_.WasLastFixt);
    EXPECT_EQ(screen->rank_model->rowCount(), 4);
}

TEST_F(WagesScreen, TheRussianButtonShowsTheRanksAndItemsInRussian) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    shot(*screen, QStringLiteral("wages_en"));
    // The names switch in place, in the grid, the rank box and the item list, without opening the
    // screen again.
    QTest::mouseClick(screen->russian, Qt::LeftButton);
    EXPECT_TRUE(screen->russian->isChecked());
    EXPECT_FALSE(screen->english->isChecked());
    EXPECT_EQ(cell(screen->rank_model, 0, 0), QStringLiteral("КАПИТАН"));
    EXPECT_EQ(screen->view_rank->text(), QStringLiteral("КАПИТАН"));
    EXPECT_EQ(cell(screen->owner_model, 0, wages_screens::kItName),
              QStringLiteral("Основной оклад"));
    shot(*screen, QStringLiteral("wages_ru"));
    // The Delete key's question names the rank as the grid shows it.
    demo_.ui().answer(Answer::kNo);
    // The scripted No keeps the rank, so the four rows are still there for the switch back to
    // English.
    QTest::keyClick(screen->ranks, Qt::Key_Delete);
    ASSERT_EQ(demo_.ui().questions().size(), 1u);
    EXPECT_EQ(demo_.ui().questions()[0].text, "Delete КАПИТАН ?");
    EXPECT_EQ(demo_.ui().questions()[0].default_button, Answer::kNo);
    EXPECT_EQ(screen->rank_model->rowCount(), 4);
    QTest::mouseClick(screen->english, Qt::LeftButton);
    EXPECT_EQ(cell(screen->rank_model, 0, 0), "MASTER");
}

// Runs `body` on the rank editor as soon as it is up, made the active window first, and closes
// the editor should the body leave it open, so that a failure cannot leave the test waiting.
void in_editor(std::function<void(EdTabl&)> body) {
    // This only arms the handler and returns; the body runs inside the later click that opens the
    // editor. The body is captured by copy for that reason, and what it captures by reference must
    // live until that click returns.
    app_testing::on_next_modal([body](QWidget* modal) {
        auto* editor = qobject_cast<EdTabl*>(modal);
        if (!editor) {
            ADD_FAILURE() << "no rank editor";
            // A dialog of another kind is closed after the failure is noted, so the test can go
            // on.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
            return;
        }
        QApplication::setActiveWindow(editor);
        app_testing::process_until([editor] { return editor->isActiveWindow(); });
        body(*editor);
        // An ASSERT that fails in the body returns from the body alone, so this check still runs
        // and closes the editor.
        if (editor->isVisible()) {
            ADD_FAILURE() << "the rank editor stayed open";
            editor->done(QDialog::Rejected);
        }
    });
}

// A position of the register that the table does not hold yet.
std::string free_position(const wages::WageTable& table) {
    storage::TableHandle positions("POSITION", "");
    for (auto s = positions.table()->go_top(); !positions.table()->eof();
         s = positions.table()->skip(1)) {
        // The code is compared as stored, without trimming, while the name returned below is
        // trimmed because it is typed into a field.
        const std::string kod = storage::field_text(*positions.table(), "kod");
        bool held = false;
        for (const wages::Rank& r : table.ranks) held = held || r.position == kod;
        if (!held) return storage::field_trimmed(*positions.table(), "name");
    }
    // Empty when the table holds every position of the register; the caller checks for that before
    // it types the name.
    return {};
}

TEST_F(WagesScreen, TheRankEditorAddsARankWithQuantityOneAndEditsItWithTheRankLocked) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    const int ranks_before = screen->rank_model->rowCount();
    const std::string name = free_position(screen->table());
    ASSERT_FALSE(name.empty());

    // ADD: quantity 1, every rate 0, OK disabled until a rank is chosen.
    size_t item_count = 0;
    // Arms the editor's steps; they run at the click on page 2 below, and item_count is filled by
    // then.
    in_editor([&](EdTabl& ed) {
        EdTabl* editor = &ed;
        EXPECT_EQ(editor->windowTitle(), " << ADD >>");
        EXPECT_EQ(editor->quantity->value(), 1);
        EXPECT_TRUE(editor->rank->isEnabled());
        item_count = size_t(editor->model->rowCount());
        EXPECT_EQ(item_count, 4u);
        for (int i = 0; i < editor->model->rowCount(); ++i) {
            EXPECT_EQ(cell(editor->model, i, wages_screens::kEdRate).trimmed(), "0.00");
            // ONEGA BAY has no charterer: every item is the owner's.
            EXPECT_EQ(cell(editor->model, i, wages_screens::kEdSide), "Own");
        }
        // OK is off at this point because no rank has been chosen; leaving the rank field with a
        // known name turns it on.
        EXPECT_FALSE(editor->yes_no1->cmdOK->isEnabled());
        editor->rank->ref_name->setFocus();
        // Selecting the old text first makes the typed name replace it instead of joining it.
        editor->rank->ref_name->selectAll();
        QTest::keyClicks(editor->rank->ref_name, QString::fromStdString(name));
        QTest::keyClick(editor->rank->ref_name, Qt::Key_Tab);
        EXPECT_TRUE(editor->yes_no1->cmdOK->isEnabled());
        // The first item's rate typed with a decimal comma; the others stay 0.
        editor->rate->setFocus();
        editor->rate->selectAll();
        QTest::keyClicks(editor->rate, "2,25");
        QTest::keyClick(editor->rate, Qt::Key_Tab);
        // The cell pads the rate to its column, so the text is trimmed before the comparison.
        EXPECT_EQ(cell(editor->model, 0, wages_screens::kEdRate).trimmed(), "2.25");
        shot(*editor, QStringLiteral("wages_ed_tabl_add"));
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    click_page(*screen, 2);
    // After the editor closes, the screen is back on its display page, so the next click on a tab
    // opens the editor again.
    EXPECT_EQ(screen->pages->currentIndex(), 0);
    ASSERT_EQ(screen->rank_model->rowCount(), ranks_before + 1);
    // The new rank becomes the selected one, which the EDIT step below relies on.
    const wages::Rank* added = screen->table().selected_rank();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, name);
    EXPECT_EQ(added->quan, 1);
    // A line for every included item, rate 0 included.
    const wages::RankEdit saved = wages::open_rank_editor(
        wages::EditMode::kEdit, screen->mKod_t(), added->position, screen->mkod_f(),
        velmo_.mWageCur.toStdString(), screen->settings());
    ASSERT_EQ(saved.rows.size(), item_count);
    // The rate field is 12 characters wide, right-aligned with two decimals.
    EXPECT_EQ(saved.rows[0].rate_field(), "        2.25");
    EXPECT_EQ(saved.rows[1].rate_field(), "        0.00");

    // EDIT: the rank is locked; a new quantity is written to all its lines.
    in_editor([&](EdTabl& ed) {
        EdTabl* editor = &ed;
        EXPECT_EQ(editor->windowTitle(), " << EDIT >>");
        // The rank identifies the lines being edited, so it cannot be changed here, while the
        // quantity and rates can.
        EXPECT_FALSE(editor->rank->isEnabled());
        EXPECT_EQ(editor->rank->ref_name->text().trimmed().toStdString(), name);
        EXPECT_EQ(editor->quantity->value(), 1);
        EXPECT_EQ(editor->rate->text(), "2.25");
        editor->quantity->setFocus();
        editor->quantity->selectAll();
        QTest::keyClicks(editor->quantity, "3");
        QTest::keyClick(editor->quantity, Qt::Key_Tab);
        shot(*editor, QStringLiteral("wages_ed_tabl_edit"));
        // Space presses the focused button, which covers the keyboard way of saving; ADD used the
        // mouse.
        QTest::keyClick(editor->yes_no1->cmdOK, Qt::Key_Space);
    });
    click_page(*screen, 1);
    ASSERT_NE(screen->table().selected_rank(), nullptr);
    EXPECT_EQ(screen->table().selected_rank()->name, name);
    EXPECT_EQ(screen->table().selected_rank()->quan, 3);
    // Column 1 of the rank grid is the quantity, so the grid must show the new value and not just
    // the table behind it.
    EXPECT_EQ(cell(screen->rank_model, screen->table().selected, 1), "3");

    // Esc after a change asks; No drops it.
    demo_.ui().answer(Answer::kNo);
    in_editor([&](EdTabl& ed) {
        EdTabl* editor = &ed;
        editor->quantity->setFocus();
        editor->quantity->selectAll();
        QTest::keyClicks(editor->quantity, "9");
        // Esc comes without a Tab, so the 9 is still being typed when the editor has to notice the
        // change.
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    click_page(*screen, 1);
    ASSERT_FALSE(demo_.ui().questions().empty());
    EXPECT_EQ(demo_.ui().questions().back().text, "Do You Want To Save Edition?");
    // The quantity is still the 3 saved before, not the dropped 9.
    EXPECT_EQ(screen->table().selected_rank()->quan, 3);
    EXPECT_TRUE(demo_.ui().unscripted_questions().empty());
}

}  // namespace

TEST_F(WagesScreen, EveryControlOfTheWagesScreenHasAKeyOfItsOwn) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    // Comparing with an empty list makes a failure print the faults found.
    EXPECT_EQ(app_testing::access_key_faults(*screen), std::vector<std::string>{});
}

TEST_F(WagesScreen, ALaterCharterPeriodFoundByTheScreenIsToldToTheScreensThatPriceWithIt) {
    // The vessel was chosen while its first period was the last; the second came since.
    const std::vector<wages::CharterPeriod> periods = wages::vessel_periods(bytes("KAMA RIVER"));
    ASSERT_EQ(periods.size(), 2u);
    const refs::VesselMembers m = refs::vessel_members(bytes("KAMA RIVER", 20));
    // Passes the first period's code in place of the vessel's last, so velmo_ starts out behind
    // what the tables hold.
    velmo_.set_vessel(m.vessel, m.vessel_r, m.owner, periods[0].kod_f, m.wage_cur);
    int told = 0;
    // Connected after set_vessel and before the screen opens, so the count holds just what the
    // screen causes.
    QObject::connect(&velmo_, &app::Velmo::charter_period_changed, &velmo_, [&told] { ++told; });
    auto screen = open_screen();
    // Opening the screen moves velmo_ on to the last period, and that one change is told once.
    EXPECT_EQ(velmo_.mKod_f, periods[1].kod_f);
    EXPECT_EQ(told, 1);
    // Another period chosen in the picker leaves the last one, and tells nobody.
    pick_period(*screen, Qt::Key_Up, nullptr);
    EXPECT_EQ(screen->mkod_f(), periods[0].kod_f);
    EXPECT_EQ(told, 1);
}

TEST_F(WagesScreen, TabLeavesTheRankGridInsteadOfSteppingThroughItsCells) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    ASSERT_EQ(screen->rank_model->rowCount(), 4);
    screen->ranks->setFocus();
    screen->ranks->setCurrentIndex(screen->rank_model->index(0, 0));
    QTest::keyClick(screen->ranks, Qt::Key_Tab);
    // Lets pending focus events finish before the focus is checked.
    QApplication::processEvents();
    EXPECT_FALSE(screen->ranks->hasFocus());
    // The current cell stays in row 0: Tab moved the focus and not the cell.
    EXPECT_EQ(screen->ranks->currentIndex().row(), 0);
}

TEST_F(WagesScreen, AddingARankTheTableHasAsksBeforeItsRatesAreWrittenOver) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    ASSERT_FALSE(screen->table().ranks.empty());
    // A copy, so the rank's name and position stay usable whatever later happens to the screen's
    // list.
    const wages::Rank held = screen->table().ranks.front();
    // Each call reads the rank's lines from the store again, so before and after are two separate
    // readings.
    const auto rates = [&] {
        return wages::open_rank_editor(wages::EditMode::kEdit, screen->mKod_t(), held.position,
                                       screen->mkod_f(), velmo_.mWageCur.toStdString(),
                                       screen->settings())
            .rows;
    };
    std::vector<std::string> before;
    for (const wages::EditorRow& r : rates()) before.push_back(r.rate_field());
    bool still_open = false;
    // This No is for the question about writing over the rates; the one scripted in the body is
    // for the question Esc brings up.
    demo_.ui().answer(Answer::kNo);
    in_editor([&](EdTabl& editor) {
        editor.rank->ref_name->setFocus();
        editor.rank->ref_name->selectAll();
        QTest::keyClicks(editor.rank->ref_name, QString::fromStdString(held.name));
        QTest::keyClick(editor.rank->ref_name, Qt::Key_Tab);
        ASSERT_TRUE(editor.yes_no1->cmdOK->isEnabled());
        QTest::mouseClick(editor.yes_no1->cmdOK, Qt::LeftButton);
        // Noted before Esc, which is what closes the editor here.
        still_open = editor.isVisible();
        demo_.ui().answer(Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    click_page(*screen, 2);
    EXPECT_TRUE(still_open) << "No keeps the editor open";
    ASSERT_GE(demo_.ui().questions().size(), 1u);
    EXPECT_EQ(demo_.ui().questions()[0].text,
              "The table has " + held.name +
                  " already: its rates become the ones of this editor. Save all the same ?");
    std::vector<std::string> after;
    for (const wages::EditorRow& r : rates()) after.push_back(r.rate_field());
    // The rates must be the same as before, since No was answered both times.
    EXPECT_EQ(after, before);
}

TEST_F(WagesScreen, TheAgreementPickerOpensBesideTheScreenInsideTheMainWindow) {
    choose_vessel("KAMA RIVER");
    QMdiArea area;
    area.move(0, 0);
    area.resize(790, 590);
    area.show();
    // addSubWindow puts the screen into the sub-window, and the area deletes both at the end, so
    // there is no smart pointer here.
    auto* screen = new TabsScreen(velmo_);
    QMdiSubWindow* sub = area.addSubWindow(screen);
    sub->move(20, 10);
    sub->resize(700, 500);
    sub->show();
    QApplication::setActiveWindow(&area);
    app_testing::process_until([&area] { return area.isActiveWindow(); });
    // The picker is expected 50 pixels right of the screen's top left corner and 30 below it, in
    // global coordinates.
    const QPoint expected = screen->mapToGlobal(QPoint(0, 0)) + QPoint(50, 30);
    // If the screen's corner and the area's were the same, the check below would pass for a picker
    // placed by the main window too, so the test stops here in that case.
    ASSERT_NE(expected, area.pos() + QPoint(50, 30));
    QPoint opened;
    app_testing::on_next_modal([&opened](QWidget* modal) {
        // The position is read while the picker is open; a top-level window's pos is in global
        // coordinates.
        opened = modal->pos();
        if (auto* viewer = qobject_cast<refs::ViewKls*>(modal)) {
            viewer->cancel_button()->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ADD_FAILURE() << "no picker";
            dialog->done(QDialog::Rejected);
        }
    });
    QTest::mouseClick(screen->period->ref_comm, Qt::LeftButton);
    EXPECT_EQ(opened, expected);
}

TEST_F(WagesScreen, TheRankEditorShowsTheItemsInTheLanguageOfTheScreen) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    in_editor([&](EdTabl& editor) {
        EXPECT_EQ(cell(editor.model, 0, wages_screens::kEdName), "Basic Wage");
        shot(editor, QStringLiteral("ed_tabl_en"));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    // Esc closes this editor without a question because nothing was changed in it.
    click_page(*screen, 1);
    QTest::mouseClick(screen->russian, Qt::LeftButton);
    // The second editor is opened after the switch and has to start with the Russian item names,
    // in the list and in the name box.
    in_editor([&](EdTabl& editor) {
        EXPECT_EQ(cell(editor.model, 0, wages_screens::kEdName), QStringLiteral("Основной оклад"));
        EXPECT_EQ(editor.item_name->text(), QStringLiteral("Основной оклад"));
        shot(editor, QStringLiteral("ed_tabl_ru"));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    click_page(*screen, 1);
    EXPECT_TRUE(demo_.ui().unscripted_questions().empty());
}

TEST_F(WagesScreen, EscInTheRankEditorAsksAboutTypedChangesEvenWhileOkIsOff) {
    choose_vessel("ONEGA BAY");
    auto screen = open_screen();
    const int ranks_before = screen->rank_model->rowCount();
    bool ok_was_off = false;
    bool kept_open = false;
    // Cancel answers the first Esc and the No scripted in the body answers the second, so the
    // order of the two matters.
    demo_.ui().answer(Answer::kCancel);
    in_editor([&](EdTabl& editor) {
        editor.rate->setFocus();
        editor.rate->selectAll();
        QTest::keyClicks(editor.rate, "150,5");
        // Noted inside the body, while the typed rate is there and no rank is chosen: the state in
        // which Esc must still ask.
        ok_was_off = !editor.yes_no1->cmdOK->isEnabled();  // no rank chosen yet
        QTest::keyClick(&editor, Qt::Key_Escape);
        kept_open = editor.isVisible();
        // The text still has its comma, so Cancel brings the user back to the field just as it was
        // typed.
        EXPECT_EQ(editor.rate->text(), "150,5");
        demo_.ui().answer(Answer::kNo);
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    click_page(*screen, 2);
    EXPECT_TRUE(ok_was_off);
    EXPECT_TRUE(kept_open) << "Cancel keeps the editor with what was typed";
    // One question for each Esc, both answered by the script.
    ASSERT_EQ(demo_.ui().questions().size(), 2u);
    EXPECT_EQ(demo_.ui().questions()[0].text, "Do You Want To Save Edition?");
    EXPECT_EQ(demo_.ui().questions()[0].buttons, util::Buttons::kYesNoCancel);
    // No dropped the typed rate and no rank was added.
    EXPECT_EQ(screen->rank_model->rowCount(), ranks_before);
}
