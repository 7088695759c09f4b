#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// Passes the turns between the factions in rounds: the turn order, the actor selection
// and the round's autosave request.
// Main thread only.
class TurnSimulator
{
public:
    // Both outlive the member.
    TurnSimulator(Simulator& simulator, WorldState& world);
    TurnSimulator(const TurnSimulator&) = delete;
    TurnSimulator& operator=(const TurnSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
