#pragma once

#include <cstdint>

// Packed 32-bit colours: r | g<<8 | b<<16 | a<<24, so in memory the bytes run r, g, b, a.

namespace zov {

// Named packed colours, each a function-local static.
const uint32_t& GetWhiteColor();  // 0xFFFFFFFF
const uint32_t& GetBlackColor();  // 0xFF000000
const uint32_t& GetRedColor();    // 0xFF0000FF
const uint32_t& GetGreenColor();  // 0xFF00FF00
const uint32_t& GetYellowColor(); // 0xFF00FFFF

// Channel-wise blend in integer arithmetic: w = t*255 clamped to 0..255 and truncated,
// then (ca * (255 - w) + cb * w) / 255 per channel. t = 0 gives a and t = 1 gives b exactly.
uint32_t LerpPackedColor(uint32_t a, uint32_t b, float t);

constexpr uint32_t PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16) | ((a & 0xFFu) << 24);
}

} // namespace zov
