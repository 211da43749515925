// The program's version, set once in the top CMakeLists.txt (project VERSION): shown by --version,
// the About box, the package and the PDFs' metadata.
#pragma once

#include <string>

namespace util {

// "0.1.0".
const char* program_version();

// "Tessavo 0.1.0": the PDFs' creator and the first line of --version.
std::string product_and_version();

}  // namespace util
