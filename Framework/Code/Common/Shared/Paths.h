#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "const_string_range.h"

// Path and text utilities of the file layer and the loaders. Paths use '/' as the
// separator; '\\' is accepted wherever a separator is searched. Functions returning a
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

// Appends the maximal runs of non-separator characters; empty tokens never appear.
void SplitString(const std::string& text, const char* separators, std::vector<std::string>& out);
// As SplitString; each character of kept is also a separator and becomes a token itself.
void SplitStringKeep(const std::string& text, const char* dropped, const char* kept, std::vector<std::string>& out);
// The text before the first separator, with trim characters removed from both ends; the
// range moves past that separator and any separators right after it (to empty when
// there is none). A range starting with a separator yields one empty token.
const_string_range NextToken(const_string_range& range, const char* separators, const char* trim);
// Appends NextToken results (untrimmed) until the range is empty.
void SplitRange(const_string_range range, const char* separators, std::vector<const_string_range>& out);
// The pieces between occurrences of the whole delimiter, empty pieces kept. An empty
// delimiter gives the whole text as one piece.
std::vector<std::string> SplitByDelimiterString(const std::string& text, const std::string& delimiter);
// Lines end at '\n' or '\r'; "\r\n" and "\n\r" end one line. The text after the last line
// end is always a line ("a\n" gives "a" and "").
std::vector<std::string> SplitLines(const std::string& text);
std::vector<const_string_range> SplitLines(const_string_range text);

// Character tests.
bool IsFloatString(const std::string& text); // only digits, '-' and '.'; true for ""
bool IsIntString(const std::string& text);   // only digits and '-'; true for ""
bool IsQuoted(const std::string& text);      // first and last character '"'
bool IsTrueString(const std::string& text);  // "true" in any letter case
bool IsTrueString(const char* text);

// A copy lowered character by character through the global locale.
std::string ToLowerCopy(const std::string& text);
// The wide text in the current C locale's multibyte encoding (wcstombs); "" when a
// character cannot be converted.
std::string WideToNarrow(const std::wstring& text);
// fraction * 100 in fixed notation with `precision` decimals and a percent sign.
std::string FormatPercent(int precision, float fraction);

} // namespace zov
