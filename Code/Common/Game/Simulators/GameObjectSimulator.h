#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// The game objects' own rules: damage, spawn points and object updates.
// Main thread only.
class GameObjectSimulator
{
public:
    // Both outlive the member.
    GameObjectSimulator(Simulator& simulator, WorldState& world);
    GameObjectSimulator(const GameObjectSimulator&) = delete;
    GameObjectSimulator& operator=(const GameObjectSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
