#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "const_string_range.h"

// Path utilities of the file layer and the loaders. Paths use '/' as the separator;
// '\\' is accepted wherever a separator is searched. Functions returning a
// const_string_range return a view into their argument, valid as long as its text.

namespace zov {

// Path pieces.
const_string_range GetFileName(const_string_range path);     // after the last separator
const_string_range RemoveExtension(const_string_range path); // cut before a '.' of the last name
const_string_range GetFileNameWithoutExtension(const_string_range path);
const_string_range GetExtension(const_string_range path);      // after the last '.' anywhere; "" for none
const_string_range GetDirectory(const_string_range path);      // through the last separator; "" for none
const_string_range GetParentPath(const_string_range path);     // up to the last separator; "" for none
const_string_range GetFirstDirectory(const_string_range path); // through the first separator; "" for none

// In place: cuts before the last '.', provided no separator follows it.
void StripExtension(std::string& path);
// In place: StripExtension, then '.' and extension.
void ReplaceExtension(std::string& path, const_string_range extension);

// Hands visit each part of path between separators, empty parts included, in
// order, until visit returns false; true when every part was accepted.
template <class Visit>
bool ForEachPathPart(std::string_view path, Visit&& visit)
{
    size_t start = 0;
    while (true) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (!visit(path.substr(start, end - start))) {
            return false;
        }
        if (end == path.size()) {
            return true;
        }
        start = end + 1;
    }
}

std::string ToForwardSlashes(const_string_range path);
void ToForwardSlashesInPlace(std::string& path);

// folder + "/" + name, with blanks and separators trimmed off the folder's end and the
// name's start; just the name for an empty folder.
std::string JoinPath(const_string_range folder, const_string_range name);
// Backslashes to '/', "/./" and "//" collapsed, each ".." path component cancelling the
// component before it, leading '/' removed. A name that merely contains ".." stays.
std::string NormalizePath(const_string_range path);
// target relative to the folder of the source file ("../c/x.png").
std::string MakeRelativePath(const_string_range sourceFile, const_string_range target);

// Whether the whole text matches pattern: '*' any run (also none), '?' one character,
// everything else itself, case-sensitively.
bool WildcardMatch(const char* text, size_t length, const char* pattern);

} // namespace zov
