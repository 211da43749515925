// tidvarn-admin: the command-line companion of the desktop program.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "admin/document_command.h"
#include "admin/dump.h"
#include "admin/init.h"
#include "admin/receive_command.h"
#include "admin/report_command.h"
#include "admin/salary_lists_command.h"
#include "admin/send_command.h"
#include "admin/verify.h"

namespace {

constexpr const char* kUsage =
    "usage: tidvarn-admin dump FILE [--tag NAME] [--codepage NAME] [--codes hex]\n"
    "       tidvarn-admin verify FILE\n"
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
    "       tidvarn-admin document DIR appform|spravka|penalty|reference|form2|form8\n"
    "                    --seaman FAMILY [--given NAME] [--assignment CODE] [--lang en|ru]\n"
    "                    [--template FILE] --out FILE\n";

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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    std::string command = argv[1];
    if (command == "dump") return run_dump(args);
    if (command == "init") return admin::run_init(args, std::cout, std::cerr);
    if (command == "salary-lists") return admin::run_salary_lists(args, std::cout, std::cerr);
    if (command == "send") return admin::run_send(args, std::cout, std::cerr);
    if (command == "receive") return admin::run_receive(args, std::cout, std::cerr);
    if (command == "report") return admin::run_report(args, std::cout, std::cerr);
    if (command == "document") return admin::run_document(args, std::cout, std::cerr);
    if (command == "verify") {
        if (args.size() != 1 || args[0].starts_with("--")) {
            std::cerr << kUsage;
            return 2;
        }
        return admin::run_verify(args[0], std::cout, std::cerr);
    }
    std::cerr << "tidvarn-admin: unknown command " << command << "\n" << kUsage;
    return 2;
}
