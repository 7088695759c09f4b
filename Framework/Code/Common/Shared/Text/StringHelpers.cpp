/*
 * Splits text into tokens or lines and does small tests and conversions on it. The std::string
 * splitters produce owned copies, while NextToken and SplitRange hand out views and advance a
 * range as they go. Both SplitLines overloads share ForEachLine, which reports offsets and leaves
 * it to the caller whether to copy. InSet decides membership for the token splitters, so a null
 * set means no separators.
 */
#include "StringHelpers.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zov {

namespace {

// Membership in a NUL-terminated set; the terminator itself is no member.
bool InSet(const char* set, char c)
{
    return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr;
}

} // namespace

void SplitString(const std::string& text, const char* separators, std::vector<std::string>& out)
{
    SplitStringKeep(text, separators, "", out);
}

void SplitStringKeep(const std::string& text, const char* dropped, const char* kept, std::vector<std::string>& out)
{
    std::string token;
    for (const char c : text) {
        const bool isKept = InSet(kept, c);
        if (isKept || InSet(dropped, c)) {
            if (!token.empty()) {
                out.push_back(std::move(token));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // token is built.
                token.clear();
            }
            if (isKept) {
                out.emplace_back(1, c);
            }
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        out.push_back(std::move(token));
    }
}

// For " a ,, b" with separator ',' and trim ' ', end stops at 3 and next at 5; trimming leaves "a"
// and the range becomes " b".
const_string_range NextToken(const_string_range& range, const char* separators, const char* trim)
{
    const char* data = range.data();
    const size_t size = range.size();
    size_t end = 0;
    while (end < size && !InSet(separators, data[end])) {
        ++end;
    }
    size_t next = end;
    while (next < size && InSet(separators, data[next])) {
        ++next;
    }
    size_t first = 0;
    size_t last = end;
    if (trim != nullptr && *trim != '\0') {
        while (first < last && InSet(trim, data[first])) {
            ++first;
        }
        while (last > first && InSet(trim, data[last - 1])) {
            --last;
        }
    }
    const const_string_range token(data + first, last - first);
    range = const_string_range(data + next, size - next);
    return token;
}

void SplitRange(const_string_range range, const char* separators, std::vector<const_string_range>& out)
{
    // Each call consumes at least one character of a non-empty range, so the loop ends. "a,,b,"
    // gives a and b, with no piece for the trailing separator.
    while (range.size() > 0) {
        out.push_back(NextToken(range, separators, ""));
    }
}

std::vector<std::string> SplitByDelimiterString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    // find would match an empty delimiter at start again and again without moving on.
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

namespace {

// Calls line(begin, end) for every line of data[0, size).
template <typename LineSink>
void ForEachLine(const char* data, size_t size, LineSink&& line)
{
    size_t start = 0;
    size_t i = 0;
    while (i < size) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        // For "a\r\nb" this reports 0 to 1, the pair is skipped, and the call after the loop
        // reports 3 to 4.
        line(start, i);
        ++i;
        // "\r\n" and "\n\r" end one line; two equal ends in a row end two.
        if (i < size && (data[i] == '\n' || data[i] == '\r') && data[i] != c) {
            ++i;
        }
        start = i;
    }
    line(start, size);
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    ForEachLine(text.data(), text.size(),
                [&](size_t begin, size_t end) { lines.emplace_back(text.data() + begin, end - begin); });
    return lines;
}

std::vector<const_string_range> SplitLines(const_string_range text)
{
    std::vector<const_string_range> lines;
    ForEachLine(text.data(), text.size(),
                [&](size_t begin, size_t end) { lines.push_back(text.substr(begin, end - begin)); });
    return lines;
}

bool IsFloatString(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

bool IsIntString(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

bool IsQuoted(const std::string& text)
{
    return !text.empty() && text.front() == '"' && text.back() == '"';
}

bool IsTrueString(const std::string& text)
{
    // c_str() hides what follows an embedded NUL, so the size test rejects a text that goes on
    // after "true" and a NUL.
    return IsTrueString(text.c_str()) && text.size() == 4;
}

bool IsTrueString(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    static const char kTrue[] = "true";
    for (size_t i = 0; i < 4; ++i) {
        // The cast keeps negative char values out of std::tolower, where they are undefined. A
        // text shorter than four characters stops at its own terminator, so text[4] is read only
        // after four matches.
        if (std::tolower(static_cast<unsigned char>(text[i])) != kTrue[i]) {
            return false;
        }
    }
    return text[4] == '\0';
}

std::string ToLowerCopy(const std::string& text)
{
    const std::locale locale;
    std::string result = text;
    for (char& c : result) {
        c = std::tolower(c, locale);
    }
    return result;
}

std::string WideToNarrow(const std::wstring& text)
{
    // This call only measures, without the terminator; the second writes one more byte, which
    // lands on the string's own terminator. Both stop at the first NUL in text.
    const size_t length = std::wcstombs(nullptr, text.c_str(), 0);
    if (length == static_cast<size_t>(-1)) {
        return std::string();
    }
    std::string result(length, '\0');
    std::wcstombs(result.data(), text.c_str(), length + 1);
    return result;
}

std::string FormatPercent(int precision, float fraction)
{
    std::ostringstream number;
    // A negative precision counts as 0. In the format below "%1%" is the number and "%%" one
    // percent sign, so precision 1 and fraction 0.5 give "50.0%".
    number << std::fixed << std::setprecision(std::max(precision, 0)) << fraction * 100.0f;
    return (boost::format("%1%%%") % number.str()).str();
}

} // namespace zov
