#pragma once

namespace zov {

struct FrameTime;
class GameObject;
class Simulator;
class WorldState;

// Counts rounds for the traps the player can see and fires each when its delay is
// reached: at once, or behind a "triggerTrap" step whose camera shows the shot when a
// crew actor is near. Keeps no state of its own: a trap's round counter is saved with
// the trap. Main thread only.
class TrapSimulator
{
public:
    // Both outlive the member.
    TrapSimulator(Simulator& simulator, WorldState& world);
    TrapSimulator(const TrapSimulator&) = delete;
    TrapSimulator& operator=(const TrapSimulator&) = delete;

    // The per-tick step: plays the "triggerTrap" step at the head of the queue.
    void Update(const FrameTime& time);
    // The round step, at every new round: counts a round for every revealed trap.
    void CheckTraps();
    // One shot of the trap's projectile, straight down.
    void FireTrap(GameObject& trap);

private:
    void CountRound(GameObject& trap);

    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
