/*
 * Evaluates a colour gradient by binary search over its keys and blends the two around the
 * requested time. The search relies on ascending key times; EvaluateColorKeys handles empty lists
 * and times outside the keys before calling it.
 */
#include "ColorKey.h"

#include "PackedColor.h"

namespace zov {

size_t FindColorKey(const ColorKeyList& keys, float time)
{
    const int64_t count = static_cast<int64_t>(keys.size());
    if (count == 0) {
        return 0;
    }
    int64_t lo = 0;
    int64_t hi = count >= 2 ? count - 1 : 0;
    while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        if (time > keys[static_cast<size_t>(mid)].time) {
            lo = mid + 1;
        } else {
            // This may step past the answer, which the check after the loop repairs: with times 0,
            // 1, 2, 3 and time 0.5, lo ends at 0 and is raised to 1.
            hi = mid - 1;
        }
    }
    size_t result = static_cast<size_t>(lo);
    if (time > keys[result].time) {
        ++result;
    }
    return result;
}

uint32_t EvaluateColorKeys(const ColorKeyList& keys, float time)
{
    if (keys.empty()) {
        return GetWhiteColor();
    }
    if (keys.size() == 1 || time <= keys.front().time) {
        return keys.front().colour;
    }
    if (time > keys.back().time) {
        return keys.back().colour;
    }
    // The early returns leave a time after the first key, so i is at least 1 and i - 1 is valid.
    const size_t i = FindColorKey(keys, time);
    const ColorKey& previous = keys[i - 1];
    const ColorKey& next = keys[i];
    const float span = next.time - previous.time;
    const float factor = span > 0.0f ? (time - previous.time) / span : 0.0f;
    return LerpPackedColor(previous.colour, next.colour, factor);
}

void PremultiplyColorKeys(ColorKeyList& keys, bool keepAlpha)
{
    for (ColorKey& key : keys) {
        const uint32_t r = key.colour & 0xFFu;
        const uint32_t g = (key.colour >> 8) & 0xFFu;
        const uint32_t b = (key.colour >> 16) & 0xFFu;
        const uint32_t a = (key.colour >> 24) & 0xFFu;
        key.colour = PackColor(r * a / 255u, g * a / 255u, b * a / 255u, keepAlpha ? a : 0u);
    }
}

} // namespace zov
