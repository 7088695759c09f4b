#include "IntGrid.h"

#include "Assert.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zov {

IntGrid::IntGrid(int32_t width, int32_t height)
{
    ASSERT_RELEASE(width >= 0 && height >= 0, "Grid size " << width << " x " << height << " is negative");
    const int64_t count = static_cast<int64_t>(width) * height;
    ASSERT_RELEASE(count <= std::numeric_limits<int32_t>::max(),
                   "Grid size " << width << " x " << height << " is too large");
    m_cells.reset(count > 0 ? new int32_t[static_cast<size_t>(count)]() : nullptr);
    m_width = width;
    m_height = height;
}

void IntGrid::FloodFill()
{
    iRect bounds;
    FloodFill(bounds);
}

void IntGrid::FloodFill(iRect& bounds)
{
    bounds = iRect(m_seed.x, m_seed.y, 1, 1);
    // Only cells inside the grid are ever filled, so every filled coordinate is
    // below INT32_MAX and the sums below cannot overflow once a cell is filled.
    std::vector<iVector2> stack;
    stack.push_back(m_seed);
    while (!stack.empty()) {
        const iVector2 c = stack.back();
        stack.pop_back();
        if (Get(c) != 1) {
            continue;
        }
        Set(c, 2);
        const int32_t x = std::min(bounds.x, c.x);
        const int32_t y = std::min(bounds.y, c.y);
        bounds.w = std::max(bounds.x + bounds.w, c.x + 1) - x;
        bounds.h = std::max(bounds.y + bounds.h, c.y + 1) - y;
        bounds.x = x;
        bounds.y = y;
        // Neighbours outside the grid are pushed too and skipped when popped.
        stack.push_back({c.x, c.y - 1});
        stack.push_back({c.x - 1, c.y});
        stack.push_back({c.x + 1, c.y});
        stack.push_back({c.x, c.y + 1});
        if (m_eightConnected) {
            stack.push_back({c.x - 1, c.y - 1});
            stack.push_back({c.x + 1, c.y - 1});
            stack.push_back({c.x - 1, c.y + 1});
            stack.push_back({c.x + 1, c.y + 1});
        }
    }
    if (!m_markBorder) {
        return;
    }
    // In 64 bits: a 1 x 1 rectangle at a seed far outside the grid may end past INT32_MAX.
    const int64_t endY = static_cast<int64_t>(bounds.y) + bounds.h;
    const int64_t endX = static_cast<int64_t>(bounds.x) + bounds.w;
    for (int64_t y = bounds.y; y < endY; ++y) {
        for (int64_t x = bounds.x; x < endX; ++x) {
            const int32_t cx = static_cast<int32_t>(x);
            const int32_t cy = static_cast<int32_t>(y);
            if (Get(cx, cy) != 2) {
                continue;
            }
            // A neighbour already turned to 3 does not read as 0.
            if (Get(cx - 1, cy) == 0 || Get(cx + 1, cy) == 0 || Get(cx, cy - 1) == 0 || Get(cx, cy + 1) == 0) {
                Set(cx, cy, 3);
            }
        }
    }
}

} // namespace zov
