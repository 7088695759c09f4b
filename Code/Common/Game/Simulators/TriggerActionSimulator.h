#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Runs the queued trigger actions.
// Main thread only.
class TriggerActionSimulator
{
public:
    // Both outlive the member.
    TriggerActionSimulator(Simulator& simulator, WorldState& world);
    TriggerActionSimulator(const TriggerActionSimulator&) = delete;
    TriggerActionSimulator& operator=(const TriggerActionSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
