/*
 * Both texts take the version from the TESSAVO_VERSION macro.
 */
#include "util/version.h"

namespace util {

const char* program_version() {
    return TESSAVO_VERSION;
}

std::string product_and_version() {
    return std::string("Tessavo ") + TESSAVO_VERSION;
}

}  // namespace util
