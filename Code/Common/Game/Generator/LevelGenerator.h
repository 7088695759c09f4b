#pragma once

#include "Patchset.h"
#include "SpawnEntity.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class GeneratorDefinition;
class TileMap;
class TileMapLayer;
class Tileset;
struct RoomInfo;

// The game's loaded tilesets by name (the world state's table).
using TilesetTable = std::unordered_map<std::string, std::shared_ptr<Tileset>>;

// Room ids live in 5 bits of a tile word; ids 16 and 17 are not the limit, the word's
// bits 16 and 17 (fog) are, so a level never has a room beyond this id.
constexpr int32_t kMaxLevelRoomId = 31;

// What the generated path laid out, for tools and tests. Left empty by the fixed path.
struct LevelLayout
{
    struct Room
    {
        std::string templateName;
        iVector2 position; // compartments
        int32_t type = 0;  // RoomType
        int32_t parent = -1;
        int32_t depth = 0;
    };

    iVector2 gridSize;
    // Compartments row by row: -1 empty, 2147483647 reserved, else the room's index.
    std::vector<int32_t> grid;
    // In the room generator's order; room id = index + 1.
    std::vector<Room> rooms;
};

// Builds the ship of a mission into an empty tile map: its layers (stamped from room
// patches, or from one fixed patch), its rooms, doors, locks and script placements, and
// the list of entities to spawn. Every random draw comes from GetGlobalRandom in a fixed
// order, so a ship is a function of the data and of the generator's state at entry.
//
// Generation errors are AssertReleaseError ("Could not fit starting template into tile
// map.", "Invalid spawn entity.") and leave the tile map half built.
class LevelGenerator
{
public:
    // spawnEntities must be empty on entry. The definition's layout is checked first
    // (GeneratorDefinition::CheckLayout, AssertReleaseError with its texts).
    static void Generate(const TilesetTable& tilesets, TileMap& tileMap, const GeneratorDefinition& definition,
                         std::vector<SpawnEntity>& spawnEntities, LevelLayout* layout = nullptr);

    // Writes the patch layer's tiles into the layer with patch cell (0, 0) at tile
    // offset. Stops and returns false at the first cell outside the layer (either axis),
    // keeping the cells written before it. A palette index beyond the palette leaves the
    // cell unchanged and is logged with patchName.
    static bool StampLayer(const Patchset::Layer& patchLayer, TileMapLayer& target, const iVector2& offset,
                           std::string_view patchName = {});

    // True when the layer's name begins with "Light".
    static bool IsLightLayer(const Patchset::Layer& patchLayer);

    // Turns the stamped placements of the tile map into spawn entities, doors, rooms,
    // locks and script placements. Called once at the end of both generation paths.
    static void AssembleLevel(TileMap& tileMap, const GeneratorDefinition& definition,
                              std::vector<SpawnEntity>& spawnEntities);

    // Appends the room of a room_info spawn entity; its id is its index in the room
    // list. Throws AssertReleaseError "Invalid spawn entity." without an entity.
    static RoomInfo& CreateRoomInfo(TileMap& tileMap, const SpawnEntity& spawnEntity);

    static SpawnEntity MakeSpawnEntity(std::shared_ptr<const Patchset::CustomEntity> entity, const fpVector2& offset,
                                       int32_t roomId, const SourceLayer* placement);
    static SpawnEntity MakeScriptSpawnEntity(std::shared_ptr<const Patchset::ScriptEntity> scriptEntity,
                                             const fpVector2& offset, int32_t roomId, const SourceLayer* placement);
};

} // namespace zov
