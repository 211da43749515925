// The options screen, the password form and the printers screen, through the application object.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "admin/screens/options_screen.h"
#include "admin/screens/printers_screen.h"
#include "admin/screens/register.h"
#include "app/password.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/settings.h"
#include "app/shared/passw.h"
#include "app_test_support.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using admin_screens::OptionsScreen;
using app::PasswordForm;
using testing_support::read_file;
using testing_support::TempDir;

// Shared set-up for the tests below: a temporary folder stands in for the program's disk, and
// questions and waits go to a scripted interaction that answers from a list and records what was
// asked. Answers and modal actions must be queued before the call that blocks on them.
struct AdminRun {
    TempDir root;
    util::ScriptedInteraction ui;
    std::unique_ptr<util::ScopedInteraction> installed;
    std::unique_ptr<app::Velmo> velmo;
    app::RunState& state = app::run_state();

    // The order matters. fresh_run creates the application object that widgets need and resets the
    // path roots, so the mapping of drive C must come after it. The scripted interaction is in
    // place before the Velmo object exists.
    AdminRun() {
        app_testing::fresh_run();
        // Default paths such as C:\VLMO\CLASS now resolve below the temporary folder. Only the
        // root of the drive is created, so the default program folders are missing until a test
        // makes them.
        util::set_drive_root('C', root.path() / "C");
        fs::create_directories(root.path() / "C");
        // The settings file TIDVARN7.mem is written to this start folder, which is why the tests
        // read it straight from root.
        state.vlmo_startdir = util::to_stored_path(root.path()) + "\\";
        installed = std::make_unique<util::ScopedInteraction>(ui);
        admin_screens::register_screens();
        velmo = std::make_unique<app::Velmo>(state);
    }
    // The application object goes first, while the scripted interaction and the temporary folder
    // still exist.
    ~AdminRun() { velmo.reset(); }
    // A saved settings file of a right installation.
    void ready_settings() {
        // Defaults come first, then make_installation replaces the four folder variables with
        // folders that exist. The other way round, the default folders could overwrite the right
        // ones.
        app::set_first_start_defaults(state.vars);
        app_testing::make_installation(root.path(), state);
        ASSERT_TRUE(app::save_settings(state).ok());
    }
};

// The password is set as "Secret" and typed as "secret"; the entry turns it into "SECRET" and
// access is still granted, so case plays no part in the comparison.
TEST(PasswordForm, RightPasswordInLowerCaseGrants) {
    AdminRun run;
    app::set_password(run.state.vars, "SPR_PASSW", "Secret");
    // Starts as true so that the EXPECT_FALSE below also fails when the modal action has not run.
    bool closable_while_open = true;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* form = qobject_cast<PasswordForm*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Enter Admin Password, Please ...");
        EXPECT_EQ(form->entry()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->entry()->maxLength(), 10);
        // While the password form is open the main window must refuse to close; after the form is
        // gone it may close again.
        closable_while_open = run.velmo->main_closable();
        QTest::keyClicks(form->entry(), "secret");
        EXPECT_EQ(form->entry()->text(), "SECRET");
        QTest::keyClick(form->entry(), Qt::Key_Return);
    });
    EXPECT_TRUE(app::access_granted(2));
    EXPECT_FALSE(closable_while_open);
    EXPECT_TRUE(run.velmo->main_closable());
    // A right password shows no notice, so no wait is recorded.
    EXPECT_TRUE(run.ui.events().empty());
}

// Tests the refusal twice: first on a form built here, whose caption can be read afterwards, then
// through app::passw, which makes its own form.
TEST(PasswordForm, WrongPasswordShowsTheNoticeInTheCaptionForTwoSecondsAndRefuses) {
    AdminRun run;
    app::set_password(run.state.vars, "SPR_ANALIS", "right");
    PasswordForm form(run.state, 1);
    EXPECT_EQ(form.windowTitle(), "Enter Function Password, Please ...");
    QString caption_during_wait;
    // exec() blocks, so the typing is queued first and runs as soon as the form's event loop
    // turns.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(form.entry(), "wrong");
        QTest::keyClick(form.entry(), Qt::Key_Return);
    });
    form.exec();
    EXPECT_FALSE(form.granted());
    EXPECT_EQ(form.windowTitle(), "The Password Is Not Correct ...");
    // The two seconds are checked as the timeout of the recorded wait, not measured by a clock.
    ASSERT_EQ(run.ui.events().size(), 1u);
    EXPECT_EQ(run.ui.events()[0].kind, util::ScriptedInteraction::EventKind::kWaitKey);
    EXPECT_EQ(run.ui.events()[0].timeout_ms, 2000);

    app_testing::on_next_modal([](QWidget* modal) {
        // The form is known here only as a QWidget, so its field is found by the object name
        // "entry"; renaming that object breaks this lookup.
        QTest::keyClicks(modal->findChild<QLineEdit*>("entry"), "wrong");
        QTest::keyClick(modal->findChild<QLineEdit*>("entry"), Qt::Key_Return);
    });
    // app::passw returns true when access is refused, the opposite sense of app::access_granted.
    EXPECT_TRUE(app::passw(1));
}

TEST(PasswordForm, EscRefusesAndLevelsWithoutPasswordAskNothing) {
    AdminRun run;
    app::set_password(run.state.vars, "SPR_PASSWE", "ext");
    app_testing::on_next_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Level 4 asks for the password stored in SPR_PASSWE; Esc counts as a refusal, hence true.
    EXPECT_TRUE(app::passw(4));

    // No form opens for these: a modal window would stay up and block the test.
    bool opened = false;
    // If a form did open, this action would record it and close it with Esc, so the test would
    // fail instead of hanging.
    app_testing::on_next_modal([&](QWidget* modal) {
        opened = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(app::passw(3));
    EXPECT_FALSE(app::passw(2));  // the admin password is empty
    EXPECT_FALSE(app::passw(0));
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // These letters are what the modules list of the options screen shows for each level; level 3,
    // which asks for nothing, shows as a blank.
    EXPECT_EQ(app::level_letter(1), 'F');
    EXPECT_EQ(app::level_letter(2), 'A');
    EXPECT_EQ(app::level_letter(3), ' ');
    EXPECT_EQ(app::level_letter(4), 'E');
}

// With no settings file, start() shows the options screen itself. CANCEL leaves the folders wrong,
// the quit question is answered with Yes, and start() returns false with the end requested and no
// main window made.
TEST(OptionsScreen, NoSettingsFileOpensItWithTheDefaultsAndCancelLeadsToTheQuitQuestion) {
    AdminRun run;
    run.ui.answer(util::Answer::kYes);  // "... Quit ? " after CANCEL
    bool shown = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* screen = qobject_cast<OptionsScreen*>(modal);
        ASSERT_NE(screen, nullptr);
        shown = true;
        EXPECT_EQ(screen->windowTitle(), "Programm & Data Options");
        std::vector<std::string> tabs;
        for (int i = 0; i < screen->pages->count(); ++i) {
            tabs.push_back(screen->pages->tabText(i).toStdString());
        }
        EXPECT_EQ(tabs, (std::vector<std::string>{"PROGRAM", "COMPANY", "GENERAL", "ACCESS"}));
        // The field text carries trailing blanks. This line checks the padding itself; the next
        // folder fields are trimmed so that only the path is compared.
        EXPECT_EQ(screen->klas->text(), app_testing::padded40("C:\\VLMO\\CLASS"));
        EXPECT_EQ(screen->soft->text().trimmed(), "C:\\VLMO");
        EXPECT_EQ(screen->pict->text().trimmed(), "C:\\VLMO\\PICT");
        EXPECT_EQ(screen->back->text().trimmed(), "C:\\VLMO\\BACK");
        EXPECT_EQ(screen->rek->text(), "TOLM");
        EXPECT_EQ(screen->city->text(), "Hamburg             ");
        EXPECT_EQ(screen->cur->text(), "USD");
        EXPECT_EQ(screen->rub->text(), "RUB");
        // This field stays hidden for the code "TOLM"; the next test enters "KEPS" and expects it
        // to be shown.
        EXPECT_FALSE(screen->tchkep->isVisible());
        // The close box does nothing.
        screen->close();
        EXPECT_TRUE(screen->isVisible());
        app_testing::save_screenshot(*screen, "options_program");
        screen->cancel_button->click();
    });
    EXPECT_FALSE(run.velmo->start());
    EXPECT_TRUE(shown);
    ASSERT_EQ(run.ui.questions().size(), 1u);
    EXPECT_EQ(run.ui.questions()[0].text, "Program Directories Are Not Correct ... Quit ? ");
    EXPECT_TRUE(app::end_requested());
    EXPECT_EQ(run.velmo->main_window(), nullptr);
}

// A first start that succeeds: the missing default folders are replaced with real ones, a password
// is typed, and SAVE lets start() go on to the main window.
TEST(OptionsScreen, SaveWithRightFoldersClosesItAndStoresNoPasswordInClear) {
    AdminRun run;
    // make_installation creates folders and also writes their paths into the variables. Putting
    // the earlier variables back keeps the folders on disk but lets start() see a first start;
    // "right" keeps the paths to type in later.
    const app::MemVars before = run.state.vars;
    app_testing::make_installation(run.root.path(), run.state);
    const app::MemVars right = run.state.vars;
    run.state.vars = before;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* screen = qobject_cast<OptionsScreen*>(modal);
        ASSERT_NE(screen, nullptr);
        // The first start's default folders do not exist here: they are marked, SAVE waits.
        EXPECT_FALSE(screen->save_button->isEnabled());
        EXPECT_TRUE(screen->soft->toolTip().startsWith("No such folder: "));
        // Each path is entered with a trailing backslash, while the file is later expected to hold
        // it without one, so saving must drop it.
        for (auto [edit, name] : {std::pair{screen->soft, "SPR_SOFT"},
                                  {screen->klas, "SPR_KLAS"},
                                  {screen->pict, "SPR_PICT"},
                                  {screen->back, "SPR_BACK"}}) {
            edit->setText(QString::fromStdString(right.text(name)) + "\\");
        }
        // Page 3 is ACCESS, where passwords[0] belongs to SPR_PASSW.
        screen->pages->setCurrentIndex(3);
        QTest::keyClicks(screen->passwords[0], "admin");
        screen->rek->setText("KEPS");
        // isHidden reads the widget's own flag, whereas isVisible is also false when a parent,
        // such as a page not in front, is not shown.
        EXPECT_FALSE(screen->tchkep->isHidden());
        app_testing::save_screenshot(*screen, "options_access");
        screen->save_button->click();
    });
    ASSERT_TRUE(run.velmo->start());
    EXPECT_EQ(run.ui.questions().size(), 0u);
    const std::string saved = read_file(run.root.file("TIDVARN7.mem"));
    // The entry upper-cases what is typed, so the clear text to look for is "ADMIN". The next
    // check expects an Argon2id hash, stored under type P, in its place.
    EXPECT_EQ(saved.find("ADMIN"), std::string::npos);
    EXPECT_NE(saved.find("SPR_PASSW P $argon2id$"), std::string::npos);
    EXPECT_NE(saved.find("SPR_SOFT C " + right.text("SPR_SOFT") + "\n"), std::string::npos);
    EXPECT_TRUE(app::password_matches(run.state.vars, "SPR_PASSW", "admin"));
    ASSERT_NE(run.velmo->main_window(), nullptr);
}

// An existing settings file with an empty SPR_BACK makes start() ask whether to quit; No opens the
// options screen, and a corrected folder is saved before the start goes on.
TEST(OptionsScreen, WrongFoldersOfASavedFileOpenItForCorrectionAfterNo) {
    AdminRun run;
    run.ready_settings();
    const std::string back = run.state.vars.text("SPR_BACK");
    run.state.vars.set_text("SPR_BACK", "");
    ASSERT_TRUE(app::save_settings(run.state).ok());
    // Clearing the variables forces start() to take its values from the file just saved, not from
    // memory.
    run.state.vars.clear();
    run.ui.answer(util::Answer::kNo);
    bool corrected = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* screen = qobject_cast<OptionsScreen*>(modal);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->back->text(), app_testing::padded40(""));
        screen->back->setText(QString::fromStdString(back));
        screen->save_button->click();
        corrected = true;
    });
    ASSERT_TRUE(run.velmo->start());
    EXPECT_TRUE(corrected);
    ASSERT_EQ(run.ui.questions().size(), 1u);
    EXPECT_EQ(run.ui.questions()[0].text, "Program Directories Are Not Correct ... Quit ? ");
    EXPECT_NE(read_file(run.root.file("TIDVARN7.mem")).find("SPR_BACK C " + back + "\n"),
              std::string::npos);
}

// Wrong folders at start (a share not mounted) open the screen for correction, but only after the
// password of the module ADMIN when one is set: refused, only the folders can be changed.
TEST(OptionsScreen, WrongFoldersAtStartAskTheAdminPasswordBeforeMoreThanTheFolders) {
    // Both cases run from a fresh set-up: first the password form is refused with Esc, then it
    // gets the right password.
    for (const bool right_password : {false, true}) {
        AdminRun run;
        run.ready_settings();
        const std::string back = run.state.vars.text("SPR_BACK");
        // Level 2 makes the module ADMIN ask for the admin password; without a password set, as a
        // later test shows, the level alone asks nothing.
        run.state.vars.set_number("SPR_P_ADM", 2);
        app::set_password(run.state.vars, "SPR_PASSW", "boss");
        run.state.vars.set_text("SPR_BACK", "");
        ASSERT_TRUE(app::save_settings(run.state).ok());
        // The stored hash is kept to tell afterwards whether the password line in the file is
        // still the same.
        const std::string digest = run.state.vars.get("SPR_PASSW")->value;
        run.state.vars.clear();
        run.ui.answer(util::Answer::kNo);
        QString asked;
        std::vector<bool> enabled;
        // Corrects the folder and saves, after trying the other fields.
        auto correct = [&](QWidget* next) {
            auto* screen = qobject_cast<OptionsScreen*>(next);
            ASSERT_NE(screen, nullptr);
            for (int page = 0; page < screen->pages->count(); ++page) {
                enabled.push_back(screen->pages->isTabEnabled(page));
            }
            // Whatever reaches the other fields is not taken without the password.
            screen->rek->setText("EVIL");
            screen->passwords[0]->setText("");
            // setText does not emit textEdited in Qt, so the signal is sent by hand to make the
            // cleared password look like a user's edit.
            emit screen->passwords[0]->textEdited("");
            screen->back->setText(QString::fromStdString(back));
            screen->save_button->click();
        };
        app_testing::on_next_modal([&](QWidget* modal) {
            asked = modal->windowTitle();
            auto* form = qobject_cast<PasswordForm*>(modal);
            // When no password form comes first, the options screen is handled at once, so the
            // test ends and the check of the caption reports the difference.
            if (!form) return correct(modal);
            // The second action is queued before the form is answered, because start() opens the
            // options screen without returning to the test in between.
            app_testing::on_next_modal(correct);
            if (right_password) {
                QTest::keyClicks(form->entry(), "boss");
                QTest::keyClick(form->entry(), Qt::Key_Return);
            } else {
                QTest::keyClick(form, Qt::Key_Escape);
            }
        });
        ASSERT_TRUE(run.velmo->start());
        EXPECT_EQ(asked, "Enter Admin Password, Please ...");
        const std::vector<bool> expected = right_password
                                               ? std::vector<bool>{true, true, true, true}
                                               : std::vector<bool>{true, false, false, false};
        EXPECT_EQ(enabled, expected) << "PROGRAM, COMPANY, GENERAL, ACCESS";
        const std::string file = read_file(run.root.file("TIDVARN7.mem"));
        EXPECT_NE(file.find("SPR_BACK C " + back + "\n"), std::string::npos);
        // With the password, the hash line is gone and "EVIL" is saved. After a refusal, the old
        // hash line remains and "EVIL" is absent, though the corrected folder is saved in both
        // cases.
        EXPECT_EQ(file.find("SPR_PASSW P " + digest + "\n") != std::string::npos, !right_password);
        EXPECT_EQ(file.find("SPR_REK C EVIL") == std::string::npos, !right_password);
    }
}

// Opens the same screen from the menu in three states: level "No", level A with a password, and
// level A with an empty password. Only the second one asks.
TEST(OptionsScreen, FromTheMenuAsksTheAdminPasswordOfItsLevel) {
    AdminRun run;
    run.ready_settings();
    ASSERT_TRUE(run.velmo->start());
    // Level "No": opens without a question.
    bool opened = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        opened = qobject_cast<OptionsScreen*>(modal) != nullptr;
        qobject_cast<OptionsScreen*>(modal)->cancel_button->click();
    });
    run.velmo->DoSinglForm("admin");
    EXPECT_TRUE(opened);

    // Level A with the password set: Esc on the password form keeps the screen closed.
    run.state.vars.set_number("SPR_P_ADM", 2);
    app::set_password(run.state.vars, "SPR_PASSW", "boss");
    opened = false;
    app_testing::on_next_modal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Enter Admin Password, Please ...");
        QTest::keyClick(modal, Qt::Key_Escape);
        // Gives the options screen a chance to appear after Esc before the active modal window is
        // looked at.
        QApplication::processEvents();
        opened = qobject_cast<OptionsScreen*>(QApplication::activeModalWidget()) != nullptr;
    });
    run.velmo->DoSinglForm("admin");
    EXPECT_FALSE(opened);
    EXPECT_EQ(run.velmo->form("admin"), nullptr);

    // Level A without a password: opens without a question.
    app::set_password(run.state.vars, "SPR_PASSW", "");
    app_testing::on_next_modal([&](QWidget* modal) {
        opened = qobject_cast<OptionsScreen*>(modal) != nullptr;
        qobject_cast<OptionsScreen*>(modal)->cancel_button->click();
    });
    run.velmo->DoSinglForm("admin");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(run.ui.questions().empty());
}

// SAVE without a change keeps folder paths longer than the 40 characters shown, in the case they
// were written; a folder typed in lower case keeps its case, and one that does not exist is
// marked and holds SAVE back.
TEST(OptionsScreen, FolderPathsAreNeverCutNorUpperCasedAndMustExist) {
    AdminRun run;
    // These two folder names with their separator already take 45 characters, so every path below
    // them is longer than the 40 shown. Their mixed case also reveals any upper-casing.
    const fs::path deep = run.root.path() / "a folder with a rather long name" / "Tessavo Demo";
    app_testing::make_installation(deep, run.state);
    ASSERT_GT(run.state.vars.text("SPR_KLAS").size(), 40u);
    ASSERT_TRUE(app::save_settings(run.state).ok());
    const app::MemVars saved_before = run.state.vars;
    {
        // The screen is shown without exec(), so the test drives it directly. The block destroys
        // it before the second one is built.
        OptionsScreen screen(run.state, OptionsScreen::Mode::kMenu);
        screen.show();
        ASSERT_TRUE(screen.save_button->isEnabled());
        QTest::mouseClick(screen.save_button, Qt::LeftButton);
    }
    const std::string saved = read_file(run.root.file("TIDVARN7.mem"));
    for (const char* name : {"SPR_KLAS", "SPR_SOFT", "SPR_PICT", "SPR_BACK"}) {
        // The newline in the searched text matters: a path with something added or cut off at its
        // end would not match.
        EXPECT_NE(saved.find(std::string(name) + " C " + saved_before.text(name) + "\n"),
                  std::string::npos)
            << name << "\n"
            << saved;
    }

    OptionsScreen screen(run.state, OptionsScreen::Mode::kMenu);
    screen.show();
    // Selecting everything makes the typed path replace the old one instead of being added to it.
    screen.back->selectAll();
    QTest::keyClicks(screen.back, QString::fromStdString(saved_before.text("SPR_BACK")) + "x");
    EXPECT_TRUE(screen.back->text().endsWith("Tessavo Demo\\VLMO\\BACKx"));  // case kept
    EXPECT_FALSE(screen.save_button->isEnabled());
    EXPECT_EQ(screen.back->toolTip(),
              "No such folder: " + QString::fromStdString(saved_before.text("SPR_BACK")) + "x");
    // Removing the "x" names an existing folder again, so the mark and the block on SAVE must go
    // away while typing, without leaving the field.
    QTest::keyClick(screen.back, Qt::Key_Backspace);
    EXPECT_TRUE(screen.save_button->isEnabled());
    EXPECT_TRUE(screen.back->toolTip().isEmpty());
}

TEST(OptionsScreen, ChangingAMaskedPasswordStartsANewOne) {
    AdminRun run;
    run.ready_settings();
    app::set_password(run.state.vars, "SPR_PASSW", "boss");
    app::set_password(run.state.vars, "SPR_ANALIS", "right");
    OptionsScreen screen(run.state, OptionsScreen::Mode::kMenu);
    screen.pages->setCurrentIndex(3);
    QLineEdit* admin = screen.passwords[0];
    // A stored password appears as ten stars whatever its length: "boss" has four characters.
    EXPECT_EQ(admin->text(), QString(10, u'*'));
    // Some mask characters rubbed out and new ones typed: only the typed ones count.
    admin->setFocus();
    admin->end(false);
    // Three stars are removed and "new" is typed. Seven stars would be left over, but the field
    // must hold "NEW", not "*******NEW".
    for (int i = 0; i < 3; ++i) QTest::keyClick(admin, Qt::Key_Backspace);
    QTest::keyClicks(admin, "new");
    EXPECT_EQ(admin->text(), "NEW");
    EXPECT_EQ(screen.passwords[1]->text(), QString(10, u'*'));  // untouched: kept
}

TEST(OptionsScreen, ModulesListShowsAndSetsTheLevels) {
    AdminRun run;
    run.ready_settings();
    // A logical value instead of a level is turned into level 3 when the screen is built, which
    // the checks on the row and on the number confirm.
    run.state.vars.set("SPR_P_AN", app::MemVar{'L', "F"});  // not a number yet
    run.state.vars.set_number("SPR_P_ADM", 2);
    OptionsScreen screen(run.state, OptionsScreen::Mode::kMenu);
    screen.pages->setCurrentIndex(3);
    ASSERT_EQ(screen.modules->topLevelItemCount(), 3);
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(screen.modules->topLevelItem(i)->text(0).toStdString() + "|" +
                       screen.modules->topLevelItem(i)->text(1).toStdString());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"TESSAVO| ", "ADMIN|A", "ANALYSIS| "}));
    EXPECT_EQ(run.state.vars.number("SPR_P_AN"), 3);
    EXPECT_EQ(screen.module_name->text(), "TESSAVO");
    // The button ids in the group are the level numbers, so button(3) is level "No".
    EXPECT_TRUE(screen.level_group->button(3)->isChecked());
    // Choosing another row moves the name and the buttons to that module; a click on a button then
    // changes the variable and the row at once, without SAVE.
    screen.modules->setCurrentItem(screen.modules->topLevelItem(2));
    EXPECT_EQ(screen.module_name->text(), "ANALYSIS");
    screen.level_group->button(1)->click();
    EXPECT_EQ(run.state.vars.number("SPR_P_AN"), 1);
    EXPECT_EQ(screen.modules->topLevelItem(2)->text(1), "F");
    EXPECT_EQ(screen.level_group->button(3)->text(), "No");
}

// Follows the printer choice from the user's own file through the start and the screen, back into
// the file and into a second screen.
TEST(PrintersScreen, DefaultFirstAndTheChoiceStoredInThePerUserFile) {
    AdminRun run;
    run.ready_settings();
    run.state.home_mem = util::to_stored_path(run.root.path() / "crew_TID.mem");
    // An access level put into the user's own file is not taken: it holds USR_ settings only.
    run.state.vars.set_number("SPR_P_ADM", 1);
    // The file mixes a printer entry of the wrong type, an unrelated USR_ setting and a level. At
    // start the first becomes empty text and the level in memory stays 1.
    testing_support::write_file(run.root.file("crew_TID.mem"),
                                "USR_PRN_REP L F\nUSR_OTHER C x\nSPR_P_ADM N 3\n");
    app::printers_at_start(run.state);
    EXPECT_EQ(run.state.vars.text("USR_PRN_REP"), "");
    EXPECT_TRUE(run.state.vars.is_text("USR_PRN_INV"));
    EXPECT_EQ(run.state.vars.number("SPR_P_ADM"), 1);

    // The printer names are passed in, so the result does not depend on the printers installed on
    // the machine.
    admin_screens::PrintersScreen screen(run.state, nullptr,
                                         {"DEFAULT", "Office Laser", "Invoice Printer"});
    EXPECT_EQ(admin_screens::printer_choices().front(), "DEFAULT");
    EXPECT_EQ(screen.windowTitle(), "USER Printers Definition");
    EXPECT_NE(screen.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(screen.findChild<QLabel*>()->text(), "Printers Definition");
    // An empty choice is shown as DEFAULT, and SAVE then writes it out as that word.
    EXPECT_EQ(screen.reports->currentText(), "DEFAULT");
    screen.invoices->setCurrentText("Invoice Printer");
    app_testing::save_screenshot(screen, "printers");
    screen.save_button->click();
    const std::string file = read_file(run.root.file("crew_TID.mem"));
    // The unrelated USR_OTHER entry survives the saving, while the SPR_ line is not written back.
    EXPECT_EQ(file, "USR_OTHER C x\nUSR_PRN_INV C Invoice Printer\nUSR_PRN_REP C DEFAULT\n");

    admin_screens::PrintersScreen again(run.state, nullptr, {"DEFAULT", "Invoice Printer"});
    EXPECT_EQ(again.invoices->currentText(), "Invoice Printer");
}

}  // namespace
