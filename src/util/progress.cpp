/*
 * Shows a timed notice through the current Interaction, ignoring any key.
 */
#include "util/progress.h"

#include "util/interaction.h"

namespace util {

bool add_num_pg() {
    interaction().wait_window(" ADD_NUM ", WaitMode::kTimeout, 1000);
    return true;
}

}  // namespace util
