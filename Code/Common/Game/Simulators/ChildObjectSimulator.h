#pragma once

namespace zov {

class Simulator;
class WorldState;

// Keeps child objects on their parents' bones.
// Main thread only.
class ChildObjectSimulator
{
public:
    // Both outlive the member.
    ChildObjectSimulator(Simulator& simulator, WorldState& world);
    ChildObjectSimulator(const ChildObjectSimulator&) = delete;
    ChildObjectSimulator& operator=(const ChildObjectSimulator&) = delete;
    void Update();

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
