// The main program: the start parameters, the start-up file, the program's folder made current,
// the application object and its run, and the end of everything in order.
#pragma once

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "app/run_state.h"

namespace app {

// The QApplication of the program. A ProgramEnd that escapes a handler not wrapped in guarded()
// is caught here, where the event is delivered, and ends the run the same way.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Steps 1 and 3 of the start: comp_name and user_name from the parameters (company, user), and
// the start folder from `ini_file` (the start-up file of the current folder).
void apply_start_parameters(RunState& state, const std::vector<std::string>& parameters,
                            const std::string& ini_file = "tidvarn.ini");

// Makes the folder of the running program file the current folder; true.
bool SetPath();

// The whole run: parameters (a company or user name that would name a path is refused, exit code
// 1), start-up file, SetPath, the storage steps, `register_screens`, the application object's
// do(). Returns the exit code. Needs the Application to exist.
int run_program(const std::vector<std::string>& parameters,
                const std::function<void()>& register_screens);

}  // namespace app
