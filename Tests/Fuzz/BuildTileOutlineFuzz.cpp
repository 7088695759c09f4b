// Builds the tile outline of grids made from arbitrary bytes. Byte 0 gives the width,
// byte 1 the height (1 to 32 each), byte 2 the value beyond the grid and whether cells
// are raw 16-bit values or one byte each (empty, solid, outside or one of the four
// slopes). Every polyline must run in straight or 45-degree unit steps and be either a
// closed loop or an open one whose both ends lie on a cut: a corner touching a cell
// beyond the grid or one that is neither empty nor solid. No unit step of a side may
// appear twice.

#include "BuildTileOutline.h"
#include "FuzzInput.h"
#include "TileOutlineGrid.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace BuildTileOutlineFuzzTarget {

namespace {

using namespace zov;

uint16_t CellFromByte(uint8_t byte)
{
    static constexpr uint16_t kSlopes[4] = {0x101, 0x301, 0x501, 0x701};
    switch (byte & 3) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return kSlopes[(byte >> 2) & 3];
    }
}

bool IsCutCell(const TileOutlineGrid& grid, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= grid.m_width || y >= grid.m_height) {
        return true;
    }
    const int32_t low = GetOutlineCell(grid, x, y) & 0xff;
    return low != 0 && low != 1;
}

bool IsOnCut(const TileOutlineGrid& grid, const fpVector2& point)
{
    const int32_t x = static_cast<int32_t>(point.x);
    const int32_t y = static_cast<int32_t>(point.y);
    return IsCutCell(grid, x - 1, y - 1) || IsCutCell(grid, x, y - 1) || IsCutCell(grid, x - 1, y) ||
           IsCutCell(grid, x, y);
}

bool IsSoundPolyline(const TileOutlineGrid& grid, const OutlinePolyline& line)
{
    if (line.size() < 2) {
        return false;
    }
    for (size_t i = 1; i < line.size(); ++i) {
        const float dx = std::fabs(line[i].x - line[i - 1].x);
        const float dy = std::fabs(line[i].y - line[i - 1].y);
        if ((dx == 0.0f && dy == 0.0f) || (dx != 0.0f && dy != 0.0f && dx != dy)) {
            return false;
        }
    }
    if (line.front() == line.back()) {
        return line.size() >= 4;
    }
    return IsOnCut(grid, line.front()) && IsOnCut(grid, line.back());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    const SharedByteArray bytes = fuzz::CopyInput(data, size);
    TileOutlineGrid grid;
    grid.m_width = 1 + bytes[0] % 32;
    grid.m_height = 1 + bytes[1] % 32;
    const bool raw = (bytes[2] & 0x80) != 0;
    grid.m_outsideValue = static_cast<uint16_t>(bytes[2] & 3);
    const size_t count = static_cast<size_t>(grid.m_width) * static_cast<size_t>(grid.m_height);
    size_t at = 3;
    for (size_t i = 0; i < count; ++i) {
        uint16_t value = 0;
        if (raw && at + 1 < size) {
            value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
            at += 2;
        } else if (!raw && at < size) {
            value = CellFromByte(bytes[at]);
            at += 1;
        }
        grid.m_cells.push_back(value);
    }
    std::vector<OutlinePolyline> polylines;
    BuildTileOutline(grid, polylines);
    std::set<std::tuple<int, int, int, int>> steps;
    for (const OutlinePolyline& line : polylines) {
        if (!IsSoundPolyline(grid, line)) {
            std::abort();
        }
        for (size_t i = 1; i < line.size(); ++i) {
            int x = static_cast<int>(line[i - 1].x);
            int y = static_cast<int>(line[i - 1].y);
            const int sx = line[i].x > line[i - 1].x ? 1 : (line[i].x < line[i - 1].x ? -1 : 0);
            const int sy = line[i].y > line[i - 1].y ? 1 : (line[i].y < line[i - 1].y ? -1 : 0);
            while (x != static_cast<int>(line[i].x) || y != static_cast<int>(line[i].y)) {
                if (!steps.emplace(x, y, sx, sy).second) {
                    std::abort(); // a side outlined twice
                }
                x += sx;
                y += sy;
            }
        }
    }
    return 0;
}

} // namespace BuildTileOutlineFuzzTarget
