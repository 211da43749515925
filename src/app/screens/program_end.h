// The end of the run. "Ends the program at once" throws util::ProgramEnd; whoever catches it
// (main, the guard around every menu and button handler, the application's event dispatcher)
// calls request_end(), which leaves every running event loop. From then on end_requested() is
// true and the Qt Interaction refuses to ask anything more.
#pragma once

#include <functional>

namespace app {

void request_end(int exit_code);
bool end_requested();
int end_exit_code();
// Forgets a requested end (tests that run the program's start several times in one process).
void reset_end_request();

// Runs `handler`; a ProgramEnd thrown inside it becomes request_end(). Use it around the work of
// every signal handler, so that the exception never travels through Qt's own frames.
void guarded(const std::function<void()>& handler);

}  // namespace app
