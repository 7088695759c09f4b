#pragma once

#include "Entity.h"
#include "Graph.h"
#include "Patchset.h"
#include "RoomInfo.h"
#include "ScriptPlacement.h"
#include "TileMapMarker.h"
#include "TileMapZone.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class HullDefinition;
class ScriptSystem;
class TileMapLayer;

// Bits of a tile word, one per cell of a layer.
namespace TileWord {
constexpr uint32_t kTileIndexMask = 0x3FF;
constexpr uint32_t kLadder = 1u << 10;
constexpr uint32_t kRoomShift = 11;
constexpr uint32_t kRoomMask = 0x1Fu << kRoomShift;
constexpr uint32_t kOutside = 1u << 16;
constexpr uint32_t kRevealed = 1u << 17;
constexpr uint32_t kFlipVertical = 1u << 20;
constexpr uint32_t kFlipHorizontal = 1u << 21;
constexpr uint32_t kSolid = 1u << 24;
constexpr uint32_t kStopsProjectiles = 1u << 25;
constexpr uint32_t kClosedDoor = 1u << 26;
constexpr uint32_t kSlopeCrossing = 1u << 27;
constexpr uint32_t kShapeMask = 0xE0000000u;
constexpr uint32_t kDiagonal = 1u << 29;
constexpr uint32_t kFloorUp = 0xE0000000u;
constexpr uint32_t kFloorDown = 0x60000000u;
constexpr uint32_t kCeilingUp = 0x20000000u;
constexpr uint32_t kCeilingDown = 0xA0000000u;

constexpr uint32_t GetRoomIndex(uint32_t word)
{
    return (word & kRoomMask) >> kRoomShift;
}
} // namespace TileWord

// The tile word at a position or tile outside the grid.
constexpr uint32_t kTileWordOutside = 0xFFFF;

// What TileMap::RayCast reports of a hit.
struct TileRayHit
{
    fpVector2 m_point; // world units
    iVector2 m_cell;   // of the map
    float m_remaining = 0.0f;
    uint32_t m_word = 0;
    fpVector2 m_normal;
};

// A decal of a stamped patch, placed at the placement's origin.
struct TileMapDecal
{
    Patchset::Decal decal;
    fpVector2 origin;
    int32_t roomId = 0;
};

// One ship of a mission: its tile layers, script graph, rooms, zones, markers, docking
// state, hull and the walk graph of its current (foreground) layer. Its position is the
// top-left corner of its tile (0, 0).
//
// Layers, tilesets and the script graph are shared objects: owners elsewhere may hold
// them too, and a save keeps them shared. The graph's nodes are rebuilt whenever the
// current layer changes size (BuildGraph) and point into the map, so a map never moves.
class TileMap : public Entity
{
public:
    enum class DockingState : int32_t
    {
        Arriving = 0,
        Docked = 1,
        Leaving = 2,
    };

    TileMap();
    ~TileMap() override;

    // Throws std::runtime_error for a map without hull: its load could never find it.
    void Save(OutputArchive& archive) const override;
    // Throws InputArchive::CorruptData ("Invalid hull definition", "Invalid tile map
    // foreground layer index", "Invalid DockingState" and the texts of the layer, room,
    // zone, marker, tileset and script records). Rebuilds the graph for the current layer.
    void Load(InputArchive& archive) override;

    // The layer at the current index; it must exist.
    TileMapLayer& GetCurrentLayer() const;
    bool HasCurrentLayer() const;

    // The map's own tile (the entity's), from which its cells count.
    using Entity::GetTile;
    // The tile word at (x, y) of a layer; 0 outside its grid.
    static uint32_t GetTile(const TileMapLayer& layer, int32_t x, int32_t y);
    // The word of the current layer under a world position or world tile;
    // kTileWordOutside outside the grid (or without a current layer).
    uint32_t GetTileWordAt(const fpVector2& position) const;
    uint32_t GetTileWordAt(const iVector2& worldTile) const;

    // The room of the current layer's cell at a world tile; null when the word's room
    // index is not one of the map's rooms (a save may hold any word).
    const RoomInfo* GetRoomAt(const iVector2& worldTile) const;

    // The node at a world tile; null outside the graph.
    GraphNode* GetNodeAt(const iVector2& worldTile);
    // From the tile downward, the first node an actor can stand on (kind bits 0x1c).
    // Unless any is set, a node with a ladder edge leading down is passed over. Looks
    // at the rows tile.y to tile.y + depth, or down to the bottom for a negative depth.
    GraphNode* GetNodeAt(const iVector2& worldTile, bool any, int32_t depth);

    // The world position of a map tile's top-left corner.
    fpVector2 GetCellPosition(const iVector2& mapTile) const;

    // Casts the segment start + direction * t, t in [0, length], through the current
    // layer and reports the first cell whose word meets mask. A diagonal cell stops the
    // ray only where it crosses into the solid half. A zero or non-finite direction, a
    // non-finite start and a length of 0 or less give no hit.
    bool RayCast(const fpVector2& start, const fpVector2& direction, uint32_t mask, TileRayHit& hit,
                 float length) const;

    // Whether a box (world units) meets a cell of the current layer whose word meets
    // mask; with precise set a diagonal cell counts only where the box reaches its
    // solid half.
    bool Overlaps(const fpRect& box, uint32_t mask, bool precise) const;

    // Sizes the graph to the current layer's grid and gives it fresh nodes without
    // edges; without rebuild, a graph of that size already is kept. A current layer
    // without cells (no tileset) gives an empty graph.
    void BuildGraph(bool rebuild);

    // The map's size in tiles as of the last BuildGraph.
    const iVector2& GetSize() const { return m_graph.GetSize(); }
    Graph& GetGraph() { return m_graph; }
    const Graph& GetGraph() const { return m_graph; }

    // The normal of a diagonal cell's shape (bits 29-31 of its word), in world units.
    static fpVector2 GetShapeNormal(uint32_t word);

    // Sets the docking state with the motion (time left, duration) of its movement, in
    // seconds. A ship set docked stands at its docking end at once.
    void SetDockingMotion(DockingState state, float timeLeft, float duration);

    std::vector<std::shared_ptr<TileMapLayer>> m_layers;
    int32_t m_currentLayer = -1;
    int32_t m_unsaved[2] = {0, 0};
    std::shared_ptr<ScriptSystem> m_scriptSystem;
    float m_dockingTimeLeft = 0.0f;
    float m_dockingDuration = 0.0f;
    DockingState m_dockingState = DockingState::Arriving;
    fpVector2 m_dockingStart;
    fpVector2 m_dockingEnd;
    uint32_t m_nearDock = 0;
    bool m_autoUndock = false;
    fpVector2 m_referencePosition;
    iVector2 m_originTile{-1, -1};
    uint32_t m_side = 0; // 0 the player's ship, 1 another
    fpVector2 m_entryPoint{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    std::vector<iVector2> m_revealQueue; // not saved
    std::unordered_map<std::string, uint32_t> m_names;
    std::vector<RoomInfo> m_rooms;
    std::vector<TileMapZone> m_zones;
    std::vector<uint32_t> m_ids;
    std::unordered_map<uint32_t, uint32_t> m_secondMap; // not saved
    uint32_t m_blockingMask = 0x06030000;
    std::shared_ptr<const HullDefinition> m_hull;
    bool m_unsavedFlag = true;
    // Set by the fog rules when tiles are revealed; the mini-map takes it back once it
    // has drawn the map again.
    bool m_fogChanged = true;
    void MarkFogDrawn() { m_fogChanged = false; }
    uint32_t m_simulatorValues[2] = {0, 0x80000000u};
    std::vector<TileMapMarker> m_markers;
    // The cells of the current layer that hold a shaped tile, relative to the map's
    // position; found once by the tactics camera, (0, 0, 0, 0) until then (not saved).
    fpRect m_shipBounds;

    // Filled by the level generator while the ship is built; not saved (a loaded ship
    // has its script graph and spawned entities already).
    fpVector2 m_origin;
    // Tiles beside doors where nothing is spawned.
    std::set<std::pair<int32_t, int32_t>> m_blockedTiles;
    std::vector<TileMapDecal> m_decals;
    std::vector<ScriptPlacement> m_scriptPlacements;
    std::vector<ShapePlacement> m_shapePlacements;
    // Set by construction: the script simulator still has to build or bind the graph.
    bool m_scriptDirty = true;

    void AddBlockedTile(const iVector2& tile) { m_blockedTiles.emplace(tile.x, tile.y); }
    bool IsBlockedTile(const iVector2& tile) const { return m_blockedTiles.count({tile.x, tile.y}) != 0; }

private:
    // The graph's nodes refer to m_id through this graph.
    Graph m_graph;
};

} // namespace zov
