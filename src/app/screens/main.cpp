// tidvarn: the desktop program. Start parameters: company name and user name, both optional.
#include <iostream>
#include <string>
#include <vector>

#include "admin/screens/register.h"
#include "analysis/screens/register.h"
#include "app/program_usage.h"
#include "app/screens/program.h"
#include "backup/screens/register.h"
#include "crew/screens/register.h"
#include "docs/screens/register.h"
#include "expiry/screens/register.h"
#include "pays/screens/register.h"
#include "refs/screens/register.h"
#include "salary/screens/register.h"
#include "wages/screens/register.h"

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered before a window system is needed.
    if (const auto answered = app::answer_command_line(
            std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr)) {
        return *answered;
    }
    app::Application application(argc, argv);
    std::vector<std::string> parameters(argv + 1, argv + argc);
    return app::run_program(parameters, [] {
        admin_screens::register_screens();
        refs::register_refs_screens();
        salary_screens::register_salary_screens();
        pays::register_pays_screens();
        wages_screens::register_wages_screens();
        crew_screens::register_crew_screens();
        backup_screens::register_backup_screens();
        analysis::register_analysis_screens();
        docs::register_docs_screens();
        expiry::register_expiry_screens();
    });
}
