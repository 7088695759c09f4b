#pragma once

#include <cstdint>

namespace zov {

class Simulator;
class WorldState;

// Makes the non-player actors act on their turns. So far only the sharing of known
// targets exists; each actor keeps its own set (Actor::m_knownTargets).
class ActorAISimulator
{
public:
    ActorAISimulator(Simulator* simulator, WorldState& world);

    ActorAISimulator(const ActorAISimulator&) = delete;
    ActorAISimulator& operator=(const ActorAISimulator&) = delete;

    // When id names an actor, every activated actor not of the player's faction learns
    // it as a known target. Nothing for other ids.
    void ShareKnownTarget(uint32_t id);

private:
    Simulator* m_simulator;
    WorldState& m_world;
};

} // namespace zov
