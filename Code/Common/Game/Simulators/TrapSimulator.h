#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The trap objects.
// Main thread only.
class TrapSimulator
{
public:
    // Both outlive the member.
    TrapSimulator(Simulator& simulator, WorldState& world);
    TrapSimulator(const TrapSimulator&) = delete;
    TrapSimulator& operator=(const TrapSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
