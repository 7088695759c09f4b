#pragma once

#include "ByteBuffer.h"
#include "HashMapRH.h"
#include "PropertyMap.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class InputArchive;
class OutputArchive;

// One level-editor file (.le): a named set of areas (patches), each an authored piece of
// a ship made of layers. A tile layer carries a grid of tile numbers for its tileset;
// every layer can carry placed objects, shapes, script entities and decals.
//
// Read once from XML and then only read. The level generator stamps layers into tile
// maps, which keep them through shared pointers (SourceLayer), so a layer can outlive
// its patchset. Positions are world units (a tile is 120 x 60), already shifted by the
// layer's tile offset. Not copyable or movable: every patch points back at its set.
class Patchset
{
public:
    struct TileMapping
    {
        mapped_const_string_ref name;
        bool flipX = false;
        bool flipY = false;
    };

    // A placed object; definition names what the generator places.
    struct CustomEntity
    {
        std::string name;
        int32_t id = 0;
        fpVector2 position;
        fpVector2 scale{1.0f, 1.0f};
        float depth = 0.0f;
        float rotation = 0.0f;
        mapped_const_string_ref definition;
        PropertyMap properties;
    };

    struct ShapeEntity
    {
        enum Shape : int32_t
        {
            Shape_Point = 0,
            Shape_Rectangle = 1,
        };

        std::string name;
        int32_t id = 0;
        int32_t shape = Shape_Point;
        fpVector2 position;
        fpVector2 size; // rectangles only
    };

    struct ScriptConnection
    {
        std::string sourceContact;
        std::string targetContact;
        // -1 when the target is the player's proxy.
        int32_t targetId = 0;
    };

    struct ScriptEntity
    {
        int32_t id = 0;
        std::string name;
        mapped_const_string_ref definition;
        fpRect area;
        PropertyMap properties;
        std::vector<ScriptConnection> connections;
    };

    // A decoration: a texture or an animated character.
    struct Decal
    {
        enum Kind : int32_t
        {
            Kind_Texture = 0,
            Kind_Character = 1,
        };

        int32_t kind = Kind_Texture;
        // 0, -1, -2 ... in the order of the layer.
        int32_t id = 0;
        // The texture asset, or the character file.
        mapped_const_string_ref name;
        fpVector2 position;
        fpVector2 scale{1.0f, 1.0f};
        fpVector2 pivot; // textures only
        float rotation = 0.0f;
        // r | g << 8 | b << 16 | a << 24.
        uint32_t colour = 0xFFFFFFFFu;
        mapped_const_string_ref animation;
        float timeScale = 1.0f;

        // Record version 0; Load throws InputArchive::CorruptData ("Invalid decal type").
        void Save(OutputArchive& archive) const;
        void Load(InputArchive& archive);
    };

    struct Layer
    {
        std::string name;
        // The tileset file the tile numbers refer to (tile layers only).
        std::string tileset;
        float depth = 0.0f;
        iVector2 mapSize;
        iVector2 tileSize;
        iVector2 tileOffset;
        std::vector<TileMapping> tileMappings;
        std::vector<CustomEntity> customEntities;
        std::vector<ShapeEntity> shapeEntities;
        std::vector<ScriptEntity> scriptEntities;
        // mapSize.x * mapSize.y tile numbers, row after row; null when the layer has none.
        SharedByteArray tiles;
        std::vector<Decal> decals;
        uint64_t portalIds = 0;
        std::string deck;

        // The tile number at column x, row y; 0 outside the grid.
        uint8_t GetTile(int32_t x, int32_t y) const;

        // Record version 0: only the fields a stamped layer still needs (name, tileset,
        // depth, sizes, offset, decals, portal ids); tiles, mappings, deck and entities
        // live on in the tile map and the world. Load throws InputArchive::CorruptData.
        void Save(OutputArchive& archive) const;
        void Load(InputArchive& archive);
    };

    struct Patch
    {
        const Patchset* patchset = nullptr;
        std::string name;
        mapped_const_string_ref environment;
        // The RoomTemplate this patch fills; empty when none.
        mapped_const_string_ref room;
        std::vector<std::shared_ptr<Layer>> layers;
        // Ids of the "player_proxy" objects, which are not kept as entities.
        std::vector<int32_t> playerProxyIds;
    };

    // The level generator lists a room's patches in this map's order and draws from the
    // list by the mission's seed, so the order (and with it the byte hash) stays fixed.
    using PatchMap = HashMapRH<std::string, Patch, ByteHashRH>;

    // The largest tile grid a layer may declare; larger ones are refused before the
    // grid is allocated.
    static constexpr int64_t kMaxTileMapCells = int64_t(1) << 24;

    // Reads the file below the bundle root. Throws AssertReleaseError for a file that
    // cannot be read or parsed, a missing required element ("Missing node: <path>"), or
    // a TileMapSize that is negative or too large (naming the file and area). Content
    // faults that older files rely on (a malformed tile row, values above 255, a
    // repeated area name) keep their results and are logged with the file and area.
    explicit Patchset(const std::string& path);
    // The same over a parsed document's root; path names the source in messages.
    Patchset(const pugi::xml_node& root, const std::string& path);

    Patchset(const Patchset&) = delete;
    Patchset& operator=(const Patchset&) = delete;

    const std::string& GetPath() const { return m_path; }
    const std::string& GetName() const { return m_name; }
    // Null when there is no patch of that name.
    const Patch* FindPatch(std::string_view name) const;
    const PatchMap& GetPatches() const { return m_patches; }

private:
    void Read(const pugi::xml_node& root);
    void ReadArea(const pugi::xml_node& area);
    std::shared_ptr<Layer> ReadLayer(const pugi::xml_node& element, Patch& patch);
    void ReadTileGrid(const pugi::xml_node& element, Layer& layer, const Patch& patch) const;
    void ReadEntities(const pugi::xml_node& entities, Layer& layer, Patch& patch) const;

    std::string m_path;
    std::string m_name;
    PatchMap m_patches;
};

// How the level generator used a stamped room.
enum RoomType : int32_t
{
    RoomType_MainRoute = 0,
    RoomType_Connector = 1,
    RoomType_Annex = 2,
    RoomType_Instance = 3,
    RoomType_Filler = 4,
    RoomType_Reserved = 5,
};

// "main_route", "connector", "annex", "instance", "filler", "reserved"; "" for any other value.
const char* RoomTypeName(int32_t roomType);

// A patch layer as the tile map keeps it once stamped. Several source layers may share
// one patch layer; saves write it once.
struct SourceLayer
{
    std::shared_ptr<Patchset::Layer> layer;
    // Written by the level generator: which stamp of the layer this is, and where (tiles).
    int32_t stampIndex = 0;
    iVector2 tilePosition;
    int32_t roomType = RoomType_MainRoute;

    // Record version 0, the layer as a shared object. Load throws
    // InputArchive::CorruptData ("Invalid SourceLayer room type", the shared-object texts).
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);
};

} // namespace zov
