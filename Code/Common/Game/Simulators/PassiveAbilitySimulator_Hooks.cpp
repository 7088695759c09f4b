/*
 * Turns game events such as selection, damage, attacks, kills and looting into perk effects, by
 * finding the actor's perk object, testing its conditions and calling ApplyPerk or RemovePerk. The
 * hooks talk to each other through fields of those perk objects. OnActionPerform prepares the
 * flanker bonus that ApplyFlankerBonus later hands out, and the perk names gathered there are what
 * OnFlankHit applies. It also clears the once-per-attack mark that OnDamageDealt sets.
 * OnActorDamaged must see the hit points from before the hit, and it records the soak source that
 * OnDamageDealt compares with a killed target. UpdateLeaders instead works by comparing the actors
 * in reach with a stored follower list.
 */
#include "PassiveAbilitySimulator.h"

#include "AchievementTracker.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AIScoring.h"
#include "Constants.h"
#include "GameContext.h"
#include "HitResult.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PerkDataCamper.h"
#include "PerkDataChargebeam.h"
#include "PerkDataFlanker.h"
#include "PerkDataGuts.h"
#include "PerkDataKiller.h"
#include "PerkDataLeader.h"
#include "PerkDataQuicklooter.h"
#include "PerkDataSoaker.h"
#include "PerkDefinition.h"
#include "PhysicsSimulator.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>

namespace zov {

namespace {

// The edges a leader's reach does not cross.
constexpr uint32_t kLeaderBlockedEdges = 0xE8;

// Gives null both for a missing perk and for a perk without a definition, so callers need a single
// test before they use either.
const PerkDefinition* PassiveDefinitionOf(const PerkData* perk)
{
    return perk != nullptr ? perk->FindDefinition() : nullptr;
}

// Reduces a value to -1, 0 or 1, so that two directions can be compared whatever their length.
// Zero matches only zero.
int32_t PassiveSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

} // namespace

// Walks all actors, not just the selected one, because the actor that camped before has to lose
// its perk when another is selected. The first camper perk found carries m_active on behalf of all
// camper perks of that actor.
void PassiveAbilitySimulator::OnActorSelected(Actor& selected)
{
    if (!IsActive()) {
        return;
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        auto* camper = FindPerkData<PerkDataCamper>(actor, PerkDataCamper::kClassKey);
        if (camper == nullptr) {
            continue;
        }
        const bool meleeOrder = actor.m_aiState == 2 && actor.m_aiOrder.kind == kAIOrderMelee;
        // Camping needs an actor that is selected, has no path left, has not moved and is not
        // under a melee order. Failing one of these ends a camp that is already active.
        const bool camps = &actor == &selected && actor.m_path.IsEmpty() && !meleeOrder && !actor.m_moved;
        if (camps) {
            for (const std::shared_ptr<PerkData>& perk : CollectPerksOfClass(actor, PerkDataCamper::kClassKey)) {
                if (const PerkDefinition* definition = perk->FindDefinition()) {
                    ApplyPerk(actor, *definition);
                }
            }
            camper->m_active = true;
        } else if (camper->m_active) {
            // Only an actor marked active gets here, so actors that never camped are not sent
            // through RemovePerks at each selection.
            RemovePerks(actor, CollectPerksOfClass(actor, PerkDataCamper::kClassKey));
            camper->m_active = false;
        }
    }
}

// The three perk checks run in a fixed order: the first two may lower result.damage, and the
// soaker check then judges survival by the lowered value. The soaker check can return early, so a
// new rule placed after it would be skipped for repeated hits by one attacker.
void PassiveAbilitySimulator::OnActorDamaged(Actor& target, const DamageSource& source, HitResult& result)
{
    if (!IsActive()) {
        return;
    }
    const auto attacker = static_cast<uint32_t>(source.attackerId);

    if (auto* guts = FindPerkData<PerkDataGuts>(target, PerkDataGuts::kClassKey)) {
        // A new attacker, or damage without one (id 0), starts a fresh round: the perk arms only
        // if the target has more than 1 hit point. Further hits by the same attacker keep the
        // earlier arming.
        if (attacker == 0 || attacker != guts->m_lastAttackerId) {
            guts->m_lastAttackerId = attacker;
            guts->m_armed = target.m_hitPoints > 1;
            guts->m_triggered = false;
        }
        if (guts->m_armed && result.damage >= target.m_hitPoints) {
            // Leaves the target at 1 hit point. With 5 hit points and 9 damage from a new
            // attacker, damage becomes 4. If the same attacker hits again for 9, the perk is still
            // armed and max(1 - 1, 0) makes the damage 0. A different attacker would then find 1
            // hit point, disarm the perk and do full damage.
            result.damage = std::max(target.m_hitPoints - 1, 0);
            // The damage is lowered on each lethal hit of the round, but the perk's effects are
            // applied once per round.
            if (!guts->m_triggered) {
                guts->m_triggered = true;
                if (const PerkDefinition* definition = guts->FindDefinition()) {
                    ApplyPerk(target, *definition);
                }
            }
        }
    }

    // Damage an actor does to itself is capped at 1 when it has this perk; 0 stays 0. The id test
    // keeps damage without an attacker out.
    if (attacker != 0 && attacker == target.m_id &&
        FindPerkByName(target, Constants::GetDefault().m_perkRules.m_explosionResistancePerk.c_str()) != nullptr) {
        result.damage = std::min(result.damage, 1);
    }

    auto* soaker = FindPerkData<PerkDataSoaker>(target, PerkDataSoaker::kClassKey);
    // Only a hit the target survives counts, measured after the reductions above.
    if (soaker != nullptr && result.damage < target.m_hitPoints) {
        // Consecutive hits by one attacker trigger the perk once. Damage without an attacker is
        // exempt and triggers it each time.
        if (attacker != 0 && attacker == soaker->m_lastAttackerId) {
            return;
        }
        soaker->m_lastAttackerId = attacker;
        const PerkDefinition* definition = soaker->FindDefinition();
        const std::string modifier =
            definition != nullptr ? definition->GetProperties().GetString("AddModifier", std::string()) : std::string();
        // Must be tested before the perks are applied below, since applying them can add this very
        // modifier. While the modifier is present the first source is kept, so a second attacker
        // does not replace the one OnDamageDealt looks for.
        if (!modifier.empty() && !ActorModifierSimulator::HasModifier(target, modifier)) {
            soaker->m_soakSourceId = attacker;
        }
        for (const std::shared_ptr<PerkData>& perk : CollectPerksOfClass(target, PerkDataSoaker::kClassKey)) {
            if (const PerkDefinition* perkDefinition = perk->FindDefinition()) {
                ApplyPerk(target, *perkDefinition);
            }
        }
    }
}

// Limited to crew members performing an action of type "attack". It has to run before the attack's
// damage is resolved, because it sets up the flanker shares and reopens the killer perk for this
// attack.
void PassiveAbilitySimulator::OnActionPerform(Actor& actor)
{
    if (!IsActive() || actor.m_currentAction == nullptr || m_world.GetCrewMember(actor) == nullptr) {
        return;
    }
    const ActionDefinition& action = actor.m_currentAction->GetDefinition();
    if (std::string_view(action.m_type.c_str()) != "attack") {
        return;
    }
    auto* flanker = FindPerkData<PerkDataFlanker>(actor, PerkDataFlanker::kClassKey);
    const PerkDefinition* flankerDefinition = PassiveDefinitionOf(flanker);
    if (flankerDefinition != nullptr && !actor.m_committed) {
        const char* entry = std::string_view(action.m_class.c_str()) == "Melee" ? ActorStatChanges::kMeleeDamageKey
                                                                                 : ActorStatChanges::kShootDamageKey;
        if (const DamageInfo* extra = flankerDefinition->GetStatChanges().FindDamage(entry)) {
            const DamageInfo base = GetBaseDamage(actor, entry);
            DamageInfo with = base;
            // The bonus is measured as a difference: the perk's entry is added to a copy of the
            // base damage and the base is subtracted again. If 10 becomes 16, 6 points are passed
            // on to be split over the shot's projectiles.
            with.AddBonus(*extra, base.m_amount, base.m_amountExtra);
            const int64_t diff = int64_t{with.m_amount} - base.m_amount;
            if (diff != 0) {
                // The difference is taken in 64 bits because two 32-bit amounts can differ by more
                // than 32 bits hold. The lower bound leaves out INT32_MIN, which has no positive
                // counterpart in int32_t.
                flanker->SplitBonus(static_cast<int32_t>(std::clamp<int64_t>(diff, INT32_MIN + 1, INT32_MAX)),
                                    actor.m_aim.m_shotProjectileCount);
            }
        }
    }
    if (auto* killer = FindPerkData<PerkDataKiller>(actor, PerkDataKiller::kClassKey)) {
        // Lets the next kill count again, so an attack that kills several targets raises the kill
        // count once.
        killer->m_triggeredThisAttack = false;
    }
}

// Decides whether the hit is a flank and, if so, adds this projectile's share of the bonus
// prepared by OnActionPerform. It applies no perk effects itself; it only appends the names of the
// perks that took part.
void PassiveAbilitySimulator::ApplyFlankerBonus(Actor& attacker, GameObject& target, const DamageInfo& /*info*/,
                                                const DamageSource& source, bool predicted, int32_t& bonus,
                                                bool& forcedCritical, std::vector<std::string>& perkNames)
{
    auto* flanker = FindPerkData<PerkDataFlanker>(attacker, PerkDataFlanker::kClassKey);
    if (!IsActive() || flanker == nullptr) {
        return;
    }
    bool flanked = false;
    if (target.IsActor() && target.GetDefinition().m_canBeFlanked) {
        // The hit's direction: its push, else the line from the attacker.
        fpVector2 direction = source.impulse;
        if (direction.x == 0.0f && direction.y == 0.0f) {
            const fpVector2 from = attacker.m_physics.GetPosition();
            const fpVector2 to = target.m_physics.GetPosition();
            direction = fpVector2(to.x - from.x, to.y - from.y);
        }
        const bool sameColumn = attacker.GetTile().x == target.GetTile().x;
        // A hit comes from behind when it travels the way the target faces. With the target at x 5
        // facing 1, an attacker at x 2 gives direction 3, sign 1, a flank; from x 8 it gives -3,
        // sign -1, and no flank. Sharing a tile column counts as a flank whatever the facing.
        const bool fromBehind = PassiveSign(direction.x) == PassiveSign(target.m_facing.x);
        if (sameColumn || fromBehind) {
            for (const std::shared_ptr<PerkData>& perk : CollectPerksOfClass(attacker, PerkDataFlanker::kClassKey)) {
                const PerkDefinition* definition = perk->FindDefinition();
                if (definition != nullptr && CanApplyPerk(attacker, *definition)) {
                    perkNames.push_back(perk->m_name);
                    flanked = true;
                }
            }
        }
    }
    if (!flanked) {
        return;
    }
    // Shots being fired and hits being resolved draw on separate remainders, so the prediction
    // does not use up points the real hit still needs.
    int32_t& remainder = predicted ? flanker->m_fireRemainder : flanker->m_hitRemainder;
    if (flanker->m_bonusPerProjectile > 0 || remainder > 0) {
        bonus += flanker->m_bonusPerProjectile;
        // Hands out the points that did not divide evenly, one per flanking projectile. With a
        // share of 2 and a remainder of 1, the first adds 3 and the following ones 2.
        if (remainder > 0) {
            remainder -= 1;
            bonus += 1;
        }
    }
    if (FindPerkByName(attacker, Constants::GetDefault().m_perkRules.m_flankerCritPerk.c_str()) != nullptr) {
        forcedCritical = true;
    }
}

// Looks the definitions up again by name and repeats the CanApplyPerk test, so a name that no
// longer resolves or a perk that is now switched off is skipped. The text depends on the flanked
// argument alone, not on whether a perk was applied.
void PassiveAbilitySimulator::OnFlankHit(Actor& attacker, GameObject& target, const std::vector<std::string>& perkNames,
                                         bool flanked)
{
    for (const std::string& name : perkNames) {
        const PerkDefinition* definition = PerkDefinition::GetTable().Find(name);
        if (definition != nullptr && CanApplyPerk(attacker, *definition)) {
            ApplyPerk(attacker, *definition);
        }
    }
    if (flanked) {
        m_simulator.GetWorldTextSimulator().ShowAboveEntity(target, "flanked");
    }
}

// Handles the killer, beam-charge and payback rules for kills first, then the melee healing rule,
// which needs damage but no kill.
void PassiveAbilitySimulator::OnDamageDealt(Actor& attacker, GameObject& target, int32_t damage,
                                            const DamageInfo& info, const DamageSource& /*source*/, bool killed)
{
    if (!IsActive()) {
        return;
    }
    const ConstantsValues::PerkRuleNames& names = Constants::GetDefault().m_perkRules;
    const bool melee = std::string_view(info.m_damageType.c_str()) == "Melee";
    Actor* targetActor = target.IsActor() ? static_cast<Actor*>(&target) : nullptr;
    const bool triggersKill = target.GetDefinition().m_canTriggerKiller;

    if (killed) {
        const PropertyMap& attackerProperties = attacker.GetActorDefinition().m_properties;
        if (auto* killer = FindPerkData<PerkDataKiller>(attacker, PerkDataKiller::kClassKey)) {
            const PerkDefinition* definition = killer->FindDefinition();
            const int32_t maxKills = attackerProperties.GetInt("MaxKillerCount", 1);
            const bool ignoreMax = attackerProperties.GetBool("IgnoreMaxKillerCount", false);
            const bool counts = definition != nullptr && triggersKill && CanApplyPerk(attacker, *definition) &&
                                (!melee || definition->GetProperties().GetBool("AcceptMelee", true));
            // One kill per attack counts, up to MaxKillerCount, which is 1 by default. With a
            // maximum of 2, kills are accepted at counts 0 and 1 and refused at 2, unless
            // IgnoreMaxKillerCount is set.
            if (counts && !killer->m_triggeredThisAttack && (ignoreMax || killer->m_kills < maxKills)) {
                ApplyPerk(attacker, *definition);
                killer->m_kills += 1;
                killer->m_triggeredThisAttack = true;
            }
            // Checked after ApplyPerk, so a modifier this kill has just added already counts. It
            // does not depend on the kill having been accepted above.
            if (ignoreMax && ActorModifierSimulator::HasModifier(attacker, names.m_madDogModifier.c_str())) {
                AchievementTracker::UpdateCounter(names.m_madDogCounter.c_str(), 1, false, true);
            }
        }

        const auto* beam = FindPerkData<PerkDataChargebeam>(attacker, PerkDataChargebeam::kClassKey);
        const PerkDefinition* beamDefinition = PassiveDefinitionOf(beam);
        // A kill made with the charge-beam action itself earns no charge, so spending charges
        // cannot refill them.
        if (beamDefinition != nullptr && triggersKill && CanApplyPerk(attacker, *beamDefinition) &&
            attacker.GetCurrentActionName() != names.m_chargeBeamAction) {
            AddBeamCharge(attacker, *beamDefinition);
        }

        const auto* soaker = FindPerkData<PerkDataSoaker>(attacker, PerkDataSoaker::kClassKey);
        const PerkDefinition* soakerDefinition = PassiveDefinitionOf(soaker);
        // The achievement needs the named actor, still carrying the soaker's modifier, to kill
        // with the named attack the same target that OnActorDamaged stored as the soak source.
        if (soakerDefinition != nullptr && targetActor != nullptr &&
            targetActor->m_faction.c_str() != m_world.GetPlayerFaction() &&
            attacker.GetActorDefinition().GetName() == names.m_paybackActor &&
            ActorModifierSimulator::HasModifier(
                attacker, soakerDefinition->GetProperties().GetString("AddModifier", std::string())) &&
            attacker.m_currentAction != nullptr && attacker.GetCurrentActionName() == names.m_paybackAction &&
            std::string_view(attacker.m_currentAction->GetDefinition().m_type.c_str()) == "attack" &&
            target.m_id == soaker->m_soakSourceId) {
            UnlockAchievement(names.m_paybackAchievement.c_str());
        }
    }

    // Applies only while the attacker is below the hit points of its definition, so an unhurt
    // attacker gains nothing.
    if (targetActor != nullptr && damage > 0 && melee &&
        attacker.m_hitPoints < attacker.GetActorDefinition().m_hitPoints) {
        const PerkDefinition* vampire = PassiveDefinitionOf(FindPerkByName(attacker, names.m_vampirePerk.c_str()));
        if (vampire != nullptr) {
            ApplyPerk(attacker, *vampire);
        }
    }
}

// For each standing leader, finds the tiles it can reach, collects idle allies on them, and
// applies or removes the perk only for actors that joined or left since the last pass. A leader
// without a path tree node under it is skipped and keeps its list.
void PassiveAbilitySimulator::UpdateLeaders()
{
    if (!IsActive() || m_world.m_pathFinder == nullptr) {
        return;
    }
    const GameContext* context = m_world.GetContext();
    const bool tactics = context != nullptr && context->GetState() == GameState::Tactics;
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    std::vector<uint32_t> inRange;
    std::vector<Actor*> found;
    for (const auto& [leaderId, entity] : m_world.GetRegistry().GetActorView()) {
        auto& leader = static_cast<Actor&>(*entity);
        if (!leader.m_path.IsEmpty()) {
            // A walking leader keeps its followers until it stops.
            continue;
        }
        auto* perk = FindPerkData<PerkDataLeader>(leader, PerkDataLeader::kClassKey);
        const PerkDefinition* definition = PassiveDefinitionOf(perk);
        if (definition == nullptr) {
            continue;
        }
        const GraphNode* start = tileMaps.GetNodeOf(leader);
        if (start == nullptr) {
            continue;
        }
        PathRequest request;
        request.m_start = start->m_tile;
        request.m_budget = leader.GetActorDefinition().m_properties.GetFloat("LeaderRange", 1.0f);
        request.m_forbidden = kLeaderBlockedEdges;
        const PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request);

        inRange.clear();
        // If no tree is built, inRange stays empty and the removal loop below releases all
        // followers.
        if (tactics && tree != nullptr) {
            for (const PathTree::Entry& entry : tree->GetEntries()) {
                const iVector2 tile = entry.m_node->m_tile;
                const fpVector2 corner = TileCorner(tile);
                const fpRect rect(corner.x, corner.y, kTileWidth, kTileHeight);
                found.clear();
                physics.GetActorsInRect(rect, found);
                for (const Actor* other : found) {
                    // The rectangle query can also return actors whose own tile is a neighbouring
                    // one, hence the tile test. An ally that starts walking fails the path test
                    // and so stops being a follower.
                    if (other->GetTile() == tile && other->m_faction == leader.m_faction && other->m_path.IsEmpty()) {
                        inRange.push_back(other->m_id);
                    }
                }
            }
        }

        // Taken before the list changes, so the end of the loop can tell whether it went from
        // empty to filled or back.
        const bool hadFollowers = !perk->m_followers.empty();
        for (uint32_t id : inRange) {
            if (id == leader.m_id) {
                continue;
            }
            Actor* follower = m_world.FindActor(id);
            if (follower != nullptr && follower->m_faction == leader.m_faction &&
                std::find(perk->m_followers.begin(), perk->m_followers.end(), id) == perk->m_followers.end()) {
                ApplyPerk(*follower, *definition);
                perk->m_followers.push_back(id);
            }
        }
        // Runs backwards so that erasing an entry does not shift those still to be visited. An
        // actor that no longer exists is just dropped from the list, as there is nothing to remove
        // the perk from.
        for (size_t i = perk->m_followers.size(); i-- > 0;) {
            const uint32_t id = perk->m_followers[i];
            Actor* follower = m_world.FindActor(id);
            if (follower == nullptr) {
                perk->m_followers.erase(perk->m_followers.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (std::find(inRange.begin(), inRange.end(), id) == inRange.end()) {
                RemovePerk(*follower, *definition);
                perk->m_followers.erase(perk->m_followers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // The leader's own perk changes only when the list becomes filled or empty. If follower 4
        // leaves as 9 arrives, the list goes from 4 to 4, 9 and then to 9, and the leader is left
        // alone.
        if (!hadFollowers && !perk->m_followers.empty()) {
            ApplyPerk(leader, *definition);
        } else if (hadFollowers && perk->m_followers.empty()) {
            RemovePerk(leader, *definition);
        }
    }
}

// Returns the list as UpdateLeaders last left it, without asking IsActive. A leader with no
// followers still gives true, and ids keeps what it already held.
bool PassiveAbilitySimulator::AppendLeaderFollowers(const Actor& leader, std::vector<uint32_t>& ids) const
{
    const auto* perk = FindPerkData<PerkDataLeader>(leader, PerkDataLeader::kClassKey);
    if (perk == nullptr) {
        return false;
    }
    ids.insert(ids.end(), perk->m_followers.begin(), perk->m_followers.end());
    return true;
}

// Fires while m_uses is 0 or less and then raises it, so from 0 the first pickup applies the perk
// and a second does nothing until m_uses is lowered again.
void PassiveAbilitySimulator::OnLootCollected(Actor& actor)
{
    if (!IsActive()) {
        return;
    }
    auto* looter = FindPerkData<PerkDataQuicklooter>(actor, PerkDataQuicklooter::kClassKey);
    const PerkDefinition* definition = PassiveDefinitionOf(looter);
    if (definition != nullptr && looter->m_uses <= 0) {
        looter->m_uses += 1;
        ApplyPerk(actor, *definition);
    }
}

} // namespace zov
