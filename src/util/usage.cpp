/*
 * Turns one description of a program, its commands and their options, into help texts, a manual
 * page and a bash completion script, and checks arguments against that same description. The
 * public functions build their result as one string from small helpers: wrapped and option_lines
 * lay out plain text, roff and its companions escape and mark up the manual, and value_completion
 * and option_names supply pieces of the script. A program whose only command has an empty name
 * counts as having no commands, and the full help, the manual and the script each treat that case
 * apart. Nothing is stored between calls.
 */
#include "util/usage.h"

#include <algorithm>
#include <sstream>

namespace util {
namespace {

constexpr size_t kWidth = 79;
// The column where help texts start, both beside an option and on their continuation lines.
constexpr size_t kOptionColumn = 24;

// `text` as lines of at most kWidth characters, each after `indent` spaces; the first line after
// `first` (already written by the caller, which takes `first_width` characters) when given.
std::string wrapped(std::string_view text, size_t indent, size_t first_width) {
    // Line breaks inside `text` count as plain word gaps, since the stream splits on any white
    // space. An empty text still yields the closing newline.
    std::string out;
    size_t column = first_width;
    std::istringstream words{std::string(text)};
    std::string word;
    bool line_empty = true;
    while (words >> word) {
        // The 1 is the space before the word. At column 75 a word of 3 ends at 79 and stays, while
        // a word of 4 moves down. A first word is never moved, so a word longer than the line
        // stands whole on its own line instead of looping or being split.
        if (!line_empty && column + 1 + word.size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        line_empty = false;
    }
    return out + "\n";
}

// An empty line in `text` separates paragraphs, and each one is wrapped afresh. The last piece
// sets `end` to the text's size, so `start` passes it and the loop stops; an empty text still
// gives one empty paragraph.
std::string paragraphs(std::string_view text, size_t indent) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (!out.empty()) out += "\n";
        out += std::string(indent, ' ') + wrapped(text.substr(start, end - start), indent, indent);
        start = end + 2;
    }
    return out;
}

std::string option_lines(const std::vector<OptionUsage>& options) {
    std::string out;
    for (const OptionUsage& option : options) {
        std::string head = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
        // At least two spaces must stay between an option and its help. A head of 22 characters
        // just fits before column 24; one of 23 gets its own line, and the help starts below it at
        // the same column.
        if (head.size() + 2 > kOptionColumn) {
            out += head + "\n" + std::string(kOptionColumn, ' ');
        } else {
            out += head + std::string(kOptionColumn - head.size(), ' ');
        }
        out += wrapped(option.help, kOptionColumn, kOptionColumn);
    }
    return out;
}

// A command with more than one form begins each further form's line with its own name.
bool starts_form(const CommandUsage& command, std::string_view line) {
    // The space after the name keeps a command "pack" from claiming a line that begins with
    // "packall". An empty name starts no form, so further lines of such a command are
    // continuations.
    return !command.name.empty() && line.starts_with(command.name + " ");
}

// The first sentence of a summary, for the list of commands.
std::string_view first_sentence(std::string_view text) {
    // npos is the largest size_t, so the minimum is the earlier end found, or npos when neither
    // occurs. A full stop at the very end of the text matches neither pattern, and the whole text
    // is returned, stop included.
    const size_t end = std::min(text.find(". "), text.find(".\n"));
    return end == std::string_view::npos ? text : text.substr(0, end + 1);
}

std::string synopsis_lines(const ProgramUsage& program, const CommandUsage& command,
                           bool first_of_all) {
    std::string out;
    // Both leads are 7 characters wide, so the program names of all forms line up.
    const std::string lead = first_of_all ? "usage: " : "       ";
    for (size_t i = 0; i < command.synopsis.size(); ++i) {
        if (i == 0) {
            out += lead + program.program + " " + command.synopsis[i] + "\n";
        } else if (starts_form(command, command.synopsis[i])) {
            out += "       " + program.program + " " + command.synopsis[i] + "\n";
        } else {
            // Continuations go 4 columns beyond where the synopsis text starts: for a program name
            // of 3 letters, 7 + 3 + 1 + 4 = 15 spaces.
            out += std::string(lead.size() + program.program.size() + 1 + 4, ' ') +
                   command.synopsis[i] + "\n";
        }
    }
    return out;
}

// Names must match exactly, dashes included. The pointer refers to an element of `options` and
// lasts only as long as that list stays unchanged.
const OptionUsage* find_option(const std::vector<OptionUsage>& options, std::string_view name) {
    for (const OptionUsage& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Text for roff: backslashes and minus signs escaped, no line taken for a request.
std::string roff(std::string_view text) {
    // Escaping goes character by character into a new string, so a backslash added here is not
    // escaped again: "-v" becomes "\-v".
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // roff reads a line that starts with a full stop or an apostrophe as a request; the zero-width
    // \& in front prevents that. Only the start of `text` is checked, so a caller with several
    // lines must join or split them first.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string roff_paragraphs(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (start > 0) out += ".PP\n";
        std::string_view part = text.substr(start, end - start);
        std::string line;
        // Joining the paragraph into one line lets the check in roff cover all of it; the
        // formatter fills the lines again.
        for (char c : part) line += c == '\n' ? ' ' : c;
        out += roff(line) + "\n";
        start = end + 2;
    }
    return out;
}

std::string roff_options(const std::vector<OptionUsage>& options) {
    std::string out;
    for (const OptionUsage& option : options) {
        // After .TP the next line is the tag and what follows is its indented body, so name and
        // value must share one line.
        out += ".TP\n\\fB" + roff(option.name) + "\\fR";
        if (!option.value.empty()) out += " \\fI" + roff(option.value) + "\\fR";
        out += "\n" + roff(option.help) + "\n";
    }
    return out;
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

// Makes the program's name usable within a shell function name: "my-tool.sh" becomes "my_tool_sh".
std::string shell_name(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '-' || c == '.'; }, '_');
    return text;
}

// How bash completes the value of an option: file names, folder names, a fixed set of words, or
// nothing.
std::string value_completion(const std::string& value) {
    // The order of the tests matters. A bar marks a fixed set of words even if one of them is
    // FILE: "on|off" offers "on" and "off". DIR and FOLDER must match whole, while FILE may be
    // part of a longer name such as "OUTFILE".
    if (value.find('|') != std::string::npos) {
        std::string words = value;
        std::replace(words.begin(), words.end(), '|', ' ');
        return "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
    }
    if (value == "DIR" || value == "FOLDER") return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    if (value.find("FILE") != std::string::npos || value == "OUT") {
        return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    }
    return "COMPREPLY=()";
}

std::string option_names(const std::vector<OptionUsage>& options) {
    std::string out;
    for (const OptionUsage& option : options) out += (out.empty() ? "" : " ") + option.name;
    return out;
}

}  // namespace

std::string synopsis_text(const ProgramUsage& program, const CommandUsage& command) {
    return synopsis_lines(program, command, true);
}

std::string synopses_text(const ProgramUsage& program) {
    std::string out;
    for (size_t i = 0; i < program.commands.size(); ++i) {
        // Only the first command gets the "usage: " lead; the others are indented to match.
        out += synopsis_lines(program, program.commands[i], i == 0);
    }
    return out;
}

std::string usage_text(const ProgramUsage& program) {
    std::string out = synopses_text(program);
    out += "\n" + paragraphs(program.description, 0);
    // With a single unnamed command there is no list of commands, and its own options are joined
    // with the common ones under one heading.
    if (program.commands.size() == 1 && program.commands[0].name.empty()) {
        out += "\nOptions:\n" + option_lines(program.commands[0].options) +
               option_lines(program.common_options);
        return out;
    }
    out += "\nCommands:\n";
    for (const CommandUsage& command : program.commands) {
        std::string head = "  " + command.name;
        // The list shows just the first sentence; command_usage_text prints the whole summary.
        out += head + std::string(kOptionColumn - head.size(), ' ') +
               wrapped(first_sentence(command.summary), kOptionColumn, kOptionColumn);
    }
    out += "\nOptions of every command:\n" + option_lines(program.common_options);
    out += "\n\"" + program.program + " COMMAND --help\" shows the options of a command.\n";
    return out;
}

std::string command_usage_text(const ProgramUsage& program, const CommandUsage& command) {
    std::string out = synopsis_lines(program, command, true);
    out += "\n" + paragraphs(command.summary, 0);
    if (!command.options.empty()) out += "\nOptions:\n" + option_lines(command.options);
    out += "\nOptions of every command:\n" + option_lines(program.common_options);
    return out;
}

// An empty `name` finds the unnamed command of a program without commands. The pointer refers into
// `program`, which must outlive its use.
const CommandUsage* find_command(const ProgramUsage& program, std::string_view name) {
    for (const CommandUsage& command : program.commands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// Returns the message for the first wrong option, or nullopt when there is none. Operands are not
// checked here.
std::optional<std::string> wrong_option(const ProgramUsage& program, const CommandUsage& command,
                                        const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Whatever follows "--" is an operand, even if it begins with a dash.
        if (arg == "--") return std::nullopt;
        // A lone "-" is shorter than 2 characters and so passes as an operand.
        if (arg.size() < 2 || arg[0] != '-') continue;
        // The command's own options are searched first, so one of them hides a common option of
        // the same name. The whole argument is looked up, so "--name=value" is found only if an
        // option is spelled that way.
        const OptionUsage* option = find_option(command.options, arg);
        if (!option) option = find_option(program.common_options, arg);
        if (!option) return "unknown option " + arg;
        if (option->value.empty()) continue;
        if (i + 1 >= args.size()) return arg + " needs a value";
        // Steps over the value, so it is not taken for an option itself: if -o takes a value, "-o
        // -x" passes without -x being looked up.
        ++i;
    }
    return std::nullopt;
}

std::string manual_page(const ProgramUsage& program, std::string_view version,
                        std::string_view date) {
    std::string out = ".TH " + upper(roff(program.program)) + " 1 \"" + std::string(date) +
                      "\" \"Tessavo " + std::string(version) + "\" \"User Commands\"\n";
    out += ".SH NAME\n" + roff(program.program) + " \\- " + roff(program.purpose) + "\n";
    // .nf turns off line filling so that each synopsis line stays as written; the .fi below turns
    // it on again for the description.
    out += ".SH SYNOPSIS\n.nf\n";
    for (const CommandUsage& command : program.commands) {
        for (size_t i = 0; i < command.synopsis.size(); ++i) {
            // A line that begins a form gets the program name in bold before it, and a
            // continuation gets four spaces, as in synopsis_lines.
            const bool form = i == 0 || starts_form(command, command.synopsis[i]);
            out += form ? "\\fB" + roff(program.program) + "\\fR " : "    ";
            out += roff(command.synopsis[i]) + "\n";
        }
    }
    out += ".fi\n.SH DESCRIPTION\n" + roff_paragraphs(program.description);
    const bool single = program.commands.size() == 1 && program.commands[0].name.empty();
    if (single) {
        out += ".SH OPTIONS\n" + roff_options(program.commands[0].options) +
               roff_options(program.common_options);
    } else {
        out += ".SH COMMANDS\n";
        for (const CommandUsage& command : program.commands) {
            out += ".SS " + roff(command.name) + "\n" + roff_paragraphs(command.summary);
            // .RS and .RE indent the options beneath their command and must stay paired, or the
            // indent would carry over into what follows.
            if (!command.options.empty()) out += ".RS\n" + roff_options(command.options) + ".RE\n";
        }
        out += ".SH OPTIONS OF EVERY COMMAND\n" + roff_options(program.common_options);
    }
    for (const ManSection& section : program.sections) {
        out += ".SH " + roff(section.title) + "\n" + roff_paragraphs(section.text);
    }
    return out;
}

// Writes a bash function and the line that registers it. When run, the function first completes
// the value of a common option, then looks for the command among the words already typed, and last
// offers that command's options, words or files.
std::string bash_completion(const ProgramUsage& program) {
    const std::string function = "_" + shell_name(program.program);
    const bool single = program.commands.size() == 1 && program.commands[0].name.empty();
    std::string commands;
    for (const CommandUsage& command : program.commands) {
        commands += (commands.empty() ? "" : " ") + command.name;
    }
    const std::string common = option_names(program.common_options);
    std::string out = "# bash completion for " + program.program + "\n" + function + "()\n{\n";
    out += "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
    out += "    local command=\"\" i\n";
    // The common options' values first: they are the same for every command.
    out += "    case \"$prev\" in\n";
    for (const OptionUsage& option : program.common_options) {
        if (option.value.empty()) continue;
        // The return matters: without it the code further down would replace the values just
        // offered.
        out += "        " + option.name + ") " + value_completion(option.value) + "; return ;;\n";
    }
    out += "    esac\n";
    if (!single) {
        // The generated loop looks for the command before the cursor: the first word that is
        // neither an option nor the value of a common option.
        out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
        out += "        case \"${COMP_WORDS[i]}\" in\n";
        for (const OptionUsage& option : program.common_options) {
            // The extra i++ skips the option's value, which would otherwise be taken for the
            // command. These patterns must precede "-*", because bash runs the first one that
            // matches.
            if (!option.value.empty()) out += "            " + option.name + ") ((i++)) ;;\n";
        }
        out += "            -*) ;;\n";
        out += "            *) command=\"${COMP_WORDS[i]}\"; break ;;\n";
        out += "        esac\n    done\n";
        out += "    if [[ -z \"$command\" ]]; then\n";
        // No command typed yet, so the choices are the command names and the common options.
        out += "        COMPREPLY=($(compgen -W \"" + commands + " " + common +
               "\" -- \"$cur\"))\n        return\n    fi\n";
    }
    out += "    local options=\"\" words=\"\"\n";
    out += "    case \"$command\" in\n";
    for (const CommandUsage& command : program.commands) {
        // Without commands the loop above is not written and $command stays empty, so the unnamed
        // command's arm has to match the empty string.
        out += "        " + (command.name.empty() ? std::string("\"\"") : command.name) + ")\n";
        out += "            options=\"" + option_names(command.options) + "\"\n";
        std::string words;
        for (const std::string& word : command.words) words += (words.empty() ? "" : " ") + word;
        out += "            words=\"" + words + "\"\n";
        out += "            case \"$prev\" in\n";
        // Values of the command's own options are completed inside its arm, since two commands may
        // give the same option different values.
        for (const OptionUsage& option : command.options) {
            if (option.value.empty()) continue;
            out += "                " + option.name + ") " + value_completion(option.value) +
                   "; return ;;\n";
        }
        out += "            esac\n            ;;\n";
    }
    // An unknown command offers nothing.
    out += "        *) return ;;\n    esac\n";
    out += "    if [[ \"$cur\" == -* ]]; then\n";
    out += "        COMPREPLY=($(compgen -W \"$options " + common + "\" -- \"$cur\"))\n";
    out += "    else\n";
    // Words fixed by the command are offered together with file names, as an operand may be
    // either.
    out += "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\") $(compgen -f -- \"$cur\"))\n";
    out += "    fi\n}\n";
    // With "-o filenames" bash treats the replies as file names, so it quotes special characters
    // and adds a slash after a folder.
    out += "complete -o filenames -F " + function + " " + program.program + "\n";
    return out;
}

}  // namespace util
