#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The floating world texts: they stack, drift and expire.
// Main thread only.
class WorldTextSimulator
{
public:
    // Both outlive the member.
    WorldTextSimulator(Simulator& simulator, WorldState& world);
    WorldTextSimulator(const WorldTextSimulator&) = delete;
    WorldTextSimulator& operator=(const WorldTextSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
