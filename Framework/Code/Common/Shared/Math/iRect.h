#pragma once

#include <cstdint>

namespace zov {

// Integer rectangle (tile areas, pixel regions): corner, then width and height.
struct iRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    constexpr iRect() = default;
    constexpr iRect(int32_t xValue, int32_t yValue, int32_t wValue, int32_t hValue)
        : x(xValue), y(yValue), w(wValue), h(hValue)
    {
    }

    friend constexpr bool operator==(const iRect&, const iRect&) = default;
};

} // namespace zov
