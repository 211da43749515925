// The main window through the real application object: the menu bar, pictures, the screens kept
// once, the end of the run, help, and a screenshot.
#include "app/screens/main_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <set>

#include "app/screens/menu.h"
#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "app/settings.h"
#include "app_test_support.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// A caption as the menu draws it: "&&" is one "&", a single "&" only underlines the next letter.
QString drawn(const QString& caption) {
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        // The character after the skipped sign is taken as it stands, so "Backup && Restore" gives
        // "Backup & Restore" and "E&xit" gives "Exit". A lone "&" at the very end has nothing
        // after it and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

// An installation whose settings file is right, with the shipped pictures.
struct ReadyRun {
    // The order of the members matters, as they are destroyed in reverse: the interaction scope
    // ends before the `ui` it was built from, and the folder goes last.
    TempDir root;
    util::ScriptedInteraction ui;
    std::unique_ptr<util::ScopedInteraction> installed;
    std::unique_ptr<app::Velmo> velmo;

    // Leaves `velmo` built but not started, so a test can still register screens or remove files
    // before it calls start().
    explicit ReadyRun(bool with_pictures = true) {
        app_testing::fresh_run();
        app::RunState& state = app::run_state();
        app_testing::make_installation(root.path(), state);
        if (with_pictures) {
            // Overwriting is allowed because make_installation has already written a main.bmp into
            // this folder.
            for (const auto& entry :
                 fs::directory_iterator(fs::path(TESSAVO_SOURCE_DIR) / "resources" / "pict")) {
                fs::copy_file(entry.path(), root.path() / "VLMO" / "PICT" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
        // The copy carries the four folder settings past set_first_start_defaults, which works on
        // the same variables; the loop below puts them back.
        app::MemVars saved = state.vars;
        app::set_first_start_defaults(state.vars);
        for (const char* name : {"SPR_SOFT", "SPR_KLAS", "SPR_PICT", "SPR_BACK"}) {
            state.vars.set_text(name, saved.text(name));
        }
        state.vlmo_startdir = util::to_stored_path(root.path()) + "\\";
        EXPECT_TRUE(app::save_settings(state).ok());
        // With the variables emptied, the settings are left only in the file just saved, so the
        // run has to get them from there.
        state.vars.clear();
        // In force before the Velmo is built, so that questions land in `ui`, where tests read
        // them, instead of in a box that would block the test.
        installed = std::make_unique<util::ScopedInteraction>(ui);
        velmo = std::make_unique<app::Velmo>(state);
    }
    // The Velmo goes before the registrations its screens came from. Registrations are static and
    // would outlive the test, and some creators refer to a test's local variables, so both names
    // are removed even when a test registered neither.
    ~ReadyRun() {
        velmo.reset();
        for (const char* name : {"screw", "crew"}) app::Velmo::unregister_screen(name);
    }
    // Captions are compared as drawn, trailing blanks included: "Select Vessel" alone would not
    // find "Select Vessel      ". Without a match the result is nullptr, so a caller that triggers
    // the result at once depends on the exact caption.
    QAction* action(const QString& menu, const QString& text) {
        for (QAction* top : velmo->main_window()->menuBar()->actions()) {
            if (drawn(top->text()) != menu) continue;
            for (QAction* entry : top->menu()->actions()) {
                if (drawn(entry->text()) == text) return entry;
            }
        }
        return nullptr;
    }
};

TEST(MainMenu, MenusAndEntriesInOrderWithShortcutAndPictures) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    // No question asked means that start() accepted the saved settings and the folders.
    EXPECT_TRUE(run.ui.questions().empty());
    QMenuBar* bar = run.velmo->main_window()->menuBar();
    std::vector<std::string> shown;
    for (QAction* top : bar->actions()) {
        shown.push_back("[" + drawn(top->text()).toStdString() + "]");
        // The set is new for each menu, so a letter may serve again in another menu. Titles are
        // checked only for having a key and do not enter the set.
        std::set<int> keys;  // every title and entry has an access key of its own
        EXPECT_FALSE(QKeySequence::mnemonic(top->text()).isEmpty()) << top->text().toStdString();
        for (QAction* entry : top->menu()->actions()) {
            const QString caption = entry->text();
            shown.push_back(entry->isSeparator() ? "---" : drawn(caption).toStdString());
            if (!entry->isSeparator()) {
                // mnemonic() turns "E&xit" into Alt+X. Its combined number goes into the set, and
                // insert reports false in `second` when an earlier entry of this menu has the same
                // one.
                const QKeySequence key = QKeySequence::mnemonic(caption);
                EXPECT_FALSE(key.isEmpty()) << caption.toStdString();
                EXPECT_TRUE(keys.insert(key[0].toCombined()).second) << caption.toStdString();
            }
            if (!entry->isSeparator()) {
                EXPECT_TRUE(entry->isEnabled());
                EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
            }
        }
    }
    // One flat list checks titles, entries, separators and their order together. The trailing
    // blanks are part of the captions.
    const std::vector<std::string> expected = {"[Operating]",
                                               "Select Vessel      ",
                                               "Vessel's Crew      ",
                                               "Salary Lists       ",
                                               "Wages Of Crew      ",
                                               "Payments           ",
                                               "---",
                                               "Exit",
                                               "[Tools]",
                                               "Analysis",
                                               "Service History",
                                               "Documents Expiry",
                                               "[Admin]",
                                               "Options",
                                               "Referencies List",
                                               "---",
                                               "Backup & Restore & Reindex ",
                                               "[Help]",
                                               "Tessavo Help",
                                               "Step by Step Help"};
    EXPECT_EQ(shown, expected);
    QAction* exit = run.action("Operating", "Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(exit->shortcut().toString(QKeySequence::NativeText), "Ctrl+Q");
    EXPECT_TRUE(run.velmo->main_window()->mdi_area()->has_picture());
}

TEST(MainMenu, AccessKeysKeepTheCaptionsAsWritten) {
    // `taken` gathers the letters across the calls, so their order is part of the test. "Backup"
    // takes B and "Select" takes S; "Salary Lists" finds S gone and takes the L of its second
    // word, not the "a" that comes next. "SSS" has nothing left and adds nothing, hence "BSL". A
    // literal "&" is doubled so that the menu still draws it.
    QString taken;
    EXPECT_EQ(app::with_access_key("Backup & Restore & Reindex ", taken),
              "&Backup && Restore && Reindex ");
    EXPECT_EQ(app::with_access_key("Select Vessel      ", taken), "&Select Vessel      ");
    EXPECT_EQ(app::with_access_key("Salary Lists       ", taken), "Salary &Lists       ");
    EXPECT_EQ(app::with_access_key("SSS", taken), "SSS");  // no free letter: none
    EXPECT_EQ(taken, "BSL");
}

TEST(MainMenu, ReachedByKeyboardThroughAccessKeysAndF10) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    app::MainWindow* window = run.velmo->main_window();
    window->show();
    // Keys reach the menu bar through the active window only, so the test activates the window
    // itself and waits until that has taken effect.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenuBar* bar = window->menuBar();
    // Looked up anew at each use, because moving along the bar replaces the popup. The cast gives
    // null when no popup is open.
    auto open_menu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    // F10: the first menu opens; Right goes on to the next one, Esc closes it again.
    QTest::keyClick(window, Qt::Key_F10);
    ASSERT_TRUE(app_testing::process_until([&] { return open_menu() != nullptr; }));
    EXPECT_EQ(open_menu()->objectName(), "Operating");
    QTest::keyClick(open_menu(), Qt::Key_Right);
    ASSERT_TRUE(app_testing::process_until(
        [&] { return open_menu() && open_menu()->objectName() == "Tools"; }));
    QTest::keyClick(open_menu(), Qt::Key_Escape);
    // After the first Esc the popup may be gone while the bar still holds the keyboard. The second
    // Esc goes to whichever is left, so that Alt+T below starts from a bar at rest.
    QTest::keyClick(open_menu() ? static_cast<QWidget*>(open_menu()) : bar, Qt::Key_Escape);
    app_testing::process_until([&] { return open_menu() == nullptr; });

    // Alt+T opens Tools, and A chooses its "Analysis" (not built in this run).
    QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(app_testing::process_until(
        [&] { return open_menu() && open_menu()->objectName() == "Tools"; }));
    // Inside an open menu the letter works without Alt.
    QTest::keyClick(open_menu(), Qt::Key_A);
    ASSERT_TRUE(app_testing::process_until([&] { return !run.ui.questions().empty(); }));
    EXPECT_EQ(util::describe(run.ui.questions()[0]),
              "[Tessavo] \"Under Construction\" OK information default=OK");
}

TEST(MainMenu, MissingPictureLeavesTheEntryWithoutOne) {
    ReadyRun run;
    // The file has to go after the constructor has copied the pictures and before start(). The
    // second check shows that one missing picture does not cost the other entries theirs.
    fs::remove(run.root.path() / "VLMO" / "PICT" / "pays.bmp");
    ASSERT_TRUE(run.velmo->start());
    EXPECT_TRUE(run.action("Operating", "Payments           ")->icon().isNull());
    EXPECT_FALSE(run.action("Operating", "Vessel's Crew      ")->icon().isNull());
}

TEST(MainMenu, ScreenChosenTwiceIsOpenedOnceAndBroughtToTheFront) {
    ReadyRun run;
    int made = 0;
    QVariant seen_param;
    for (const char* name : {"screw", "crew"}) {
        // Both names share one creator, so `made` counts screens of either kind. It refers to
        // locals of this test, which is why the registration must not outlive it.
        app::Velmo::register_screen(name, [&](app::Velmo&, const QVariant& param) {
            ++made;
            seen_param = param;
            return new QWidget;
        });
    }
    ASSERT_TRUE(run.velmo->start());
    QMdiArea* mdi = run.velmo->main_window()->mdi_area();
    run.action("Operating", "Vessel's Crew      ")->trigger();
    // Asked for as "Screw" though registered as "screw": form() takes either case.
    QWidget* screw = run.velmo->form("Screw");
    ASSERT_NE(screw, nullptr);
    run.action("Operating", "Salary Lists       ")->trigger();
    EXPECT_NE(mdi->activeSubWindow()->widget(), screw);
    run.action("Operating", "Vessel's Crew      ")->trigger();
    // Three choices but two screens: Vessel's Crew made the first, Salary Lists the second, and
    // the repeated choice only brought the first forward.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(mdi->subWindowList().size(), 2);
    EXPECT_EQ(mdi->activeSubWindow()->widget(), screw);
    EXPECT_EQ(mdi->activeSubWindow()->objectName(), "oFormscrew");
    EXPECT_TRUE(app::FormIsObject());
    // A parameter reaches the screen's start.
    run.velmo->releasemasfrm(*std::make_unique<QStringList>(QStringList{"Screw"}));
    EXPECT_EQ(run.velmo->form("screw"), nullptr);
    // `seen_param` is written only by the creator, so the screen had to be released above for this
    // call to make it anew and pass the parameter on.
    run.velmo->DoSinglForm("screw", false, QStringLiteral("KOD1"));
    EXPECT_EQ(seen_param.toString(), "KOD1");
}

// A screen that closes itself (CLOSE, Esc) leaves no empty frame, and the menu opens it anew.
TEST(MainMenu, AScreenClosingItselfTakesItsFrameAlong) {
    ReadyRun run;
    app::Velmo::register_screen("screw", [](app::Velmo&, const QVariant&) {
        auto* screen = new QWidget;
        auto* close = new QPushButton("CLOSE", screen);
        close->setObjectName("close");
        // The button closes the screen alone and knows nothing of the frame around it; removing
        // the frame is left to the shell, which is what this test checks.
        QObject::connect(close, &QPushButton::clicked, screen, &QWidget::close);
        return screen;
    });
    ASSERT_TRUE(run.velmo->start());
    QMdiArea* mdi = run.velmo->main_window()->mdi_area();
    run.action("Operating", "Vessel's Crew      ")->trigger();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    QWidget* screen = run.velmo->form("screw");
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->findChild<QPushButton*>("close"), Qt::LeftButton);
    for (int turn = 0; turn < 4; ++turn) {  // the screen, then its frame, go at later turns
        QApplication::processEvents();
        // deleteLater() works through a DeferredDelete event, which processEvents may leave
        // pending when no exec() loop is running, so these events are delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
    EXPECT_EQ(run.velmo->form("screw"), nullptr);
    run.action("Operating", "Vessel's Crew      ")->trigger();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    // form() was null before this choice, so the visible widget is a newly made screen and not the
    // closed one shown again.
    EXPECT_TRUE(mdi->subWindowList()[0]->widget()->isVisible());
}

TEST(MainMenu, ScreensNotBuiltYetShowUnderConstruction) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    // This test registers no screen, so both choices end in the message, and FormIsObject() stays
    // false because nothing was opened.
    run.action("Tools", "Analysis")->trigger();
    run.action("Operating", "Select Vessel      ")->trigger();
    ASSERT_EQ(run.ui.questions().size(), 2u);
    for (const util::Question& q : run.ui.questions()) {
        EXPECT_EQ(util::describe(q), "[Tessavo] \"Under Construction\" OK information default=OK");
    }
    EXPECT_FALSE(app::FormIsObject());
}

TEST(MainMenu, ExitEndsAtOnceWithoutAQuestion) {
    ReadyRun run;
    app::Velmo::register_screen("screw", [](app::Velmo&, const QVariant&) { return new QWidget; });
    ASSERT_TRUE(run.velmo->start());
    run.velmo->DoSinglForm("screw");
    // A QPointer turns null when its widget is deleted, so the screen's end can be checked without
    // touching a dead pointer.
    QPointer<QWidget> screw = run.velmo->form("screw");
    run.action("Operating", "Exit")->trigger();
    EXPECT_TRUE(run.ui.questions().empty());
    EXPECT_TRUE(run.velmo->released());
    EXPECT_TRUE(screw.isNull());
    // The main window is hidden but still exists after the release, so it can still be asked.
    EXPECT_FALSE(run.velmo->main_window()->isVisible());
}

TEST(MainMenu, ClosingTheMainWindowAsksToQuit) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    app::MainWindow* window = run.velmo->main_window();
    // The answer is queued first, because close() asks its question before it returns.
    run.ui.answer(util::Answer::kNo);
    window->close();
    ASSERT_EQ(run.ui.questions().size(), 1u);
    EXPECT_EQ(util::describe(run.ui.questions()[0]),
              "[Tessavo] \"Do You Want To Quit ?\" Yes/No question default=Yes");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(run.velmo->released());

    // While a modal screen is up the window does not close and asks nothing.
    {
        app::ModalScope modal;
        EXPECT_FALSE(run.velmo->main_closable());
        {
            // The inner scope ends while the outer one still holds, so the window must stay locked
            // until the last scope is gone.
            app::ModalScope inner;  // an editor opened from a modal screen
        }
        EXPECT_FALSE(run.velmo->main_closable());
        window->close();
        // Still the one question from the refused close above; this close() added none.
        EXPECT_EQ(run.ui.questions().size(), 1u);
    }
    EXPECT_TRUE(run.velmo->main_closable());

    run.ui.answer(util::Answer::kYes);
    window->close();
    EXPECT_EQ(run.ui.questions().size(), 2u);
    EXPECT_TRUE(run.velmo->released());
    // The release also takes the shutdown handler out of the run's state, so none is left behind
    // for a run that has ended.
    EXPECT_FALSE(run.velmo->state().shutdown_handler);
}

TEST(Help, MissingFileDoesNothingAndAPresentOneStartsTheViewer) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    run.action("Help", "Tessavo Help")->trigger();
    run.action("Help", "Step by Step Help")->trigger();
    EXPECT_TRUE(run.ui.events().empty());
    // make_installation creates no HELP folder, so there is no file to show yet.
    EXPECT_FALSE(app::helpcall(1));

    // A viewer that writes down the file it was given.
    const fs::path help = run.root.path() / "VLMO" / "HELP";
    fs::create_directories(help);
    // Only the file for number 2 is written, so helpcall(1) below still has to fail while
    // helpcall(2) succeeds.
    testing_support::write_file((help / "STEP.CHM").string(), "chm");
    const std::string marker = run.root.file("viewer.txt");
    const std::string viewer = run.root.file("viewer.sh");
    testing_support::write_file(viewer, "#!/bin/sh\necho \"$1\" > " + marker + "\n");
    // The script can be started as a program only with the execute permission, which a newly
    // written file lacks.
    fs::permissions(viewer, fs::perms::owner_all);
    run.velmo->state().vars.set_text("USR_HELPVIEW", viewer);
    EXPECT_FALSE(app::helpcall(1));
    EXPECT_TRUE(app::helpcall(2));
    EXPECT_TRUE(app_testing::process_until([&] { return fs::exists(marker); }));
    // The viewer runs as a process of its own, and its shell creates the marker before echo writes
    // to it. The file can therefore exist and still be empty, so the content is waited for
    // separately.
    app_testing::process_until([&] { return testing_support::read_file(marker).size() > 0; });
    EXPECT_EQ(testing_support::read_file(marker), (help / "STEP.CHM").string() + "\n");
}

TEST(MainWindow, ScreenshotShowsTheMenuAndThePicture) {
    ReadyRun run;
    ASSERT_TRUE(run.velmo->start());
    run.velmo->set_vessel("ARCTIC STAR", "", "", "", "");
    app::MainWindow* window = run.velmo->main_window();
    window->resize(800, 560);
    // Lets the resize and the new vessel name reach the layout before the window is drawn into the
    // image.
    QApplication::processEvents();
    EXPECT_EQ(run.velmo->oToolBar->men_ves1->ref_calltyp->name->text(), "ARCTIC STAR");
    const QImage shot = window->grab().toImage();
    // The picture's sea fills the lower part of the MDI area.
    const QRect area = window->mdi_area()->geometry();
    // Ten pixels up from the bottom keeps clear of the edge. The blue must exceed the red by more
    // than 40, so a plain grey backdrop fails: with 240 for both, 240 > 280 is false.
    const QColor sea = shot.pixelColor(area.center().x(), area.bottom() - 10);
    EXPECT_GT(sea.blue(), sea.red() + 40);
    app_testing::save_screenshot(*window, "main_window");
    // popup() returns at once, unlike exec(), so the open menu can be grabbed on the following
    // lines.
    window->menuBar()->actions().front()->menu()->popup(window->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    app_testing::save_screenshot(*window->menuBar()->actions().front()->menu(), "menu_operating");
}

}  // namespace
