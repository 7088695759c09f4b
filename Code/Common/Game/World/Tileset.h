#pragma once

#include "HashMapRH.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class InputArchive;
class OutputArchive;

// The slope shape of a tile (attribute Slope); any other text reads as None.
enum TileSlope : int32_t
{
    TileSlope_None = 0,
    TileSlope_FloorUp = 1,
    TileSlope_FloorDown = 2,
    TileSlope_CeilingUp = 3,
    TileSlope_CeilingDown = 4,
};

// The special role of a tile (attribute Special); any other text reads as None.
enum TileSpecial : int32_t
{
    TileSpecial_None = 0,
    TileSpecial_Ladder = 1,
    TileSpecial_Remove = 2,
    TileSpecial_Hole = 3,
    TileSpecial_SlopeCrossing = 4,
};

struct TilesetTile
{
    mapped_const_string_ref name;
    // "Tiles/" and the file given; empty for the empty tile and for remove and hole tiles.
    std::string file;
    // A MaterialDefinition name.
    mapped_const_string_ref material;
    int32_t slope = TileSlope_None;
    bool solid = false;
    int32_t special = TileSpecial_None;
    int32_t index = 0;
};

// The tiles that the numbers of a tile grid stand for. Tile 0 is always the empty
// tile, so a 0 in a grid means no tile; tile i sits at index i of the tile list.
// A tileset is read once and then only read; tile maps share it, and saves carry it
// as a shared object so a loaded mission keeps exactly the tiles it was built with.
class Tileset
{
public:
    // Tile words keep a tile number in 10 bits: a tileset with more tiles (the empty
    // tile included) is refused.
    static constexpr int32_t kMaxTiles = 1024;

    // Only the empty tile; Load fills it.
    Tileset();
    // Reads the file below the bundle root. Throws AssertReleaseError for a file that
    // cannot be read or parsed, a Tile without Name, or more than kMaxTiles tiles.
    explicit Tileset(const std::string& path);

    // Reads a parsed document's root over an empty tileset; path names the source in
    // messages and is kept. Same errors as the constructor.
    void Read(const pugi::xml_node& root, const std::string& path);

    // The index of the named tile, or fallback when there is none.
    int32_t FindTileIndex(mapped_const_string_ref name, int32_t fallback) const;
    bool TryGetTileIndex(mapped_const_string_ref name, int32_t& index) const;

    // index must be below GetTileCount().
    const TilesetTile& GetTile(int32_t index) const;
    int32_t GetTileCount() const { return static_cast<int32_t>(m_tiles.size()); }

    // The tile word the level generator composes for tile index (no room bits): the
    // index, the ladder, slope-crossing, solid and stops-projectiles bits and the slope
    // shape, its shape mirrored and the flip bits set by the flips. 0 for an index
    // past the end.
    uint32_t ComposeTileWord(int32_t index, bool flipX, bool flipY) const;
    const std::vector<TilesetTile>& GetTiles() const { return m_tiles; }

    const std::string& GetPath() const { return m_path; }
    const std::string& GetFringeSet() const { return m_fringeSet; }
    const fpVector2& GetTileSize() const { return m_tileSize; }
    const std::string& GetLadderAnimation() const { return m_ladderAnimation; }
    const std::string& GetLadderEffect() const { return m_ladderEffect; }
    float GetLadderClimbSpeed() const { return m_ladderClimbSpeed; }

    // Record version 0. Load replaces the whole content; it throws
    // InputArchive::CorruptData and leaves the tileset unusable on failure (the
    // caller drops it).
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

private:
    void Reset(uint64_t capacity);
    void Index(const TilesetTile& tile);

    std::string m_path;
    std::string m_fringeSet;
    fpVector2 m_tileSize;
    HashMapRH<mapped_const_string_ref, int32_t> m_tileIndex;
    std::vector<TilesetTile> m_tiles;
    std::string m_ladderAnimation;
    std::string m_ladderEffect;
    float m_ladderClimbSpeed = 0.0f;
};

} // namespace zov
