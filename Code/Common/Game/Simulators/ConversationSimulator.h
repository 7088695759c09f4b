#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// The conversations between actors.
// Main thread only.
class ConversationSimulator
{
public:
    // Both outlive the member.
    ConversationSimulator(Simulator& simulator, WorldState& world);
    ConversationSimulator(const ConversationSimulator&) = delete;
    ConversationSimulator& operator=(const ConversationSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
