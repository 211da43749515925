// tidvarn-admin: the command-line companion of the desktop program.
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "admin/accept_list_command.h"
#include "admin/admin_usage.h"
#include "admin/audit_command.h"
#include "admin/backup_commands.h"
#include "admin/console_interaction.h"
#include "admin/crew_command.h"
#include "admin/document_command.h"
#include "admin/dump.h"
#include "admin/init.h"
#include "admin/receive_command.h"
#include "admin/report_command.h"
#include "admin/salary_lists_command.h"
#include "admin/send_command.h"
#include "admin/verify.h"
#include "admin/verify_installation.h"
#include "audit/trail.h"
#include "storage/scratch.h"
#include "util/interaction.h"
#include "util/usage.h"
#include "util/version.h"

namespace {

// The line after a wrong command line: the command's synopsis and where its options are told.
void say_wrong(std::ostream& err, const std::string& what, const std::string& command) {
    err << "tidvarn-admin: " << what << "\n" << admin::command_synopsis(command);
    err << "Try \"tidvarn-admin " << (command.empty() ? "" : command + " ") << "--help\".\n";
}

int run_dump(const std::vector<std::string>& args) {
    admin::DumpOptions options;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--codepage" || args[i] == "--tag") && i + 1 < args.size()) {
            (args[i] == "--tag" ? options.tag : options.codepage) = args[i + 1];
            ++i;
        } else if (args[i] == "--codes" && i + 1 < args.size() && args[i + 1] == "hex") {
            options.codes_hex = true;
            ++i;
        } else if (file.empty() && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            say_wrong(std::cerr, "one table file only", "dump");
            return 2;
        }
    }
    if (file.empty()) {
        say_wrong(std::cerr, "the table file is needed", "dump");
        return 2;
    }
    std::ios::sync_with_stdio(false);
    xbase::Status st = admin::dump_table(file, options, std::cout);
    std::cout.flush();
    if (!st.ok()) {
        std::cerr << "tidvarn-admin: " << st.message() << "\n";
        return 1;
    }
    return 0;
}

// A command stopped (Ctrl+C, a service stopping, the terminal gone) takes its scratch tables with
// it, then ends as the signal would have ended it.
extern "C" void on_stop_signal(int signal_number) {
    storage::remove_own_scratch_now();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void remove_scratch_when_stopped() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

int run_command(const std::string& command, const std::vector<std::string>& args) {
    if (command == "dump") return run_dump(args);
    if (command == "init") return admin::run_init(args, std::cout, std::cerr);
    if (command == "salary-lists") return admin::run_salary_lists(args, std::cout, std::cerr);
    if (command == "accept-list") return admin::run_accept_list(args, std::cout, std::cerr);
    if (command == "send") return admin::run_send(args, std::cout, std::cerr);
    if (command == "receive") return admin::run_receive(args, std::cout, std::cerr);
    if (command == "report") return admin::run_report(args, std::cout, std::cerr);
    if (command == "backup" || command == "restore" || command == "reindex") {
        return admin::run_backup_command(command, args, std::cout, std::cerr);
    }
    if (command == "document") return admin::run_document(args, std::cout, std::cerr);
    if (command == "crew") return admin::run_crew(args, std::cout, std::cerr);
    if (command == "audit") return admin::run_audit(args, std::cout, std::cerr);
    if (command == "verify") {
        if (args.size() != 1) {
            say_wrong(std::cerr, "give one table file or one installation's folder", "verify");
            return 2;
        }
        if (admin::is_installation(args[0]))
            return admin::run_verify_installation(args[0], std::cout, std::cerr);
        return admin::run_verify(args[0], std::cout, std::cerr);
    }
    return 2;  // not reached: main checked the command
}

// The user the audit trail names for a command: the system's login name, upper-cased and cut to
// 8 characters as the program's user name parameter is.
std::string command_user() {
    const passwd* entry = ::getpwuid(::geteuid());
    std::string name = entry && entry->pw_name ? entry->pw_name : "ADMIN";
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name.substr(0, 8);
}

void print_version(std::ostream& out) {
    out << "tidvarn-admin (" << util::product_and_version() << ")\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const util::ProgramUsage& usage = admin::admin_usage();
    std::string error;
    const std::optional<int> wait_seconds = admin::take_wait_option(args, error);
    if (!wait_seconds) {
        say_wrong(std::cerr, error, "");
        return 2;
    }
    if (args.empty()) {
        std::cerr << util::usage_text(usage);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << util::usage_text(usage);
        return 0;
    }
    if (args[0] == "--version") {
        print_version(std::cout);
        return 0;
    }
    if (args[0].starts_with("-")) {
        say_wrong(std::cerr, "unknown option " + args[0], "");
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    const util::CommandUsage* described = util::find_command(usage, command);
    if (!described) {
        say_wrong(std::cerr, "unknown command " + command, "");
        return 2;
    }
    const auto end_of_options = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), end_of_options, "--help") != end_of_options ||
        std::find(args.begin(), end_of_options, "-h") != end_of_options) {
        std::cout << util::command_usage_text(usage, *described);
        return 0;
    }
    if (std::find(args.begin(), end_of_options, "--version") != end_of_options) {
        print_version(std::cout);
        return 0;
    }
    if (const std::optional<std::string> wrong = util::wrong_option(usage, *described, args)) {
        say_wrong(std::cerr, *wrong, command);
        return 2;
    }
    remove_scratch_when_stopped();
    // Lock waits and questions of storage go to stderr, and end after --wait seconds.
    admin::ConsoleInteraction console(std::cerr, *wait_seconds);
    util::ScopedInteraction installed(console);
    // The changes a command makes are written to the audit trail; a new installation's own
    // making (init, init --demo) is not a change of anyone's data and leaves none.
    std::optional<audit::ScopedTrail> trail;
    if (command != "init") trail.emplace(command_user());
    int code = 0;
    try {
        code = run_command(command, args);
    } catch (const util::ProgramEnd& end) {
        // The command was ended in the middle (a wait given up, a question answered Quit): every
        // object on the way out is closed, and the command did not do its work.
        code = end.exit_code != 0 ? end.exit_code : 1;
    }
    if (code != 0 && console.gave_up()) std::cerr << console.gave_up_message() << "\n";
    return code;
}
