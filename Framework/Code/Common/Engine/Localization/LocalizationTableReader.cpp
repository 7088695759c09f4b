/*
 * Turns the bytes of one tab-separated table into key and text pairs for a callback, keeping none
 * itself. Lines without an entry are passed over, and both fields are cleaned of escapes and
 * quotes before the callback gets them.
 */
#include "LocalizationTableReader.h"

#include "StringHelpers.h"

#include <vector>

namespace zov {
namespace {

bool IsBlank(const_string_range line)
{
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f' && c != '\r' && c != '\n') {
            return false;
        }
    }
    return true;
}

// Escapes first, then the quotes, so an escaped quote pair stays a pair.
std::string CleanField(const std::string& field)
{
    std::string text = ReplaceNewlineEscapes(field);
    // The size test keeps a field that is one lone quote: its front and back are the same
    // character, not a pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

} // namespace

uint32_t ReadLocalizationTable(std::string_view bytes,
                               const std::function<void(std::string& key, std::string& text)>& onEntry)
{
    std::vector<const_string_range> lines = SplitLines(const_string_range(bytes.data(), bytes.size()));
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }

    std::vector<std::string> fields;
    for (const const_string_range& line : lines) {
        // IsBlank is also true for an empty line, so testing it first keeps line[0] from reading
        // an empty range.
        if (IsBlank(line) || line[0] == '#') {
            continue;
        }
        fields.clear();
        SplitString(std::string(line.data(), line.size()), "\t", fields);
        if (fields.size() != 2 && fields.size() != 3) {
            continue;
        }
        std::string key = CleanField(fields[0]);
        std::string text = CleanField(fields[1]);
        onEntry(key, text);
    }
    return static_cast<uint32_t>(lines.size());
}

std::string ReplaceNewlineEscapes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is copied as it is. Two backslashes and an n give one
        // backslash and a line break.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace zov
