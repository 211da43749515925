// Field, tag and alias names and expression words: ASCII, compared and stored without regard to
// letter case. Only A-Z and a-z change case, whatever the locale. (The engine's own copy of
// util/text.h's ASCII helpers: the engine depends on the standard library only.)
#pragma once

#include <string>
#include <string_view>

namespace xbase {

constexpr char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

inline bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

}  // namespace xbase
