// The move display's reach rebuild, run on every new move range: 500 reached tiles of
// floors and slopes (every fifth tile run-only) on a 50 x 12 tile map, each tile's
// strokes linked on its sub-point lattice. Reports the time of one rebuild and its heap
// allocations once the display's tables have grown to the range (a replaced operator new
// counts them), and the same for the rebuild with the line of a 40-tile route.

#include "CountingNew.h"
#include "FixedStep.h"
#include "PathDisplayWorld.h"
#include "PathVisualizer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace zov {
namespace {

constexpr int32_t kRangeWidth = 50;
constexpr int32_t kRangeRows = 10;

// Rows 1 to 10 of the map, each tile reached from its left neighbour (the first of a row
// from the tile above), so the range is one tree of 500 tiles.
void BuildRange(test::PathDisplayWorld& world)
{
    using PathWorld = test::PathDisplayWorld;
    for (int32_t y = 1; y <= kRangeRows; ++y) {
        for (int32_t x = 0; x < kRangeWidth; ++x) {
            const uint32_t shape = x % 7 == 3 ? PathWorld::kFloor | PathWorld::kRising
                                   : x % 7 == 5 ? PathWorld::kFalling
                                                : PathWorld::kFloor;
            world.Shape({{x, y}}, shape);
        }
    }
    world.StartRange({0, 1});
    for (int32_t y = 1; y <= kRangeRows; ++y) {
        for (int32_t x = 0; x < kRangeWidth; ++x) {
            if (x == 0 && y == 1) {
                continue;
            }
            const iVector2 from = x == 0 ? iVector2(0, y - 1) : iVector2(x - 1, y);
            const int32_t kind = x == 0 ? PathWorld::kLadderEdge : PathWorld::kWalkEdge;
            world.Reach({x, y}, from, kind, (x + y) % 5 == 0 ? PathWorld::kRun : 0u);
        }
    }
}

void BM_PathReachRebuild(benchmark::State& state)
{
    const bool withLine = state.range(0) != 0;
    test::PathDisplayWorld world(kRangeWidth, kRangeRows + 2);
    BuildRange(world);
    world.AddCurrentActor({0, 1});
    std::vector<iVector2> route;
    for (int32_t x = 0; x < 40; ++x) {
        route.push_back({x, 1});
    }
    PathVisualizer display(nullptr, world.World());
    // Warm: the tables reach the range's size once.
    display.RebuildReachArea();
    display.BuildPathLine(route);
    if (display.GetReachTiles().size() != size_t(kRangeWidth * kRangeRows)) {
        state.SkipWithError("the range is not 500 tiles");
        return;
    }

    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        display.RebuildReachArea();
        if (withLine) {
            display.BuildPathLine(route);
        }
        allocations += bench::AllocationCount() - before;
        benchmark::DoNotOptimize(display.GetReachTiles().data());
    }
    state.counters["tiles"] = double(display.GetReachTiles().size());
    state.counters["allocations_per_rebuild"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_PathReachRebuild)->ArgName("with_line")->Arg(0)->Arg(1);

} // namespace
} // namespace zov
