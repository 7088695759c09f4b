/*
 * Cuts, joins, normalises and matches path text, with the token, line and text-test helpers that
 * go with it. The path cutters search for a separator or a dot and return slices of the caller's
 * characters, while the functions that rewrite text build a new string or edit one in place.
 * NormalizePath works on components between slashes; MakeRelativePath compares tokens from
 * SplitStringKeep and assembles its result with JoinPath. The character-set splitters share InSet,
 * and both SplitLines overloads share ForEachLine.
 */
#include "Paths.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zov {

namespace {

// Not-found result of the searches below; it differs from every valid index, so a hit at 0 stays
// distinct.
constexpr size_t kNone = static_cast<size_t>(-1);

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Membership in a NUL-terminated set; the terminator itself is no member.
bool InSet(const char* set, char c)
{
    return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr;
}

// Checks no bounds: callers keep pos + count within the range.
const_string_range Slice(const_string_range range, size_t pos, size_t count)
{
    return const_string_range(range.data() + pos, count);
}

size_t FindLastSeparator(const_string_range path)
{
    // i stays one above the index examined, so the unsigned counter ends at 0 without wrapping and
    // an empty path skips the loop.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path.data()[i - 1])) {
            return i - 1;
        }
    }
    return kNone;
}

size_t FindLastDot(const_string_range path)
{
    for (size_t i = path.size(); i > 0; --i) {
        if (path.data()[i - 1] == '.') {
            return i - 1;
        }
    }
    return kNone;
}

std::string ToString(const_string_range range)
{
    return std::string(range.data(), range.size());
}

} // namespace

const_string_range GetFileName(const_string_range path)
{
    const size_t separator = FindLastSeparator(path);
    if (separator == kNone) {
        return path;
    }
    // A trailing separator gives an empty name: in "a/b/" it sits at 3 of 4 characters, leaving a
    // count of 0.
    return Slice(path, separator + 1, path.size() - separator - 1);
}

const_string_range RemoveExtension(const_string_range path)
{
    const size_t dot = FindLastDot(path);
    const size_t separator = FindLastSeparator(path);
    // A dot before the last separator belongs to a folder: "a.b/c" has its dot at 1 and its
    // separator at 3 and stays whole.
    if (dot == kNone || (separator != kNone && dot < separator)) {
        return path;
    }
    return Slice(path, 0, dot);
}

const_string_range GetFileNameWithoutExtension(const_string_range path)
{
    return GetFileName(RemoveExtension(path));
}

const_string_range GetExtension(const_string_range path)
{
    const size_t dot = FindLastDot(path);
    if (dot == kNone) {
        // The empty slice sits at the path's end, so it still points into the caller's text.
        return Slice(path, path.size(), 0);
    }
    return Slice(path, dot + 1, path.size() - dot - 1);
}

const_string_range GetDirectory(const_string_range path)
{
    const size_t separator = FindLastSeparator(path);
    // Keeping the separator makes this the exact complement of GetFileName: "a/b.c" splits into
    // "a/" and "b.c".
    return Slice(path, 0, separator == kNone ? 0 : separator + 1);
}

const_string_range GetParentPath(const_string_range path)
{
    const size_t separator = FindLastSeparator(path);
    return Slice(path, 0, separator == kNone ? 0 : separator);
}

const_string_range GetFirstDirectory(const_string_range path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path.data()[i])) {
            return Slice(path, 0, i + 1);
        }
    }
    return Slice(path, 0, 0);
}

void StripExtension(std::string& path)
{
    // One search settles both questions: if a separator is the last of the three characters, any
    // dot lies in a folder name. "a/b.c" becomes "a/b", and "a.b/c" stays.
    const size_t last = path.find_last_of("./\\");
    if (last != std::string::npos && path[last] == '.') {
        path.erase(last);
    }
}

void ReplaceExtension(std::string& path, const_string_range extension)
{
    // extension must not view into path, whose text changes before extension is read. It comes
    // without a dot, as the dot is added here.
    StripExtension(path);
    path += '.';
    path.append(extension.data(), extension.size());
}

std::string ToForwardSlashes(const_string_range path)
{
    std::string result = ToString(path);
    ToForwardSlashesInPlace(result);
    return result;
}

void ToForwardSlashesInPlace(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

std::string JoinPath(const_string_range folder, const_string_range name)
{
    const auto trimmed = [](char c) { return c == ' ' || IsSeparator(c); };
    size_t folderEnd = folder.size();
    while (folderEnd > 0 && trimmed(folder.data()[folderEnd - 1])) {
        --folderEnd;
    }
    size_t nameStart = 0;
    while (nameStart < name.size() && trimmed(name.data()[nameStart])) {
        ++nameStart;
    }
    std::string result(folder.data(), folderEnd);
    // A folder of only blanks and separators trims to nothing and gets no slash, so "/" and "b"
    // give "b".
    if (!result.empty()) {
        result += '/';
    }
    result.append(name.data() + nameStart, name.size() - nameStart);
    return result;
}

std::string NormalizePath(const_string_range path)
{
    std::string text = ToForwardSlashes(path);
    // A replacement can only form a new occurrence at or just before its own position.
    for (size_t at = text.find("/./"); at != std::string::npos; at = text.find("/./", at)) {
        text.erase(at + 1, 2); // "/./" -> "/"
    }
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at > 0 ? at - 1 : 0)) {
        text.erase(at, 1); // "//" -> "/"
    }

    // Each ".." component cancels the component before it (none at the start). Only whole
    // components count: "b..c" is a name.
    std::vector<std::string> components;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('/', start);
        const bool last = end == std::string::npos;
        std::string component = text.substr(start, last ? std::string::npos : end - start);
        if (component == "..") {
            // With nothing left to cancel, the ".." is simply dropped, so the result cannot climb
            // above its start: "../a" gives "a", and "a/b/../c" gives "a/c".
            if (!components.empty()) {
                components.pop_back();
            }
        } else {
            components.push_back(std::move(component));
        }
        // The piece after the last slash was stored even if empty, which is how "a/" keeps its
        // final slash.
        if (last) {
            break;
        }
        start = end + 1;
    }

    std::string result;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += components[i];
    }
    // A leading slash in the text gives an empty first component, which joins back as a slash and
    // is cut here. If only slashes remain, the result becomes empty.
    const size_t firstKept = result.find_first_not_of('/');
    result.erase(0, firstKept == std::string::npos ? result.size() : firstKept);
    return result;
}

std::string MakeRelativePath(const_string_range sourceFile, const_string_range target)
{
    std::vector<std::string> sourceTokens;
    std::vector<std::string> targetTokens;
    // Only '/' splits here, so both paths should already use forward slashes. For "a/b/f" and
    // "a/c/x.png" the tokens are a, /, b, / and a, /, c, /, x.png; two are common, one folder is
    // left to climb, and the result is "../c/x.png".
    SplitStringKeep(ToString(GetDirectory(sourceFile)), "", "/", sourceTokens);
    SplitStringKeep(ToString(target), "", "/", targetTokens);

    size_t common = 0;
    while (common < sourceTokens.size() && common < targetTokens.size() &&
           sourceTokens[common] == targetTokens[common]) {
        ++common;
    }
    std::string up;
    for (size_t i = common; i < sourceTokens.size(); ++i) {
        // Slashes are tokens of their own, so only names count as a step up.
        if (sourceTokens[i] != "/") {
            up += up.empty() ? ".." : "/..";
        }
    }
    std::string rest;
    for (size_t i = common; i < targetTokens.size(); ++i) {
        rest += targetTokens[i];
    }
    return JoinPath(const_string_range(up.data(), up.size()), const_string_range(rest.data(), rest.size()));
}

// Matches greedily with a single point of return. The latest run of stars first takes no
// characters; on each mismatch it takes one more and matching resumes after it. Earlier stars need
// no retry, because the latest one can absorb the difference. For "aab" and "*ab", the try at 0
// fails on the second character and the try at 1 succeeds. pattern must end in NUL; text is
// bounded by length.
bool WildcardMatch(const char* text, size_t length, const char* pattern)
{
    size_t i = 0;
    const char* p = pattern;
    // Literal prefix up to the first star.
    while (i < length && *p != '*') {
        if (*p == '\0' || (*p != '?' && *p != text[i])) {
            return false;
        }
        ++i;
        ++p;
    }
    const char* starResume = nullptr; // pattern position after the last run of stars
    size_t textRestart = 0;
    while (i < length) {
        if (*p == '*') {
            while (*p == '*') {
                ++p;
            }
            // A star at the end of the pattern takes all the remaining text.
            if (*p == '\0') {
                return true;
            }
            starResume = p;
            textRestart = i + 1;
            continue;
        }
        if (*p != '\0' && (*p == '?' || *p == text[i])) {
            ++i;
            ++p;
        } else {
            // starResume points at a character that has to consume one of the text, so a retry
            // starting at the end could not succeed.
            if (starResume == nullptr || textRestart >= length) {
                return false;
            }
            p = starResume;
            i = textRestart;
            ++textRestart;
        }
    }
    // The text is used up, so only stars may remain: "a" matches "a*" but not "a?".
    while (*p == '*') {
        ++p;
    }
    return *p == '\0';
}

void SplitString(const std::string& text, const char* separators, std::vector<std::string>& out)
{
    SplitStringKeep(text, separators, "", out);
}

void SplitStringKeep(const std::string& text, const char* dropped, const char* kept, std::vector<std::string>& out)
{
    std::string token;
    for (const char c : text) {
        // Testing kept first means a character in both sets still becomes a token. "a/b" with '/'
        // kept gives "a", "/" and "b".
        const bool isKept = InSet(kept, c);
        if (isKept || InSet(dropped, c)) {
            if (!token.empty()) {
                out.push_back(std::move(token));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // token.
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

const_string_range NextToken(const_string_range& range, const char* separators, const char* trim)
{
    const char* data = range.data();
    const size_t size = range.size();
    size_t end = 0;
    while (end < size && !InSet(separators, data[end])) {
        ++end;
    }
    // Skips the whole separator run, so "a,,b" yields "a" and leaves "b".
    size_t next = end;
    while (next < size && InSet(separators, data[next])) {
        ++next;
    }
    size_t first = 0;
    size_t last = end;
    // Trimming narrows only the token; where the range resumes is already fixed.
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
    // Each call consumes at least one character of a nonempty range, so the loop ends. ",a" gives
    // "" and "a", while "a," gives only "a".
    while (range.size() > 0) {
        out.push_back(NextToken(range, separators, ""));
    }
}

std::vector<std::string> SplitByDelimiterString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    // An empty delimiter would be found again at start without advancing it, and the loop below
    // would not end.
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    // The tail counts even when empty, so n delimiters give n + 1 pieces: "a,,b," split at ","
    // gives "a", "", "b" and "".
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
        line(start, i);
        ++i;
        // "\r\n" and "\n\r" end one line; two equal ends in a row end two.
        if (i < size && (data[i] == '\n' || data[i] == '\r') && data[i] != c) {
            ++i;
        }
        start = i;
    }
    // Also runs for empty text, which therefore has one empty line.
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
                [&](size_t begin, size_t end) { lines.push_back(Slice(text, begin, end - begin)); });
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
    // The size test rejects a text with a NUL inside, which the pointer overload would read as
    // ending there.
    return IsTrueString(text.c_str()) && text.size() == 4;
}

bool IsTrueString(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    static const char kTrue[] = "true";
    for (size_t i = 0; i < 4; ++i) {
        // A shorter text fails here at its terminator, before anything past it is read.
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
    // With a null destination wcstombs only counts the bytes, leaving out the terminator.
    const size_t length = std::wcstombs(nullptr, text.c_str(), 0);
    if (length == static_cast<size_t>(-1)) {
        return std::string();
    }
    std::string result(length, '\0');
    // The extra byte lets the terminator be written over the string's own closing NUL.
    std::wcstombs(result.data(), text.c_str(), length + 1);
    return result;
}

std::string FormatPercent(int precision, float fraction)
{
    std::ostringstream number;
    number << std::fixed << std::setprecision(std::max(precision, 0)) << fraction * 100.0f;
    // %1% is the number and %% a literal percent sign: precision 1 and fraction 0.256 give
    // "25.6%".
    return (boost::format("%1%%%") % number.str()).str();
}

} // namespace zov
