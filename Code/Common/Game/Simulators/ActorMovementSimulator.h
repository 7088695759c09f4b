#pragma once

#include "Path.h"
#include "PathTree.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Actor;
class ActorSimulator;
class Door;
class Graph;
class GameObject;
class PhysicsObject;
class Simulator;
class UserInput;
class WorldState;
struct FrameTime;

// An actor's walk between graph nodes: the node it left, its time on the current edge
// and that edge's length in seconds, its fall speed (rows per second), whether it has
// arrived, its speed (world units per second; negative climbing down) and the jetpack and
// ladder effects it shows (0 none). Not saved. Written by the ActorMovementSimulator;
// held by the actor.
struct ActorMovementRecord
{
    GraphNode* m_previousNode = nullptr;
    float m_edgeTime = 0.0f;
    float m_edgeDuration = 0.0f;
    float m_fallSpeed = 0.0f;
    bool m_arrived = false;
    float m_moveSpeed = 0.0f;
    uint32_t m_jetpackEffectId = 0;
    uint32_t m_ladderEffectId = 0;
};

// A walk as a save holds it: graph nodes by the tile map that owns them (its entity id,
// 0 for none) and their world tile, edges by the node they leave and their index there.
// Read with the actor; the movement rules turn it back into graph references once the
// whole world, tile maps included, has been read (ActorMovementSimulator::RestoreWalk).
struct SavedGraphNode
{
    uint32_t m_tileMap = 0;
    iVector2 m_tile;
};

struct SavedWalk
{
    struct Step
    {
        SavedGraphNode m_from;
        int32_t m_index = -1;
        SavedGraphNode m_to;
        int32_t m_value = 0;
        uint32_t m_doorId = 0;
    };
    SavedGraphNode m_current;
    SavedGraphNode m_previous;
    SavedGraphNode m_cursorFrom;
    int32_t m_cursorIndex = -1;
    PathRequest m_request;
    std::vector<Step> m_steps; // the path's edges with the end node of each, in its order
    float m_cost = 0.0f;
    bool m_wait = false;
};

// Moves actors along their paths on the walk graph: level walking, ladders, drops, jumps
// and flight, falling to the ground, doors on the way, the animation inputs, effects and
// landing sounds of it all. All per-actor movement state lives in the Actor; the
// simulator only keeps the skip state and the range-dirty flag.
class ActorMovementSimulator
{
public:
    // Edge kinds of the walk graph.
    static constexpr int32_t kEdgeWalk = 0;
    static constexpr int32_t kEdgeLadder = 1;
    static constexpr int32_t kEdgeStep = 2;
    static constexpr int32_t kEdgeDrop = 3;
    static constexpr int32_t kEdgeJump = 4;
    static constexpr int32_t kEdgeAir = 5;

    // Rows per second squared and the fastest fall, in rows per second.
    static constexpr float kGravity = 40.0f;
    static constexpr float kTerminalFallSpeed = 25.0f;
    // The fall time of one row: the tail of a jump after its top.
    static constexpr float kJumpLandingTail = 0.2236f;
    // The time budget of one update while skipping: every path completes.
    static constexpr float kSkipBudget = 100.0f;
    static constexpr float kDoorHold = 1.0f;

    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorMovementSimulator(Simulator* simulator, WorldState& world);

    ActorMovementSimulator(const ActorMovementSimulator&) = delete;
    ActorMovementSimulator& operator=(const ActorMovementSimulator&) = delete;

    // The movement of one actor in one update.
    void Update(const FrameTime& time, Actor& actor);

    // Notes a fresh "skip" press (peeked, not consumed) while skipping is possible.
    void HandleInput(UserInput& input);
    // The end-of-input skip rule; true only on the step that turns skipping on.
    bool UpdateSkip(UserInput& input);
    // No blocking request, tactics, and the player lets movement be skipped.
    bool CanSkip() const;
    // False while some actor is about to pass a door that must be seen closing.
    bool IsSkipSafe() const;
    bool IsSkipping() const { return m_skipping; }
    bool IsSkipRequested() const { return m_skipRequested; }

    // Clears the actor's path and ends its walk; the edge it is on stays.
    void StopMovement(Actor& actor);
    // Takes the actor off the walk graph: no node, no node left behind, no path.
    void DetachFromGraph(Actor& actor);
    // Whether the actor stands on, or has just left, a node of the graph.
    static bool HoldsNodeOf(const Actor& actor, const Graph& graph);

    // Marks the movement range for a rebuild.
    void Invalidate() { m_rangeDirty = true; }
    bool IsRangeDirty() const { return m_rangeDirty; }
    // Called by whoever rebuilt the range.
    void ClearRangeDirty() { m_rangeDirty = false; }
    // The door tiles the current range reaches only through an interaction; emptied when
    // the range is rebuilt.
    const std::vector<iVector2>& GetExtraPathTiles() const { return m_extraPathTiles; }

    // Puts a loaded actor back on the walk it was saved on: its node, the edge it is on
    // and its path. False, with nothing changed, when its node is not in the world (an
    // older save holds none): the caller places it where it stands.
    bool RestoreWalk(Actor& actor, const SavedWalk& walk);

    // Moves the actor to a position and attaches it to the graph; over empty tiles it
    // falls onto the standable node below in the next updates.
    void PlaceActor(Actor& actor, const fpVector2& position);
    bool SnapToGraph(Actor& actor);
    // Attaches the actor to the standable node at or below the position; false, with
    // nothing changed, when no node lies there.
    bool SnapToGraphAt(Actor& actor, const fpVector2& position);
    // Takes the tile map of the actor's current node.
    void UpdateTileMap(Actor& actor);

    bool IsOnLadder(const Actor& actor) const;
    // A node an actor can stand on: a floor or slope, neither solid nor air.
    static bool IsStandable(const GraphNode* node);
    // Opens for the actor the closed doors (not locked, not docking) that overlap box.
    void OpenDoorsAhead(Actor& actor, const fpRect& box);

    // Cover bits of a tile: bit 0 on the right-hand neighbour, bit 1 on the left.
    int32_t GetCover(const iVector2& tile, int32_t coverLevel) const;
    int32_t GetCoverWithObjects(const iVector2& tile, uint32_t& rightId, uint32_t& leftId, int32_t coverLevel) const;
    // The tile and the one above it are solid and the tile three rows up is free.
    bool IsWallCover(const iVector2& tile) const;

    // The tiles beside a door (above and below for a door in ladders) that have a node.
    std::vector<iVector2> GetDoorSideTiles(const Door& door) const;

    // Edge timing and shape, also used by whoever draws a planned path.
    static float GetEdgeDuration(const PathEdge& edge, float walkSpeed, float climbSpeed);
    // Where an actor is after time on an edge of the given duration.
    static fpVector2 GetEdgePosition(const fpVector2& from, const fpVector2& to, int32_t kind, float time,
                                     float duration);

    // Paths and the movement range (ActorMovementSimulator_Paths.cpp).
    // Flags of a range entry (PathTree::Entry::m_rangeFlags).
    static constexpr uint32_t kRangeHasInteractions = 1;
    static constexpr uint32_t kRangeNoWalkTarget = 2;
    static constexpr uint32_t kRangeNeedsRunning = 8;
    static constexpr uint32_t kRangeDeadEnd = 16;
    static constexpr uint32_t kRangeNextToEnemy = 32;
    // A path from the actor's current node with its limits (walk plus run distance, its
    // PathBlock without allowedFlags, its jump height). Nothing without a current node.
    void RequestPath(Actor& actor, const iVector2& target, uint32_t allowedFlags, Path& out);
    // Nothing when the start tile has no node; the actor's own tile while it is between
    // nodes gives only the edge it walks.
    void FindPath(Actor& actor, const PathRequest& request, Path& out);
    // Fills the actor's own path toward target, keeping (or reversing) the edge it is on
    // when that edge points in (or against) wantedDirection, then copies it into out.
    void PlanPathTo(Actor& actor, const iVector2& target, const iVector2& wantedDirection, Path& out);
    // Roaming by direction input (components -1, 0, 1): appends up to two edges.
    void AppendRoamStep(Actor& actor, const iVector2& direction);
    // The first outgoing edge in the direction whose flags and target node miss
    // forbidden and that is not a jump back up; invalid when none.
    static PathCursor FindEdgeInDirection(GraphNode* node, const iVector2& direction, uint32_t forbidden);
    static GraphNode* GetNeighbourNode(GraphNode* node, const iVector2& direction, uint32_t forbidden);
    // Rebuilds and marks the world's range tree for the actor unless the range is clean
    // and the request unchanged.
    void UpdateMoveRange(Actor& actor);
    static bool IsSameRangeRequest(const PathRequest& a, const PathRequest& b);
    // The range tree's path to the tile; out is left as it was for a tile no one may
    // walk to. Callers judge the result by whether out has steps.
    void GetPathFromRange(const iVector2& tile, Path& out);
    // Tiles reachable from start within budget, at least minimumCost away, with no actor.
    void GetReachableTiles(Actor& actor, const iVector2& start, std::vector<iVector2>& out, float minimumCost,
                           float budget);
    // 0 for the same tile, the edge count of the cheapest path, -1 without a path.
    // Enemies do not block it.
    int32_t GetPathLength(const Actor& actor, const iVector2& from, const iVector2& to);
    // The tiles from which the object can be used; empty without its node.
    std::vector<iVector2> GetUseTiles(const GameObject& object);
    // A ladder object's first ladder node up to 20 rows above it, else its tile's node.
    GraphNode* GetObjectNode(const GameObject& object);
    // Whether the tile lies on one of the steps' edges, each from its source tile up to
    // (not including) its end tile.
    static bool IsTileOnPath(const std::vector<PathTree::Entry>& steps, const iVector2& tile);
    // The same over a path's edges.
    static bool IsTileOnPath(const Path& path, const iVector2& tile);

private:
    void BeginNextEdge(Actor& actor, float& budget);
    void SetEdgeDuration(Actor& actor);
    void UpdateWaitFlag(Actor& actor);
    bool OpenDoorsInRect(Actor& actor, const fpVector2& min, const fpVector2& size);
    // How far the feet lower the body onto sloped ground at position; 0 on ladders, for
    // flyers, and at the end of a jump.
    float GetGroundOffset(const Actor& actor, const fpVector2& position, bool onLadder) const;
    void UpdateAnimation(Actor& actor, bool landed, bool falling, bool moved, const iVector2& tileStep);
    float GetClimbSpeed(const Actor& actor) const;

    // Used only by the path-length queries; one per simulator so that two worlds in
    // one process never share it.
    Path m_scratchPath;
    Simulator* m_simulator;
    WorldState& m_world;
    bool m_rangeDirty = false;
    std::vector<iVector2> m_extraPathTiles;
    bool m_skipping = false;
    bool m_skipRequested = false;

    // Paths and range: scratch storage of this simulator's own, emptied at each use.
    uint32_t GetRoamForbiddenMask(const Actor& actor) const;
    void CollectInteractions(Actor& actor, PathTree::Entry& entry, const fpRect& rectangle, int32_t filter);
    // Fills the standing and beside tile keys (sorted) for the range's marking.
    void CollectRangeOccupancy(ActorSimulator& actors, const Actor& actor, const std::vector<PathTree::Entry>& entries);
    // Per range entry (by index): the range goes on from it within its zone.
    std::vector<uint8_t> m_rangeZoneEntries;
    // Packed tiles someone may stand on, and tiles beside an actor of another faction.
    std::vector<uint64_t> m_rangeStandingTiles;
    std::vector<uint64_t> m_rangeBesideTiles;
    std::vector<iVector2> m_rangeTileScratch;
    std::vector<PhysicsObject*> m_rangeObjects;
    std::vector<iVector2> m_useTiles;
};

} // namespace zov
