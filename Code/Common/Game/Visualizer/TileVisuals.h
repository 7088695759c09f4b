#pragma once

#include "BinTree2D.h"
#include "HullGeometry.h"
#include "LayerDecorations.h"
#include "PooledObjectThreadSafe.h"
#include "Texture.h"
#include "TextureSpan.h"
#include "fpRect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class AssetHandler;
class FringeSet;
class HandledRigidCharacterFactory;
class Ladder;
class TextureHandler;
class TileMap;
class TileMapLayer;
class Tileset;
struct TileMapVisual;

// A texture with the normalized corners of its region: the unit tile, ladder and edge
// quads are built from. Each copy holds its own reference to the image.
struct TileCoordinate
{
    Texture texture; // empty when no texture was found
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool IsEmpty() const { return texture.texture == nullptr; }
};

// A non-empty name replaces the texture (empty when not found); then, when there is a
// texture, the corners are computed again from its region. An empty name keeps the texture.
void LoadTileCoordinate(TileCoordinate& tile, const char* name, TextureHandler& textures);

// The black edge tiles of hidden tiles' soft edges, in this order: soft, half soft,
// diagonal, then the diagonal mirrored left to right, top to bottom, and both ways (one
// image, other corners).
enum BlackEdgeTile : size_t
{
    kBlackSoft,
    kBlackHalfSoft,
    kBlackDiagonal,
    kBlackDiagonalMirrorX,
    kBlackDiagonalMirrorY,
    kBlackDiagonalMirrorXY,
    kBlackEdgeTileCount
};
using BlackEdgeTiles = std::array<TileCoordinate, kBlackEdgeTileCount>;
void LoadBlackEdgeTiles(BlackEdgeTiles& tiles, TextureHandler& textures);

// One coordinate per tile of the tileset, index = tile index; a tile whose image is
// missing stays empty.
void LoadTileCoordinates(std::vector<TileCoordinate>& tiles, const Tileset& tileset, TextureHandler& textures);

// The tile textures of one tileset, shared by every layer drawn with it.
struct TileCoordinateList
{
    std::vector<TileCoordinate> tiles; // index = tile index
    std::vector<TileCoordinate> ladderEnds;
    TileCoordinate ladderPlatform;
    std::vector<TileCoordinate> ladderMiddles;
    TileCoordinate ladderBottom;
    // The tile ("solid") whose runs merge into one quad; -1 when the tileset has none.
    int32_t solidIndex = -1;
};

// Tile textures, ladder pieces ("ladder_end_NN", "ladder_platform", "ladder_mid_NN" or
// "ladder_mid", "ladder_bottom") and the solid index of a tileset.
std::shared_ptr<TileCoordinateList> BuildTileCoordinateList(const Tileset& tileset, TextureHandler& textures);

// The visual of one layer of a tile map. The span tree points into spans, and the
// decoration references into the decoration vectors: neither vector changes once its
// tree is built (a rebuild replaces the spans and the tree together).
struct TileLayerVisual
{
    TileMap* tileMap = nullptr;
    TileMapVisual* owner = nullptr;
    int32_t layerIndex = 0;
    bool lightLayer = false;
    // The layer the actors stand on.
    bool currentLayer = false;
    std::vector<TextureDecoration> textureDecorations;
    std::vector<CharacterDecoration> characterDecorations;
    std::vector<TextureSpan> spans;
    std::shared_ptr<BinTree2D<const TextureSpan*>> spanTree;
    LayerDecorationIndex decorations;
    // Empty when the layer has no tile grid.
    std::shared_ptr<TileCoordinateList> tiles;
    // Empty without a tile grid or when the tileset names none.
    std::shared_ptr<FringeSet> fringeSet;

    // The tile-map layer this visual shows.
    TileMapLayer& GetTileMapLayer() const;
};

// The visual of one tile map: a layer visual per tile-map layer, same order. A pooled
// record, owned by the world renderer from the map's arrival to its removal. Built in
// place: its layers point back at it, so it does not move once built.
struct TileMapVisual : public PooledObjectThreadSafe
{
    TileMap* tileMap = nullptr;
    std::vector<TileLayerVisual> layers;
    // The generated hull, and the two state words of the generator it was built from.
    HullGeometry hull;
    uint32_t hullSeedZ = 0;
    uint32_t hullSeedW = 0;
    // 1, 2 or 3: tells live tile maps apart in vertex data.
    uint8_t visualId = 1;
    // Set once the hull was built (or found impossible); a rebuilt map keeps its first hull.
    bool hullBuilt = false;
};

// Tile textures by tileset path; a list lives while a layer holds it.
using TileCoordinateCache = std::unordered_map<std::string, std::weak_ptr<TileCoordinateList>>;

// Sets up the visual of a map that entered the world: a layer visual per layer with its
// tile textures (from the cache, built on first use of a tileset), fringe set ("Tiles/"
// and the tileset's FringeSet) and decorations. No meshes yet (RebuildTileMapSpans).
// Without an asset handler the layers get no textures, fringes or decorations.
void BuildTileMapVisual(TileMapVisual& visual, TileMap& map, uint8_t visualId, TileCoordinateCache& cache,
                        AssetHandler* assets, HandledRigidCharacterFactory* factory);

// The environment index (0 none, else 1 + its definition index) of a tile word's room;
// 0 for a room the map does not have (a save or patch may hold any word).
int32_t GetTileEnvironment(const TileMap& map, uint32_t word);

// The tile meshes of a layer with a tile grid, in chunks of 4 x 6 tiles, appended to its
// spans. Runs of solid tiles merge into one quad per row, and equal rows of a chunk into
// one. Tile indices the tileset does not have are empty.
void BuildTileSpans(TileLayerVisual& layer);
// The pieces of one ladder standing on the layer's map, appended to its spans.
void BuildLadderSpans(TileLayerVisual& layer, const Ladder& ladder);
// Replaces the layer's span tree by one over all of its spans (none without spans).
void BuildSpanTree(TileLayerVisual& layer);
// Meshes every layer of the visual anew: the tiles of each layer with a grid that is not a
// light layer, the ladders of this map (others are passed over) on the current layer, and
// the span trees. Earlier spans are dropped first, so a map announced again (a second
// event, a loaded save) keeps one set.
void RebuildTileMapSpans(TileMapVisual& visual, const std::vector<const Ladder*>& ladders);
// Puts spans into the tile pass's order: those of textures with a pixel format first, and
// one image's spans together, each image where it first comes in the list; otherwise the
// listed order. Never by address, so every build draws alike.
void OrderSpansForDrawing(std::vector<const TextureSpan*>& spans);

} // namespace zov
