#pragma once

#include "Path.h"
#include "PathTree.h"
#include "fpRect.h"
#include "iVector2.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace zov {

class Actor;
class GameObject;
class PhysicsObject;
class Simulator;
class WorldState;

// Moves actors along their paths on the walk graph. So far only its range-dirty flag
// exists: whoever changes actors, doors or the graph invalidates the current actor's
// movement range, which is rebuilt on its next use instead of at once.
class ActorMovementSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorMovementSimulator(Simulator* simulator, WorldState& world);

    ActorMovementSimulator(const ActorMovementSimulator&) = delete;
    ActorMovementSimulator& operator=(const ActorMovementSimulator&) = delete;

    // Clears the actor's path and ends its walk.
    void StopMovement(Actor& actor);

    // Marks the movement range for a rebuild.
    void Invalidate() { m_rangeDirty = true; }
    bool IsRangeDirty() const { return m_rangeDirty; }
    // Called by whoever rebuilt the range.
    void ClearRangeDirty() { m_rangeDirty = false; }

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

private:
    Simulator* m_simulator;
    WorldState& m_world;
    bool m_rangeDirty = false;

    // Paths and range: scratch storage of this simulator's own, emptied at each use.
    uint32_t GetRoamForbiddenMask(const Actor& actor) const;
    void CollectInteractions(Actor& actor, PathTree::Entry& entry, const fpRect& rectangle, int32_t filter);
    std::vector<PathTree::Entry*> m_rangeEntries;
    std::unordered_set<const GraphNode*> m_rangeZoneNodes;
    std::vector<PhysicsObject*> m_rangeObjects;
    std::vector<iVector2> m_useTiles;
    Path m_lengthPath;
};

} // namespace zov
