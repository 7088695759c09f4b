#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Passive abilities and perks.
// Main thread only.
class PassiveAbilitySimulator
{
public:
    // Both outlive the member.
    PassiveAbilitySimulator(Simulator& simulator, WorldState& world);
    PassiveAbilitySimulator(const PassiveAbilitySimulator&) = delete;
    PassiveAbilitySimulator& operator=(const PassiveAbilitySimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
