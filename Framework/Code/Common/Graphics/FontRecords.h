#pragma once

#include <cstdint>

namespace zov {

// One glyph of a bitmap font. The same 32 bytes in the font file (little-endian)
// and in memory.
struct Glyph
{
    uint32_t code = 0; // Unicode code point
    float x = 0.0f;    // source rectangle in the page, pixels
    float y = 0.0f;
    float w = 0.0f; // also the drawn width
    float h = 0.0f;
    float xoff = 0.0f;   // top-left corner relative to the pen position
    float yoff = 0.0f;   // top-left corner relative to the top of the line
    int32_t advance = 0; // pen movement after the glyph
};
static_assert(sizeof(Glyph) == 32, "Glyph records are copied from the file as they stand");

// A kerning pair. The key keeps only the low 16 bits of each code point:
// (first << 16) | (second & 0xFFFF).
struct KerningPair
{
    uint32_t key = 0;
    float amount = 0.0f; // added to the pen advance between the two characters
};
static_assert(sizeof(KerningPair) == 8, "Kerning records are copied from the file as they stand");

constexpr uint32_t MakeKerningKey(int first, int second)
{
    return (static_cast<uint32_t>(first) << 16) | (static_cast<uint32_t>(second) & 0xFFFFu);
}

} // namespace zov
