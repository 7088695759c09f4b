// The wall-following grid path search against a plain priority-queue Dijkstra
// on the same 256 x 256 grid with obstacles.
//
// The search keeps the longest route along walls, not the shortest, so the two
// agree on cost only where every route has the same cost. The route here is a
// walled-in corridor, one cell wide, that winds through the top band of the
// grid from (1, 1) to (254, 1) with eight turns; obstacle blocks fill the rest.
// At each turn the search may cut the corner diagonally and tries both ways
// (keeping the longer), while Dijkstra, like most grid searches, never cuts a
// corner; so both walk every corridor cell. Both costs are reported as
// counters; a run whose costs differ is reported as an error.

#include "GridPathSearch.h"
#include "Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

namespace {

using zov::GridPathSearch;
using zov::iVector2;

constexpr int32_t kSize = 256;
constexpr int32_t kBandRows = 32;
constexpr iVector2 kStart{1, 1};
constexpr iVector2 kGoal{kSize - 2, 1};

const std::vector<uint8_t>& Grid()
{
    static const std::vector<uint8_t> grid = [] {
        std::vector<uint8_t> cells(kSize * kSize, GridPathSearch::kFree);
        const auto set = [&](int32_t x, int32_t y, uint8_t c) { cells[static_cast<size_t>(y * kSize + x)] = c; };
        // The top band is solid but for the corridor.
        for (int32_t y = 0; y < kBandRows; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                set(x, y, GridPathSearch::kWall);
            }
        }
        iVector2 at = kStart;
        set(at.x, at.y, GridPathSearch::kFree);
        const auto carveTo = [&](int32_t x, int32_t y) {
            while (at.x != x || at.y != y) {
                at.x += (x > at.x) - (x < at.x);
                at.y += (y > at.y) - (y < at.y);
                set(at.x, at.y, GridPathSearch::kFree);
            }
        };
        for (int32_t bump = 0; bump < 2; ++bump) {
            const int32_t x = 40 + bump * 80;
            carveTo(x, 1);
            carveTo(x, 20);
            carveTo(x + 40, 20);
            carveTo(x + 40, 1);
        }
        carveTo(kGoal.x, kGoal.y);
        // Border, and obstacle blocks of 2 to 9 cells a side below the band.
        for (int32_t i = 0; i < kSize; ++i) {
            set(i, 0, GridPathSearch::kWall);
            set(i, kSize - 1, GridPathSearch::kWall);
            set(0, i, GridPathSearch::kWall);
            set(kSize - 1, i, GridPathSearch::kWall);
        }
        zov::Random random(2024, 7);
        for (int32_t n = 0; n < 500; ++n) {
            const int32_t w = 2 + random.NextInt(8);
            const int32_t h = 2 + random.NextInt(8);
            const int32_t x = 2 + random.NextInt(kSize - 4 - w);
            const int32_t y = kBandRows + 2 + random.NextInt(kSize - kBandRows - 4 - h);
            for (int32_t yy = y; yy < y + h; ++yy) {
                for (int32_t xx = x; xx < x + w; ++xx) {
                    set(xx, yy, GridPathSearch::kWall);
                }
            }
        }
        return cells;
    }();
    return grid;
}

int32_t CellClass(int32_t x, int32_t y)
{
    return Grid()[static_cast<size_t>(y * kSize + x)];
}

bool IsWall(int32_t x, int32_t y)
{
    return x < 0 || y < 0 || x >= kSize || y >= kSize || CellClass(x, y) == GridPathSearch::kWall;
}

// Cost of a route of neighbouring cells: 1 per straight step, sqrt 2 per diagonal.
double RouteCost(const std::vector<iVector2>& route)
{
    double cost = 0.0;
    for (size_t i = 1; i < route.size(); ++i) {
        const bool diagonal = route[i].x != route[i - 1].x && route[i].y != route[i - 1].y;
        cost += diagonal ? std::sqrt(2.0) : 1.0;
    }
    return cost;
}

double SearchCost(std::vector<iVector2>* routeOut = nullptr)
{
    GridPathSearch search;
    search.SetGridSize({kSize, kSize});
    search.SetArea({0, 0}, {kSize, kSize});
    search.SetStart(kStart);
    search.SetGoal(kGoal);
    search.SetIncludeEnds(true);
    std::vector<zov::fpVector2> points;
    std::vector<iVector2> route;
    if (!search.FindPath(CellClass, points, &route)) {
        return -1.0;
    }
    if (routeOut) {
        *routeOut = route;
    }
    return RouteCost(route);
}

// Eight-connected Dijkstra over the free cells; a diagonal step needs both
// cells beside it free (no corner cutting).
double DijkstraCost()
{
    using Entry = std::pair<double, int32_t>;
    std::vector<double> distance(kSize * kSize, std::numeric_limits<double>::infinity());
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int32_t start = kStart.y * kSize + kStart.x;
    const int32_t goal = kGoal.y * kSize + kGoal.x;
    distance[static_cast<size_t>(start)] = 0.0;
    open.emplace(0.0, start);
    while (!open.empty()) {
        const auto [d, index] = open.top();
        open.pop();
        if (d > distance[static_cast<size_t>(index)]) {
            continue;
        }
        if (index == goal) {
            return d;
        }
        const int32_t x = index % kSize;
        const int32_t y = index / kSize;
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || IsWall(x + dx, y + dy)) {
                    continue;
                }
                const bool diagonal = dx != 0 && dy != 0;
                if (diagonal && (IsWall(x + dx, y) || IsWall(x, y + dy))) {
                    continue;
                }
                const int32_t next = (y + dy) * kSize + x + dx;
                const double nd = d + (diagonal ? std::sqrt(2.0) : 1.0);
                if (nd < distance[static_cast<size_t>(next)]) {
                    distance[static_cast<size_t>(next)] = nd;
                    open.emplace(nd, next);
                }
            }
        }
    }
    return -1.0;
}

bool CostsAgree(benchmark::State& state)
{
    const double search = SearchCost();
    const double dijkstra = DijkstraCost();
    state.counters["searchCost"] = search;
    state.counters["dijkstraCost"] = dijkstra;
    if (search < 0.0 || std::abs(search - dijkstra) > 1e-9) {
        state.SkipWithError("the two searches disagree on the path cost");
        return false;
    }
    return true;
}

void BM_GridPathSearch(benchmark::State& state)
{
    if (!CostsAgree(state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchCost());
    }
}
BENCHMARK(BM_GridPathSearch)->Unit(benchmark::kMicrosecond);

void BM_PriorityQueueDijkstra(benchmark::State& state)
{
    if (!CostsAgree(state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DijkstraCost());
    }
}
BENCHMARK(BM_PriorityQueueDijkstra)->Unit(benchmark::kMicrosecond);

} // namespace
