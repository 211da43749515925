// tidvarn: the desktop program. Start parameters: company name and user name, both optional.
#include <string>
#include <vector>

#include "admin/screens/register.h"
#include "app/screens/program.h"
#include "crew/screens/register.h"
#include "refs/screens/register.h"

int main(int argc, char* argv[]) {
    app::Application application(argc, argv);
    std::vector<std::string> parameters(argv + 1, argv + argc);
    return app::run_program(parameters, [] {
        admin_screens::register_screens();
        refs::register_refs_screens();
        crew_screens::register_crew_screens();
    });
}
