#include "app/screens/program_end.h"

#include <QCoreApplication>
#include <QThread>

#include "util/interaction.h"

namespace app {
namespace {
bool ending = false;
int ending_code = 0;
}  // namespace

void request_end(int exit_code) {
    if (!ending) ending_code = exit_code;
    ending = true;
    // Leaves the main event loop and every nested one (modal dialogs, waits).
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(ending_code);
}

bool end_requested() {
    return ending;
}

int end_exit_code() {
    return ending_code;
}

void reset_end_request() {
    ending = false;
    ending_code = 0;
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const util::ProgramEnd& end) {
        request_end(end.exit_code);
    }
}

}  // namespace app
