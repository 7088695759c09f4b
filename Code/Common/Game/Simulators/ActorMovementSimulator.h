#pragma once

#include "Path.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Actor;
class Door;
class Simulator;
class UserInput;
class WorldState;
struct FrameTime;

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

    // Marks the movement range for a rebuild.
    void Invalidate() { m_rangeDirty = true; }
    bool IsRangeDirty() const { return m_rangeDirty; }
    // Called by whoever rebuilt the range.
    void ClearRangeDirty() { m_rangeDirty = false; }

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

private:
    void BeginNextEdge(Actor& actor, float& budget);
    void SetEdgeDuration(Actor& actor);
    void UpdateWaitFlag(Actor& actor);
    bool OpenDoorsInRect(Actor& actor, const fpVector2& min, const fpVector2& size);
    void UpdateAnimation(Actor& actor, bool landed, bool falling, bool moved, const iVector2& tileStep);
    float GetClimbSpeed(const Actor& actor) const;

    // Used only by the path-length queries; one per simulator so that two worlds in
    // one process never share it.
    Path m_scratchPath;
    Simulator* m_simulator;
    WorldState& m_world;
    bool m_rangeDirty = false;
    bool m_skipping = false;
    bool m_skipRequested = false;
};

} // namespace zov
