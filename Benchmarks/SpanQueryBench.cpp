// Finding the tile spans under the view of a 200 x 60-tile ship: the bin tree the tile
// pass queries against a Box2D dynamic tree over the same span bounds (in physics units,
// as the decoration trees keep them) and a uniform grid of 480 x 360 cells that lists
// each span in every cell it touches. The queries are 256 view-sized rectangles (the
// view grown by 5 % on each side) spread over the ship. The bin tree hands back whole
// nodes, so it returns a few spans off the view that the others do not; each side
// reports its average hit count per query ("hits").

#include "BinTree2D.h"
#include "PhysicalTexture.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SideBySide.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "Tileset.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Builds one ship's tile spans, indexes the same spans three ways and times two of the indexes at
// a time over one fixed set of views. The Ship constructor does all the preparation in a strict
// order: cells, spans, the two comparison indexes, then the views. The dynamic tree and the grid
// store positions in visual.layers[0].spans, so rebuilding the spans afterwards would leave both
// pointing at the wrong entries. All the benchmarks share one static Ship, including its result
// vectors and stamps, which each query overwrites.
constexpr int32_t kColumns = 200;
constexpr int32_t kRows = 60;
constexpr int kQueries = 256;
constexpr float kGridCellW = 480.0f;
constexpr float kGridCellH = 360.0f;

// A ship-like grid: an outer hull, decks every 6 rows, bulkheads every 9 columns with a
// doorway, solid filler between decks every third room; three images.
uint32_t ShipWord(int32_t x, int32_t y)
{
    const bool hull = x == 0 || y == 0 || x == kColumns - 1 || y == kRows - 1;
    const bool deck = y % 6 == 5;
    // Covers rows 0 to 2 of each 6-row deck and leaves rows 3 and 4 open as the doorway.
    const bool bulkhead = x % 9 == 0 && y % 6 < 3;
    // x / 9 numbers the rooms, so rooms 1, 4, 7 and so on are filled: columns 9 to 17, then 36 to
    // 44.
    const bool filler = (x / 9) % 3 == 1 && y % 6 < 2;
    // The order of the tests settles overlaps. Row 59 is both deck and hull and comes out as 1,
    // and so does column 36 in row 6, which is both bulkhead and filler.
    if (hull || filler) {
        return 1; // solid
    }
    if (deck) {
        return 2;
    }
    if (bulkhead) {
        return 3;
    }
    return 0;
}

struct Ship
{
    Ship()
    {
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);

        std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
        layer->m_tileset = std::make_shared<Tileset>();
        layer->Resize(kColumns, kRows);
        for (int32_t y = 0; y < kRows; ++y) {
            for (int32_t x = 0; x < kColumns; ++x) {
                layer->m_cells[static_cast<size_t>(x + y * kColumns)] = ShipWord(x, y);
            }
        }
        map.m_layers = {layer};
        map.m_currentLayer = 0;

        auto tiles = std::make_shared<TileCoordinateList>();
        // Indexed by the value ShipWord returns. Entry 0 stands for an empty cell and gets no
        // texture.
        tiles->tiles.resize(4);
        for (int i = 1; i < 4; ++i) {
            images.push_back(std::make_shared<PhysicalTexture>("bench_" + std::to_string(i), fpVector2(120.0f, 60.0f),
                                                               iVector2(120, 60), fpVector2(1.0f / 120.0f, 1.0f / 60.0f),
                                                               4, TextureSampling()));
            tiles->tiles[static_cast<size_t>(i)].texture = Texture(images.back());
        }
        // Must match the value ShipWord returns for hull and filler.
        tiles->solidIndex = 1;
        TileCoordinateCache cache;
        BuildTileMapVisual(visual, map, 1, cache, nullptr, nullptr);
        // The bench's own tile list replaces the one in the visual before the spans are rebuilt,
        // so the spans indexed below come from these three images.
        visual.layers[0].tiles = tiles;
        RebuildTileMapSpans(visual, {});
        const std::vector<TextureSpan>& spans = visual.layers[0].spans;

        for (size_t i = 0; i < spans.size(); ++i) {
            const fpRect& r = spans[i].bounds;
            b2AABB box;
            // One physics unit is 120 pixels on both axes, so a 120 x 60 tile becomes 1 x 0.5.
            // QueryDynamicTree has to scale its view the same way.
            box.lowerBound.Set(r.x / 120.0f, r.y / 120.0f);
            box.upperBound.Set((r.x + r.w) / 120.0f, (r.y + r.h) / 120.0f);
            // The user data pointer carries the span's index, not an address, so it must never be
            // dereferenced. QueryCallback casts it back.
            dynamicTree.CreateProxy(box, reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
        }
        dynamicTree.RebuildBottomUp();

        // 24000 / 480 gives 50 columns and 3600 / 360 gives 10 rows. The 2 extra make room for the
        // shift by one in ForCells and for edges that lie exactly on the ship's far border.
        gridColumns = static_cast<int32_t>(kColumns * 120 / kGridCellW) + 2;
        gridRows = static_cast<int32_t>(kRows * 60 / kGridCellH) + 2;
        grid.resize(static_cast<size_t>(gridColumns * gridRows));
        for (size_t i = 0; i < spans.size(); ++i) {
            ForCells(spans[i].bounds, [&](std::vector<uint32_t>& cell) { cell.push_back(static_cast<uint32_t>(i)); });
        }
        stamps.assign(spans.size(), 0);

        // The same view-sized rectangles for every side.
        uint64_t state = 12345;
        // The top 24 bits of the generator's state fit a float exactly, so the quotient runs from
        // 0 to just under 1 before it is scaled. The fixed seed repeats the same views on every
        // run.
        auto next = [&](float range) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24) * range;
        };
        for (int q = 0; q < kQueries; ++q) {
            const float w = 1920.0f * 1.1f;
            const float h = 1080.0f * 1.1f;
            // Subtracting the view's size keeps it inside the ship: x stays below 24000 - 2112 =
            // 21888 and y below 3600 - 1188 = 2412.
            views.emplace_back(next(kColumns * 120.0f - w), next(kRows * 60.0f - h), w, h);
        }
    }

    // Calls f for every cell the rectangle touches. Filling and querying both go through here, so
    // a span and a view that overlap are bound to meet in some cell.
    template <class F>
    void ForCells(const fpRect& r, F&& f)
    {
        // Both end cells are included. A span from x = 0 to 480 lands in columns 1 and 2, although
        // it only touches the second. Clamping keeps rectangles beyond the ship inside the grid.
        const int32_t x0 = std::clamp(static_cast<int32_t>(r.x / kGridCellW) + 1, 0, gridColumns - 1);
        const int32_t x1 = std::clamp(static_cast<int32_t>((r.x + r.w) / kGridCellW) + 1, 0, gridColumns - 1);
        const int32_t y0 = std::clamp(static_cast<int32_t>(r.y / kGridCellH) + 1, 0, gridRows - 1);
        const int32_t y1 = std::clamp(static_cast<int32_t>((r.y + r.h) / kGridCellH) + 1, 0, gridRows - 1);
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                f(grid[static_cast<size_t>(x + y * gridColumns)]);
            }
        }
    }

    size_t QueryBinTree(const fpRect& view)
    {
        binOut.clear();
        visual.layers[0].spanTree->Query(view, binOut);
        return binOut.size();
    }

    // Box2D calls this by name for each proxy whose stored box overlaps the query, and returning
    // false would end the search early. CreateProxy enlarges the boxes by Box2D's margin and no
    // exact test follows, so a span just off the view can be counted too.
    bool QueryCallback(int32 proxy)
    {
        treeOut.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dynamicTree.GetUserData(proxy))));
        return true;
    }

    size_t QueryDynamicTree(const fpRect& view)
    {
        treeOut.clear();
        b2AABB box;
        box.lowerBound.Set(view.x / 120.0f, view.y / 120.0f);
        box.upperBound.Set((view.x + view.w) / 120.0f, (view.y + view.h) / 120.0f);
        dynamicTree.Query(this, box);
        return treeOut.size();
    }

    size_t QueryGrid(const fpRect& view)
    {
        gridOut.clear();
        // A new stamp makes every mark of the previous query stale at once, without clearing the
        // vector. Stamps start at 0 and the first query uses 1, so no span begins as seen.
        ++stamp;
        const std::vector<TextureSpan>& spans = visual.layers[0].spans;
        ForCells(view, [&](std::vector<uint32_t>& cell) {
            for (const uint32_t i : cell) {
                // A span is listed in several cells, so only its first sighting in a query counts.
                // It is marked before the bounds test, so a rejected span is not tested again
                // either.
                if (stamps[i] != stamp) {
                    stamps[i] = stamp;
                    const fpRect& r = spans[i].bounds;
                    // The strict comparisons leave out spans that merely share an edge with the
                    // view, which the inclusive cell ranges let through.
                    if (r.x < view.x + view.w && r.y < view.y + view.h && view.x < r.x + r.w && view.y < r.y + r.h) {
                        gridOut.push_back(i);
                    }
                }
            }
        });
        return gridOut.size();
    }

    TileMap map;
    TileMapVisual visual;
    std::vector<std::shared_ptr<PhysicalTexture>> images;
    b2DynamicTree dynamicTree;
    // Row by row, gridColumns cells to a row; each cell holds span indices.
    std::vector<std::vector<uint32_t>> grid;
    int32_t gridColumns = 0;
    int32_t gridRows = 0;
    std::vector<uint32_t> stamps;
    uint32_t stamp = 0;
    std::vector<fpRect> views;
    std::vector<const TextureSpan*> binOut;
    std::vector<uint32_t> treeOut;
    std::vector<uint32_t> gridOut;
};

// Built on the first call. Compare calls this before the timing starts, so the construction is not
// measured.
Ship& GetShip()
{
    static Ship ship;
    return ship;
}

// Takes two query methods of Ship as member pointers. One round runs all 256 views, and summing
// the hit counts keeps the results in use.
template <class Ours, class Theirs>
void Compare(benchmark::State& state, Ours ours, Theirs theirs)
{
    Ship& ship = GetShip();
    size_t oursHits = 0;
    size_t theirsHits = 0;
    size_t oursRounds = 0;
    size_t theirsRounds = 0;
    zov::bench::SideBySide(
        state,
        [&] {
            for (const fpRect& view : ship.views) {
                oursHits += (ship.*ours)(view);
            }
            ++oursRounds;
        },
        [&] {
            for (const fpRect& view : ship.views) {
                theirsHits += (ship.*theirs)(view);
            }
            ++theirsRounds;
        });
    // Total hits over rounds, then over queries: 76800 hits in 3 rounds are 100 per view. The
    // lower limit of 1 avoids dividing by zero if a side never ran.
    state.counters["ours_hits"] =
        static_cast<double>(oursHits) / static_cast<double>(std::max<size_t>(oursRounds, 1)) / kQueries;
    state.counters["theirs_hits"] =
        static_cast<double>(theirsHits) / static_cast<double>(std::max<size_t>(theirsRounds, 1)) / kQueries;
    state.counters["spans"] = static_cast<double>(ship.visual.layers[0].spans.size());
}

void BM_BinTreeVsDynamicTree(benchmark::State& state)
{
    Compare(state, &Ship::QueryBinTree, &Ship::QueryDynamicTree);
}
BENCHMARK(BM_BinTreeVsDynamicTree);

void BM_BinTreeVsUniformGrid(benchmark::State& state)
{
    Compare(state, &Ship::QueryBinTree, &Ship::QueryGrid);
}
BENCHMARK(BM_BinTreeVsUniformGrid);

} // namespace
