/*
 * Runs the program from its start parameters to its exit code. run_program installs the user
 * interface for questions first, then checks the names, opens the audit trail, changes to the
 * program's folder, prepares storage and screens, and hands control to Velmo. A ProgramEnd can
 * arrive by two ways, through the event dispatcher or straight out of Velmo, and both lead to the
 * returned code.
 */
#include "app/screens/program.h"

#include <QDir>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "app/screens/main_window.h"
#include "app/screens/program_end.h"
#include "app/screens/qt_interaction.h"
#include "app/screens/velmo.h"
#include "app/settings.h"
#include "app/storage_steps.h"
#include "audit/trail.h"
#include "util/interaction.h"
#include "util/version.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tessavo"));
    setApplicationVersion(QString::fromLatin1(util::program_version()));
    setOrganizationName(QStringLiteral("Tessavo"));
    setDesktopFileName(QStringLiteral("org.tessavo.Tidvarn"));
}

// The rest of the interrupted handler is abandoned, and true reports the event as handled.
// Catching here keeps the exception from travelling on through the event loop.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const util::ProgramEnd& end) {
        request_end(end.exit_code);
        return true;
    }
}

void apply_start_parameters(RunState& state, const std::vector<std::string>& parameters,
                            const std::string& ini_file) {
    // A parameter that was not given is passed on as null: with one parameter, the company comes
    // from it and the user from null.
    state.comp_name = start_name(parameters.size() > 0 ? parameters[0].c_str() : nullptr);
    state.user_name = start_name(parameters.size() > 1 ? parameters[1].c_str() : nullptr);
    state.num_version = 3;
    state.vlmo_startdir = read_start_folder(ini_file);
}

bool SetPath() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return true;
}

namespace {

// With TESSAVO_EXIT_AFTER_START set, the run ends as soon as the main window is up, after saying
// so on standard output: a check that an installation starts without a question.
void exit_after_start_when_asked(QObject& owner) {
    const char* asked = std::getenv("TESSAVO_EXIT_AFTER_START");
    // A variable that is set but empty counts as not set.
    if (!asked || !*asked) return;
    auto* timer = new QTimer(&owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        Velmo* velmo = oVelmo();
        if (!velmo || !velmo->main_window() || !velmo->main_window()->isVisible()) return;
        // While a modal window is up the timer keeps checking every 20 ms, so a question at the
        // start holds the message back.
        if (QApplication::activeModalWidget()) return;
        // Stopped before the exit begins, so a later tick cannot print the line again.
        timer->stop();
        std::cout << "tidvarn: main window reached\n" << std::flush;
        guarded(VLMO_EXIT);
    });
    timer->start();
}

}  // namespace

int run_program(const std::vector<std::string>& parameters,
                const std::function<void()>& register_screens) {
    QtInteraction ui;
    util::ScopedInteraction installed(ui);
    RunState& state = run_state();
    apply_start_parameters(state, parameters);
    // Checked before the trail is opened under the user name.
    if (!start_names_allowed(state)) return 1;
    // Every change of the run is written to the audit trail under the start parameter's user.
    audit::ScopedTrail trail(state.user_name);
    // Comes after the start-up file is read, because its default name is relative to the folder
    // the program was started in.
    SetPath();
    install_storage_steps(state);
    if (register_screens) register_screens();
    int code = 0;
    try {
        Velmo velmo(state);
        exit_after_start_when_asked(velmo);
        code = velmo.do_();
    } catch (const util::ProgramEnd& end) {
        code = end.exit_code;
    }
    // A requested end takes precedence over the code that do_() returned or a ProgramEnd carried.
    return end_requested() ? end_exit_code() : code;
}

}  // namespace app
