#pragma once

#include "ConnectionTag.h"
#include "PerkData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class Entity;
struct DamageInfo;
struct DamageSource;
struct FrameTime;
class GameObject;
struct HitResult;
class PerkDefinition;
class Simulator;
class WorldState;

// Makes the actors' perks act on the game: asks them for threshold crossings every
// tick, and offers the hooks the damage, action, turn, actor and interaction rules
// call when a perk cares. Owns no perk state: that lives in the perk objects, the
// actors and their status modifiers. Also answers the beam-charge queries.
// Copy-constructible so the action bar can run the charge queries on a copy; a copy
// shares the connection tags of the original. Main thread only.
class PassiveAbilitySimulator
{
public:
    // Both outlive the member.
    PassiveAbilitySimulator(Simulator& simulator, WorldState& world);
    PassiveAbilitySimulator(const PassiveAbilitySimulator&) = default;
    PassiveAbilitySimulator& operator=(const PassiveAbilitySimulator&) = delete;
    ~PassiveAbilitySimulator();

    void Update(const FrameTime& time);

    // Passive abilities are in force: tactics, a running encounter, no evacuation step current.
    bool IsActive() const;
    // A crew member detects loot, so the loot glows show through the fog; as of the last
    // Update. Not saved.
    bool IsLootDetected() const { return m_lootDetection; }
    // IsActive, and the perk is not switched off by a temporary weapon the actor holds.
    bool CanApplyPerk(const Actor& actor, const PerkDefinition& definition) const;
    // Carries out the definition's effects; nothing unless CanApplyPerk.
    void ApplyPerk(Actor& actor, const PerkDefinition& definition);
    // Takes away the status modifier the perk added. Always allowed.
    void RemovePerk(Actor& actor, const PerkDefinition& definition);
    void RemovePerks(Actor& actor, const std::vector<std::shared_ptr<PerkData>>& perks);

    // Turn rules: after a faction's turn ends; when an actor becomes the current one.
    void OnFactionTurnEnd(std::string_view factionName);
    void OnActorSelected(Actor& actor);

    // Damage rules. OnActorDamaged runs before the hit points drop and may lower
    // result.damage. ApplyFlankerBonus adds to bonus and may set forcedCritical; predicted
    // is true for the resolution made when a shot is fired.
    void OnActorDamaged(Actor& target, const DamageSource& source, HitResult& result);
    void ApplyFlankerBonus(Actor& attacker, GameObject& target, const DamageInfo& info, const DamageSource& source,
                           bool predicted, int32_t& bonus, bool& forcedCritical, std::vector<std::string>& perkNames);
    void OnFlankHit(Actor& attacker, GameObject& target, const std::vector<std::string>& perkNames, bool flanked);
    void OnDamageDealt(Actor& attacker, GameObject& target, int32_t damage, const DamageInfo& info,
                       const DamageSource& source, bool killed);

    // Action rules: when the actor's current action begins performing.
    void OnActionPerform(Actor& actor);

    // Actor rules, every update: leaders gather the same-faction actors within reach.
    void UpdateLeaders();
    // Appends the ids of the followers of the actor's leader perk to ids, in order;
    // whether the actor has a leader perk.
    bool AppendLeaderFollowers(const Actor& leader, std::vector<uint32_t>& ids) const;

    // Interaction rules, when the actor picks up loot.
    void OnLootCollected(Actor& actor);

    // Beam charges. The step lists are copied into steps; false (steps untouched)
    // without the perk or with an empty list.
    bool GetChargeStepDamage(const Actor& actor, std::vector<int32_t>& steps) const;
    bool GetChargeStepHeal(const Actor& actor, std::vector<int32_t>& steps) const;
    int32_t GetBeamCharges(const Actor& actor) const;
    int32_t GetChargeBeamDamage(const Actor& actor) const;
    int32_t GetChargeHealAmount(const Actor& actor) const;
    int32_t GetMaxBeamCharges(const Actor& actor) const;
    void AddBeamCharge(Actor& actor, const PerkDefinition& definition);
    // The charge actions call this when they spend charges.
    void SetBeamCharges(Actor& actor, int32_t count);
    void AddOneChargeToCurrentActor();

    // Event handlers, public for the rules that run them out of order.
    void OnEntityRemoved(Entity& entity);
    void OnGameStateChanged();

    // Every perk of the actor whose definition's Class is classKey, in list order; a
    // fresh list each call. FindPerkData and FindPerkByName (PerkData.h) find one.
    static std::vector<std::shared_ptr<PerkData>> CollectPerksOfClass(const Actor& actor, std::string_view classKey);

    // The debug entry "addOneCharge": served at the next Update.
    static bool s_addOneChargeRequested;

private:
    Simulator& m_simulator;
    WorldState& m_world;
    std::vector<ConnectionTagPtr> m_connections;
    bool m_lootDetection = false;
};

} // namespace zov
