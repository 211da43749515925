// The Qt Interaction: message boxes as the questions ask them, the wait window, waiting for keys,
// and the end of the run through ProgramEnd.
#include "app/screens/qt_interaction.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/screens/program_end.h"
#include "app_test_support.h"

namespace {

using util::Answer;
using util::Buttons;
using util::Icon;

// Pairs the arguments of one question with the message box expected for them, in the first of
// several tests that drive a real QtInteraction. Calls such as ask and wait_key block in an event
// loop, so a test first plans its action, through on_next_modal or a timer, and then makes the
// call. The action runs inside the blocked call and sets a flag where its having run needs proof.
// The last test also installs the interaction for the whole process and asks for the program's end
// from inside a question.
struct BoxCase {
    Buttons buttons;
    Icon icon;
    std::optional<Answer> default_button;
    QMessageBox::Icon shown_icon;
    std::vector<QMessageBox::StandardButton> shown_buttons;
    QMessageBox::StandardButton shown_default;
};

TEST(QtInteraction, MessageBoxShowsTitleTextButtonsIconAndDefault) {
    app_testing::fresh_run();
    const std::vector<BoxCase> cases = {
        {Buttons::kYesNo,
         Icon::kQuestion,
         Answer::kNo,
         QMessageBox::Question,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::No},
        {Buttons::kOk,
         Icon::kStop,
         std::nullopt,
         QMessageBox::Critical,
         {QMessageBox::Ok},
         QMessageBox::Ok},
        {Buttons::kRetryCancel,
         Icon::kExclamation,
         std::nullopt,
         QMessageBox::Warning,
         {QMessageBox::Retry, QMessageBox::Cancel},
         QMessageBox::Retry},
        {Buttons::kYesNoCancel,
         Icon::kInformation,
         Answer::kCancel,
         QMessageBox::Information,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Cancel},
        // A default button that is not in the set falls back to the first button.
        {Buttons::kOkCancel,
         Icon::kNone,
         Answer::kYes,
         QMessageBox::NoIcon,
         {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Ok},
    };
    app::QtInteraction ui;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(util::buttons_name(c.buttons));
        bool inspected = false;
        app_testing::on_next_modal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failed ASSERT in a lambda leaves only the lambda. The flag inspected then stays
            // false, and the check after ask reports that the box was not looked at to the end.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Tessavo");
            EXPECT_EQ(box->text(), "Program Directories Are Not Correct ... Quit ? ");
            EXPECT_EQ(box->icon(), c.shown_icon);
            std::vector<QMessageBox::StandardButton> shown;
            for (QAbstractButton* button : box->buttons())
                shown.push_back(box->standardButton(button));
            // The platform's layout decides the order in which the box lists its buttons, so both
            // lists are sorted and only the set is compared.
            std::sort(shown.begin(), shown.end());
            auto expected = c.shown_buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(box->standardButton(box->defaultButton()), c.shown_default);
            inspected = true;
            // Enter chooses the default button.
            QTest::keyClick(box, Qt::Key_Return);
        });
        const Answer answer = ui.ask("Program Directories Are Not Correct ... Quit ? ", c.buttons,
                                     c.icon, c.default_button);
        EXPECT_TRUE(inspected);
        // This question is not shown; it only works out the expected answer. With OK and Cancel
        // and a default of Yes, resolved_default gives OK, the first button, and the Return key
        // pressed in the box must have chosen the same one.
        util::Question question{"", c.buttons, c.icon, c.default_button, ""};
        EXPECT_EQ(answer, question.resolved_default());
    }
}

TEST(QtInteraction, ClickedButtonIsTheAnswerAndOwnTitleIsKept) {
    app_testing::fresh_run();
    app::QtInteraction ui;
    app_testing::on_next_modal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Tessavo** Delete **");
        // Yes is clicked although No is the default, so an answer that merely repeated the default
        // would fail.
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(ui.ask("Delete Vessel ?", Buttons::kYesNo, Icon::kQuestion, Answer::kNo,
                     "Tessavo** Delete **"),
              Answer::kYes);
}

TEST(QtInteraction, WaitWindowClosesByItselfByKeyOrByTheProgram) {
    app_testing::fresh_run();
    app::QtInteraction ui;
    // By itself: the time runs out, no key.
    EXPECT_EQ(ui.wait_window("Waiting Record ...", util::WaitMode::kTimeout, 30), std::nullopt);
    EXPECT_EQ(ui.wait_window_widget(), nullptr);

    // By a key: the key that closed it.
    QTimer::singleShot(20, [&] {
        // The timer fires while wait_window is still blocked below, which is the time when the
        // window exists and can take a key.
        ASSERT_NE(ui.wait_window_widget(), nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(ui.wait_window_widget())->text(), "Press a key");
        QTest::keyClick(ui.wait_window_widget(), Qt::Key_Escape);
    });
    // This mode has no time limit, so the call returns only because the key sent by the timer
    // arrives.
    EXPECT_EQ(ui.wait_window("Press a key", util::WaitMode::kUntilKey), util::kKeyEsc);
    EXPECT_EQ(ui.wait_window_widget(), nullptr);

    // By the program: shown until cleared, the call returns at once.
    EXPECT_EQ(ui.wait_window("Layout upgrade ...", util::WaitMode::kUntilCleared), std::nullopt);
    // Unlike the two modes above, the window is still there after the call has returned, and it is
    // up to the caller to clear it.
    ASSERT_NE(ui.wait_window_widget(), nullptr);
    EXPECT_TRUE(ui.wait_window_widget()->isVisible());
    ui.clear_wait_window();
    EXPECT_EQ(ui.wait_window_widget(), nullptr);
}

TEST(QtInteraction, WaitKeyRunsTheEventLoopAndReportsTheKey) {
    app_testing::fresh_run();
    app::QtInteraction ui;
    QWidget window;
    window.show();
    bool timer_ran = false;
    QTimer::singleShot(10, [&] {
        timer_ran = true;  // events are delivered while waiting
        QTest::keyClick(&window, Qt::Key_A);
    });
    // The A key pressed without Shift gives the small letter. The 5000 ms are only an upper limit,
    // as the key comes after about 10.
    EXPECT_EQ(ui.wait_key(5000), 'a');
    EXPECT_TRUE(timer_ran);
    // The first wait has used up the A, so with a limit of 0 there is nothing to report and the
    // call gives no key.
    EXPECT_EQ(ui.wait_key(0), std::nullopt);
}

TEST(QtInteraction, PauseRunsTheEventLoopForItsTime) {
    app_testing::fresh_run();
    app::QtInteraction ui;
    bool timer_ran = false;
    QTimer::singleShot(5, [&] { timer_ran = true; });  // the window paints meanwhile
    QElapsedTimer clock;
    clock.start();
    ui.pause(50);
    EXPECT_TRUE(timer_ran);
    // The bound lies a little under the 50 ms asked for, because Qt's coarse timers may fire up to
    // 5 percent early, which would be 2.5 ms here.
    EXPECT_GE(clock.elapsed(), 45);
}


// The typed text settles the code of a letter: the A key with the text "A" gives 65, the capital's
// code. A key that types nothing, such as Shift, gives no code at all.
TEST(QtInteraction, KeyCodes) {
    EXPECT_EQ(app::interaction_key_code(Qt::Key_Escape, "\x1b"), 27);
    EXPECT_EQ(app::interaction_key_code(Qt::Key_Return, "\r"), 13);
    EXPECT_EQ(app::interaction_key_code(Qt::Key_A, "A"), 'A');
    EXPECT_EQ(app::interaction_key_code(Qt::Key_Shift, ""), std::nullopt);
}

TEST(QtInteraction, ProgramEndLeavesNestedLoopsAndRefusesFurtherQuestions) {
    app_testing::fresh_run();
    app::QtInteraction ui;
    util::ScopedInteraction installed(ui);
    // A question is up; from inside it a handler ends the program at once.
    app_testing::on_next_modal(
        [&](QWidget*) { app::guarded([&] { util::interaction().quit_now(3); }); });
    // The end is asked for in a handler that Qt's event loop runs, yet it arrives here as an
    // exception from ask. The code after a question therefore does not go on without an answer.
    EXPECT_THROW(ui.ask("Do You Want To Quit ?", Buttons::kYesNo, Icon::kQuestion),
                 util::ProgramEnd);
    EXPECT_TRUE(app::end_requested());
    EXPECT_EQ(app::end_exit_code(), 3);
    // The request stays in force, so a new wait throws instead of waiting.
    EXPECT_THROW(ui.wait_key(10), util::ProgramEnd);
    // The request is global, and any later test that waits for something would otherwise be ended
    // by it.
    app::reset_end_request();
}

}  // namespace
