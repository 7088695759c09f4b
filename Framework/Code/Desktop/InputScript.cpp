/*
 * Turns the text of an input script into entries ordered by update number, then hands them out as
 * the program reaches those updates. Parse splits each line into words, lets ReadEntry judge them,
 * and collects a message for each refused line instead of stopping. TakeDue walks the sorted list
 * with one forward index, so a script is played once.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace zov {

namespace {

template <typename T>
bool ReadNumber(const std::string& text, T& value)
{
    // from_chars stops at the first character it cannot use, so the end check refuses "12a". A
    // minus sign does not fit the unsigned update number, so "-1" is refused there too.
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Empty when the words make an entry, else the reason they do not.
std::string ReadEntry(const std::vector<std::string>& words, InputScript::Entry& entry)
{
    if (words.size() != 2 && words.size() != 4) {
        return "expected \"<update> <action> [x y]\"";
    }
    if (!ReadNumber(words[0], entry.update)) {
        return "update number \"" + words[0] + "\" is not a whole number";
    }
    entry.action = words[1];
    if (words.size() == 4) {
        if (!ReadNumber(words[2], entry.x) || !ReadNumber(words[3], entry.y) || entry.x < 0 || entry.y < 0) {
            return "pointer position \"" + words[2] + " " + words[3] + "\" is not two window pixels";
        }
        entry.hasPointer = true;
    }
    return {};
}

} // namespace

InputScript InputScript::Parse(const std::string& text, std::vector<std::string>& refusals)
{
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline cuts at the line feed only, so a file with Windows line ends leaves a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        Entry entry;
        const std::string reason = ReadEntry(words, entry);
        if (!reason.empty()) {
            refusals.push_back("Input script line " + std::to_string(number) + " refused: " + reason);
            continue;
        }
        script.m_entries.push_back(std::move(entry));
    }
    // TakeDue stops at the first entry that is not due, so it needs ascending order.
    std::stable_sort(script.m_entries.begin(), script.m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.update < b.update; });
    return script;
}

std::vector<InputScript::Entry> InputScript::TakeDue(uint64_t update)
{
    std::vector<Entry> due;
    // With entries at 3, 3 and 7, TakeDue(5) returns the first two and leaves m_next at 2.
    while (m_next < m_entries.size() && m_entries[m_next].update <= update) {
        due.push_back(m_entries[m_next++]);
    }
    return due;
}

} // namespace zov
