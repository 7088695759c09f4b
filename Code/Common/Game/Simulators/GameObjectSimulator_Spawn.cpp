#include "GameObjectSimulator.h"

namespace zov {

// UNFINISHED: declarations only.
GameObject* GameObjectSimulator::PickSpawnPoint(const fpVector2& /*position*/) { return nullptr; }
float GameObjectSimulator::SpawnReinforcements(int32_t /*tier*/, uint32_t /*tileMapId*/, int32_t /*specificPriority*/,
                                               float /*budget*/)
{
    return 0.0f;
}
void GameObjectSimulator::SpawnAtSpawnPoint(const std::vector<mapped_const_string_ref>& /*names*/,
                                            GameObject& /*spawnPoint*/)
{
}
Actor* GameObjectSimulator::SpawnActiveActor(std::string_view /*name*/, const fpVector2& /*position*/,
                                             bool /*keepActions*/)
{
    return nullptr;
}
Actor* GameObjectSimulator::SpawnActorNear(std::string_view /*name*/, const fpVector2& /*position*/,
                                           bool /*keepActions*/, float /*maxDistance*/)
{
    return nullptr;
}
Actor* GameObjectSimulator::SpawnActorAlong(std::string_view /*name*/, const fpVector2& /*position*/,
                                            const iVector2& /*direction*/, bool /*keepActions*/)
{
    return nullptr;
}

} // namespace zov
