#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The status modifiers of enemies near shield generators.
// Main thread only.
class ZoneStatusSimulator
{
public:
    // Both outlive the member.
    ZoneStatusSimulator(Simulator& simulator, WorldState& world);
    ZoneStatusSimulator(const ZoneStatusSimulator&) = delete;
    ZoneStatusSimulator& operator=(const ZoneStatusSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
