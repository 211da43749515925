/*
 * Sets up one run of the program and turns every way of ending it into an exit code. run_program
 * fills the shared run state, installs the user interaction and the storage steps, lets the caller
 * register its screens, and only then hands control to Velmo. A ProgramEnd exception may arise
 * inside a Qt event or outside one, and each case has its own handler.
 */
#include "app/program.h"

#include <QDir>

#include "app/program_end.h"
#include "app/qt_interaction.h"
#include "app/settings.h"
#include "app/storage_steps.h"
#include "app/velmo.h"
#include "util/interaction.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tessavo"));
    setOrganizationName(QStringLiteral("Tessavo"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        // Qt does not support exceptions passing through its event loop, so ProgramEnd is caught
        // here, recorded as a request to end, and the event reported as handled.
        return QApplication::notify(receiver, event);
    } catch (const util::ProgramEnd& end) {
        request_end(end.exit_code);
        return true;
    }
}

void apply_start_parameters(RunState& state, const std::vector<std::string>& parameters,
                            const std::string& ini_file) {
    state.comp_name = start_name(parameters.size() > 0 ? parameters[0].c_str() : nullptr);
    state.user_name = start_name(parameters.size() > 1 ? parameters[1].c_str() : nullptr);
    state.num_version = 3;
    state.vlmo_startdir = read_start_folder(ini_file);
}

bool SetPath() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return true;
}

int run_program(const std::vector<std::string>& parameters,
                const std::function<void()>& register_screens) {
    QtInteraction ui;
    util::ScopedInteraction installed(ui);
    RunState& state = run_state();
    apply_start_parameters(state, parameters);
    SetPath();
    install_storage_steps(state);
    if (register_screens) register_screens();
    int code = 0;
    try {
        Velmo velmo(state);
        code = velmo.do_();
    } catch (const util::ProgramEnd& end) {
        code = end.exit_code;
    }
    // An end requested from within an event takes precedence over the code that do_ returned.
    return end_requested() ? end_exit_code() : code;
}

}  // namespace app
