#pragma once

#include "TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zov::test {

// The keys a sample language file defines (the text before the tab; comment lines skipped).
inline void AddLanguageTextKeys(const std::filesystem::path& path, std::set<std::string>& keys)
{
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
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
    for (const auto& entry : std::filesystem::directory_iterator(SampleLanguageFolder())) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line[0] != '#' && line.compare(0, line.find('\t'), key) == 0 &&
                line.find('\t') != std::string::npos) {
                return line.substr(line.find('\t') + 1);
            }
        }
    }
    return std::string();
}

} // namespace zov::test
