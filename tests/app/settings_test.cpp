// Start parameters, the start-up file, the settings file and its defaults, passwords at rest, the
// folder check and the one-time start-up step.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QMessageBox>
#include <QPushButton>
#include <csignal>

#include "app/password.h"
#include "app/screens/program.h"
#include "app/startup.h"
#include "app_test_support.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Follows a start from the command line to a ready run. The start parameters give the company and
// user names, the company name gives the settings file's name, the start-up file gives its folder,
// and the variables read from it or set by default are checked by ok_path before init_public does
// its one-time steps. These steps share the one RunState, so tests that use it begin with
// fresh_run. Paths are stored with backslashes and drive letters and are mapped to private
// folders. Where a step asks something, ScriptedInteraction takes the place of the message box,
// with its answer queued beforehand.
TEST(StartParameters, CompanyAndUserNames) {
    struct Case {
        // Null means that no parameter was given, and it leads to the same default name as an
        // empty one.
        const char* parameter;
        std::string name;
    };
    // "North Line" is cut to "North Li" and then raised to capitals. With two blanks in front the
    // cut leaves "  North ", and stripping leaves NORTH. The 8 counts characters and not bytes:
    // the seven Cyrillic letters of the surname take 14 bytes and are all kept.
    const std::vector<Case> cases = {
        {nullptr, "TIDVARN"},
        {"", "TIDVARN"},
        {"North Line", "NORTH LI"},
        {"clerk", "CLERK"},
        // The cut to 8 comes before the blanks are stripped.
        {"  North Line", "NORTH"},
        {"иванова анна", "ИВАНОВА"},
        // Bytes that are no UTF-8 (a name typed in windows-1251) are kept, each as one
        // character.
        {"\xD1\xE5\xE2\xE5\xF0", "\xD1\xE5\xE2\xE5\xF0"},
        {"abcdefg\xE5xyz", "ABCDEFG\xE5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::start_name(c.parameter), c.name) << (c.parameter ? c.parameter : "(none)");
    }
}

// A company or user name becomes a part of file names; one that would climb out of its folder or
// name another is refused with a message, before anything is read or made.
TEST(StartParameters, NamesThatWouldNameAPathAreRefused) {
    struct Case {
        std::vector<std::string> parameters;
        // Doubles as the switch of the test: an empty text means that the names must be allowed
        // and that nothing may be asked.
        std::string refused;  // the message, empty when the names are fine
    };
    const std::string rule = "\r\nA company or user name may not hold \"\\\", \"/\" or \"..\".";
    // The message quotes the name as it was after the cut and the change to capitals, so "../x" is
    // shown as "../X". A single dot is fine, as in "A.B"; two in a row are refused. The company's
    // name is reported as such, and the user's likewise.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"North Line", "clerk"}, ""},
        {{"A.B", "j.smith"}, ""},
        {{"..\\evil"}, "The Company Name \"..\\EVIL\" Is Not Correct ..." + rule},
        {{"../x"}, "The Company Name \"../X\" Is Not Correct ..." + rule},
        {{"a\\b"}, "The Company Name \"A\\B\" Is Not Correct ..." + rule},
        {{"..", "clerk"}, "The Company Name \"..\" Is Not Correct ..." + rule},
        {{"North", "..\\..\\x"}, "The User Name \"..\\..\\X\" Is Not Correct ..." + rule},
        {{"North", "clerk/b"}, "The User Name \"CLERK/B\" Is Not Correct ..." + rule},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Names and state are global, so each case starts from a reset run and its own list of
        // questions.
        app_testing::fresh_run();
        util::ScriptedInteraction ui;
        util::ScopedInteraction scoped(ui);
        app::RunState& state = app::run_state();
        app::apply_start_parameters(state, c.parameters, dir.file("tidvarn.ini"));
        EXPECT_EQ(app::start_names_allowed(state), c.refused.empty()) << c.refused;
        if (c.refused.empty()) {
            EXPECT_TRUE(ui.questions().empty());
            continue;
        }
        ASSERT_EQ(ui.questions().size(), 1u);
        EXPECT_EQ(ui.questions()[0].text, c.refused);
        EXPECT_EQ(ui.questions()[0].buttons, util::Buttons::kOk);
        EXPECT_EQ(ui.questions()[0].icon, util::Icon::kStop);
        EXPECT_EQ(ui.questions()[0].resolved_title(), "Tessavo");
    }

    // The program itself stops there, with its message box.
    app_testing::fresh_run();
    // Kept for the check at the end that a refused start has not moved the process to another
    // folder.
    const fs::path current = fs::current_path();
    QString shown;
    // The scripted interaction went out of scope with the loop, so the program shows a real box
    // here. The click has to be planned before run_program is called, because that call blocks
    // until the box is closed.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Set by the callback handed to run_program. Staying false proves that the run ended before it
    // got as far as registering screens.
    bool screens_registered = false;
    EXPECT_EQ(app::run_program({"..\\evil"}, [&] { screens_registered = true; }), 1);
    EXPECT_EQ(shown.toStdString(),
              "Tessavo|The Company Name \"..\\EVIL\" Is Not Correct ..." + rule);
    EXPECT_FALSE(screens_registered);
    EXPECT_EQ(fs::current_path(), current);
}

TEST(StartParameters, SettingsFileAndPerUserFileNames) {
    app_testing::fresh_run();
    TempDir dir;
    app::RunState& state = app::run_state();
    app::apply_start_parameters(state, {}, dir.file("tidvarn.ini"));
    EXPECT_EQ(state.comp_name, "TIDVARN");
    EXPECT_EQ(state.user_name, "TIDVARN");
    EXPECT_EQ(state.vlmo_startdir, "");
    // Without a start folder the name stands alone, so the file is looked for relative to the
    // current folder. It is the company's name followed by "7.mem"; the user's name plays no part
    // in it.
    EXPECT_EQ(app::settings_file(state), "TIDVARN7.mem");

    app::apply_start_parameters(state, {"North Line", "clerk"}, dir.file("tidvarn.ini"));
    EXPECT_EQ(state.comp_name, "NORTH LI");
    EXPECT_EQ(state.user_name, "CLERK");
    state.vlmo_startdir = util::to_stored_path(dir.path()) + "\\";
    EXPECT_EQ(app::settings_file(state), (dir.path() / "NORTH LI7.mem").string());
    // init_public makes and uses folders of the installation, so one has to exist first.
    app_testing::make_installation(dir.path(), state);
    app::init_public(state);
    // The file carries the first three letters of the company, NOR from "NORTH LI"; the user CLERK
    // does not show in this name.
    EXPECT_EQ(fs::path(util::to_os_path(state.home_mem)).filename(), "crew_NOR.mem");
}

TEST(StartFolder, MaindirLinesOfTheStartUpFile) {
    app_testing::fresh_run();
    TempDir drive;
    // Maps drive D: to a private folder, so the paths in the cases below can be written as the
    // start-up file holds them.
    util::set_drive_root('D', drive.path());
    fs::create_directories(drive.path() / "data");
    // The file has no content; its being there is what makes this folder acceptable, in contrast
    // to the folder "empty" made next.
    write_file((drive.path() / "data" / "NORTH LI7.mem").string(), "");
    fs::create_directories(drive.path() / "empty");
    TempDir dir;
    struct Case {
        std::string ini;
        std::string start_folder;
    };
    // The folder comes back in capitals with exactly one trailing backslash, whether or not the
    // line had one, and without the line's carriage return. The last maindir line decides even
    // when it is empty, so an earlier good one does not serve as a fallback.
    const std::vector<Case> cases = {
        {"maindir = d:\\data\r\n", "D:\\DATA\\"},
        {"[paths]\nMAINDIR=D:\\DATA\\\nOTHER=1\n", "D:\\DATA\\"},
        {"maindir = d:\\empty\n", ""},            // the folder holds no file
        {"maindir = d:\\missing\n", ""},          // the folder does not exist
        {"maindir = d:\\data\nmaindir =\n", ""},  // the last line counts
        {"maindir = d:\\empty\nMAINDIR d:\\data\nmain = d:\\data\n", ""},  // no "=", other name
    };
    for (const Case& c : cases) {
        write_file(dir.file("tidvarn.ini"), c.ini);
        EXPECT_EQ(app::read_start_folder(dir.file("tidvarn.ini")), c.start_folder) << c.ini;
    }
    // A missing start-up file gives an empty folder, the same result as a file without a usable
    // line.
    EXPECT_EQ(app::read_start_folder(dir.file("missing.ini")), "");
}

TEST(SettingsFile, KeepsEveryVariableWithTypeAndReadsOnlyWhatItHolds) {
    TempDir dir;
    app::MemVars vars;
    // Seven letters and 13 blanks make 20 characters. The blanks at the end belong to the value
    // and must survive the way through the file.
    vars.set_text("SPR_CITY", "Hamburg" + std::string(13, ' '));
    // Names ignore case: set in small letters here, the variable is read back as SPR_SOFT below.
    vars.set_text("spr_soft", "C:\\VLMO");
    vars.set_number("SPR_P_ADM", 2);
    vars.set("SPR_TCHKEP", app::MemVar{'L', "T"});
    // The file keeps one variable to a line, so a line end inside a value must not break the line,
    // and the percent sign has to come back unchanged as well.
    vars.set_text("SPR_COMP", "50% line\r\nsecond");
    vars.set_text("USR_PRN_REP", "DEFAULT");
    // The prefix picks what is written, so the USR_ variable set above stays out of this file.
    ASSERT_TRUE(app::write_mem_file(dir.file("x.mem"), vars, "SPR_").ok());
    const std::string text = read_file(dir.file("x.mem"));
    // Each line is the name, the type letter and the value. The search text includes the line end
    // to show that the blanks before it were not trimmed.
    EXPECT_NE(text.find("SPR_CITY C Hamburg             \n"), std::string::npos);
    EXPECT_NE(text.find("SPR_P_ADM N 2\n"), std::string::npos);
    EXPECT_EQ(text.find("USR_"), std::string::npos);

    app::MemVars back;
    back.set_text("SPR_RUB", "RUB");
    ASSERT_TRUE(app::read_mem_file(dir.file("x.mem"), back).ok());
    EXPECT_EQ(back.text("SPR_CITY"), "Hamburg" + std::string(13, ' '));
    EXPECT_EQ(back.text("SPR_SOFT"), "C:\\VLMO");
    EXPECT_EQ(back.text("SPR_COMP"), "50% line\r\nsecond");
    EXPECT_EQ(back.number("SPR_P_ADM"), 2);
    EXPECT_EQ(back.get("SPR_TCHKEP")->type, 'L');
    EXPECT_EQ(back.text("SPR_RUB"), "RUB");  // not in the file: kept
    EXPECT_FALSE(back.has("USR_PRN_REP"));

    // Damaged lines are skipped, the good ones read.
    write_file(dir.file("y.mem"), "garbage\nSPR_P_AN N x\nSPR_P_AN2 N 4\nSPR_X Q 1\n C y\n");
    app::MemVars damaged;
    ASSERT_TRUE(app::read_mem_file(dir.file("y.mem"), damaged).ok());
    // Of the five lines only SPR_P_AN2 is usable. "garbage" has no type, "x" is not a number, Q is
    // not a known type, and the last line has no name. The read as a whole still succeeds.
    EXPECT_EQ(damaged.all().size(), 1u);
    EXPECT_EQ(damaged.number("SPR_P_AN2"), 4);
}

// A save that fails midway, reported (the disk full) or not (the program killed): the settings
// file that was there is still there, whole.
TEST(SettingsFile, SaveThatFailsMidwayKeepsTheOldFile) {
    TempDir dir;
    const std::string file = dir.file("TIDVARN7.mem");
    app::MemVars old_vars;
    old_vars.set_text("SPR_SOFT", "C:\\VLMO");
    // Type P marks a password digest, which a save has to pass on exactly as it stands.
    old_vars.set("SPR_PASSW", app::MemVar{'P', "$argon2id$old"});
    ASSERT_TRUE(app::write_mem_file(file, old_vars, "SPR_").ok());
    ::chmod(file.c_str(), 0664);
    const std::string before = read_file(file);
    app::MemVars new_vars = old_vars;
    // With 20000 characters the new content is far beyond the 4096 bytes allowed below, so the
    // write is sure to fail partway.
    new_vars.set_text("SPR_COMP", std::string(20000, 'N'));  // past the size a file may grow to

    for (const bool killed : {false, true}) {
        // The save runs in a child process because the limit and the signal setting apply to a
        // whole process and one of the two cases ends it. The lowered hard limit could not be
        // raised again without privileges either.
        const pid_t child = testing_support::spawn([&] {
            // A file may grow to 4 KB: the write beyond fails with EFBIG, or, with SIGXFSZ left
            // as it is, the process is killed in the middle of the save.
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const xbase::Status status = app::write_mem_file(file, new_vars, "SPR_");
            // The child reports through its exit code: 0 for a failure with the expected message,
            // 1 for a save that wrongly succeeded, and 2 for a failure with some other message.
            return status.ok()
                       ? 1
                       : (status.message().find(file + ": cannot write the settings") == 0 ? 0 : 2);
        });
        int status = 0;
        ::waitpid(child, &status, 0);
        if (killed) {
            // The kill has to come from SIGXFSZ itself; any other end of the child would mean that
            // the save was not interrupted in the middle of its write.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
        }
        // Every byte must be as before in both cases, which rules out writing over the old file in
        // place.
        EXPECT_EQ(read_file(file), before) << (killed ? "killed" : "reported");
    }
    // The reported failure leaves nothing beside it; the next save works and keeps the mode.
    ASSERT_TRUE(app::write_mem_file(file, new_vars, "SPR_").ok());
    app::MemVars back;
    ASSERT_TRUE(app::read_mem_file(file, back).ok());
    EXPECT_EQ(back.text("SPR_COMP"), std::string(20000, 'N'));
    EXPECT_EQ(back.get("SPR_PASSW")->value, "$argon2id$old");
    // The mode set to 0664 above has to survive the save. A file newly put in the old one's place
    // would otherwise have the mode given at its creation.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read);
    int others = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // The comparison adds 1 for each entry with another name and 0 for the settings file.
        others += entry.path().filename() != "TIDVARN7.mem";
    }
    // The reported failure could still remove its unfinished file, while the killed process had no
    // chance to, so exactly one remains.
    EXPECT_EQ(others, 1) << "only the killed save's new file is left";
}

TEST(SettingsFile, OlderFileWithoutNewSettingsGetsTheirDefaults) {
    app_testing::fresh_run();
    app::MemVars vars;
    app::prepare_settings(vars);
    EXPECT_FALSE(vars.is_text("SPR_SOFT"));  // created empty
    EXPECT_EQ(vars.text("SPR_RUB"), "RUB");
    // Ten blanks are the stored form of having no password.
    EXPECT_EQ(vars.text("SPR_PASSWE"), std::string(10, ' '));
    vars.set_text("SPR_RUB", "UAH");
    // The second call must only fill gaps: the currency set to UAH stays, although the default is
    // RUB.
    app::prepare_settings(vars);
    EXPECT_EQ(vars.text("SPR_RUB"), "UAH");
}

TEST(Passwords, StoredOnlyAsDigestsAndComparedInUpperCase) {
    app_testing::fresh_run();
    TempDir dir;
    app::RunState& state = app::run_state();
    state.vlmo_startdir = util::to_stored_path(dir.path()) + "\\";
    // An older settings file holds the password in clear.
    write_file(dir.file("TIDVARN7.mem"), "SPR_PASSW C SECRET    \nSPR_ANALIS C           \n");
    // Type C is still accepted for a password, so a file with readable text works until it is
    // saved again.
    ASSERT_TRUE(app::read_mem_file(app::settings_file(state), state.vars).ok());
    EXPECT_TRUE(app::password_is_set(state.vars, "SPR_PASSW"));
    // A value of nothing but blanks counts as no password.
    EXPECT_FALSE(app::password_is_set(state.vars, "SPR_ANALIS"));
    EXPECT_TRUE(app::password_matches(state.vars, "SPR_PASSW", "secret"));
    // The whole password is compared, so a mere beginning of the right one does not match.
    EXPECT_FALSE(app::password_matches(state.vars, "SPR_PASSW", "secre"));

    app::set_password(state.vars, "SPR_PASSWE", "Ключ");
    // Saving also converts the password that was read as plain text: its line changes from type C
    // to type P with a digest.
    ASSERT_TRUE(app::save_settings(state).ok());
    const std::string text = read_file(dir.file("TIDVARN7.mem"));
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    // The search is for capitals because a password is brought to upper case before use; that is
    // the form in which it would show if it were written out.
    EXPECT_EQ(text.find("КЛЮЧ"), std::string::npos);
    EXPECT_NE(text.find("SPR_PASSW P $argon2id$"), std::string::npos);
    EXPECT_NE(text.find("SPR_PASSWE P $argon2id$"), std::string::npos);

    app::MemVars back;
    // Reading into new variables makes the comparisons below rest on the digests in the file and
    // not on anything left in memory.
    ASSERT_TRUE(app::read_mem_file(dir.file("TIDVARN7.mem"), back).ok());
    EXPECT_TRUE(app::password_matches(back, "SPR_PASSW", "SeCrEt"));
    EXPECT_FALSE(app::password_matches(back, "SPR_PASSW", "SECRET1"));
    EXPECT_TRUE(app::password_matches(back, "SPR_PASSWE", "ключ"));
    // Cleared: no password.
    app::set_password(back, "SPR_PASSW", "   ");
    EXPECT_FALSE(app::password_is_set(back, "SPR_PASSW"));
}

TEST(Passwords, TenCharacterForm) {
    // The form is upper case, cut or padded to ten: "abc" gains seven blanks and "abcdefghijkl"
    // loses its last two letters.
    EXPECT_EQ(app::password_form("abc"), "ABC       ");
    EXPECT_EQ(app::password_form("abcdefghijkl"), "ABCDEFGHIJ");
    // Characters are counted and not bytes, so six Cyrillic letters get four blanks. In the check
    // after this one the literal is split after \xFF, because a hex escape takes in every hex
    // digit that follows, and c and d are such digits.
    EXPECT_EQ(app::password_form("пароль"), "ПАРОЛЬ    ");
    // A stray byte is skipped alone; the character after it stays.
    EXPECT_EQ(app::password_form("ab\xFF"
                                 "cd"),
              "ABCD      ");
}

struct OkPathCase {
    const char* what;
    // Gets both the folder and the state, since a fault may lie in the files on disk or in the
    // stored paths. It is applied to an installation that has just passed the check.
    std::function<void(const fs::path& root, app::RunState&)> spoil;
};

TEST(OkPath, EachFaultFailsTheCheckAndAsksToQuit) {
    const std::vector<OkPathCase> cases = {
        {"backup folder empty",
         [](const fs::path&, app::RunState& s) { s.vars.set_text("SPR_BACK", ""); }},
        {"backup equal to program",
         [](const fs::path&, app::RunState& s) {
             s.vars.set_text("SPR_BACK", s.vars.text("SPR_SOFT"));
         }},
        {"backup begins the program's name",
         [](const fs::path&, app::RunState& s) {
             std::string soft = s.vars.text("SPR_SOFT");
             // A path ending in VLMO becomes one ending in VL. That is another folder, but its
             // text is still the beginning of the program folder's path, so a check for equality
             // alone would let it pass.
             s.vars.set_text("SPR_BACK", soft.substr(0, soft.size() - 2));
         }},
        {"no program file",
         [](const fs::path& root, app::RunState&) { fs::remove(root / "VLMO" / "tidvarn"); }},
        {"no shipfile.dbf",
         [](const fs::path& root, app::RunState&) {
             fs::remove(root / "VLMO" / "CLASS" / "shipfile.dbf");
         }},
        {"no main.bmp", [](const fs::path& root,
                           app::RunState&) { fs::remove(root / "VLMO" / "PICT" / "main.bmp"); }},
    };
    for (const OkPathCase& c : cases) {
        SCOPED_TRACE(c.what);
        app_testing::fresh_run();
        TempDir root;
        app::RunState& state = app::run_state();
        // Each case gets a new installation, since the faults would add up otherwise.
        app_testing::make_installation(root.path(), state);
        util::ScriptedInteraction ui;
        util::ScopedInteraction installed(ui);
        // The installation must pass first; only then does the later failure come from the fault
        // of this case.
        ASSERT_TRUE(app::ok_path(state));
        c.spoil(root.path(), state);
        // After No the check just returns false and the run goes on. After Yes, further down, the
        // same call throws ProgramEnd.
        ui.answer(util::Answer::kNo);
        EXPECT_FALSE(app::ok_path(state));
        ASSERT_EQ(ui.questions().size(), 1u);
        EXPECT_EQ(util::describe(ui.questions()[0]),
                  "[Tessavo] \"Program Directories Are Not Correct ... Quit ? \" Yes/No question "
                  "default=No");
        ui.answer(util::Answer::kYes);
        EXPECT_THROW(app::ok_path(state), util::ProgramEnd);
        // The handler is gone once the user has agreed to quit, so it cannot act a second time
        // while the program ends.
        EXPECT_FALSE(state.shutdown_handler);
    }
}

TEST(OkPath, FileNamesMatchIgnoringCase) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    app_testing::make_installation(root.path(), state);
    // Linux file systems usually tell these two names apart, so the check has to find the file by
    // comparing names without regard to case.
    fs::rename(root.path() / "VLMO" / "CLASS" / "shipfile.dbf",
               root.path() / "VLMO" / "CLASS" / "SHIPFILE.DBF");
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    EXPECT_TRUE(app::ok_path(state));
}

TEST(OkPath, AProgramFolderSharedWithWindowsHoldsTidvarnExe) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    app_testing::make_installation(root.path(), state);
    // After the rename the folder holds no file called tidvarn, so the check can only have
    // accepted the .EXE, and in capitals.
    fs::rename(root.path() / "VLMO" / "tidvarn", root.path() / "VLMO" / "TIDVARN.EXE");
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    EXPECT_TRUE(app::ok_path(state));
    EXPECT_TRUE(ui.questions().empty());
}

TEST(InitPublic, HomeFolderFromHomedirTxtWithTheUserName) {
    // A line end an editor added after the path is not part of it.
    for (const char* content : {"H:\\HOME\\{USER}", "H:\\HOME\\{USER}\r\n"}) {
        SCOPED_TRACE(content);
        app_testing::fresh_run();
        TempDir root;
        TempDir drive_h;
        // Maps H: to a folder of its own, apart from the installation, so the home folder can only
        // have come from homedir.txt.
        util::set_drive_root('H', drive_h.path());
        fs::create_directories(drive_h.path() / "HOME");  // the folder is made one level deep
        app::RunState& state = app::run_state();
        // The user name has to be known before init_public runs, because it replaces {USER}. The
        // file none.ini does not exist, so the start folder stays empty.
        app::apply_start_parameters(state, {"North Line", "clerk"}, root.file("none.ini"));
        app_testing::make_installation(root.path(), state);
        write_file((root.path() / "VLMO" / "homedir.txt").string(), content);
        app::init_public(state);
        // {USER} has become CLERK, and a single backslash ends the path even when the text file
        // closes with a line end. A line end taken into the path would show up here.
        EXPECT_EQ(state.home_dir, "H:\\HOME\\CLERK\\");
        EXPECT_EQ(state.home_mem, "H:\\HOME\\CLERK\\crew_NOR.mem");
        EXPECT_TRUE(fs::is_directory(drive_h.path() / "HOME" / "CLERK"));
    }
}

TEST(InitPublic, StepsOfTheFirstCallAndNothingLater) {
    app_testing::fresh_run();
    // Fixes the year, so the recorded call and cur_year can be compared with a constant whatever
    // day the test runs. The next fresh_run takes it back.
    app::set_current_year_for_tests("2026");
    TempDir root;
    app::RunState& state = app::run_state();
    app_testing::make_installation(root.path(), state);
    // The template pair of the per-user preferences.
    write_file((root.path() / "VLMO" / "qtprefs.dbf").string(), "dbf");
    write_file((root.path() / "VLMO" / "qtprefs.fpt").string(), "fpt");
    std::vector<std::string> calls;
    // The two storage steps are replaced by recorders that share one list, so their order can be
    // checked as well. Returning true accepts the year; false would end the program.
    state.storage.new_year = [&](const std::string& year) {
        calls.push_back("year " + year);
        return true;
    };
    state.storage.ensure_bonus_type = [&] { calls.push_back("bonus"); };
    // Starts at 1 on purpose: init_public has to turn it into 2, which is checked below.
    state.vars.set_number("SPR_TYPSL", 1);
    app::init_public(state);

    // The year is settled first, since declining it ends the run before the bonus type may be
    // touched.
    EXPECT_EQ(calls, (std::vector<std::string>{"year 2026", "bonus"}));
    EXPECT_EQ(state.cur_year, "2026");
    EXPECT_EQ(state.dir_tmp, state.vars.text("SPR_SOFT") + "\\TMP");
    EXPECT_EQ(read_file((root.path() / "VLMO" / "TMP" / "tmp.txt").string()),
              "DIRECTORY FOR VELMORAN TEMPORARY FILES");
    // There is no homedir.txt in this installation, so the home folder is the one from
    // runtime_home_folder, with a backslash added.
    EXPECT_EQ(state.home_dir, app::runtime_home_folder() + "\\");
    // The template pair qtprefs is copied into the home folder under a name that ends in TID, the
    // first three letters of the default name TIDVARN. Reading "fpt" shows that the content of the
    // right half was copied.
    EXPECT_EQ(read_file(util::resolve_path(state.home_dir + "qtpref_TID.fpt").string()), "fpt");
    EXPECT_EQ(state.resource_table, state.home_dir + "qtpref_TID.dbf");
    // The sizes are asserted before entries 3 and 6 are read, since an index past the end would be
    // undefined.
    ASSERT_EQ(state.mas_mari.size(), 8u);
    EXPECT_EQ(state.mas_mari[3][0], "Не женат");
    EXPECT_EQ(state.mas_mari[6][1], "Widow");
    ASSERT_EQ(state.mas_eng.size(), 4u);
    EXPECT_EQ(state.mas_eng[2][0], "В пределах команд");
    EXPECT_EQ(state.mas_eng[2][1], "Comands");
    EXPECT_EQ(state.vars.number("SPR_TYPSL"), 2);
    EXPECT_EQ(state.vars.text("SPR_KODBON"), "BONU");

    app::init_public(state);
    // The recorders are still installed, so a list that stays at two entries shows that the second
    // call ran neither step.
    EXPECT_EQ(calls.size(), 2u);
}

TEST(InitPublic, DecliningTheWorkingYearEndsTheProgram) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    app_testing::make_installation(root.path(), state);
    bool bonus = false;
    // Answering false stands for a user who declines the working year.
    state.storage.new_year = [](const std::string&) { return false; };
    state.storage.ensure_bonus_type = [&] { bonus = true; };
    EXPECT_THROW(app::init_public(state), util::ProgramEnd);
    EXPECT_FALSE(state.shutdown_handler);
    // The end came before the next storage step, so nothing was added for a year that was
    // declined.
    EXPECT_FALSE(bonus);
}

TEST(SettingsAtStart, NoSettingsFileGivesTheFirstStartDefaults) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    state.vlmo_startdir = util::to_stored_path(root.path()) + "\\";
    // With no settings file the variables get their defaults, but the run is not ready: the
    // options screen has to come first.
    EXPECT_EQ(app::read_settings_at_start(state), app::SettingsStart::kNeedsOptions);
    EXPECT_EQ(state.vars.text("SPR_SOFT"), "C:\\VLMO");
    EXPECT_EQ(state.vars.text("SPR_KLAS"), "C:\\VLMO\\CLASS");
    EXPECT_EQ(state.vars.text("SPR_PICT"), "C:\\VLMO\\PICT");
    EXPECT_EQ(state.vars.text("SPR_BACK"), "C:\\VLMO\\BACK");
    EXPECT_EQ(state.vars.text("SPR_REK"), "TOLM");
    // Text defaults are blanks of a fixed width, here 45, and not empty strings, so comparisons
    // have to count the blanks.
    EXPECT_EQ(state.vars.text("SPR_COMP"), std::string(45, ' '));
    EXPECT_EQ(state.vars.text("SPR_CITY"), "Hamburg             ");
    EXPECT_EQ(state.vars.text("SPR_CUR"), "USD");
    EXPECT_EQ(state.vars.text("SPR_RUB"), "RUB");
    EXPECT_EQ(state.vars.text("SPR_PASSW"), std::string(10, ' '));
    EXPECT_EQ(state.vars.number("SPR_P_VLMO"), 3);
    EXPECT_EQ(state.vars.number("SPR_P_ADM"), 3);
    EXPECT_EQ(state.vars.number("SPR_P_AN"), 3);
    EXPECT_TRUE(state.cur_year.empty());  // init_public waits for the options screen
}

TEST(SettingsAtStart, RightFoldersStartWithoutAQuestion) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    state.vlmo_startdir = util::to_stored_path(root.path()) + "\\";
    app_testing::make_installation(root.path(), state);
    app::set_first_start_defaults(state.vars);
    // Called a second time because the defaults have just replaced the installation's folders with
    // C:\VLMO and those below it.
    app_testing::make_installation(root.path(), state);
    // Adds the trailing backslash that normalize_settings has to remove again before the save.
    state.vars.set_text("SPR_PICT", state.vars.text("SPR_PICT") + "\\");
    app::normalize_settings(state.vars);
    ASSERT_TRUE(app::save_settings(state).ok());
    // The comma makes the reset happen before the reference is taken. From here on the folders can
    // only come from the file, and the start folder, lost in the reset, is set again on the next
    // line.
    app::RunState& fresh = (app::reset_run_state(), app::run_state());
    fresh.vlmo_startdir = util::to_stored_path(root.path()) + "\\";
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    // No answer is queued and none is needed: the file exists and its folders pass the check, so
    // the start is ready at once.
    EXPECT_EQ(app::read_settings_at_start(fresh), app::SettingsStart::kReady);
    EXPECT_TRUE(ui.questions().empty());
    // The year is filled in, so the one-time steps of init_public have run as part of this call,
    // unlike in the start without a settings file.
    EXPECT_FALSE(fresh.cur_year.empty());
    EXPECT_EQ(fresh.vars.text("SPR_PICT").back(), 'T');  // stored without the trailing "\"
}

}  // namespace
