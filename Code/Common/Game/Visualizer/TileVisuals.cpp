/*
 * Turns a tile map into textured quads grouped by image, ready for culling and drawing.
 * BuildTileMapVisual comes first: it creates the layer visuals and resolves each tileset to
 * texture corners, shared between layers through a cache of weak references. RebuildTileMapSpans
 * then meshes the layers from that data, tiles before ladders, and indexes each layer's finished
 * spans in a tree that points into them. All quads share one vertex order and one packing of the
 * extra word, which the merging and flipping steps rely on. OrderSpansForDrawing works later, on
 * lists of pointers to those spans.
 */
#include "TileVisuals.h"

#include "AssetHandler.h"
#include "FringeSet.h"
#include "Graph.h"
#include "ImageRuns.h"
#include "Ladder.h"
#include "PhysicalTexture.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TextureHandler.h"
#include "TileGraphBuilder.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace zov {

namespace {

constexpr int32_t kChunkColumns = 4;
constexpr int32_t kChunkRows = 6;
// Not a tile index: starts every row and follows a missing tile, so no run merges across.
constexpr int32_t kNoPrevious = 1023;

// The vertex order is a contract for the code below: 0 is (x0, y0), 1 is (x0, y1), 2 is (x1, y0)
// and 3 is (x1, y1). Widening a run moves 2 and 3, stacking rows moves 1 and 3, and flips swap
// texture coordinates between these pairs.
TileQuad MakeQuad(const TileCoordinate& tile, float x0, float y0, float x1, float y1, float z, uint32_t extra)
{
    TileQuad quad;
    const float xs[4] = {x0, x0, x1, x1};
    const float ys[4] = {y0, y1, y0, y1};
    const float us[4] = {tile.left, tile.left, tile.right, tile.right};
    const float vs[4] = {tile.top, tile.bottom, tile.top, tile.bottom};
    for (int i = 0; i < 4; ++i) {
        TileVertex& vertex = quad.vertices[i];
        vertex.x = xs[i];
        vertex.y = ys[i];
        vertex.z = z;
        vertex.u = us[i];
        vertex.v = vs[i];
        vertex.extra = extra;
    }
    return quad;
}

bool IsSolidQuad(const TileQuad& quad)
{
    // Bit 16 is set by BuildTileSpans for the tileset's solid tile. All four vertices carry the
    // same extra word, so the first one answers for the quad.
    return ((quad.vertices[0].extra >> 16) & 1u) != 0;
}

std::string NumberedName(const char* stem, int number)
{
    char digits[16];
    // Pads to at least two digits: 1 gives "01", 12 gives "12" and 100 gives "100".
    std::snprintf(digits, sizeof(digits), "%02d", number);
    return std::string(stem) + digits;
}

} // namespace

void LoadTileCoordinate(TileCoordinate& tile, const char* name, TextureHandler& textures)
{
    if (name != nullptr && name[0] != '\0') {
        tile.texture = textures.GetTexture(std::string(name));
    }
    // Without a texture the corners keep their earlier values, so callers test IsEmpty before
    // using them.
    if (tile.IsEmpty()) {
        return;
    }
    const fpVector2& texel = tile.texture.texture->GetTexelScale();
    const fpRect& region = tile.texture.rect;
    // Scales the region by the texel size. With a texel of 1/256, a region at x 64 that is 32 wide
    // gives left 0.25 and right 0.375.
    tile.left = region.x * texel.x;
    tile.top = region.y * texel.y;
    tile.right = (region.x + region.w) * texel.x;
    tile.bottom = (region.y + region.h) * texel.y;
}

void LoadBlackEdgeTiles(BlackEdgeTiles& tiles, TextureHandler& textures)
{
    LoadTileCoordinate(tiles[kBlackSoft], "Tiles/special/black_soft", textures);
    LoadTileCoordinate(tiles[kBlackHalfSoft], "Tiles/special/black_half_soft", textures);
    LoadTileCoordinate(tiles[kBlackDiagonal], "Tiles/special/black_diagonal_soft", textures);
    // The copies must come after the diagonal is loaded, since they take both its texture and its
    // computed corners.
    for (size_t mirrored = kBlackDiagonalMirrorX; mirrored <= kBlackDiagonalMirrorXY; ++mirrored) {
        tiles[mirrored] = tiles[kBlackDiagonal];
    }
    // Exchanging opposite corners mirrors the image without a second texture, so left may be
    // greater than right in these entries.
    std::swap(tiles[kBlackDiagonalMirrorX].left, tiles[kBlackDiagonalMirrorX].right);
    std::swap(tiles[kBlackDiagonalMirrorY].top, tiles[kBlackDiagonalMirrorY].bottom);
    std::swap(tiles[kBlackDiagonalMirrorXY].left, tiles[kBlackDiagonalMirrorXY].right);
    std::swap(tiles[kBlackDiagonalMirrorXY].top, tiles[kBlackDiagonalMirrorXY].bottom);
}

void LoadTileCoordinates(std::vector<TileCoordinate>& tiles, const Tileset& tileset, TextureHandler& textures)
{
    tiles.resize(static_cast<size_t>(tileset.GetTileCount()));
    for (int32_t i = 0; i < tileset.GetTileCount(); ++i) {
        LoadTileCoordinate(tiles[static_cast<size_t>(i)], tileset.GetTile(i).file.c_str(), textures);
    }
}

std::shared_ptr<TileCoordinateList> BuildTileCoordinateList(const Tileset& tileset, TextureHandler& textures)
{
    auto list = std::make_shared<TileCoordinateList>();
    // Must run first: the named pieces below are copies of entries in this vector.
    LoadTileCoordinates(list->tiles, tileset, textures);
    // Reports whether the tileset has the name, not whether its image was found, so a true result
    // can still deliver an empty coordinate. On false, out is left untouched.
    auto tileNamed = [&](const std::string& name, TileCoordinate& out) {
        int32_t index = 0;
        if (!tileset.TryGetTileIndex(InternString(name), index)) {
            return false;
        }
        out = list->tiles[static_cast<size_t>(index)];
        return true;
    };
    // Counts from 01 and stops at the first missing name: with 01, 02 and 04 present, only two
    // pieces are taken. A piece that is named but has no image still takes its place in the list.
    auto numbered = [&](const char* stem, std::vector<TileCoordinate>& out) {
        for (int number = 1;; ++number) {
            TileCoordinate piece;
            if (!tileNamed(NumberedName(stem, number), piece)) {
                break;
            }
            out.push_back(std::move(piece));
        }
    };
    numbered("ladder_end_", list->ladderEnds);
    tileNamed("ladder_platform", list->ladderPlatform);
    numbered("ladder_mid_", list->ladderMiddles);
    // The unnumbered name is only a fallback; it is not looked up once a numbered middle piece
    // exists.
    if (list->ladderMiddles.empty()) {
        TileCoordinate single;
        if (tileNamed("ladder_mid", single)) {
            list->ladderMiddles.push_back(std::move(single));
        }
    }
    tileNamed("ladder_bottom", list->ladderBottom);
    list->solidIndex = tileset.FindTileIndex(InternString("solid"), -1);
    return list;
}

void BuildTileMapVisual(TileMapVisual& visual, TileMap& map, uint8_t visualId, TileCoordinateCache& cache,
                        AssetHandler* assets, HandledRigidCharacterFactory* factory)
{
    visual.tileMap = &map;
    visual.visualId = visualId;
    // Clearing before the resize makes every layer visual start from its defaults; resizing alone
    // would keep the old spans, fringe set and decorations of a visual that is set up again.
    visual.layers.clear();
    visual.layers.resize(map.m_layers.size());
    for (size_t i = 0; i < map.m_layers.size(); ++i) {
        TileLayerVisual& layer = visual.layers[i];
        layer.tileMap = &map;
        layer.owner = &visual;
        layer.layerIndex = static_cast<int32_t>(i);
        const TileMapLayer* source = map.m_layers[i].get();
        layer.lightLayer = source != nullptr && source->m_flag;
        layer.currentLayer = static_cast<int32_t>(i) == map.m_currentLayer;
        // A skipped layer still has its slot, which keeps visual and map layer indices equal. Its
        // tiles pointer stays null, and that is what keeps the mesh builders away from it.
        if (source == nullptr || !source->m_tileset || assets == nullptr) {
            continue;
        }
        const Tileset& tileset = *source->m_tileset;
        // The cache holds only a weak reference. The first layer with this tileset builds the list
        // and the next one locks the same list; once no layer holds it, lock returns null and it
        // is built again.
        std::weak_ptr<TileCoordinateList>& cached = cache[tileset.GetPath()];
        layer.tiles = cached.lock();
        if (!layer.tiles) {
            layer.tiles = BuildTileCoordinateList(tileset, *assets);
            cached = layer.tiles;
        }
        if (!tileset.GetFringeSet().empty()) {
            layer.fringeSet = assets->Get<FringeSet>(InternString("Tiles/" + tileset.GetFringeSet()));
        }
    }
    if (assets != nullptr) {
        BuildLayerDecorations(visual, *assets, factory);
    }
}

TileMapLayer& TileLayerVisual::GetTileMapLayer() const
{
    // Needs a valid index and a non-null layer slot. A set tiles pointer implies the slot was
    // filled when the visual was built, so callers check that first.
    return *tileMap->m_layers[static_cast<size_t>(layerIndex)];
}

int32_t GetTileEnvironment(const TileMap& map, uint32_t word)
{
    const uint32_t room = TileWord::GetRoomIndex(word);
    if (room >= map.m_rooms.size()) {
        return 0;
    }
    const int32_t environment = map.m_rooms[room].m_environmentIndex;
    // The result is shifted into the top eight bits of a vertex's extra word, so it has to fit 0
    // to 255; 256 shifted by 24 would wrap to 0.
    return environment >= 0 && environment <= 255 ? environment : 0;
}

void BuildTileSpans(TileLayerVisual& layer)
{
    const TileMapLayer& source = layer.GetTileMapLayer();
    // The loops index cells as row * width + column without further checks, so a grid with fewer
    // cells than its size claims is not meshed.
    if (!layer.tiles || !source.m_tileset || source.m_width <= 0 || source.m_height <= 0 ||
        source.m_cells.size() < static_cast<size_t>(source.m_width) * static_cast<size_t>(source.m_height)) {
        return;
    }
    const TileCoordinateList& list = *layer.tiles;
    const TileMap& map = *layer.tileMap;
    const uint32_t visualId = layer.owner != nullptr ? layer.owner->visualId : 0u;
    const float depth = source.m_depth;
    const float ox = source.m_offset.x;
    const float oy = source.m_offset.y;

    // One chunk's batches, by image; few textures per chunk, so a linear search.
    std::vector<TextureSpan> batches;
    for (int32_t band = 0; band < source.m_height; band += kChunkRows) {
        for (int32_t column0 = 0; column0 < source.m_width; column0 += kChunkColumns) {
            batches.clear();
            // Chunks at the right and bottom edges are cut short: a layer 10 tiles wide has chunks
            // starting at columns 0, 4 and 8, the last covering only columns 8 and 9.
            const int32_t rowEnd = std::min(band + kChunkRows, source.m_height);
            const int32_t columnEnd = std::min(column0 + kChunkColumns, source.m_width);
            for (int32_t row = band; row < rowEnd; ++row) {
                int32_t previous = kNoPrevious;
                for (int32_t column = column0; column < columnEnd; ++column) {
                    const uint32_t word = source.m_cells[static_cast<size_t>(row * source.m_width + column)];
                    const auto index = static_cast<int32_t>(word & TileWord::kTileIndexMask);
                    // The cell's index is tested against the list before use, which also means a
                    // solidIndex of -1 can never match below.
                    if (static_cast<size_t>(index) >= list.tiles.size() ||
                        list.tiles[static_cast<size_t>(index)].IsEmpty()) {
                        previous = kNoPrevious;
                        continue;
                    }
                    const TileCoordinate& tile = list.tiles[static_cast<size_t>(index)];
                    const float x0 = static_cast<float>(column) * kTileWidth + ox;
                    const float x1 = x0 + kTileWidth;
                    const float y0 = static_cast<float>(row) * kTileHeight + oy;
                    const float y1 = y0 + kTileHeight;
                    const fpRect rect(x0, y0, kTileWidth, kTileHeight);

                    // Batches are matched by image, not by region, so different tiles cut from one
                    // image share a batch. The quads carry their own corners.
                    auto batch = std::find_if(batches.begin(), batches.end(), [&](const TextureSpan& span) {
                        return span.texture.texture == tile.texture.texture;
                    });
                    if (batch == batches.end()) {
                        batches.emplace_back();
                        batch = batches.end() - 1;
                        batch->bounds = rect;
                        batch->texture = tile.texture;
                        batch->owner = &map;
                    } else {
                        // Grown before the run check, because a tile merged into a run adds no
                        // quad but still widens the area the batch covers.
                        batch->bounds = UniteRects(batch->bounds, rect);
                    }

                    const bool solid = index == list.solidIndex;
                    if (solid && index == previous) {
                        // The run's quad is the batch's last: same tile, same image.
                        TileQuad& last = batch->quads.back();
                        // Moves only the right edge. Three solid tiles in columns 0 to 2 end as
                        // one quad from the left of column 0 to the right of column 2, with the
                        // texture corners and extra word of the first.
                        last.vertices[2].x = x1;
                        last.vertices[3].x = x1;
                        continue;
                    }
                    // Packs the environment in bits 24 to 31, the solid mark in bit 16 and the
                    // visual id in the low byte. Environment 2, solid, id 1 gives 0x02010001.
                    const uint32_t extra = (static_cast<uint32_t>(GetTileEnvironment(map, word)) << 24) |
                                           (solid ? 1u << 16 : 0u) | visualId;
                    TileQuad quad = MakeQuad(tile, x0, y0, x1, y1, depth, extra);
                    // Flips exchange texture coordinates and leave positions alone, so the vertex
                    // order that merging depends on still holds.
                    if ((word & TileWord::kFlipHorizontal) != 0) {
                        std::swap(quad.vertices[0].u, quad.vertices[2].u);
                        std::swap(quad.vertices[1].u, quad.vertices[3].u);
                    }
                    if ((word & TileWord::kFlipVertical) != 0) {
                        std::swap(quad.vertices[0].v, quad.vertices[1].v);
                        std::swap(quad.vertices[2].v, quad.vertices[3].v);
                    }
                    batch->quads.push_back(quad);
                    previous = index;
                }
            }
            for (TextureSpan& batch : batches) {
                // Chunks in front of the play plane never scroll out of their bounds.
                batch.bounds = ExpandByParallaxMargin(batch.bounds, std::max(0.0f, depth));
                // Equal solid rows of the chunk become one quad, from the bottom up.
                for (size_t k = batch.quads.size(); k-- > 1;) {
                    TileQuad& upper = batch.quads[k - 1];
                    const TileQuad& lower = batch.quads[k];
                    // Only neighbours in the quad list are compared, and edges must match exactly.
                    // Quads with another quad of the same image between them stay apart.
                    if (IsSolidQuad(upper) && IsSolidQuad(lower) && upper.vertices[0].x == lower.vertices[0].x &&
                        upper.vertices[2].x == lower.vertices[2].x && lower.vertices[0].y == upper.vertices[1].y) {
                        upper.vertices[1].y = lower.vertices[1].y;
                        upper.vertices[3].y = lower.vertices[3].y;
                        batch.quads.erase(batch.quads.begin() + static_cast<std::ptrdiff_t>(k));
                    }
                }
                layer.spans.push_back(std::move(batch));
            }
        }
    }
}

void BuildLadderSpans(TileLayerVisual& layer, const Ladder& ladder)
{
    if (!layer.tiles) {
        return;
    }
    const TileCoordinateList& list = *layer.tiles;
    TileMap& map = *layer.tileMap;
    const TileMapLayer& source = layer.GetTileMapLayer();
    const uint32_t visualId = layer.owner != nullptr ? layer.owner->visualId : 0u;
    // Ladder quads are built in the map's own space, so the map's position is taken off first.
    const fpVector2 position = ladder.m_physics.GetPosition() - map.m_physics.GetPosition();
    const float px = position.x;
    const float py = position.y;
    // No ladder stands taller than its layer: a larger height from a damaged save would
    // only spin through rows that do not exist.
    const int64_t n = std::min<int64_t>(ladder.m_height, std::max<int64_t>(source.m_height, 1));
    const float x0 = px - kTileWidth / 2.0f;
    const float x1 = px + kTileWidth / 2.0f;
    // The top of the bottom piece, in tile heights: the ladder's position is the middle of its
    // foot, and higher pieces have smaller y. With a foot at 10 and n = 5, the bottom piece has
    // top 9, the middles 8, 7 and 6, the platform 5, and the ends start at 4.
    const float g = py / kTileHeight - 1.0f;
    const auto column = static_cast<int32_t>(std::floor(px / kTileWidth));
    const iVector2 mapTile = map.GetTile();

    TextureSpan batch;
    // Resetting the batch after the move gives the next image empty quads and no texture, which
    // makes addPiece set it up again.
    auto flush = [&] {
        if (!batch.quads.empty()) {
            layer.spans.push_back(std::move(batch));
        }
        batch = TextureSpan();
    };
    auto addPiece = [&](const TileCoordinate& piece, int64_t step, float top) {
        if (piece.IsEmpty()) {
            return;
        }
        // Only the current batch is considered, so pieces with images A, A, B, A make three spans.
        // The first piece also lands here, as a new batch has no texture.
        if (batch.texture.texture != piece.texture.texture) {
            flush();
            batch.texture = piece.texture;
            batch.owner = &map;
            batch.ladder = true;
        }
        // Samples the middle of the piece, half a tile above its lower edge, so the row does not
        // hinge on rounding at a tile border. With the foot at 10 tile heights, step 0 gives 9.5
        // and so row 9.
        const auto row = static_cast<int32_t>(
            std::floor((py - kTileHeight / 2.0f - static_cast<float>(step) * kTileHeight) / kTileHeight));
        const uint32_t word = TileMap::GetTile(source, column, row);
        const uint32_t extra = (static_cast<uint32_t>(GetTileEnvironment(map, word)) << 24) | visualId;
        const float y0 = top * kTileHeight;
        const fpRect rect(x0, y0, kTileWidth, kTileHeight);
        batch.bounds = batch.quads.empty() ? rect : UniteRects(batch.bounds, rect);
        batch.quads.push_back(MakeQuad(piece, x0, y0, x1, y0 + kTileHeight, 0.0f, extra));
    };

    addPiece(list.ladderBottom, 0, g);
    if (!list.ladderMiddles.empty() && n > 1) {
        size_t k = 0;
        const auto nodeRow0 = static_cast<int32_t>(std::floor((py - kTileHeight / 2.0f) / kTileHeight)) - 1;
        for (int64_t i = 1; i <= n - 2; ++i) {
            const TileCoordinate* piece = &list.ladderMiddles[k];
            // Advances even when the platform replaces the piece, so the cycle of middle pieces
            // depends on height alone.
            k = (k + 1) % list.ladderMiddles.size();
            // A floor crossing the shaft shows the platform piece.
            const iVector2 cell(column, nodeRow0 - static_cast<int32_t>(i));
            // The cell is local to the map; adding the map's own tile position gives the
            // coordinates used for the node lookup.
            const GraphNode* node = map.GetNodeAt(iVector2(mapTile.x + cell.x, mapTile.y + cell.y));
            if (node != nullptr && (node->m_kind & NodeKind::kFloor) != 0 && !list.ladderPlatform.IsEmpty()) {
                piece = &list.ladderPlatform;
            }
            addPiece(*piece, i, g - static_cast<float>(i));
        }
    }
    addPiece(list.ladderPlatform, n - 1, g - static_cast<float>(n - 1));
    // The ends are stacked above the ladder's height, starting at step n.
    for (size_t k = 0; k < list.ladderEnds.size(); ++k) {
        const auto step = n + static_cast<int64_t>(k);
        addPiece(list.ladderEnds[k], step, g - static_cast<float>(step));
    }
    // Hands over the last batch, which no change of image has pushed out.
    flush();
}

// Call this only after the last span was added: the tree stores addresses of vector elements, and
// a later push_back could move them.
void BuildSpanTree(TileLayerVisual& layer)
{
    if (layer.spans.empty()) {
        layer.spanTree.reset();
        return;
    }
    fpRect region = layer.spans.front().bounds;
    for (const TextureSpan& span : layer.spans) {
        region = UniteRects(region, span.bounds);
    }
    // Half the visible height of the first screen is the smallest cell size, for example 540 for a
    // height of 1080. Without a screen the limit is 0.
    const float minCell = GetScreenCount() > 0 ? GetScreenLayout(0).visibleRect.h / 2.0f : 0.0f;
    auto tree = std::make_shared<BinTree2D<const TextureSpan*>>(region, minCell);
    for (const TextureSpan& span : layer.spans) {
        tree->Insert(&span, span.bounds);
    }
    layer.spanTree = std::move(tree);
}

void RebuildTileMapSpans(TileMapVisual& visual, const std::vector<const Ladder*>& ladders)
{
    for (TileLayerVisual& layer : visual.layers) {
        // The tree goes before the spans it points into.
        layer.spanTree.reset();
        layer.spans.clear();
        if (!layer.lightLayer && layer.tiles) {
            BuildTileSpans(layer);
        }
        // Independent of the tile step above, so a current layer that is also a light layer still
        // gets its ladders. They follow the tiles in the span list.
        if (layer.currentLayer) {
            for (const Ladder* ladder : ladders) {
                if (ladder != nullptr && ladder->m_tileMap == visual.tileMap->m_id) {
                    BuildLadderSpans(layer, *ladder);
                }
            }
        }
        BuildSpanTree(layer);
    }
}

void OrderSpansForDrawing(std::vector<const TextureSpan*>& spans)
{
    // Spans without a texture fall into the second group with those of format 0. The partition is
    // stable, so the listed order survives within each group.
    std::stable_partition(spans.begin(), spans.end(), [](const TextureSpan* span) {
        return span->texture.texture && span->texture.texture->GetFormat() != 0;
    });
    // Runs second, on the grouped list. An image has one format, so its spans already lie in one
    // group: A1, B1, A2 with A of format 0 and B of another becomes B1, A1, A2. The pointer serves
    // only as a key for equality.
    GatherByImage(spans, [](const TextureSpan* span) -> const void* { return span->texture.texture.get(); });
}

} // namespace zov
