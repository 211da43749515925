#include "app/storage_steps.h"

namespace app {

void install_storage_steps(RunState& state) {
    // The table storage layer supplies NEW_YEAR and the SALTYP lookup; until it is linked the
    // start skips both steps.
    state.storage = StartStorage{};
}

}  // namespace app
