#pragma once

#include <cstdint>

namespace zov {

struct FrameTime;
class GameObject;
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
    // A game object was scheduled for removal with this mode; it is still in the world.
    void OnObjectRemoved(GameObject& object, int32_t mode);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
