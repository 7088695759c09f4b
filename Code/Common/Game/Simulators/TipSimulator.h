#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// The tips shown to the player.
// Main thread only.
class TipSimulator
{
public:
    // Both outlive the member.
    TipSimulator(Simulator& simulator, WorldState& world);
    TipSimulator(const TipSimulator&) = delete;
    TipSimulator& operator=(const TipSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
