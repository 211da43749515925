// Progress notices that need no answer.
#pragma once

namespace util {

// Shows the wait window " ADD_NUM " for one second (a key closes it sooner) and returns true.
bool add_num_pg();

}  // namespace util
