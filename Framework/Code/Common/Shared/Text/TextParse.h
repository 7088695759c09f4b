#pragma once

#include <array>
#include <cstdint>

#include "Color4.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iVector2.h"

// Lenient parsers for values held as text in the data files. They never fail:
// missing or malformed components read as 0 and text after the last component is
// ignored. Arguments are NUL-terminated; a null pointer reads as the empty text.
// White space means the ASCII blank, \t, \n, \v, \f and \r only.

namespace zov {

// Cursor readers: each advances `cursor` past what it consumed and skips no white space.

// A run of decimal digits; 0 with the cursor unmoved when there is none. A run too long
// for 64 bits is consumed whole and saturates at INT64_MAX.
int64_t ReadDigits(const char*& cursor);
// Optional '+', then optional '-', then ReadDigits ("+-5" is -5; "-+5" is 0, stopping at '+').
int64_t ReadInteger(const char*& cursor);
// Optional '+', optional '-', integer digits, optional '.' and fraction digits, optional
// 'e'/'E' with a ReadInteger exponent ("5e" is 5, ".5" is 0.5). Correctly rounded for digit
// runs of any length; overflow gives an infinity.
double ReadNumber(const char*& cursor);

// Whole-text parsers; leading white space is skipped.
double ParseFloat(const char* text);
int64_t ParseInt(const char* text);
// True when the first non-blank character is '1', 'T' or 't'.
bool ParseBool(const char* text);

// Multi-component parsers: between components, white space, at most one separator
// character (anything but a digit, '+', '-', '.' or the end) and white space again
// are skipped. "1;2", "1, 2", "1 2" and "1x2" all read (1, 2); "1;;2" reads (1, 0).
fpVector2 ParseVector2(const char* text);
fpVector3 ParseVector3(const char* text);
fpRect ParseRect(const char* text);
Color4 ParseColor4(const char* text); // not clamped
iVector2 ParseIntVector2(const char* text);
// r;g;b;a integers, each keeping its low 8 bits, packed r | g<<8 | b<<16 | a<<24.
uint32_t ParseColorBytes(const char* text);
std::array<int32_t, 4> ParseFourInts(const char* text);

// ParseVector2 of the text of node's child element `name` (an element without text gives
// (0, 0)), or `fallback` when there is no such child. Node is a pugi::xml_node; the
// function is generic so this header does not pull in the XML library.
template <typename XmlNode>
fpVector2 ReadXmlVector2(const XmlNode& node, const char* name, const fpVector2& fallback)
{
    const auto child = node.child(name);
    if (!child) {
        return fallback;
    }
    return ParseVector2(child.child_value());
}

} // namespace zov
