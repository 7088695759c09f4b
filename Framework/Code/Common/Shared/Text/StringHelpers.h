#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "const_string_range.h"

// Splitting, character tests and small conversions of text. Functions returning a
// const_string_range return a view into their argument, valid as long as its text.

namespace zov {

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
