// The command lines of tidvarn-admin and tidvarn as users expect them: --help and COMMAND --help
// exit 0, --version names the version, a wrong option names itself and exits 2; the manual pages
// and the bash completion made from the same usage descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "support/test_support.h"
#include "util/usage.h"
#include "util/version.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_command;

// Most checks here start the built programs through a shell and compare exit code, stdout and
// stderr; others call the option parsers directly or read the generated manuals. The paths all
// descend from TESSAVO_ADMIN_BIN, so the programs and the manuals must come from one build tree.
// Command and option names are looped over from admin_usage(), so a new command joins the checks
// by itself, apart from the pinned count. DIR in the arguments is a plain word, not a folder these
// tests make.
const fs::path kAdmin = TESSAVO_ADMIN_BIN;
// The first parent_path() drops the file name and the next two climb two folders, so
// B/src/admin/tidvarn-admin would give B. Moving the binary to another depth breaks kProgram and
// the manuals' folder too.
const fs::path kBuild = kAdmin.parent_path().parent_path().parent_path();
const fs::path kProgram = kBuild / "src" / "app" / "tidvarn";

struct Outcome {
    int exit_code;
    std::string out, err;
};

// The command runs twice, once for each stream, so its arguments must be harmless to repeat; the
// exit code is the first run's. Only the program's path is quoted: args are left for the shell to
// split into words.
Outcome run(const fs::path& program, const std::string& args) {
    const std::string line = "'" + program.string() + "' " + args;
    const auto out = run_command(line + " 2>/dev/null");
    // The order of the redirections matters: stderr is first pointed at the captured stdout, and
    // only then is stdout thrown away. The other way round both would go to /dev/null and err
    // would stay empty.
    const auto err = run_command(line + " 2>&1 >/dev/null");
    return {out.exit_code, out.out, err.out};
}

std::vector<std::string> commands() {
    std::vector<std::string> names;
    for (const util::CommandUsage& c : admin::admin_usage().commands) names.push_back(c.name);
    return names;
}

TEST(CommandLine, EveryCommandAnswersHelpVersionAndAWrongOption) {
    const std::string version =
        std::string("tidvarn-admin (Tessavo ") + util::program_version() + ")\n";
    // This keeps the loop from passing on an empty list, and has to be raised or lowered when a
    // command is added or removed.
    ASSERT_EQ(commands().size(), 14u);
    for (const std::string& command : commands()) {
        SCOPED_TRACE(command);
        const Outcome help = run(kAdmin, command + " --help");
        EXPECT_EQ(help.exit_code, 0);
        // The space after the name makes it match as a whole word, so the help of a command whose
        // name merely starts the same would fail.
        EXPECT_TRUE(help.out.starts_with("usage: tidvarn-admin " + command + " ")) << help.out;
        EXPECT_NE(help.out.find("--wait SECONDS"), std::string::npos);
        EXPECT_EQ(help.err, "");

        // The option stands after an argument here, so --version must be found anywhere on the
        // line, not just in first place.
        const Outcome shown = run(kAdmin, command + " DIR --version");
        EXPECT_EQ(shown.exit_code, 0);
        EXPECT_EQ(shown.out, version);

        const Outcome wrong = run(kAdmin, command + " DIR --no-such-option 1");
        EXPECT_EQ(wrong.exit_code, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_TRUE(
            wrong.err.starts_with("tidvarn-admin: unknown option --no-such-option\n"
                                  "usage: tidvarn-admin " +
                                  command + " "))
            << wrong.err;
        EXPECT_NE(wrong.err.find("Try \"tidvarn-admin " + command + " --help\"."),
                  std::string::npos);
    }
}

TEST(CommandLine, TheProgramAsAWhole) {
    struct Case {
        std::string args;
        int exit_code;
        // An empty out_begins means that stdout must be empty, which the last check of the loop
        // adds. An empty err_begins checks nothing, since every text starts with the empty one.
        std::string out_begins, err_begins;
    };
    const std::string version = std::string("tidvarn-admin (Tessavo ") + util::program_version();
    // The same usage text goes to stdout with 0 when asked for and to stderr with 2 when no
    // arguments are given. In "--wait 5 --version" the 5 must be passed over as a value and not
    // taken for a command.
    const std::vector<Case> cases = {
        {"--help", 0, "usage: tidvarn-admin dump FILE", ""},
        {"-h", 0, "usage: tidvarn-admin dump FILE", ""},
        {"--version", 0, version, ""},
        {"--wait 5 --version", 0, version, ""},
        {"", 2, "", "usage: tidvarn-admin dump FILE"},
        {"-x", 2, "", "tidvarn-admin: unknown option -x\n"},
        {"frobnicate DIR", 2, "", "tidvarn-admin: unknown command frobnicate\n"},
        {"--wait", 2, "", "tidvarn-admin: --wait needs a value\n"},
        {"report STAFF DIR --vessel", 2, "", "tidvarn-admin: --vessel needs a value\n"},
        {"init --year", 2, "", "tidvarn-admin: --year needs a value\n"},
        // After "--" nothing is an option: --help there asks for no usage.
        {"verify -- --help", 2, "", "tidvarn-admin: give one table file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(kAdmin, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_TRUE(r.out.starts_with(c.out_begins)) << r.out;
        EXPECT_TRUE(r.err.starts_with(c.err_begins)) << r.err;
        if (c.out_begins.empty()) EXPECT_EQ(r.out, "");
    }
}

TEST(CommandLine, TheDesktopProgramAnswersWithoutAWindow) {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the desktop program is not built";
    // No display: the answers come before the window system is asked for.
    const std::string program =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" + kProgram.string() + "'";
    // With both display variables removed and the xcb platform forced, a program that opened the
    // window system first would fail here instead of printing its usage.
    const auto help = run_command(program + " --help 2>/dev/null");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("usage: tidvarn [--help] [--version] [COMPANY [USER]]\n"));
    const auto version = run_command(program + " --version 2>/dev/null");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string("tidvarn (Tessavo ") + util::program_version() + ")\n");
    // wrong.out holds the program's stderr, because the redirections swap the captured stream.
    const auto wrong = run_command(program + " --bogus 2>&1 >/dev/null");
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_TRUE(wrong.out.starts_with("tidvarn: unknown option --bogus\n")) << wrong.out;
}

TEST(CommandLine, WrongOptionsOfOneCommand) {
    const util::ProgramUsage& usage = admin::admin_usage();
    // The result is dereferenced at once, so the test depends on "send" being among the described
    // commands.
    const util::CommandUsage& send = *util::find_command(usage, "send");
    struct Case {
        std::vector<std::string> args;
        std::string wrong;  // empty: none
    };
    // The arguments are those after the command's name. The third case fails because --vessel
    // comes last with nothing to take; in the second the next word fills that place. A lone "-" is
    // an argument, while "-v" is read as an option.
    const std::vector<Case> cases = {
        {{"DIR", "--vessel", "ARINA", "--balance", "--out", "x.snd"}, ""},
        {{"DIR", "--vessel", "--balance"}, ""},  // a value that looks like an option is a value
        {{"DIR", "--balance", "--vessel"}, "--vessel needs a value"},
        {{"DIR", "--csv", "x"}, "unknown option --csv"},  // receive's, not send's
        {{"DIR", "--", "--csv"}, ""},
        {{"DIR", "-v"}, "unknown option -v"},
        {{"-", "DIR"}, ""},
        {{"DIR", "--wait", "3"}, ""},
    };
    for (const Case& c : cases) {
        const auto wrong = util::wrong_option(usage, send, c.args);
        EXPECT_EQ(wrong.value_or(""), c.wrong) << c.args.back();
    }
}

// --lang is read by one parser: "en" and "ru" only, as typed; every command with the option
// refuses anything else the same way.
TEST(CommandLine, TheNamesLanguageOption) {
    struct Case {
        std::string text;
        std::optional<records::Language> language;  // nullopt: refused
    };
    const std::vector<Case> cases = {{"en", records::Language::kEnglish},
                                     {"ru", records::Language::kRussian},
                                     {"RU", std::nullopt},
                                     {"", std::nullopt},
                                     {"russian", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from Russian shows that a refused text leaves the variable alone. "en" proves
        // that a taken one is stored; for "ru" the return value alone can tell.
        records::Language language = records::Language::kRussian;
        const bool taken = admin::take_language(c.text, language);
        EXPECT_EQ(taken, c.language.has_value());
        EXPECT_EQ(language, c.language.value_or(records::Language::kRussian));
    }
    // Each line is otherwise complete, so the language is what is left to refuse. As DIR is no
    // real installation, the refusal has to come before the folder is opened.
    for (const std::string command : {"crew DIR --vessel X", "document DIR reference --seaman X",
                                      "report CREWLIST DIR --vessel X", "report EXPIRY DIR"}) {
        SCOPED_TRACE(command);
        const Outcome wrong = run(kAdmin, command + " --lang fr");
        EXPECT_EQ(wrong.exit_code, 2);
        EXPECT_TRUE(wrong.err.starts_with("tidvarn-admin: not a value of --lang: fr\n"))
            << wrong.err;
    }
}

// The manual pages: every command and each of its options, and no complaint of the formatter.
TEST(CommandLine, ManualPagesAndCompletionComeFromTheUsage) {
    const fs::path manuals = kBuild / "manuals";
    const std::string page = testing_support::read_file((manuals / "tidvarn-admin.1").string());
    // For example "salary-lists" becomes "salary\-lists", the form in which the page is searched.
    auto roff = [](const std::string& text) {  // minus signs escaped, as the pages write them
        std::string escaped;
        for (char ch : text) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
        return escaped;
    };
    for (const util::CommandUsage& command : admin::admin_usage().commands) {
        EXPECT_NE(page.find(".SS " + roff(command.name) + "\n"), std::string::npos) << command.name;
        for (const util::OptionUsage& option : command.options) {
            // The whole page is searched, not the command's own section, so an option described
            // under another command satisfies this as well.
            EXPECT_NE(page.find("\\fB" + roff(option.name) + "\\fR"), std::string::npos)
                << option.name;
        }
    }
    // A machine without groff skips this part. -z suppresses the formatted page and -ww turns on
    // all warnings, so whatever text is captured is a complaint.
    if (run_command("command -v groff >/dev/null").exit_code == 0) {
        for (const char* name : {"tidvarn-admin.1", "tidvarn.1"}) {
            const auto warnings =
                run_command("groff -man -Tutf8 -ww -z '" + (manuals / name).string() + "' 2>&1");
            EXPECT_EQ(warnings.out, "") << name;
        }
    }
    // The completion, asked as bash asks it.
    const std::string completion = (manuals / "tidvarn-admin.bash").string();
    // The words fill COMP_WORDS and the last one is the word being completed: "tidvarn-admin sa"
    // gives two words and COMP_CWORD 1. The function leaves its answers in COMPREPLY, which echo
    // joins with spaces.
    auto complete = [&](const std::string& words) {
        return run_command("bash -c 'source \"" + completion + "\"; COMP_WORDS=(" + words +
                           "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tidvarn_admin; "
                           "echo \"${COMPREPLY[*]}\"'")
            .out;
    };
    EXPECT_EQ(complete("tidvarn-admin sa"), "salary-lists\n");
    EXPECT_EQ(complete("tidvarn-admin report SA"), "SALARY SAL_REP\n");
    // The quoted empty word stands for a cursor after a space: seven words, index 6. The
    // completion must step over "--wait 5" to find the command, and then offer the values of
    // --type instead of option names.
    EXPECT_EQ(complete("tidvarn-admin --wait 5 salary-lists DIR --type \"\""), "O F D\n");
    EXPECT_EQ(complete("tidvarn-admin receive DIR --"), "--csv --pdf --wait --help --version\n");
}

}  // namespace
