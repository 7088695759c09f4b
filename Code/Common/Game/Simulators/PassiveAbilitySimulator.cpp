#include "PassiveAbilitySimulator.h"

// UNFINISHED: the rules come in the next commits; the hooks do nothing yet.

namespace zov {

bool PassiveAbilitySimulator::s_addOneChargeRequested = false;

PassiveAbilitySimulator::PassiveAbilitySimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

PassiveAbilitySimulator::~PassiveAbilitySimulator() = default;

void PassiveAbilitySimulator::Update(const FrameTime& /*time*/) {}
bool PassiveAbilitySimulator::IsActive() const { return false; }
bool PassiveAbilitySimulator::CanApplyPerk(const Actor& /*actor*/, const PerkDefinition& /*definition*/) const
{
    return false;
}
void PassiveAbilitySimulator::ApplyPerk(Actor& /*actor*/, const PerkDefinition& /*definition*/) {}
void PassiveAbilitySimulator::RemovePerk(Actor& /*actor*/, const PerkDefinition& /*definition*/) {}
void PassiveAbilitySimulator::RemovePerks(Actor& /*actor*/, const std::vector<std::shared_ptr<PerkData>>& /*perks*/) {}
void PassiveAbilitySimulator::OnFactionTurnEnd(std::string_view /*factionName*/) {}
void PassiveAbilitySimulator::OnActorSelected(Actor& /*actor*/) {}
void PassiveAbilitySimulator::OnActorDamaged(Actor& /*target*/, const DamageSource& /*source*/, HitResult& /*result*/) {}
void PassiveAbilitySimulator::ApplyFlankerBonus(Actor& /*attacker*/, GameObject& /*target*/, const DamageInfo& /*info*/,
                                                const DamageSource& /*source*/, bool /*predicted*/, int32_t& /*bonus*/,
                                                bool& /*forcedCritical*/, std::vector<std::string>& /*perkNames*/)
{
}
void PassiveAbilitySimulator::OnFlankHit(Actor& /*attacker*/, GameObject& /*target*/,
                                         const std::vector<std::string>& /*perkNames*/, bool /*flanked*/)
{
}
void PassiveAbilitySimulator::OnDamageDealt(Actor& /*attacker*/, GameObject& /*target*/, int32_t /*damage*/,
                                            const DamageInfo& /*info*/, const DamageSource& /*source*/, bool /*killed*/)
{
}
void PassiveAbilitySimulator::OnActionPerform(Actor& /*actor*/) {}
void PassiveAbilitySimulator::UpdateLeaders() {}
bool PassiveAbilitySimulator::AppendLeaderFollowers(const Actor& /*leader*/, std::vector<uint32_t>& /*ids*/) const
{
    return false;
}
void PassiveAbilitySimulator::OnLootCollected(Actor& /*actor*/) {}
bool PassiveAbilitySimulator::GetChargeStepDamage(const Actor& /*actor*/, std::vector<int32_t>& /*steps*/) const
{
    return false;
}
bool PassiveAbilitySimulator::GetChargeStepHeal(const Actor& /*actor*/, std::vector<int32_t>& /*steps*/) const
{
    return false;
}
int32_t PassiveAbilitySimulator::GetBeamCharges(const Actor& /*actor*/) const { return 0; }
int32_t PassiveAbilitySimulator::GetChargeBeamDamage(const Actor& /*actor*/) const { return 0; }
int32_t PassiveAbilitySimulator::GetChargeHealAmount(const Actor& /*actor*/) const { return 0; }
int32_t PassiveAbilitySimulator::GetMaxBeamCharges(const Actor& /*actor*/) const { return 0; }
void PassiveAbilitySimulator::AddBeamCharge(Actor& /*actor*/, const PerkDefinition& /*definition*/) {}
void PassiveAbilitySimulator::SetBeamCharges(Actor& /*actor*/, int32_t /*count*/) {}
void PassiveAbilitySimulator::AddOneChargeToCurrentActor() {}
void PassiveAbilitySimulator::OnEntityRemoved(Entity& /*entity*/) {}
void PassiveAbilitySimulator::OnGameStateChanged() {}
PerkData* PassiveAbilitySimulator::FindPerkOfClass(const Actor& /*actor*/, std::string_view /*classKey*/)
{
    return nullptr;
}
PerkData* PassiveAbilitySimulator::FindPerkByName(const Actor& /*actor*/, std::string_view /*perkName*/)
{
    return nullptr;
}
std::vector<std::shared_ptr<PerkData>> PassiveAbilitySimulator::CollectPerksOfClass(const Actor& /*actor*/,
                                                                                    std::string_view /*classKey*/)
{
    return {};
}

} // namespace zov
