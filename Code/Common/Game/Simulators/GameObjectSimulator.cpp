#include "GameObjectSimulator.h"

namespace zov {

GameObjectSimulator::GameObjectSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

GameObjectSimulator::~GameObjectSimulator() = default;

void GameObjectSimulator::Update(const FrameTime& /*time*/) {}

bool GameObjectSimulator::HandleInput(UserInput& /*input*/)
{
    return false;
}

void GameObjectSimulator::OnNewRound() {}

GameObject* GameObjectSimulator::FindObjectByName(std::string_view /*name*/) const
{
    return nullptr;
}

void GameObjectSimulator::OnObjectRemoved(GameObject& /*object*/, int32_t /*mode*/) {}

void GameObjectSimulator::CreateOnEnd(std::string_view /*type*/, const fpVector2& /*position*/, int32_t /*range*/,
                                      bool /*deferred*/, uint32_t /*queryMask*/)
{
}

void GameObjectSimulator::SpreadObjects(const fpVector2& /*position*/, int32_t /*range*/, uint32_t /*queryMask*/) {}

} // namespace zov
