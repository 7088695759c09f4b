#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The active zones, the crew-in-zone banners and the zone reports to the quests.
// Main thread only.
class ZoneActivationSimulator
{
public:
    // Both outlive the member.
    ZoneActivationSimulator(Simulator& simulator, WorldState& world);
    ZoneActivationSimulator(const ZoneActivationSimulator&) = delete;
    ZoneActivationSimulator& operator=(const ZoneActivationSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
