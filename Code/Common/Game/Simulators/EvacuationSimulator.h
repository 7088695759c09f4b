#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The end-of-mission evacuation.
// Main thread only.
class EvacuationSimulator
{
public:
    // Both outlive the member.
    EvacuationSimulator(Simulator& simulator, WorldState& world);
    EvacuationSimulator(const EvacuationSimulator&) = delete;
    EvacuationSimulator& operator=(const EvacuationSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
