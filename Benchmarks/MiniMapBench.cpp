// The mini map's per-frame and per-change work: one tile map's image drawn again (a
// 200 x 60-tile ship, every piece a textured quad into a counting batch), 200 icons
// walked in draw order and drawn in a frame, and that order kept in an ordered map (as
// the map keeps it, sorted once as icons come and go) against a vector sorted every
// frame. "speed" is the sorted vector's time over the map's (above 1: the map is faster).

#include "Matrix4.h"
#include "MiniMapTileImage.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "SideBySide.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace zov;

// Times drawing and ordering work on synthetic data built ahead of the timed loops, so building it
// is not measured. The hull and the piece textures feed the tile redraw, while one icon list feeds
// both icon benchmarks, which load it into a map keyed by draw order and then object address.
// Drawing passes call Begin and Flush inside the loop, so both count towards the time.
constexpr int32_t kShipWidth = 200;
constexpr int32_t kShipHeight = 60;
constexpr int kIconCount = 200;

Texture MakeTexture(const char* name)
{
    Texture texture;
    texture.texture = std::make_shared<PhysicalTexture>(name, fpVector2(12.0f, 6.0f), iVector2(12, 6),
                                                        fpVector2(1.0f / 12.0f, 1.0f / 6.0f), 4, TextureSampling{});
    texture.rect = fpRect(0.0f, 0.0f, 12.0f, 6.0f);
    return texture;
}

// A hull of walls around decks with ladders and platforms, open space outside, the
// left two thirds seen.
std::shared_ptr<TileMapLayer> MakeShip()
{
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    // Sizes the layer before the loops, which write cells by index.
    layer->Resize(kShipWidth, kShipHeight);
    for (int32_t y = 0; y < kShipHeight; ++y) {
        for (int32_t x = 0; x < kShipWidth; ++x) {
            uint32_t word = 0;
            const bool edge = x < 2 || y < 2 || x >= kShipWidth - 2 || y >= kShipHeight - 2;
            // The first matching branch wins, so a cell gets at most one of these bits: x = 10, y
            // = 5 takes the bit for y % 6 == 5, not the one for x % 20 == 10.
            if (edge) {
                word = 1u << 16;
            } else if (y % 6 == 5 || x % 20 == 2) {
                word = 1u << 25;
            } else if (x % 20 == 10) {
                word = 1u << 10;
            } else if (y % 6 == 3 && x % 7 == 0) {
                word = 1u << 24;
            }
            // Integer division puts the limit at 133, so columns 2 to 132 inside the edge get this
            // bit on top of any other.
            if (!edge && x < kShipWidth * 2 / 3) {
                word |= 1u << 17;
            }
            layer->m_cells[static_cast<size_t>(y * kShipWidth + x)] = word;
        }
    }
    return layer;
}

MiniMapPieceTextures MakePieces()
{
    MiniMapPieceTextures pieces;
    // Entry 0 keeps its default value; each later entry gets a PhysicalTexture of its own.
    for (size_t i = 1; i < pieces.size(); ++i) {
        pieces[i].texture = MakeTexture("piece");
        pieces[i].right = 1.0f;
        pieces[i].bottom = 1.0f;
    }
    return pieces;
}

void BM_MiniMapTileImageRedraw(benchmark::State& state)
{
    const auto layer = MakeShip();
    const MiniMapPieceTextures pieces = MakePieces();
    NullTextureBatch batch(1 << 16);
    size_t quads = 0;
    for (auto _ : state) {
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        // Overwritten on each pass, so the counter reports the quads of one redraw, not a running
        // total.
        quads = DrawMiniMapCells(batch, *layer, pieces, fpVector2(6.0f, 3.0f), 1024);
        batch.Flush();
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_MiniMapTileImageRedraw);

struct Icon
{
    int32_t order;
    const void* object;
    Texture texture;
};

std::vector<Icon> MakeIcons(const Texture& texture)
{
    static const int32_t kOrders[] = {1, 20, 40, 30, 50, 10, 0};
    // Only the addresses matter, as the second part of the key; being static, they stay valid
    // after the return.
    static int objects[kIconCount];
    std::vector<Icon> icons;
    for (int i = 0; i < kIconCount; ++i) {
        // Steps of 3 visit all seven orders in mixed sequence (1, 30, 0, 40, 10, 20, 50), and 37
        // shares no factor with 200, so every icon has its own address. A repeated order and
        // address pair would collapse into one map entry and shrink the load.
        icons.push_back({kOrders[(i * 3) % 7], &objects[(i * 37) % kIconCount], texture});
    }
    return icons;
}

void BM_MiniMapIconsDrawn(benchmark::State& state)
{
    const Texture texture = MakeTexture("icon");
    std::map<std::pair<int32_t, const void*>, Texture> ordered;
    for (const Icon& icon : MakeIcons(texture)) {
        ordered[{icon.order, icon.object}] = icon.texture;
    }
    NullTextureBatch batch(1 << 16);
    for (auto _ : state) {
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        float x = 0.0f;
        for (const auto& [key, icon] : ordered) {
            batch.DrawScaled(icon, fpVector2(x, 10.0f), 0xffffffffu, 0xffffffffu, fpVector2(4.0f, 8.0f), 0.0f, 0.0f,
                             fpVector2(1.0f, 1.0f), 0);
            x += 1.0f;
        }
        batch.Flush();
    }
}
BENCHMARK(BM_MiniMapIconsDrawn);

void BM_MiniMapIconOrderMapAgainstSortedVector(benchmark::State& state)
{
    const Texture texture = MakeTexture("icon");
    const std::vector<Icon> icons = MakeIcons(texture);
    std::map<std::pair<int32_t, const void*>, const Icon*> ordered;
    // Iterates by reference because the map stores pointers into the vector, which must stay
    // unchanged while they are in use.
    for (const Icon& icon : icons) {
        ordered[{icon.order, icon.object}] = &icon;
    }
    std::vector<const Icon*> sorted;
    uintptr_t sink = 0;
    zov::bench::SideBySide(
        state,
        [&] {
            for (const auto& [key, icon] : ordered) {
                sink += reinterpret_cast<uintptr_t>(icon);
            }
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            // Refilled in the unsorted order each time, so the sort never starts from its own last
            // result; clear keeps the capacity, so later passes need not allocate.
            sorted.clear();
            for (const Icon& icon : icons) {
                sorted.push_back(&icon);
            }
            // Same ordering as the map's pair key, so both sides walk the same sequence; distinct
            // addresses leave no ties.
            std::sort(sorted.begin(), sorted.end(), [](const Icon* a, const Icon* b) {
                return a->order != b->order ? a->order < b->order : a->object < b->object;
            });
            for (const Icon* icon : sorted) {
                sink += reinterpret_cast<uintptr_t>(icon);
            }
            // Keeps the compiler from dropping the walk, whose sum is otherwise unused.
            benchmark::DoNotOptimize(sink);
        });
}
BENCHMARK(BM_MiniMapIconOrderMapAgainstSortedVector);

} // namespace
