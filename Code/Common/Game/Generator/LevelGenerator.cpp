/*
 * Fills a tile map with layers by one of two paths chosen in Generate, and then hands it to
 * AssembleLevel. The room path lays out rooms, sorts them by priority, draws patches from one deck
 * per template and stamps them through LevelRoomStamper; the fixed path copies a single patch and
 * makes no random draws itself. Both record in m_sources which patch layer was put where. The room
 * path takes its draws from the one global generator, so adding, dropping or reordering a draw
 * changes the later ones.
 */
#include "LevelGenerator.h"

#include "GeneratorDefinition.h"
#include "HullDefinition.h"
#include "LogHandler.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "RoomGenerator.h"
#include "RoomTemplate.h"
#include "ShuffleDeck.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

namespace zov {

namespace {

constexpr int kLevelGenLogChannel = 0;
constexpr int kLevelGenLogLevelWarning = 3;

// Layers whose depths differ by less than this share a tile-map layer.
constexpr float kLevelGenDepthEpsilon = 0.00001f;

void LevelGenLogWarning(const std::ostringstream& message)
{
    LogMessage(kLevelGenLogChannel, LogHandler::LevelType(kLevelGenLogLevelWarning), message, __FILE__, __LINE__, "",
               "LevelGenerator");
}

// Gives null for an unknown name; both build paths then leave the patch layer out of the tile map.
std::shared_ptr<Tileset> LevelGenFindTileset(const TilesetTable& tilesets, const std::string& name)
{
    const auto found = tilesets.find(name);
    return found != tilesets.end() ? found->second : nullptr;
}

// Takes 64 bits so that callers can add offsets first and check the sum before narrowing it.
bool LevelGenFitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// For positions that must keep some value: one out of range becomes the nearest limit instead of
// wrapping round.
int32_t LevelGenSaturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The tile offset of the patch's main tile layer: the last non-light layer of depth 0.
iVector2 LevelGenMainOffset(const Patchset::Patch& patch)
{
    iVector2 offset;
    for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
        if (layer->depth == 0.0f && !LevelGenerator::IsLightLayer(*layer)) {
            offset = layer->tileOffset;
        }
    }
    return offset;
}

// Stamps rooms into the tile map's layers. Tile-map layers created here remember the
// tileset name they were made for, which later patch layers must match to share them.
class LevelRoomStamper
{
public:
    // The tile map must have no layers yet, and nobody else may add any while the stamper is in
    // use, because m_tilesetNames is indexed by the map's layer numbers.
    LevelRoomStamper(const TilesetTable& tilesets, TileMap& tileMap, const iVector2& size)
        : m_tilesets(tilesets), m_tileMap(tileMap), m_size(size)
    {
    }

    void StampRoom(const GeneratedRoom& room, const Patchset::Patch& patch, Random& random)
    {
        const iVector2 mainOffset = LevelGenMainOffset(patch);

        // One layer of each deck name is kept per room, drawn in name order.
        std::map<std::string, std::vector<size_t>> decks;
        // Runs backwards, so the drawn number counts from the deck's last layer. Turning the loop
        // round would pick other layers for the same draw.
        for (size_t i = patch.layers.size(); i-- > 0;) {
            if (!patch.layers[i]->deck.empty()) {
                decks[patch.layers[i]->deck].push_back(i);
            }
        }
        std::unordered_map<std::string, size_t> chosen;
        for (const auto& [deck, indices] : decks) {
            // A deck holding a single layer still makes its call to the generator.
            chosen[deck] = indices[static_cast<size_t>(random.NextInt(static_cast<int32_t>(indices.size())))];
        }

        const int32_t roomId = room.index + 1;
        // Taking off the main offset puts the main layer's corner at three times the room's
        // compartment. Room x = 2 and main offset 4 give roomX = 2; the main layer then lands at 2
        // + 4 = 6, and a layer with offset 5 at 7.
        const int64_t roomX = 3 * int64_t(room.position.x) - mainOffset.x;
        const int64_t roomY = 3 * int64_t(room.position.y) - mainOffset.y;
        for (size_t i = patch.layers.size(); i-- > 0;) {
            const std::shared_ptr<Patchset::Layer>& layer = patch.layers[i];
            if (!layer->deck.empty() && chosen[layer->deck] != i) {
                continue;
            }
            // Comes before the portal and range tests, so a patch layer they skip can still add an
            // empty layer to the tile map. Moving the tests up would change the layer list and its
            // indices.
            TileMapLayer* target = FindOrCreateTarget(*layer);
            if (target == nullptr) {
                continue;
            }
            // An id of 0 sets no condition; another value must match one of the room's used ids
            // exactly.
            if (layer->portalIds != 0 && room.usedPortalIds.count(layer->portalIds) == 0) {
                continue;
            }
            // Offsets come from the file; a stamp position beyond the int range fits nowhere.
            const int64_t x = roomX + layer->tileOffset.x;
            const int64_t y = roomY + layer->tileOffset.y;
            if (!LevelGenFitsInt32(x) || !LevelGenFitsInt32(y)) {
                continue;
            }
            const iVector2 position(static_cast<int32_t>(x), static_cast<int32_t>(y));
            // StampLayer has to stand first in the condition: filler rooms need their tiles too,
            // they just leave no source. A stamp that ran off the layer keeps the tiles it wrote
            // but is not recorded either.
            if (LevelGenerator::StampLayer(*layer, *target, position, patch.name) && room.type != RoomType_Filler) {
                SourceLayer placement;
                placement.layer = layer;
                placement.stampIndex = roomId;
                placement.tilePosition = position;
                placement.roomType = room.type;
                target->m_sources.push_back(std::move(placement));
            }
        }
    }

private:
    TileMapLayer* FindOrCreateTarget(const Patchset::Layer& layer)
    {
        // Light layers never share: each gets a tile-map layer of its own, and the m_flag test
        // below keeps other layers from joining it.
        const bool light = LevelGenerator::IsLightLayer(layer);
        if (!light) {
            for (size_t i = 0; i < m_tileMap.m_layers.size(); ++i) {
                TileMapLayer& candidate = *m_tileMap.m_layers[i];
                if (!candidate.m_flag && std::fabs(candidate.m_depth - layer.depth) < kLevelGenDepthEpsilon &&
                    m_tilesetNames[i] == layer.tileset) {
                    return &candidate;
                }
            }
        }
        std::shared_ptr<TileMapLayer> created = TileMapLayer::Create();
        created->m_depth = layer.depth;
        created->m_flag = light;
        std::string tilesetName;
        // A layer without tiles gets a target with no size. That works because StampLayer returns
        // true for it before looking at any cell, so its source can still be recorded.
        if (layer.tiles) {
            created->m_tileset = LevelGenFindTileset(m_tilesets, layer.tileset);
            // Leaves before either push_back, so an unknown tileset adds nothing and the two
            // parallel lists stay in step.
            if (created->m_tileset == nullptr) {
                return nullptr;
            }
            tilesetName = layer.tileset;
            created->Resize(m_size.x, m_size.y);
            // Read before the push_back, so the size is the index the new layer will get. The
            // first tile layer of depth 0 becomes current and later ones do not replace it.
            if (layer.depth == 0.0f && m_tileMap.m_currentLayer == -1) {
                m_tileMap.m_currentLayer = static_cast<int32_t>(m_tileMap.m_layers.size());
            }
        }
        m_tileMap.m_layers.push_back(created);
        m_tilesetNames.push_back(std::move(tilesetName));
        // The tile map's shared_ptr keeps the layer alive, so the bare pointer stays good when
        // m_layers grows.
        return created.get();
    }

    const TilesetTable& m_tilesets;
    TileMap& m_tileMap;
    iVector2 m_size;
    // Parallel to the tile map's layers.
    std::vector<std::string> m_tilesetNames;
};

void LevelGenGenerateRooms(const TilesetTable& tilesets, TileMap& tileMap, const GeneratorDefinition& definition,
                           LevelLayout* layout)
{
    Random& random = *GetGlobalRandom();
    std::vector<GeneratedRoom> rooms;
    RoomGenerator roomGenerator(definition, random);
    if (layout != nullptr) {
        // Taken before Generate, so the layout has its size even if generation throws.
        layout->gridSize = roomGenerator.GetGridSize();
    }
    roomGenerator.Generate(rooms);
    if (layout != nullptr) {
        layout->grid = roomGenerator.GetGrid();
        for (const GeneratedRoom& room : rooms) {
            layout->rooms.push_back(
                {room.roomTemplate != nullptr ? std::string(room.roomTemplate->GetName().c_str()) : std::string(),
                 room.position, room.type, room.parent, room.depth});
        }
    }

    // Points into rooms, which must not be resized from here on.
    std::vector<const GeneratedRoom*> order;
    order.reserve(rooms.size());
    for (const GeneratedRoom& room : rooms) {
        order.push_back(&room);
    }
    // Rooms are stamped in rising m_priority, and a later stamp overwrites the tiles of an earlier
    // one, so the higher number wins where rooms overlap in a shared layer. The stable sort keeps
    // ties in the generator's order, which also fixes the order of the draws below.
    std::stable_sort(order.begin(), order.end(), [](const GeneratedRoom* a, const GeneratedRoom* b) {
        return a->roomTemplate->m_priority < b->roomTemplate->m_priority;
    });

    // Three tiles per compartment and one more to close the last: an outer size of 10 by 4 gives
    // 31 by 13 tiles.
    const iVector2 size(3 * definition.m_outerSize.x + 1, 3 * definition.m_outerSize.y + 1);
    const std::string group = definition.m_patchsetGroup.c_str();
    LevelRoomStamper stamper(tilesets, tileMap, size);
    // Kept across the loop, so rooms with the same template go on drawing from one deck instead of
    // each starting a new one.
    std::unordered_map<std::string, std::unique_ptr<ShuffleDeck<const Patchset::Patch*>>> decks;
    for (const GeneratedRoom* room : order) {
        const std::string templateName = room->roomTemplate->GetName().c_str();
        auto found = decks.find(templateName);
        if (found == decks.end()) {
            const PatchsetLibrary::PatchList* patches =
                PatchsetLibrary::FindPatchesForTemplate(group, room->roomTemplate->GetName());
            std::unique_ptr<ShuffleDeck<const Patchset::Patch*>> deck;
            if (patches != nullptr && !patches->empty()) {
                deck = std::make_unique<ShuffleDeck<const Patchset::Patch*>>(*patches, random);
            }
            // A null deck is stored as well: the next room of a template without patches skips the
            // library lookup and, like this one, gets no tiles.
            found = decks.emplace(templateName, std::move(deck)).first;
        }
        if (found->second == nullptr) {
            continue;
        }
        const Patchset::Patch* patch = found->second->Draw(random);
        stamper.StampRoom(*room, *patch, random);
    }
}

void LevelGenBuildFromPatch(const TilesetTable& tilesets, TileMap& tileMap, const GeneratorDefinition& definition)
{
    const Patchset::Patch* patch =
        PatchsetLibrary::FindPatch(definition.m_specificPatchset.c_str(), definition.m_specificPatch.c_str());
    // The tile map then stays without layers, and Generate carries on with it.
    if (patch == nullptr) {
        return;
    }
    for (const std::shared_ptr<Patchset::Layer>& layer : patch->layers) {
        std::shared_ptr<TileMapLayer> created = TileMapLayer::Create();
        created->m_depth = layer->depth;
        // The offset is kept on the layer, in world units and in tiles, while the cells are
        // stamped from (0, 0). Layers can therefore differ in size and position, and
        // LevelGenRebase has to shift both values.
        created->m_offset = fpVector2(kTileWidth * static_cast<float>(layer->tileOffset.x),
                                      kTileHeight * static_cast<float>(layer->tileOffset.y));
        created->m_tileOffset = layer->tileOffset;
        created->m_flag = LevelGenerator::IsLightLayer(*layer);
        SourceLayer placement;
        placement.layer = layer;
        placement.roomType = RoomType_MainRoute;
        created->m_sources.push_back(std::move(placement));
        if (layer->tiles) {
            created->m_tileset = LevelGenFindTileset(tilesets, layer->tileset);
            if (created->m_tileset == nullptr) {
                // Skips the push_back below, so the layer is dropped together with its source.
                continue;
            }
            created->Resize(layer->mapSize.x, layer->mapSize.y);
            LevelGenerator::StampLayer(*layer, *created, iVector2(0, 0), patch->name);
            // Unlike on the room path, the last tile layer of depth 0 wins here.
            if (layer->depth == 0.0f) {
                tileMap.m_currentLayer = static_cast<int32_t>(tileMap.m_layers.size());
            }
        }
        tileMap.m_layers.push_back(std::move(created));
    }
}

// Moves every layer so that the current one sits at (0, 0); the map keeps the old
// position as its origin.
void LevelGenRebase(TileMap& tileMap)
{
    if (!tileMap.HasCurrentLayer()) {
        return;
    }
    const TileMapLayer& current = tileMap.GetCurrentLayer();
    tileMap.m_origin = current.m_offset;
    // These must be copies: the current layer is in the list too, and once the loop has moved it
    // to zero a reference would shift the layers after it by nothing.
    const fpVector2 origin = current.m_offset;
    const iVector2 tileOffset = current.m_tileOffset;
    for (const std::shared_ptr<TileMapLayer>& layer : tileMap.m_layers) {
        layer->m_offset = layer->m_offset - origin;
        // With the current layer at tile 5, a layer at 8 moves to 3 and the current one to 0. The
        // subtraction runs in 64 bits because offsets at opposite ends of the range would
        // overflow.
        layer->m_tileOffset = iVector2(LevelGenSaturate(int64_t(layer->m_tileOffset.x) - tileOffset.x),
                                       LevelGenSaturate(int64_t(layer->m_tileOffset.y) - tileOffset.y));
    }
}

} // namespace

void LevelGenerator::Generate(const TilesetTable& tilesets, TileMap& tileMap, const GeneratorDefinition& definition,
                              std::vector<SpawnEntity>& spawnEntities, LevelLayout* layout)
{
    // An abstract generator's sizes reach here unchecked; refuse them before any is used.
    definition.CheckLayout();
    tileMap.m_hull =
        definition.m_hullType.empty() ? nullptr : HullDefinition::GetTable().FindShared(definition.m_hullType);
    if (!definition.m_specificPatchset.empty()) {
        LevelGenBuildFromPatch(tilesets, tileMap, definition);
        AssembleLevel(tileMap, definition, spawnEntities);
        // Comes after AssembleLevel, which therefore works with the patch's own layer offsets. The
        // room path sets no layer offsets and has no such step.
        LevelGenRebase(tileMap);
        return;
    }
    LevelGenGenerateRooms(tilesets, tileMap, definition, layout);
    AssembleLevel(tileMap, definition, spawnEntities);
}

// Goes row by row and gives up at the first cell outside: a patch 4 wide at x = 29 in a layer 31
// wide writes columns 29 and 30 of its first row, then returns false with the other rows
// unwritten.
bool LevelGenerator::StampLayer(const Patchset::Layer& patchLayer, TileMapLayer& target, const iVector2& offset,
                                std::string_view patchName)
{
    if (!patchLayer.tiles) {
        return true;
    }
    bool reportedPalette = false;
    for (int32_t i = 0; i < patchLayer.mapSize.y; ++i) {
        for (int32_t j = 0; j < patchLayer.mapSize.x; ++j) {
            const int64_t x = int64_t(offset.x) + j;
            const int64_t y = int64_t(offset.y) + i;
            // Tested before the tile number is read, so even an empty patch cell outside the layer
            // ends the stamp. The size comparison keeps the write below within m_cells.
            if (x < 0 || y < 0 || x >= target.m_width || y >= target.m_height || target.m_tileset == nullptr ||
                target.m_cells.size() != size_t(target.m_width) * size_t(target.m_height)) {
                return false;
            }
            // Without a palette the numbers are tileset indices (0 the empty tile).
            const uint8_t number = patchLayer.GetTile(j, i);
            int32_t tileIndex = number;
            bool flipX = false;
            bool flipY = false;
            if (!patchLayer.tileMappings.empty()) {
                if (number >= patchLayer.tileMappings.size()) {
                    // Logs once per call, however many tiles are out of range; the rest of the
                    // layer is still stamped.
                    if (!reportedPalette) {
                        std::ostringstream message;
                        message << "Patch " << patchName << ", layer " << patchLayer.name << ": tile " << int(number)
                                << " is beyond the layer's palette";
                        LevelGenLogWarning(message);
                        reportedPalette = true;
                    }
                    continue;
                }
                const Patchset::TileMapping& mapping = patchLayer.tileMappings[number];
                // A name the target's tileset does not know leaves the cell as it was, without a
                // message.
                if (!target.m_tileset->TryGetTileIndex(mapping.name, tileIndex)) {
                    continue;
                }
                flipX = mapping.flipX;
                flipY = mapping.flipY;
            }
            // Empty tiles are not written, so a stamp can cover what an earlier room left but
            // cannot erase it.
            if (tileIndex <= 0 || tileIndex >= target.m_tileset->GetTileCount()) {
                continue;
            }
            // Cells lie row by row: x = 2, y = 1 in a layer 31 wide is cell 33.
            target.m_cells[size_t(y) * size_t(target.m_width) + size_t(x)] =
                target.m_tileset->ComposeTileWord(tileIndex, flipX, flipY);
        }
    }
    return true;
}

bool LevelGenerator::IsLightLayer(const Patchset::Layer& patchLayer)
{
    // Case matters, and longer words count too: "Lightning" matches, "light" does not.
    return std::string_view(patchLayer.name).starts_with("Light");
}

} // namespace zov
