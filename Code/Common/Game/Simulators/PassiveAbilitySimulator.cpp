#include "PassiveAbilitySimulator.h"

namespace zov {

PassiveAbilitySimulator::PassiveAbilitySimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void PassiveAbilitySimulator::Update(const FrameTime& /*time*/) {}

void PassiveAbilitySimulator::ApplyFlankerBonus(Actor& /*attacker*/, GameObject& /*target*/, const DamageInfo& /*info*/,
                                                const DamageSource& /*source*/, bool /*predicted*/, int32_t& bonus,
                                                bool& forcedCritical, std::vector<std::string>& /*perkNames*/)
{
    bonus = 0;
    forcedCritical = false;
}

void PassiveAbilitySimulator::OnActorDamaged(Actor& /*target*/, const DamageSource& /*source*/, HitResult& /*result*/)
{
}

void PassiveAbilitySimulator::OnFlankHit(Actor& /*attacker*/, GameObject& /*target*/,
                                         const std::vector<std::string>& /*perkNames*/, bool /*bonus*/)
{
}

void PassiveAbilitySimulator::OnDamageDealt(Actor& /*attacker*/, GameObject& /*target*/, int32_t /*damage*/,
                                            const DamageInfo& /*info*/, const DamageSource& /*source*/, bool /*killed*/)
{
}

bool PassiveAbilitySimulator::AppendLeaderFollowers(const Actor& /*leader*/, std::vector<uint32_t>& /*ids*/) const
{
    return false;
}

void PassiveAbilitySimulator::OnLootCollected(Actor& /*actor*/) {}

} // namespace zov
