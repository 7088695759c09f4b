// BuildTileOutline on ship-sized grids, with the share of a 16.7 ms frame it takes in
// the label. The largest generated ship is 28 x 28 compartments of 3 tiles with a shared
// border: 85 x 85 tiles. The grids are laid out like a ship: walls on the compartment
// borders with doorways, a ramp in some room corners, and the open space around an oval
// hull marked outside as the physics simulator marks it.

#include "BuildTileOutline.h"
#include "TileOutlineGrid.h"
#include "TileSize.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using namespace zov;

constexpr double kFrameSeconds = 0.0167;

TileOutlineGrid MakeShipGrid(int32_t compartmentsX, int32_t compartmentsY)
{
    TileOutlineGrid grid;
    grid.m_width = compartmentsX * 3 + 1;
    grid.m_height = compartmentsY * 3 + 1;
    grid.m_cellWidth = kTileWidth;
    grid.m_cellHeight = kTileHeight;
    grid.m_outsideValue = 2;
    const double halfX = grid.m_width / 2.0;
    const double halfY = grid.m_height / 2.0;
    for (int32_t y = 0; y < grid.m_height; ++y) {
        for (int32_t x = 0; x < grid.m_width; ++x) {
            const double dx = (x + 0.5 - halfX) / halfX;
            const double dy = (y + 0.5 - halfY) / halfY;
            uint16_t value = 0;
            if (dx * dx + dy * dy > 1.0) {
                value = 2; // beyond the hull
            } else if (x % 3 == 0 || y % 3 == 0) {
                const bool doorway = x % 3 == 0 && y % 3 == 2 && (x / 3 + y / 3) % 2 == 0;
                value = doorway ? 0 : 1;
            } else if (x % 3 == 2 && y % 3 == 2 && (x / 3 * 7 + y / 3) % 3 == 0) {
                value = 0x101; // a ramp in the room's lower-right corner
            }
            grid.m_cells.push_back(value);
        }
    }
    return grid;
}

void BM_BuildTileOutline(benchmark::State& state)
{
    const TileOutlineGrid grid =
        MakeShipGrid(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    std::vector<OutlinePolyline> polylines;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        polylines.clear();
        BuildTileOutline(grid, polylines);
        benchmark::DoNotOptimize(polylines.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    size_t points = 0;
    for (const OutlinePolyline& line : polylines) {
        points += line.size();
    }
    state.counters["polylines"] = static_cast<double>(polylines.size());
    state.counters["points"] = static_cast<double>(points);
    const double share = elapsed.count() / static_cast<double>(state.iterations()) / kFrameSeconds;
    char label[64];
    std::snprintf(label, sizeof(label), "%.2f%% of a frame", share * 100.0);
    state.SetLabel(label);
}
BENCHMARK(BM_BuildTileOutline)->Args({10, 6})->Args({20, 12})->Args({28, 28})->Unit(benchmark::kMicrosecond);

} // namespace
