#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Loot rolls and rewards.
// Main thread only.
class LootSimulator
{
public:
    // Both outlive the member.
    LootSimulator(Simulator& simulator, WorldState& world);
    LootSimulator(const LootSimulator&) = delete;
    LootSimulator& operator=(const LootSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
