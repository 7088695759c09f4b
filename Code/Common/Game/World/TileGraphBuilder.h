#pragma once

#include "Graph.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Ladder;
class ShapeObject;
class TileMap;
class TileMapLayer;

// Kind bits of a walk-graph node.
namespace NodeKind {
constexpr uint32_t kSolid = 0x2;
constexpr uint32_t kFloor = 0x4;
constexpr uint32_t kSlopeRight = 0x8; // rising to the right
constexpr uint32_t kSlopeLeft = 0x10; // rising to the left
constexpr uint32_t kAir = 0x20;
constexpr uint32_t kNoFlyAir = 0x40;
constexpr uint32_t kStandable = kFloor | kSlopeRight | kSlopeLeft;
constexpr uint32_t kAirborne = kAir | kNoFlyAir;
} // namespace NodeKind

// Edge types of the walk graph and the flags each type carries.
namespace GraphEdge {
constexpr int32_t kWalk = 0;
constexpr int32_t kClimb = 1;
constexpr int32_t kSlope = 2;
constexpr int32_t kDrop = 3;
constexpr int32_t kJump = 4;
constexpr int32_t kFly = 5;
constexpr uint32_t kCrossMapFlag = 0x4;
constexpr uint32_t kClimbFlag = 0x20;
constexpr uint32_t kDropFlag = 0x40;
constexpr uint32_t kFlyFlag = 0x80;
} // namespace GraphEdge

// Dynamic navigation flags of a node.
namespace NodeFlag {
constexpr uint8_t kDoorClosed = 0x1;
constexpr uint8_t kDoorLocked = 0x2;
constexpr uint8_t kHidden = 0x8;
constexpr uint8_t kOccupied = 0x10;
constexpr uint8_t kShaftWithoutExit = 0x2; // in the second flag byte
} // namespace NodeFlag

// The walk-graph rules of the tile-map simulator: classifies the cells of a tile map
// into nodes and links them with walk, slope, drop, jump, climb and fly edges. Cells
// around a node are looked up through the given graph map in world tiles, so links
// cross into neighbouring ships; a tile without a node reads as the empty dummy node.
// Holds references only: the graph map and the dummy must outlive the builder.
class TileGraphBuilder
{
public:
    TileGraphBuilder(IGraphMap& world, GraphNode& dummy) : m_world(world), m_dummy(dummy) {}

    // Sizes the map's graph to its current layer and classifies every cell. Ladders are
    // those whose tile-map id is the map's; no-fly zones are rectangle shape objects
    // named "NoFlyZone" (only the cells of this map are visited).
    void BuildGraph(TileMap& tileMap, const std::vector<Ladder*>& ladders,
                    const std::vector<ShapeObject*>& shapes) const;
    // Appends the edges leaving the map's nodes; their edge lists must be empty.
    void LinkGraph(TileMap& tileMap) const;

    // Flood-fills the outside from the layer's border and reveals holes and visible rooms.
    static void MarkOutsideAndRevealed(TileMap& tileMap);
    // A standable node keeps its hidden flag only while no cell near it is outside or
    // revealed.
    static void UpdateHiddenMarks(TileMap& tileMap);
    void MeasureClearance(GraphNode& node) const;

    // From the tile downward (itself first), at most 1000 cells: the first cell whose
    // node is not airborne, and its distance in cells. A cell without a node stops the
    // scan and gives null with its distance; null and 0 when all 1000 are airborne.
    GraphNode* FindGroundBelow(const iVector2& tile, int32_t& distance) const;
    static bool CanEnterFrom(const GraphNode& node, const iVector2& direction);

    // The node of a world tile, or the dummy.
    GraphNode& NodeAt(const iVector2& tile) const;
    // NodeAt for a walk to the side: where the home map's cell there is bare, another
    // map's standable node at that tile (a berthed ship's door beside its hull).
    GraphNode& NodeBeside(const iVector2& tile) const;

private:
    // The node of a world tile or null; the map being built or linked is asked first,
    // which spares the world's search through every map for most lookups.
    GraphNode* Lookup(const iVector2& tile) const;
    void AddEdge(GraphNode& from, GraphNode& to, int32_t type) const;
    void ApplyLadder(TileMap& tileMap, const Ladder& ladder) const;

    IGraphMap& m_world;
    GraphNode& m_dummy;
    // The map being built or linked, with its tile and current layer.
    struct Home
    {
        TileMap* map = nullptr;
        iVector2 origin;
        const TileMapLayer* layer = nullptr;
    };
    mutable Home m_home;
};

} // namespace zov
