// tidvarn-admin: the command-line companion of the desktop program.
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "admin/backup_commands.h"
#include "admin/console_interaction.h"
#include "admin/document_command.h"
#include "admin/dump.h"
#include "admin/init.h"
#include "admin/receive_command.h"
#include "admin/report_command.h"
#include "admin/salary_lists_command.h"
#include "admin/send_command.h"
#include "admin/verify.h"
#include "admin/verify_installation.h"
#include "storage/scratch.h"
#include "util/interaction.h"

namespace {

constexpr const char* kUsage =
    "usage: tidvarn-admin dump FILE [--tag NAME] [--codepage NAME] [--codes hex]\n"
    "       tidvarn-admin verify FILE|DIR\n"
    "       tidvarn-admin init [--demo] [--program FILE] [--resources DIR] DIR\n"
    "       tidvarn-admin salary-lists DIR --year Y (--month M | --from D --till D) [--vessel "
    "NAME]\n"
    "                    [--type O|F|D] [--nvoy N] [--ndaily N]\n"
    "       tidvarn-admin send DIR --vessel NAME --year Y [--from D --till D] [--section P|D]\n"
    "                    [--kind O|F|C|ALL] [--currency base|national] [--balance] [--album]\n"
    "                    --out FILE.SND\n"
    "       tidvarn-admin receive DIR FILE.SND [--csv] [--pdf OUT]\n"
    "       tidvarn-admin report STAFF|WAGELIST|CREWLIST|SALARY|PAYMENTS|PAYMENT2 DIR --vessel "
    "NAME ... --pdf FILE\n"
    "       tidvarn-admin report SAL_REP|SEAM_REP|PAYS_REP DIR --from D --till D [--vessel NAME "
    "...] ...\n"
    "                    (--pdf FILE | --csv FILE)\n"
    "       tidvarn-admin document DIR appform|spravka|penalty|reference|form2|form8\n"
    "                    --seaman FAMILY [--given NAME] [--assignment CODE] [--lang en|ru]\n"
    "                    [--template FILE] --out FILE\n"
    "       tidvarn-admin backup DIR [--to FOLDER] [--year Y]\n"
    "       tidvarn-admin restore DIR [--from FOLDER] [--year Y]\n"
    "       tidvarn-admin reindex DIR [--year Y]\n"
    "Every command takes --wait SECONDS (default 60): how long to wait for a table or record that\n"
    "another workstation holds before giving up (exit 1, nothing written). verify DIR checks "
    "every\n"
    "table of an installation.\n";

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
            std::cerr << kUsage;
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << kUsage;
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
    if (command == "send") return admin::run_send(args, std::cout, std::cerr);
    if (command == "receive") return admin::run_receive(args, std::cout, std::cerr);
    if (command == "report") return admin::run_report(args, std::cout, std::cerr);
    if (command == "backup" || command == "restore" || command == "reindex") {
        return admin::run_backup_command(command, args, std::cout, std::cerr);
    }
    if (command == "document") return admin::run_document(args, std::cout, std::cerr);
    if (command == "verify") {
        if (args.size() != 1 || args[0].starts_with("--")) {
            std::cerr << kUsage;
            return 2;
        }
        if (admin::is_installation(args[0]))
            return admin::run_verify_installation(args[0], std::cout, std::cerr);
        return admin::run_verify(args[0], std::cout, std::cerr);
    }
    std::cerr << "tidvarn-admin: unknown command " << command << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<int> wait_seconds = admin::take_wait_option(args, error);
    if (!wait_seconds) {
        std::cerr << "tidvarn-admin: " << error << "\n" << kUsage;
        return 2;
    }
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        (!args.empty() && args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    remove_scratch_when_stopped();
    // Lock waits and questions of storage go to stderr, and end after --wait seconds.
    admin::ConsoleInteraction console(std::cerr, *wait_seconds);
    util::ScopedInteraction installed(console);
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
