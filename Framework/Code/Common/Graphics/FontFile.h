#pragma once

#include "FontRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// The content of a font file (Fonts/<name>.fnt), little-endian:
//   4 bytes not interpreted, u16 line height, u32 default code,
//   u16 length + bytes of the page texture name (relative to the file's folder),
//   u16 glyph count + 32-byte Glyph records ascending by code,
//   u32 kerning count + 8-byte KerningPair records ascending by key.
// Trailing bytes are ignored.
struct FontFileData
{
    int32_t lineHeight = 0;
    uint32_t defaultCode = 0;
    std::string pageName;
    std::vector<Glyph> glyphs;        // ascending by code
    std::vector<KerningPair> kerning; // ascending by key
    // Set when a table was out of order in the file and had to be sorted.
    bool reordered = false;
    // Set when the file ended before all of its fields.
    bool truncated = false;
};

// Reads a font file from memory; never reads outside [bytes, bytes + size).
//
// A file that ends early yields what was read before that point: later numbers
// are 0 and later texts and tables empty. A table whose count promises more
// records than the file holds is left empty, as is everything after it. Tables
// out of order are sorted (stable, so of equal codes or keys the first in the
// file is found), so look-ups by binary search always work. Glyph metrics and
// kerning amounts that are not finite become 0, and every value is clamped to
// +-kMaxFontMetric, so arithmetic on them cannot overflow.
FontFileData ReadFontFile(const uint8_t* bytes, size_t size);

// Largest magnitude of a glyph coordinate, offset, advance or kerning amount.
constexpr float kMaxFontMetric = 16384.0f;

} // namespace zov
