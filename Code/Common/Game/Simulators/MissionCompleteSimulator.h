#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// The mission-complete banner and its rewards.
// Main thread only.
class MissionCompleteSimulator
{
public:
    // Both outlive the member.
    MissionCompleteSimulator(Simulator& simulator, WorldState& world);
    MissionCompleteSimulator(const MissionCompleteSimulator&) = delete;
    MissionCompleteSimulator& operator=(const MissionCompleteSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
