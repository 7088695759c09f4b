/*
 * Cuts, joins, normalises and matches paths as plain text, without touching the file system. The
 * piece functions look for a separator or dot and return substr views into their argument, while
 * the functions that build a new text return a std::string or edit the caller's in place.
 * NormalizePath converts backslashes before it works on components. MakeRelativePath splits both
 * paths into tokens and hands its two halves to JoinPath.
 */
#include "Paths.h"

#include "StringHelpers.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

size_t FindLastSeparator(const_string_range path)
{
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
    return path.substr(separator + 1, path.size() - separator - 1);
}

const_string_range RemoveExtension(const_string_range path)
{
    const size_t dot = FindLastDot(path);
    const size_t separator = FindLastSeparator(path);
    // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
    // separator at 3, so the path stays whole.
    if (dot == kNone || (separator != kNone && dot < separator)) {
        return path;
    }
    return path.substr(0, dot);
}

const_string_range GetFileNameWithoutExtension(const_string_range path)
{
    return GetFileName(RemoveExtension(path));
}

const_string_range GetExtension(const_string_range path)
{
    const size_t dot = FindLastDot(path);
    if (dot == kNone) {
        return path.substr(path.size(), 0);
    }
    return path.substr(dot + 1, path.size() - dot - 1);
}

const_string_range GetDirectory(const_string_range path)
{
    const size_t separator = FindLastSeparator(path);
    return path.substr(0, separator == kNone ? 0 : separator + 1);
}

const_string_range GetParentPath(const_string_range path)
{
    const size_t separator = FindLastSeparator(path);
    return path.substr(0, separator == kNone ? 0 : separator);
}

const_string_range GetFirstDirectory(const_string_range path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path.data()[i])) {
            return path.substr(0, i + 1);
        }
    }
    return path.substr(0, 0);
}

void StripExtension(std::string& path)
{
    // Searching for dots and separators together settles it in one pass: the last hit is a dot
    // only when the last name has an extension.
    const size_t last = path.find_last_of("./\\");
    if (last != std::string::npos && path[last] == '.') {
        path.erase(last);
    }
}

void ReplaceExtension(std::string& path, const_string_range extension)
{
    // The path is cut before extension is read, so extension must not be a view into path itself.
    // It comes without its dot: "a.txt" with "png" gives "a.png".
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
    // For "a/b/../c" the components a and b are pushed, ".." pops b, and c follows, giving "a/c".
    // A trailing '/' yields an empty last component, which lets "a/" keep its slash.
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('/', start);
        const bool last = end == std::string::npos;
        std::string component = text.substr(start, last ? std::string::npos : end - start);
        if (component == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
        } else {
            components.push_back(std::move(component));
        }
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
    // An empty first component, as from "/a", puts the '/' back in front when joined; a result of
    // slashes alone becomes empty.
    const size_t firstKept = result.find_first_not_of('/');
    result.erase(0, firstKept == std::string::npos ? result.size() : firstKept);
    return result;
}

std::string MakeRelativePath(const_string_range sourceFile, const_string_range target)
{
    // With source "a/b/s.txt" and target "a/c/x.png" the first two tokens, "a" and "/", agree. The
    // leftover "b" becomes "..", the target's rest is "c/x.png", and the result is "../c/x.png".
    // Keeping "/" as a token lets the rest be glued together unchanged.
    std::vector<std::string> sourceTokens;
    std::vector<std::string> targetTokens;
    SplitStringKeep(ToString(GetDirectory(sourceFile)), "", "/", sourceTokens);
    SplitStringKeep(ToString(target), "", "/", targetTokens);

    size_t common = 0;
    while (common < sourceTokens.size() && common < targetTokens.size() &&
           sourceTokens[common] == targetTokens[common]) {
        ++common;
    }
    std::string up;
    for (size_t i = common; i < sourceTokens.size(); ++i) {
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
    // One retry point is enough, because each part between stars is placed as early as it can be.
    // For "xaab" and "*ab", x fails against a, so matching restarts at 1; there the second a fails
    // against b, and the restart at 2 matches "ab" to the end.
    const char* starResume = nullptr; // pattern position after the last run of stars
    size_t textRestart = 0;
    while (i < length) {
        if (*p == '*') {
            while (*p == '*') {
                ++p;
            }
            if (*p == '\0') {
                return true;
            }
            starResume = p;
            textRestart = i + 1;
            continue;
        }
        // text may hold a NUL within length, so the pattern's terminator is ruled out first;
        // matching it would step past the end of pattern.
        if (*p != '\0' && (*p == '?' || *p == text[i])) {
            ++i;
            ++p;
        } else {
            // What follows a star here needs at least one character, as a trailing star has
            // already returned true, so no retry is left once textRestart reaches the end.
            if (starResume == nullptr || textRestart >= length) {
                return false;
            }
            p = starResume;
            i = textRestart;
            ++textRestart;
        }
    }
    while (*p == '*') {
        ++p;
    }
    return *p == '\0';
}

} // namespace zov
