#pragma once

namespace zov {

struct FrameTime;
class Actor;
class Simulator;
class WorldState;

// Crew membership, recruiting and the crew's stations.
// Main thread only.
class CrewSimulator
{
public:
    // Both outlive the member.
    CrewSimulator(Simulator& simulator, WorldState& world);
    CrewSimulator(const CrewSimulator&) = delete;
    CrewSimulator& operator=(const CrewSimulator&) = delete;
    void Update(const FrameTime& time);

    // A forced walk to the actor's station on the player ship.
    void WalkToStation(Actor& actor);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
