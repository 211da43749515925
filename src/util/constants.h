// Values fixed for the whole run that the helpers below the screens need.
#pragma once

#include <string_view>

namespace util {

// The product name: the title of every message box.
inline constexpr std::string_view prg_name = "Tessavo";
// The line end inside memo texts and the lines that get_not returns: CR LF.
inline constexpr std::string_view strend = "\r\n";

}  // namespace util
