/*
 * Checks the scripted replacement for the user's dialogs and the way one becomes the current
 * interaction. A test fills a ScriptedInteraction with answers, keys or a file name, calls it
 * through the Interaction interface, then reads back what was asked, shown and left over. Scripted
 * entries are used up in the order given, so the calls in a test have to follow the order of its
 * script. The last cases cover the fallback that replies when nothing is installed, and how a
 * question settles its default button.
 */
#include "util/interaction.h"

#include <gtest/gtest.h>

#include "util/scripted_interaction.h"

namespace util {
namespace {

using Kind = ScriptedInteraction::EventKind;

TEST(ScriptedInteraction, AnswersFromItsQueueAndRecordsEveryQuestion) {
    ScriptedInteraction script;
    // Two answers for three questions: the first two calls take kNo and kRetry, and the third
    // finds the queue empty.
    script.answer(Answer::kNo).answer(Answer::kRetry);
    Interaction& ui = script;
    EXPECT_FALSE(ui.ask_yes_no("Do You Want To Quit ?"));
    EXPECT_EQ(ui.ask("Record Can't Be Locked..", Buttons::kRetryCancel, Icon::kNone),
              Answer::kRetry);
    EXPECT_EQ(ui.ask(Question{"Delete Vessel ?", Buttons::kYesNo, Icon::kQuestion, Answer::kNo,
                              "Tessavo** Delete **"}),
              Answer::kNo);  // not scripted: the default button, and noted

    const std::vector<Question> asked = script.questions();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(describe(asked[0]),
              "[Tessavo] \"Do You Want To Quit ?\" Yes/No question default=Yes");
    EXPECT_EQ(describe(asked[1]),
              "[Tessavo] \"Record Can't Be Locked..\" Retry/Cancel none default=Retry");
    EXPECT_EQ(describe(asked[2]),
              "[Tessavo** Delete **] \"Delete Vessel ?\" Yes/No question default=No");
    EXPECT_EQ(asked[0].title, "Tessavo");  // recorded with the title resolved

    // Only the question that found no queued answer is listed here, which lets a test tell a
    // scripted reply from a default one.
    ASSERT_EQ(script.unscripted_questions().size(), 1u);
    EXPECT_EQ(script.unscripted_questions()[0].text, "Delete Vessel ?");
    EXPECT_EQ(script.answers_left(), 0u);
}

TEST(ScriptedInteraction, WaitWindowsKeysAndTheVirtualClock) {
    ScriptedInteraction script;
    // One queue feeds both wait_key and wait_window. The no_key entry uses up a wait as a real key
    // does, but makes it time out.
    script.no_key().press(kKeyEsc).press('a');
    Interaction& ui = script;

    // A window shown with kUntilCleared takes nothing from the queue: the no_key entry is still
    // there for the next call.
    EXPECT_EQ(ui.wait_window("Waiting File SHIPFILE.DBF ...", WaitMode::kUntilCleared),
              std::nullopt);
    EXPECT_EQ(script.wait_window_shown(), "Waiting File SHIPFILE.DBF ...");
    EXPECT_EQ(ui.wait_key(1000), std::nullopt);  // the scripted "no key"
    EXPECT_EQ(ui.wait_key(1000), kKeyEsc);
    ui.clear_wait_window();
    EXPECT_EQ(script.wait_window_shown(), std::nullopt);
    EXPECT_EQ(ui.wait_window("Waiting Record ... Waiting Record ...", WaitMode::kTimeout, 2000),
              'a');
    EXPECT_EQ(ui.wait_window("CPZERO X.DBF", WaitMode::kTimeout, 2000),
              std::nullopt);  // queue empty
    // A wait for a key with no time limit also returns when the queue is empty, and adds nothing
    // to the virtual clock.
    EXPECT_EQ(ui.wait_window("X Can't Be Used ...", WaitMode::kUntilKey), std::nullopt);
    EXPECT_EQ(script.wait_window_shown(), std::nullopt);  // the waiting kinds close themselves

    EXPECT_EQ(script.shown_texts(),
              (std::vector<std::string>{"Waiting File SHIPFILE.DBF ...",
                                        "Waiting Record ... Waiting Record ...", "CPZERO X.DBF",
                                        "X Can't Be Used ..."}));
    // Clearing the window is an event of its own although it shows no text, so there are seven
    // events but four shown texts.
    std::vector<Kind> kinds;
    for (const auto& event : script.events()) kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::kWaitWindow, Kind::kWaitKey, Kind::kWaitKey,
                                        Kind::kClearWaitWindow, Kind::kWaitWindow,
                                        Kind::kWaitWindow, Kind::kWaitWindow}));
    // Only the waits that timed out count: 1000 (no key) + 2000 (empty queue).
    EXPECT_EQ(script.virtual_ms_waited(), 3000);
    EXPECT_EQ(script.keys_left(), 0u);
}

TEST(ScriptedInteraction, FileChooserAndQuitNow) {
    ScriptedInteraction script;
    script.choose("/tmp/report.snd");
    Interaction& ui = script;
    FileRequest request{"Payment Report", "Open", {{"Payment reports", "*.snd"}}, "", false};
    EXPECT_EQ(ui.choose_file(request), "/tmp/report.snd");
    EXPECT_EQ(ui.choose_file(request), "");  // nothing scripted: cancelled
    try {
        ui.quit_now(3);
        FAIL() << "quit_now returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, 3);
    }
    // Two file choices and the quit: the cancelled choice is recorded too, and the quit is
    // recorded although the call ends in a throw.
    ASSERT_EQ(script.events().size(), 3u);
    EXPECT_EQ(script.events()[0].kind, Kind::kChooseFile);
    EXPECT_EQ(script.events()[0].text, "Payment Report");
    EXPECT_EQ(script.events()[2].kind, Kind::kQuit);
}

TEST(ProgramEnd, IsNotCaughtAsAnOrdinaryError) {
    bool caught_as_error = false;
    try {
        // The inner handler takes whatever derives from std::exception. ProgramEnd has to pass it,
        // or a general error handler on the way up would swallow the request to end the program.
        try {
            interaction().quit_now();
        } catch (const std::exception&) {
            caught_as_error = true;
        }
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, 0);
    }
    EXPECT_FALSE(caught_as_error);
}

TEST(CurrentInteraction, SilentUntilInstalledAndRestoredAfterwards) {
    // Kept so that the end of the test can compare addresses: once both scopes close, the same
    // fallback object must be current again.
    Interaction& silent = interaction();
    // Nothing installed: the default button, no waiting, no file.
    EXPECT_EQ(silent.ask("   3 Files Will Be Deleted ... Are You Sure?", Buttons::kYesNo,
                         Icon::kExclamation, Answer::kNo),
              Answer::kNo);
    EXPECT_EQ(silent.ask("Quit ?", Buttons::kYesNo, Icon::kQuestion), Answer::kYes);
    EXPECT_EQ(silent.wait_key(100000), std::nullopt);
    EXPECT_EQ(silent.choose_file({}), "");
    {
        ScriptedInteraction outer;
        ScopedInteraction install_outer(outer);
        EXPECT_EQ(&interaction(), &outer);
        {
            ScriptedInteraction inner;
            // Declared after the script it installs, so it is destroyed first and the outer script
            // is current again before inner goes away.
            ScopedInteraction install_inner(inner);
            EXPECT_EQ(&interaction(), &inner);
        }
        EXPECT_EQ(&interaction(), &outer);
    }
    EXPECT_EQ(&interaction(), &silent);
}

TEST(Question, DefaultButtonOutsideTheSetFallsBackToTheFirst) {
    // kYes is not one of Retry and Cancel, so the first button is used; kCancel in the next check
    // belongs to its set and is kept.
    EXPECT_EQ(
        (Question{"x", Buttons::kRetryCancel, Icon::kStop, Answer::kYes, ""}).resolved_default(),
        Answer::kRetry);
    EXPECT_EQ((Question{"x", Buttons::kOkCancel, Icon::kExclamation, Answer::kCancel, ""})
                  .resolved_default(),
              Answer::kCancel);
    EXPECT_EQ(
        (Question{"x", Buttons::kYesNoCancel, Icon::kNone, std::nullopt, ""}).resolved_default(),
        Answer::kYes);
    EXPECT_EQ(answers_of(Buttons::kAbortRetryIgnore),
              (std::vector<Answer>{Answer::kAbort, Answer::kRetry, Answer::kIgnore}));
}

}  // namespace
}  // namespace util
