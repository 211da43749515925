// The language names are shown in: every register keeps a name in English and one in Russian.
#pragma once

#include <string>

namespace records {

enum class Language { kEnglish, kRussian };

// The name of the language chosen; the English one when the Russian one is blank.
inline const std::string& name_in(Language language, const std::string& english,
                                  const std::string& russian) {
    return language == Language::kRussian && russian.find_first_not_of(' ') != std::string::npos
               ? russian
               : english;
}

}  // namespace records
