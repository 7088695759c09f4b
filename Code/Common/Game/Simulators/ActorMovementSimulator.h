#pragma once

namespace zov {

class Actor;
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

private:
    Simulator* m_simulator;
    WorldState& m_world;
    bool m_rangeDirty = false;
};

} // namespace zov
