// The Backup & Restore & Reindex screen on a demo installation, driven by clicks: the captions and
// fields of each operation, the bar moving through a reindex while the window repaints, a backup
// and a restore followed by its reindex, and the screen opening from the application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/app_test_support.h"
#include "app/password.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/passw.h"
#include "app/startup.h"
#include "backup/screens/b_r.h"
#include "backup/screens/register.h"
#include "backup/whole_copy.h"
#include "storage/context.h"
#include "support/demo_installation.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace {

namespace fs = std::filesystem;
using backup_screens::BackupScreen;

// Builds a demo installation in a temporary folder, points the run-state variables and the storage
// context at it, and lets each test open the screen and click through it. An operation runs inside
// the click on START, so the tests check its texts and widgets as soon as click() returns. The
// messages and questions of a run go to the scripted ui_, which also supplies the answers. Member
// order matters, because dir_ is built from scratch_, and the two scoped objects must go before
// the context and the script they refer to.
class BackupScreenTest : public ::testing::Test {
  protected:
    BackupScreenTest() {
        app_testing::fresh_run();
        app::set_current_year_for_tests("2026");
        EXPECT_TRUE(testing_support::make_demo_installation(dir_, scratch_, "2026").ok());
        // The demo data is for 2026 alone, but the first entry of the year list covers 2025 too.
        // The folder is filled from NEW_YEAR, and skip_existing keeps a file that is already there
        // instead of failing on it.
        fs::create_directories(dir_ / "2025");
        for (const fs::path& file : backup::files_of(dir_ / "NEW_YEAR")) {
            fs::copy_file(file, dir_ / "2025" / file.filename(), fs::copy_options::skip_existing);
        }
        // The screen shows folders in the stored form, so the tests compare the fields with this
        // text and not with dir_.
        soft_ = util::to_stored_path(dir_);
        app::MemVars& vars = app::run_state().vars;
        vars.set_text("SPR_SOFT", soft_);
        vars.set_text("SPR_KLAS", soft_ + "\\CLASS");
        vars.set_text("SPR_BACK", soft_ + "\\BACK");
        vars.set_text("SPR_REK", "DEMO");
        // Level 3 opens the screen without a password; the menu test lowers it to 2 to get the
        // password form.
        vars.set_number("SPR_P_ADM", 3);
        context_.set_settings({soft_ + "\\CLASS", soft_, "2026", ""});
    }
    // The body runs before the members are destroyed, so the tables are closed while the context
    // and the temporary folder still exist.
    ~BackupScreenTest() override { EXPECT_TRUE(context_.workspace().close_all().ok()); }

    std::unique_ptr<BackupScreen> open_screen() {
        auto screen = std::make_unique<BackupScreen>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
        return screen;
    }

    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // Handles what the click left queued, so the checks after it see the settled screen.
        QApplication::processEvents();
    }

    testing_support::TempDir scratch_;
    fs::path dir_ = scratch_.path() / "demo";
    std::string soft_;
    storage::StorageContext context_;
    storage::ScopedContext scoped_{context_};
    util::ScriptedInteraction ui_;
    util::ScopedInteraction installed_{ui_};
};

TEST_F(BackupScreenTest, EachOperationSetsTheCaptionsAndFieldsAndEnablesStart) {
    auto s = open_screen();
    EXPECT_EQ(s->windowTitle(), "Backup & Restore & Reindex");
    // With 2026 as the current year the first entry joins 26 and 25, so the single years start
    // with 2024 at index 1.
    EXPECT_EQ(s->years->currentText(), "BASE26-25");
    EXPECT_EQ(s->years->itemText(1), "2024");
    EXPECT_EQ(s->years->itemText(s->years->count() - 1), "1992");
    EXPECT_EQ(s->operations->checkedButton(), nullptr);
    EXPECT_EQ(s->left_caption->text(), "FROM :");
    EXPECT_EQ(s->right_caption->text(), "TO :");
    EXPECT_FALSE(s->start_button->isEnabled());
    EXPECT_EQ(s->bar->value(), 0);
    struct Case {
        int id;
        const char *left, *right;
        bool backup_shown;
    };
    // A restore swaps only the captions: the installation folder stays on the left and becomes the
    // target. A reindex has no second folder, so its right field is empty.
    for (const Case& c :
         {Case{1, "FROM", "TO", true}, Case{2, "TO", "FROM", true}, Case{3, "FROM", "TO", false}}) {
        click(s->operations->button(c.id));
        EXPECT_EQ(s->left_caption->text(), c.left);
        EXPECT_EQ(s->right_caption->text(), c.right);
        EXPECT_EQ(s->left_field->text().toStdString(), soft_);
        EXPECT_EQ(s->right_field->text().toStdString(), c.backup_shown ? soft_ + "\\BACK" : "");
        EXPECT_TRUE(s->start_button->isEnabled());
    }
    EXPECT_EQ(s->close_button->toolTip(), "Close");
    QTest::keyClick(s.get(), Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(BackupScreenTest, TheBarMovesThroughAReindexAndTheScreenIsClearedAfterIt) {
    auto s = open_screen();
    std::vector<int> values;
    std::vector<QString> folders;
    bool shot = false;
    // The lambda runs inside each change of the bar, so it sees the label and the Close button as
    // they are at that moment. The label must therefore be set before the bar first moves, and
    // Close must stay disabled until the bar is back at 0.
    QObject::connect(s->bar, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        folders.push_back(s->folder_label->text());
        EXPECT_FALSE(s->close_button->isEnabled());
        // Takes one picture, at the first value of 50 or more; an empty result leaves shot false,
        // and the next value tries again.
        if (value >= 50 && !shot) shot = !app_testing::save_screenshot(*s, "b_r_reindex").empty();
    });
    // A timer of the event loop keeps firing while the run goes: the window is repainted.
    int ticks_during_run = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (s->state().running) ++ticks_during_run;
    });
    // A zero interval fires whenever events are processed. The whole run happens inside one click,
    // so ticks are counted only if the run itself lets events through.
    ticker.start(0);
    click(s->operations->button(3));
    click(s->start_button);
    ticker.stop();
    EXPECT_GT(ticks_during_run, 0);
    EXPECT_EQ(ui_.shown_texts(), std::vector<std::string>{"Reindex Is Complete"});
    ASSERT_GE(values.size(), 20u);
    EXPECT_EQ(values.front(), 5);
    // The maximum is searched for because the last value is not 100 but the 0 of the cleared bar.
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100);
    EXPECT_EQ(values.back(), 0);
    EXPECT_EQ(folders.front(), "CLASS");
    EXPECT_TRUE(std::find(folders.begin(), folders.end(), "2025") != folders.end());
    EXPECT_TRUE(shot);
    // Afterwards: no operation, START disabled, fields, label and bar empty.
    EXPECT_EQ(s->operations->checkedButton(), nullptr);
    EXPECT_FALSE(s->start_button->isEnabled());
    EXPECT_TRUE(s->left_field->text().isEmpty());
    EXPECT_TRUE(s->folder_label->text().isEmpty());
    EXPECT_EQ(s->left_caption->text(), "FROM :");
    EXPECT_TRUE(s->close_button->isEnabled());
}

TEST_F(BackupScreenTest, ABackupAndThenARestoreOfOneYearFollowedByItsReindex) {
    auto s = open_screen();
    click(s->operations->button(1));
    click(s->start_button);
    EXPECT_EQ(ui_.shown_texts(), std::vector<std::string>{"Backup IsComplete ..."});
    EXPECT_TRUE(fs::exists(dir_ / "BACK" / "2025" / "crewls.dbf"));
    app_testing::save_screenshot(*s, "b_r_after_backup");

    // Only the first entry was backed up, so 2023 has nothing to restore. The refusal is the last
    // text shown, with no warning about lost changes after it.
    s->years->setCurrentIndex(s->years->findText("2023"));
    click(s->operations->button(2));
    click(s->start_button);
    EXPECT_EQ(ui_.shown_texts().back(), "No Data For 2023");

    // The answer must be queued before START is clicked, since the question is asked and answered
    // inside that click.
    ui_.answer(util::Answer::kOk);
    s->years->setCurrentIndex(0);
    click(s->operations->button(2));
    click(s->start_button);
    const std::vector<std::string> texts = ui_.shown_texts();
    // Stops the test here if there are fewer than three texts, as end() - 3 would otherwise point
    // before the beginning.
    ASSERT_GE(texts.size(), 3u);
    // shown_texts() still holds the messages of the earlier runs, so only the last three are
    // compared: the warning, the end of the restore and the end of the reindex it starts by
    // itself.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"WARNING! All Changes Since Last Backup Will Be Lost ...",
                                        "Restore Is Complete, Databases Will Be Reindexed ...",
                                        "Reindex Is Complete"}));
    EXPECT_EQ(s->operations->checkedButton(), nullptr);
}

TEST_F(BackupScreenTest, TheMenuOpensItAsBrOnlyAfterTheAdminPassword) {
    // The menu finds the screen by the name "B_r", so it has to be registered before the first
    // DoSinglForm.
    backup_screens::register_backup_screens();
    app::Velmo velmo(app::run_state());
    app::run_state().vars.set_number("SPR_P_ADM", 2);
    app::set_password(app::run_state().vars, "SPR_PASSW", "secret");
    bool screen_opened = false;
    // The handler is set before the call because DoSinglForm does not return until the modal
    // window is closed. After refusing the password it sets a second handler, which would catch
    // the screen if it opened all the same.
    app_testing::on_next_modal([&](QWidget* modal) {
        EXPECT_NE(qobject_cast<app::PasswordForm*>(modal), nullptr);
        QTest::keyClick(modal, Qt::Key_Escape);  // refused
        app_testing::on_next_modal([&](QWidget*) { screen_opened = true; });
    });
    EXPECT_EQ(velmo.DoSinglForm(QStringLiteral("B_r")), nullptr);
    // Gives a window that opens late the chance to appear before the flag is checked.
    QApplication::processEvents();
    EXPECT_FALSE(screen_opened);

    app::run_state().vars.set_number("SPR_P_ADM", 3);
    QWidget* kept = nullptr;
    app_testing::on_next_modal([&](QWidget* modal) {
        EXPECT_NE(qobject_cast<BackupScreen*>(modal), nullptr);
        // While the screen is open, form() finds it under its name. The pointer is kept only to be
        // compared with null, since the form is gone from the menu once the call returns.
        kept = velmo.form(QStringLiteral("B_r"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(velmo.DoSinglForm(QStringLiteral("B_r")), nullptr);  // modal: closed on return
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(velmo.form(QStringLiteral("B_r")), nullptr);
}

}  // namespace
