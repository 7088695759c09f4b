#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class Actor;
struct DamageInfo;
struct DamageSource;
struct FrameTime;
class GameObject;
struct HitResult;
class Simulator;
class WorldState;

// Passive abilities and perks.
// Main thread only.
class PassiveAbilitySimulator
{
public:
    // Both outlive the member.
    PassiveAbilitySimulator(Simulator& simulator, WorldState& world);
    PassiveAbilitySimulator(const PassiveAbilitySimulator&) = delete;
    PassiveAbilitySimulator& operator=(const PassiveAbilitySimulator&) = delete;
    void Update(const FrameTime& time);

    // Hooks of the damage rules. No perk reacts yet: no bonus, no forced critical,
    // nothing changed.
    void ApplyFlankerBonus(Actor& attacker, GameObject& target, const DamageInfo& info, const DamageSource& source,
                           bool predicted, int32_t& bonus, bool& forcedCritical, std::vector<std::string>& perkNames);
    void OnActorDamaged(Actor& target, const DamageSource& source, HitResult& result);
    void OnFlankHit(Actor& attacker, GameObject& target, const std::vector<std::string>& perkNames, bool bonus);
    void OnDamageDealt(Actor& attacker, GameObject& target, int32_t damage, const DamageInfo& info,
                       const DamageSource& source, bool killed);

    // Appends the ids of the followers of the actor's leader perk to ids, in order;
    // whether the actor has a leader perk. No perk classes exist yet: nobody leads.
    bool AppendLeaderFollowers(const Actor& leader, std::vector<uint32_t>& ids) const;

    // Hook of the interaction rules when the actor picks up loot. No perk reacts yet.
    void OnLootCollected(Actor& actor);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
