// tidvarn-admin report in a build without the screens: the report writer is not linked.
#include "admin/report_command.h"

namespace admin {

int run_report(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "tidvarn-admin: report is not available in this build (built without the screens)\n";
    return 1;
}

int print_received_pdf(const pays::ReceivedReport&, const std::string&, std::ostream&,
                       std::ostream& err) {
    err << "tidvarn-admin: receive --pdf is not available in this build (built without the "
           "screens)\n";
    return 1;
}

}  // namespace admin
