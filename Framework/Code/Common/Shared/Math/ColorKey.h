#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {

// One key of a colour gradient. A gradient is a vector of keys with ascending times.
struct ColorKey
{
    float time = 0.0f;
    uint32_t colour = 0; // packed r | g<<8 | b<<16 | a<<24

    friend constexpr bool operator==(const ColorKey&, const ColorKey&) = default;
};

using ColorKeyList = std::vector<ColorKey>;

// Packed colour of the gradient at time: white for no keys, clamped to the end keys
// outside their range, otherwise a LerpPackedColor between the neighbouring keys.
uint32_t EvaluateColorKeys(const ColorKeyList& keys, float time);
// Index of the first key whose time is not less than time. Meant for lists of two or
// more keys and times after the first key and not after the last.
size_t FindColorKey(const ColorKeyList& keys, float time);
// Premultiplies red, green and blue by alpha (integer, truncated); alpha becomes 0
// unless keepAlpha.
void PremultiplyColorKeys(ColorKeyList& keys, bool keepAlpha);

} // namespace zov
