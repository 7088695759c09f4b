#include "GameObjectSimulator.h"

#include "BodyPartDefinition.h"
#include "DamageInfo.h"
#include "GameObject.h"
#include "HitResult.h"

namespace zov {

bool GameObjectSimulator::ResolveHit(int32_t /*targetId*/, GameObject*& target, const DamageInfo& /*info*/,
                                     const DamageSource& /*source*/, int32_t /*seed*/, bool /*predicted*/,
                                     HitResult& /*result*/)
{
    target = nullptr;
    return false;
}

bool GameObjectSimulator::PreviewHit(int32_t targetId, const DamageInfo& info, const DamageSource& source, int32_t seed,
                                     HitResult& result)
{
    GameObject* target = nullptr;
    return ResolveHit(targetId, target, info, source, seed, true, result);
}

bool GameObjectSimulator::ApplyDamage(int32_t /*targetId*/, const DamageInfo& /*info*/, const DamageSource& /*source*/,
                                      int32_t /*seed*/)
{
    return false;
}

const BodyPartDefinition* GameObjectSimulator::GetHitBodyPart(const GameObject& /*target*/,
                                                              const std::string& /*bodyPart*/)
{
    return nullptr;
}

float GameObjectSimulator::GetDamageTypeMultiplier(const DamageInfo& /*info*/, mapped_const_string_ref /*armorType*/,
                                                   bool /*friendly*/)
{
    return 1.0f;
}

float GameObjectSimulator::RollCritical(int32_t /*seed*/, int32_t /*targetSeed*/)
{
    return 1.0f;
}

bool GameObjectSimulator::KillIfDead(GameObject& /*target*/, int32_t /*damage*/, bool /*explosive*/,
                                     const DamageSource& /*source*/)
{
    return false;
}

void GameObjectSimulator::TryApplyModifier(GameObject& /*target*/, mapped_const_string_ref /*modifier*/,
                                           Actor* /*attacker*/, float /*chance*/)
{
}

} // namespace zov
