/*
 * Derives a language tag from the locale environment variables, taking the first one that is set
 * and not empty. An empty result means that none was usable or the plain C locale is in force.
 */
#include "SystemLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace zov {

std::string GetSystemLanguage()
{
    std::string_view value;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* set = std::getenv(name);
        if (set && *set) {
            value = set;
            if (std::string_view(name) == "LANGUAGE") {
                // A priority list: the first entry that names something.
                const std::size_t start = value.find_first_not_of(':');
                value = start == std::string_view::npos ? std::string_view() : value.substr(start);
                // ":fr:en" yields "fr", while a list of colons alone falls through to LC_ALL.
                value = value.substr(0, value.find(':'));
                if (value.empty()) {
                    continue;
                }
            }
            break;
        }
    }

    // Cuts off the encoding and modifier, so "de_DE.UTF-8" ends up as "de-DE".
    std::string language(value.substr(0, value.find_first_of(".@")));
    if (language == "C" || language == "POSIX") {
        return std::string();
    }
    std::replace(language.begin(), language.end(), '_', '-');
    return language;
}

} // namespace zov
