/*
 * Rescales a point from one rectangle to another, treating each coordinate on its own.
 */
#include "PointerMapping.h"

#include "ScreenLayout.h"

#include <algorithm>

namespace zov {

namespace {

float MapSpan(int32_t start, int32_t length, float targetStart, float targetLength, float value)
{
    if (length <= 0) {
        // Nothing to scale by: an unset viewport must not turn the pointer into NaN.
        return targetStart;
    }
    const float low = float(start);
    const float high = float(start) + float(length);
    // Clamping first keeps t within 0..1. With start 100, length 200 and value 150, t is 0.25, and
    // a target from 0 with length 1000 gives 250; a value of 50 is clamped to 100 and gives 0.
    const float t = (std::clamp(value, low, high) - low) / float(length);
    return targetStart + t * targetLength;
}

} // namespace

fpVector2 MapPointBetweenRects(const iRect& source, const fpRect& target, const fpVector2& point)
{
    return fpVector2(MapSpan(source.x, source.w, target.x, target.w, point.x),
                     MapSpan(source.y, source.h, target.y, target.h, point.y));
}

fpVector2 MapWindowToScreen(const ScreenLayout& layout, const fpVector2& windowPoint)
{
    return MapPointBetweenRects(layout.viewport, layout.visibleRect, windowPoint);
}

} // namespace zov
