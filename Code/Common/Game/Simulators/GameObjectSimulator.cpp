#include "GameObjectSimulator.h"

namespace zov {

GameObjectSimulator::GameObjectSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void GameObjectSimulator::Update(const FrameTime& /*time*/) {}

void GameObjectSimulator::HandleInput(UserInput& /*input*/) {}

void GameObjectSimulator::OnObjectRemoved(GameObject& /*object*/, int32_t /*mode*/) {}

} // namespace zov
