#pragma once

#include "TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zov::test {

// Calls visit(key, text) for each line of a sample language file, the key being the
// text before the tab; comment lines are skipped. Stops early when visit returns false.
template <class Visit>
bool VisitLanguageLines(const std::filesystem::path& path, Visit visit)
{
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t tab = line.find('\t');
        const std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (!visit(line.substr(0, tab), text)) {
            return false;
        }
    }
    return true;
}

// The keys a sample language file defines (the text before the tab; comment lines skipped).
inline void AddLanguageTextKeys(const std::filesystem::path& path, std::set<std::string>& keys)
{
    VisitLanguageLines(path, [&keys](const std::string& key, const std::string&) {
        keys.insert(key);
        return true;
    });
}

inline std::filesystem::path SampleLanguageFolder()
{
    return SourceDir() / "Resources" / "Bundle" / "Language";
}

// Keys of one sample language file, e.g. "english_story.csv".
inline std::set<std::string> LanguageTextKeys(const std::string& fileName)
{
    std::set<std::string> keys;
    AddLanguageTextKeys(SampleLanguageFolder() / fileName, keys);
    return keys;
}

// Keys of every sample language file.
inline std::set<std::string> AllLanguageTextKeys()
{
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(SampleLanguageFolder())) {
        AddLanguageTextKeys(entry.path(), keys);
    }
    return keys;
}

// The text of a key in the sample language files; empty when no file defines it.
inline std::string LanguageText(const std::string& key)
{
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(SampleLanguageFolder())) {
        const bool searched =
            VisitLanguageLines(entry.path(), [&](const std::string& lineKey, const std::string& text) {
                if (lineKey != key) {
                    return true;
                }
                found = text;
                return false;
            });
        if (!searched) {
            break;
        }
    }
    return found;
}

} // namespace zov::test
