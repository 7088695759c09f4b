#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// Counts down the waits of the sequence queue and handles the skip presses.
// Main thread only.
class SequenceSimulator
{
public:
    // Both outlive the member.
    SequenceSimulator(Simulator& simulator, WorldState& world);
    SequenceSimulator(const SequenceSimulator&) = delete;
    SequenceSimulator& operator=(const SequenceSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
