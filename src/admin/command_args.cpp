/*
 * Turns typed option text into values and walks a command's arguments. walk_options hands each
 * option with its value to the caller's callback, and the callback's optional<bool> decides which
 * error text is made. The first error ends the walk, with the words before it already handed over.
 */
#include "admin/command_args.h"

#include <charconv>

namespace admin {

std::optional<int> whole_number(const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr must have reached the end:
    // "12x" and an empty text give nullopt, as does a number too large for an int.
    if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

bool take_language(const std::string& text, records::Language& language) {
    if (text == "en") {
        language = records::Language::kEnglish;
    } else if (text == "ru") {
        language = records::Language::kRussian;
    } else {
        return false;
    }
    return true;
}

std::optional<xbase::Date> iso_date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = whole_number(text.substr(0, 4), 1, 9999);
    const auto m = whole_number(text.substr(5, 2), 1, 12);
    const auto d = whole_number(text.substr(8, 2), 1, 31);
    if (!y || !m || !d) return std::nullopt;
    return xbase::Date::from_ymd(*y, *m, *d);
}

std::optional<std::string> walk_options(const std::vector<std::string>& args,
                                        std::vector<std::string>& positional,
                                        const TakeOption& take,
                                        const std::set<std::string>& flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        const bool flag = flags.count(a) > 0;
        if (!flag && i + 1 >= args.size()) return a + " needs a value";
        // ++i steps over the value, so a value may itself begin with "--".
        const std::string value = flag ? std::string() : args[++i];
        const std::optional<bool> taken = take(a, value);
        if (!taken) return "unknown option " + a;
        if (!*taken) return "not a value of " + a + ": " + value;
    }
    return std::nullopt;
}

}  // namespace admin
