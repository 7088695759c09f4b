/*
 * Supplies constant packed colours and blends two of them one byte at a time.
 */
#include "PackedColor.h"

namespace zov {

const uint32_t& GetWhiteColor()
{
    static const uint32_t kColor = 0xFFFFFFFFu;
    return kColor;
}

const uint32_t& GetBlackColor()
{
    static const uint32_t kColor = 0xFF000000u;
    return kColor;
}

const uint32_t& GetRedColor()
{
    static const uint32_t kColor = 0xFF0000FFu;
    return kColor;
}

const uint32_t& GetGreenColor()
{
    static const uint32_t kColor = 0xFF00FF00u;
    return kColor;
}

const uint32_t& GetYellowColor()
{
    static const uint32_t kColor = 0xFF00FFFFu;
    return kColor;
}

uint32_t LerpPackedColor(uint32_t a, uint32_t b, float t)
{
    const float scaled = t * 255.0f;
    uint32_t w = 0;
    // Clamping comes before the cast, since converting an out-of-range float to unsigned is
    // undefined.
    if (scaled >= 255.0f) {
        w = 255;
    } else if (scaled > 0.0f) {
        w = static_cast<uint32_t>(scaled);
    }
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFFu;
        const uint32_t cb = (b >> shift) & 0xFFu;
        // The weights add up to 255, so a channel cannot spill into its neighbour. For t = 0.5, w
        // is 127, and channels 0 and 255 blend to 127.
        result |= ((ca * (255u - w) + cb * w) / 255u) << shift;
    }
    return result;
}

} // namespace zov
