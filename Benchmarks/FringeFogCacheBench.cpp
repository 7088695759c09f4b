// The fringe pieces and the fog pieces of a 40 x 30-tile view, as the world renderer
// makes them: chosen afresh for every visible cell at every draw. Beside it a cache of
// 16 x 16-cell chunks built once, whose draw only copies out the finished quads of the
// chunks the view touches (more quads: whole chunks, not the cells in view). Both draw
// into the same counting sinks. The ship is 80 x 40 cells of decks, walls, doors and
// slopes, its left half revealed; the view straddles the edge of the revealed part.
// "speed" is the cache's time over the recomputation's (below 1: the cache is faster);
// "recompute_over_cache" is its inverse. The chunk build and what a fog change costs
// the cache (every chunk whose cells or neighbours changed, built again) are timed apart.

#include "FogTiles.h"
#include "Matrix4.h"
#include "NullLightOverlayBatch.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "RoomInfo.h"
#include "SideBySide.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "TileFringes.h"
#include "TileLayerDrawing.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "Tileset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace zov;

constexpr int32_t kShipWidth = 80;
constexpr int32_t kShipHeight = 40;
constexpr int32_t kChunk = 16;
constexpr float kTileWidth = 120.0f;
constexpr float kTileHeight = 60.0f;

// Keeps the quads it is handed in a fixed ring and counts them, so neither side pays for
// recording.
class CountingLightBatch : public NullLightOverlayBatch
{
public:
    CountingLightBatch() : NullLightOverlayBatch(8191), m_slots(8191) {}
    LightOverlayQuad& AllocQuad(const std::shared_ptr<PhysicalTexture>& texture) override
    {
        m_lastTexture = texture.get();
        return m_slots[m_count++ % m_slots.size()];
    }
    size_t TakeCount() { return std::exchange(m_count, 0); }
    const LightOverlayQuad& First() const { return m_slots[0]; }

private:
    std::vector<LightOverlayQuad> m_slots;
    // Read nothing from the texture but its address, as a real batch keys its runs.
    const PhysicalTexture* m_lastTexture = nullptr;
    size_t m_count = 0;
};

std::shared_ptr<PhysicalTexture> MakeImage(const char* name)
{
    return std::make_shared<PhysicalTexture>(name, fpVector2(128.0f, 64.0f), iVector2(128, 64),
                                             fpVector2(1.0f / 128.0f, 1.0f / 64.0f), 4, TextureSampling{});
}

// Decks every 7 rows, walls every 12 columns with a closed door above each floor, slopes
// where a wall meets a floor, rooms of their own with four environments, two cells of
// open space around the hull; cells left of column revealedColumns are revealed.
std::shared_ptr<TileMapLayer> MakeShipLayer(int32_t revealedColumns)
{
    constexpr uint32_t kSolidWord = TileWord::kSolid | TileWord::kStopsProjectiles;
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    layer->Resize(kShipWidth, kShipHeight);
    for (int32_t y = 0; y < kShipHeight; ++y) {
        for (int32_t x = 0; x < kShipWidth; ++x) {
            uint32_t word = 0;
            const bool outside = x < 2 || y < 2 || x >= kShipWidth - 2 || y >= kShipHeight - 2;
            const bool hull = x == 2 || y == 2 || x == kShipWidth - 3 || y == kShipHeight - 3;
            const bool floor = (y - 2) % 7 == 0;
            const bool wall = (x - 2) % 12 == 0;
            if (outside) {
                word = TileWord::kOutside;
            } else if (hull || floor) {
                word = kSolidWord;
            } else if (wall) {
                word = (y - 2) % 7 == 6 ? TileWord::kClosedDoor : kSolidWord;
            } else if ((x - 2) % 12 == 1 && (y - 2) % 7 == 6) {
                word = kSolidWord | 0x20000000u; // a slope at the foot of the wall
            } else if ((x - 2) % 12 == 11 && (y - 2) % 7 == 6) {
                word = kSolidWord | 0xA0000000u;
            }
            const uint32_t room = static_cast<uint32_t>((x / 12 + 7 * (y / 7)) % 32);
            word |= room << TileWord::kRoomShift;
            if (x < revealedColumns && !outside) {
                word |= TileWord::kRevealed;
            }
            layer->m_cells[static_cast<size_t>(y * kShipWidth + x)] = word;
        }
    }
    return layer;
}

// The ship, its fringe lists (three variants each), the black fog pieces and the view.
struct FringeFogScene
{
    FringeFogScene()
    {
        for (int32_t room = 0; room < 32; ++room) {
            RoomInfo info;
            info.m_environmentIndex = room % 4;
            map.m_rooms.push_back(info);
        }
        for (auto& list : fringeLists) {
            for (int variant = 0; variant < 3; ++variant) {
                list.push_back(Texture(MakeImage("fringe"), fpRect(0.0f, 0.0f, 128.0f, 64.0f), {}));
            }
        }
        for (TileCoordinate& tile : blackEdges) {
            tile.texture = Texture(MakeImage("black"), fpRect(0.0f, 0.0f, 128.0f, 64.0f), {});
            tile.right = 1.0f;
            tile.bottom = 1.0f;
        }
        fogBatch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        lightBatch.Begin(kBlendAlpha, Matrix4::Identity());
    }

    TileRange Range() const { return GetVisibleTileRange(view, *layer, origin, true, 1); }

    uint32_t Extra(int32_t column, int32_t row) const
    {
        return static_cast<uint32_t>(GetTileEnvironment(map, TileMap::GetTile(*layer, column, row))) << 24;
    }

    void AddFringes(int32_t column, int32_t row)
    {
        FringePlacement pieces[4];
        const int32_t count = ComputeFringePlacements(*layer, column, row, pieces);
        if (count == 0) {
            return;
        }
        const uint32_t extra = Extra(column, row);
        for (int32_t k = 0; k < count; ++k) {
            AddFringePiece(lightBatch, fringeLists[pieces[k].list], pieces[k], origin, layer->m_depth, extra, column,
                           row);
        }
    }

    void AddFog(int32_t column, int32_t row)
    {
        FogPiece pieces[2];
        const int32_t count = ComputeFogPieces(*layer, column, row, origin, pieces);
        for (int32_t k = 0; k < count; ++k) {
            const TileCoordinate& tile = blackEdges[pieces[k].tile];
            const fpRect destination(pieces[k].p0.x, pieces[k].p0.y, pieces[k].p1.x - pieces[k].p0.x,
                                     pieces[k].p1.y - pieces[k].p0.y);
            fogBatch.AddQuad(tile.texture, destination, tile.texture.rect, 0xffffffffu, layer->m_depth);
        }
    }

    // What the renderer does at every draw: each visible cell's pieces chosen afresh.
    size_t DrawRecomputed()
    {
        const TileRange range = Range();
        for (int32_t row = range.y; row < range.y + range.h; ++row) {
            for (int32_t column = range.x; column < range.x + range.w; ++column) {
                AddFringes(column, row);
                AddFog(column, row);
            }
        }
        return lightBatch.TakeCount() + TakeFogCount();
    }

    size_t TakeFogCount()
    {
        const size_t count = fogBatch.GetCount();
        fogBatch.Flush();
        fogBatch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        return count;
    }

    std::shared_ptr<TileMapLayer> layer = MakeShipLayer(kShipWidth / 2);
    TileMap map;
    std::array<std::vector<Texture>, FringeSet::kListCount> fringeLists;
    BlackEdgeTiles blackEdges;
    fpVector2 origin{0.0f, 0.0f};
    // 40 x 30 tiles from column 20, row 5.
    fpRect view{20 * kTileWidth, 5 * kTileHeight, 40 * kTileWidth, 30 * kTileHeight};
    CountingLightBatch lightBatch;
    NullTextureBatch fogBatch{1 << 16};
};

// The finished quads of one chunk of cells.
struct Chunk
{
    struct FogQuad
    {
        const Texture* texture = nullptr;
        fpRect destination;
        fpRect source;
    };
    std::vector<std::pair<std::shared_ptr<PhysicalTexture>, LightOverlayQuad>> fringes;
    std::vector<FogQuad> fog;
};

// Chunks of kChunk x kChunk cells, each holding its cells' fringe and fog quads.
class ChunkCache
{
public:
    explicit ChunkCache(FringeFogScene& scene) : m_scene(scene)
    {
        m_columns = (scene.layer->m_width + kChunk - 1) / kChunk;
        m_rows = (scene.layer->m_height + kChunk - 1) / kChunk;
        m_chunks.resize(static_cast<size_t>(m_columns * m_rows));
        for (int32_t y = 0; y < m_rows; ++y) {
            for (int32_t x = 0; x < m_columns; ++x) {
                Build(x, y);
            }
        }
    }

    void Build(int32_t chunkX, int32_t chunkY)
    {
        Chunk& chunk = m_chunks[static_cast<size_t>(chunkY * m_columns + chunkX)];
        chunk.fringes.clear();
        chunk.fog.clear();
        const TileMapLayer& layer = *m_scene.layer;
        for (int32_t row = chunkY * kChunk; row < std::min(layer.m_height, (chunkY + 1) * kChunk); ++row) {
            for (int32_t column = chunkX * kChunk; column < std::min(layer.m_width, (chunkX + 1) * kChunk);
                 ++column) {
                FringePlacement pieces[4];
                const int32_t count = ComputeFringePlacements(layer, column, row, pieces);
                const uint32_t extra = count > 0 ? m_scene.Extra(column, row) : 0u;
                for (int32_t k = 0; k < count; ++k) {
                    const std::vector<Texture>& list = m_scene.fringeLists[pieces[k].list];
                    if (list.empty()) {
                        continue;
                    }
                    AddFringePiece(m_capture, list, pieces[k], m_scene.origin, layer.m_depth, extra, column, row);
                    if (m_capture.TakeCount() == 1) {
                        chunk.fringes.emplace_back(list[PickFringeVariant(column, row, list.size())].texture,
                                                   m_capture.First());
                    }
                }
                FogPiece fog[2];
                const int32_t fogCount = ComputeFogPieces(layer, column, row, m_scene.origin, fog);
                for (int32_t k = 0; k < fogCount; ++k) {
                    const TileCoordinate& tile = m_scene.blackEdges[fog[k].tile];
                    chunk.fog.push_back({&tile.texture,
                                         fpRect(fog[k].p0.x, fog[k].p0.y, fog[k].p1.x - fog[k].p0.x,
                                                fog[k].p1.y - fog[k].p0.y),
                                         tile.texture.rect});
                }
            }
        }
    }

    // A fog change at a cell: its chunk and the chunks its neighbours' pieces fall in.
    void Invalidate(int32_t column, int32_t row)
    {
        const int32_t x0 = std::max(0, (column - 2) / kChunk);
        const int32_t x1 = std::min(m_columns - 1, (column + 2) / kChunk);
        const int32_t y0 = std::max(0, (row - 2) / kChunk);
        const int32_t y1 = std::min(m_rows - 1, (row + 2) / kChunk);
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                Build(x, y);
            }
        }
    }

    size_t Draw()
    {
        const TileRange range = m_scene.Range();
        const int32_t x0 = range.x / kChunk;
        const int32_t y0 = range.y / kChunk;
        const int32_t x1 = std::min(m_columns, (range.x + range.w + kChunk - 1) / kChunk);
        const int32_t y1 = std::min(m_rows, (range.y + range.h + kChunk - 1) / kChunk);
        const float z = m_scene.layer->m_depth;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const Chunk& chunk = m_chunks[static_cast<size_t>(y * m_columns + x)];
                for (const auto& [texture, quad] : chunk.fringes) {
                    m_scene.lightBatch.AllocQuad(texture) = quad;
                }
                for (const Chunk::FogQuad& fog : chunk.fog) {
                    m_scene.fogBatch.AddQuad(*fog.texture, fog.destination, fog.source, 0xffffffffu, z);
                }
            }
        }
        return m_scene.lightBatch.TakeCount() + m_scene.TakeFogCount();
    }

private:
    FringeFogScene& m_scene;
    CountingLightBatch m_capture;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<Chunk> m_chunks;
};

void BM_FringesAndFogRecomputedVsChunkCache(benchmark::State& state)
{
    FringeFogScene scene;
    ChunkCache cache(scene);
    size_t recomputedQuads = 0;
    size_t cachedQuads = 0;
    zov::bench::SideBySide(
        state, [&] { benchmark::DoNotOptimize(recomputedQuads = scene.DrawRecomputed()); },
        [&] { benchmark::DoNotOptimize(cachedQuads = cache.Draw()); });
    const TileRange range = scene.Range();
    state.counters["cells"] = static_cast<double>(range.w * range.h);
    state.counters["recomputed_quads"] = static_cast<double>(recomputedQuads);
    state.counters["cached_quads"] = static_cast<double>(cachedQuads);
    const double speed = state.counters["speed"];
    state.counters["recompute_over_cache"] = speed > 0.0 ? 1.0 / speed : 0.0;
}
BENCHMARK(BM_FringesAndFogRecomputedVsChunkCache);

// The cache's one-off cost: every chunk of the ship built.
void BM_ChunkCacheBuild(benchmark::State& state)
{
    FringeFogScene scene;
    for (auto _ : state) {
        ChunkCache cache(scene);
        benchmark::DoNotOptimize(cache);
    }
}
BENCHMARK(BM_ChunkCacheBuild)->Unit(benchmark::kMicrosecond);

// What the cache pays when the crew reveals one more cell: the chunks around it again.
void BM_ChunkCacheFogChange(benchmark::State& state)
{
    FringeFogScene scene;
    ChunkCache cache(scene);
    int32_t column = kShipWidth / 2;
    for (auto _ : state) {
        cache.Invalidate(column, 20);
        column = column + 1 < kShipWidth ? column + 1 : kShipWidth / 2;
    }
}
BENCHMARK(BM_ChunkCacheFogChange)->Unit(benchmark::kMicrosecond);

} // namespace
