/*
 * Keeps one RunState, built at first use; a reset assigns over it, so references from run_state()
 * stay valid.
 */
#include "app/run_state.h"

namespace app {
namespace {
RunState& instance() {
    static RunState state;
    return state;
}
}  // namespace

RunState& run_state() {
    return instance();
}

void reset_run_state() {
    instance() = RunState{};
}

}  // namespace app
