// The command line of a program described once: its commands, their synopses and options. The
// --help texts, the option check, the manual page and the bash completion are all made from it,
// so that they never disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

struct OptionUsage {
    std::string name;   // "--vessel"
    std::string value;  // what it takes ("NAME"); empty for a switch
    std::string help;   // one sentence
};

struct CommandUsage {
    std::string name;                   // "send"; empty for a program without commands
    std::vector<std::string> synopsis;  // each a line after the program's name
    std::string summary;                // what the command does
    std::vector<OptionUsage> options;
    std::vector<std::string> words;  // the fixed words its first argument is one of (completion)
};

struct ManSection {
    std::string title;  // "EXIT STATUS"
    std::string text;   // paragraphs separated by an empty line
};

struct ProgramUsage {
    std::string program;      // "tidvarn-admin"
    std::string purpose;      // the manual page's one-line NAME
    std::string description;  // what the program is for
    std::vector<CommandUsage> commands;
    std::vector<OptionUsage> common_options;  // taken by every command (--wait, --help, ...)
    std::vector<ManSection> sections;         // further sections of the manual page
};

// The whole usage: every command's synopsis, the common options and the description.
std::string usage_text(const ProgramUsage& program);

// One command's usage: its synopsis, summary and options, then the common options.
std::string command_usage_text(const ProgramUsage& program, const CommandUsage& command);

// Only the synopsis lines of one command, each beginning "usage: " or aligned under it.
std::string synopsis_text(const ProgramUsage& program, const CommandUsage& command);

// The synopsis lines of every command.
std::string synopses_text(const ProgramUsage& program);

const CommandUsage* find_command(const ProgramUsage& program, std::string_view name);

// The first argument of `args` that is not an option of `command` nor a common one, or an option
// that needs a value and has none, as the message that names it ("unknown option --x",
// "--vessel needs a value"); nullopt when every option is known. Arguments after "--" are no
// options.
std::optional<std::string> wrong_option(const ProgramUsage& program, const CommandUsage& command,
                                        const std::vector<std::string>& args);

// The manual page (man(7) roff) of the program, its version and date (YYYY-MM-DD) in the footer.
std::string manual_page(const ProgramUsage& program, std::string_view version,
                        std::string_view date);

// A bash completion script for the program: its commands, each command's options and words.
std::string bash_completion(const ProgramUsage& program);

}  // namespace util
