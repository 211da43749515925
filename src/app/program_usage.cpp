/*
 * Holds the program's usage description as data and answers the command line from it. make_usage
 * fills the description once, program_usage hands out that one copy, and answer_command_line
 * prints from it or checks the arguments against it. An answer with a number is an exit status,
 * and its text has by then been written to one of the two streams; nullopt means nothing was
 * printed.
 */
#include "app/program_usage.h"

#include <algorithm>

#include "util/version.h"

namespace app {

namespace {

util::ProgramUsage make_usage() {
    util::ProgramUsage p;
    p.program = "tidvarn";
    p.purpose = "the Tessavo crew department program";
    p.description =
        "tidvarn keeps the registers of a ship-management company's crew department (vessels, "
        "seamen with their documents, positions, ports, currencies, companies) and on them the "
        "crew assignments, charter agreements and wage tables, the monthly salary lists and the "
        "payments ledgers, the analysis of earnings and payments, service histories and the "
        "crew documents. Several workstations work on one set of data folders at once.\n\n"
        "The program starts on the installation named by tidvarn.ini in its own folder. "
        "tidvarn-admin init makes an installation; COMPANY and USER, when given, are the names "
        "the program starts with.";
    // The program has a single command with an empty name; answer_command_line takes it with
    // commands.front(), so this list must not become empty.
    p.commands = {{"",
                   {"[--help] [--version] [COMPANY [USER]]"},
                   "",
                   {{"-platform", "NAME", "The Qt platform plugin (xcb, wayland, offscreen)."},
                    {"-style", "NAME", "The Qt widget style (Fusion, Windows)."},
                    {"-display", "DISPLAY", "The X display to use."},
                    {"-reverse", "", "Lay the windows out right to left."}},
                   {}}};
    p.common_options = {
        {"--help", "", "Print the usage and exit."},
        {"--version", "", "Print the version and exit."},
    };
    // The exit statuses 0 and 2 named here are returned by answer_command_line; keep the text and
    // the returns in step.
    p.sections = {
        {"EXIT STATUS",
         "0 at a normal end; 1 when the start failed; 2 when the command line is "
         "wrong."},
        {"FILES",
         "tidvarn.ini in the program's folder names the folder of the settings file "
         "TIDVARN7.mem. /usr/share/tessavo holds the pictures and templates that tidvarn-admin "
         "init copies into an installation."},
        {"SEE ALSO", "tidvarn-admin(1)"},
    };
    return p;
}

}  // namespace

const util::ProgramUsage& program_usage() {
    // Built at the first call and kept to the end of the program, so the returned reference stays
    // valid.
    static const util::ProgramUsage usage = make_usage();
    return usage;
}

std::optional<int> answer_command_line(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err) {
    const util::ProgramUsage& usage = program_usage();
    // Arguments from "--" on are not searched for options: "-- --version" does not print the
    // version. Without "--" this is the end of the list.
    const auto end_of_options = std::find(args.begin(), args.end(), "--");
    auto given = [&](const char* option) {
        return std::find(args.begin(), end_of_options, option) != end_of_options;
    };
    // Help and version are looked for before the options are checked, so "--help" beside a wrong
    // option still prints the usage and gives 0. With both given, help wins.
    if (given("--help") || given("-h")) {
        out << util::usage_text(usage);
        return 0;
    }
    if (given("--version")) {
        out << "tidvarn (" << util::product_and_version() << ")\n";
        return 0;
    }
    // The complaint and the short synopsis go to the error stream, unlike the help and version
    // texts.
    if (const auto wrong = util::wrong_option(usage, usage.commands.front(), args)) {
        err << "tidvarn: " << *wrong << "\n"
            << util::synopsis_text(usage, usage.commands.front()) << "Try \"tidvarn --help\".\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
