#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Per-entity shakes and timers.
// Main thread only.
class ShakeSimulator
{
public:
    // Both outlive the member.
    ShakeSimulator(Simulator& simulator, WorldState& world);
    ShakeSimulator(const ShakeSimulator&) = delete;
    ShakeSimulator& operator=(const ShakeSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
