/*
 * Answers whom an AI actor may target, how near those targets are and how much damage it deals,
 * and turns its aim frame by frame. The pick and nearest queries draw on GatherTargetCandidates,
 * which a taunt narrows to one entity, then filter with CanTarget. Distances are measured from
 * GetAimPivot, which follows the context's position, so a tile the actor has not reached can be
 * judged too. Damage is built in layers: a base amount with its overrides, then bonuses, then a
 * clamped total.
 */
#include "AIScoring.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "Angles.h"
#include "Assert.h"
#include "FrameTime.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "Simulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

float ScoringDistance(const fpVector2& a, const fpVector2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The candidates that PickRandomTarget and FindClosestTarget choose among.
void ScoringGatherAttackable(const ActorContext& context, std::vector<Entity*>& out)
{
    // The gathered list is unfiltered, so it is kept apart and out receives only what passes
    // CanTarget.
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    for (Entity* candidate : candidates) {
        if (candidate->GetType() == EntityType::GameObject && CanTarget(*context.actor, *candidate)) {
            out.push_back(candidate);
        }
    }
}

} // namespace

const AIDefinition& GetDefaultAIDefinition()
{
    // Built on first use and kept for the program; never changed after.
    static const AIDefinition s_default;
    return s_default;
}

const AIDefinition& GetAIDefinition(const Actor& actor)
{
    const mapped_const_string_ref name = actor.GetActorDefinition().m_ai;
    // An empty name skips the lookup and ends at the default, just as an unknown one does.
    if (!name.empty()) {
        if (const AIDefinition* definition = AIDefinition::GetTable().Find(name)) {
            return *definition;
        }
    }
    return GetDefaultAIDefinition();
}

Entity* GetTaunter(const ActorContext& context)
{
    // Only the first taunt counts. If its source is 0 or can't be found, later taunts are not
    // consulted and the actor chooses as if it were not taunted.
    const ActorModifierSimulator::Instance* taunt = ActorModifierSimulator::GetFirstInstance(*context.actor, "taunt");
    if (taunt == nullptr) {
        return nullptr;
    }
    // An instance's source is the id of the actor that applied it.
    return taunt->source != 0 ? context.world->FindEntity(taunt->source) : nullptr;
}

void GatherTargetCandidates(const ActorContext& context, std::vector<Entity*>& out)
{
    if (Entity* taunter = GetTaunter(context)) {
        out.push_back(taunter);
        // The known targets stay out even if the taunter later fails CanTarget; the random and
        // nearest picks then return null instead of falling back to another enemy.
        return;
    }
    for (const uint32_t id : context.GetKnownTargets()) {
        // An id whose entity can't be found is dropped here, so the callers may dereference what
        // they receive.
        if (Entity* entity = context.world->FindEntity(id)) {
            out.push_back(entity);
        }
    }
}

bool CanTarget(const Actor& attacker, const Entity& entity)
{
    // The type test has to come first, because the cast below is valid only for a GameObject.
    if (entity.GetType() != EntityType::GameObject || entity.GetRemovalState() != 0) {
        return false;
    }
    const GameObject& object = static_cast<const GameObject&>(entity);
    if (object.m_hitPoints <= 0) {
        return false;
    }
    // Activation is asked of actors alone; other game objects pass without it.
    if (object.IsActor() && !static_cast<const Actor&>(object).m_activated) {
        return false;
    }
    // The rule is not symmetric: an object without a faction can't be targeted, yet an attacker
    // without one may target any object that has one. Swapping the arguments can therefore change
    // the answer.
    return !object.m_faction.empty() && object.m_faction != attacker.m_faction;
}

bool IsValidTarget(const ActorContext& context, const Entity& entity)
{
    if (!CanTarget(*context.actor, entity)) {
        return false;
    }
    const Entity* taunter = GetTaunter(context);
    return taunter == nullptr || taunter->m_id == entity.m_id;
}

Entity* PickRandomTarget(const ActorContext& context)
{
    std::vector<Entity*> targets;
    ScoringGatherAttackable(context, targets);
    Random* random = GetGlobalRandom();
    if (targets.empty() || random == nullptr) {
        return nullptr;
    }
    return targets[static_cast<size_t>(random->NextInt(static_cast<int32_t>(targets.size())))];
}

Entity* FindClosestTarget(const ActorContext& context)
{
    std::vector<Entity*> targets;
    ScoringGatherAttackable(context, targets);
    const fpVector2 pivot = GetAimPivot(context);
    Entity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Entity* target : targets) {
        const fpVector2 centre = target->m_physics.GetBoundsCentre();
        const float dx = centre.x - pivot.x;
        const float dy = centre.y - pivot.y;
        // Only the order of distances matters, so the square root is left out: offsets of 3 and 4
        // compare as 25.
        const float squared = dx * dx + dy * dy;
        if (squared < bestDistance) {
            bestDistance = squared;
            best = target;
        }
    }
    return best;
}

void FindNearestTargetWithin(const ActorContext& context, float range, Entity*& target, float& distance)
{
    target = nullptr;
    distance = 0.0f;
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    const fpVector2 pivot = GetAimPivot(context);
    // A hair over the range, so a target standing exactly at it counts. In double: at
    // game distances a float step is larger than the hair and the sum would round back.
    double limit = static_cast<double>(range) + 0.00001;
    for (Entity* candidate : candidates) {
        if (candidate->m_id == context.actor->m_id) {
            continue;
        }
        const float d = ScoringDistance(pivot, candidate->m_physics.GetBoundsCentre());
        // The limit shrinks to the best distance so far. With range 100, a target at 100 passes
        // and sets the limit to 100, one at 80 then replaces it, and a second one at 80 fails the
        // strict comparison, so the earlier is kept.
        if (static_cast<double>(d) < limit && CanTarget(*context.actor, *candidate)) {
            target = candidate;
            distance = d;
            limit = d;
        }
    }
}

Entity* FindNearestTargetInRange(const ActorContext& context, float range)
{
    Entity* target = nullptr;
    float distance = 0.0f;
    FindNearestTargetWithin(context, range, target, distance);
    return target;
}

// A target whose centre lies exactly on the pivot gives 0 as well; use FindNearestTargetInRange to
// tell that from no target.
float GetNearestTargetDistance(const ActorContext& context, float range)
{
    Entity* target = nullptr;
    float distance = 0.0f;
    FindNearestTargetWithin(context, range, target, distance);
    return distance;
}

void GatherEntitiesAround(const ActorContext& context, std::vector<Entity*>& out, float halfSize)
{
    const fpVector2 pivot = GetAimPivot(context);
    // The rectangle starts at its low corner, so a pivot at x 200 with a half size of 50 covers
    // 150 to 250.
    const fpRect box(pivot.x - halfSize, pivot.y - halfSize, 2.0f * halfSize, 2.0f * halfSize);
    context.simulator->GetPhysicsSimulator().GetEntitiesInRect(box, 1u, out);
}

bool IsTargetInBox(const ActorContext& context, const fpVector2& halfExtents)
{
    const fpVector2 pivot = GetAimPivot(context);
    const fpRect box(pivot.x - halfExtents.x, pivot.y - halfExtents.y, 2.0f * halfExtents.x, 2.0f * halfExtents.y);
    std::vector<Entity*> found;
    context.simulator->GetPhysicsSimulator().GetEntitiesInRect(box, 1u, found);
    for (const Entity* entity : found) {
        if (!entity->IsActor() || !IsValidTarget(context, *entity)) {
            continue;
        }
        const fpVector2 position = entity->m_physics.GetPosition();
        const fpRect& bounds = entity->m_physics.m_bounds;
        const float left = position.x + bounds.x;
        const float top = position.y + bounds.y;
        // The physics query only preselects; this test decides. The comparisons are strict, so
        // boxes that merely touch do not count: against a box from 0 to 100, a target from 99 to
        // 119 overlaps and one from 100 to 120 does not.
        if (left < box.x + box.w && left + bounds.w > box.x && top < box.y + box.h && top + bounds.h > box.y) {
            return true;
        }
    }
    return false;
}

fpVector2 GetAimPivot(const ActorContext& context)
{
    // The y axis grows downward, so subtracting the height raises the point.
    return fpVector2(context.position.x, context.position.y - context.actor->m_aimRig.height);
}

AimTurn TurnAimTowardsTarget(const FrameTime& time, Actor& actor)
{
    // In degrees relative to the facing direction: facing (1, 0) with a barrier of 90 puts the
    // reference at pi / 2. An infinite value means there is no barrier.
    const float barrier = actor.GetActorDefinition().m_simpleAimAngleBarrier;
    float delta = 0.0f;
    if (std::isinf(barrier)) {
        delta = AngleDelta(actor.m_aim.m_aimAngle, actor.m_aim.m_targetAimAngle);
    } else {
        // Measured from the barrier, the turn never crosses it.
        const float reference = std::atan2(actor.m_facing.y, actor.m_facing.x) + barrier * kPi / 180.0f;
        delta = WrapAngle(actor.m_aim.m_targetAimAngle - reference) - WrapAngle(actor.m_aim.m_aimAngle - reference);
    }
    const float magnitude = std::fabs(delta);
    // The turn slows as it nears the target but keeps a minimum speed, without which it would
    // creep ever more slowly. For a time step of 0.02, a gap of 2 moves by 0.16, a gap of 0.5 by
    // 0.1 and a gap of 0.1 by 0.04.
    const float step = std::clamp(10.0f * magnitude, 2.0f, 8.0f) * time.m_step;
    // A step larger than the gap lands on the target exactly, so the aim can't swing back and
    // forth around it. With a time step of 0 the result is not reached, even when the angles
    // already match.
    if (step > magnitude) {
        actor.m_aim.m_aimAngle = actor.m_aim.m_targetAimAngle;
        return {true, step};
    }
    actor.m_aim.m_aimAngle += std::copysign(step, delta);
    return {false, step};
}

DamageInfo GetBaseDamage(const Actor& actor, std::string_view name)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    const mapped_const_string_ref key = InternString(std::string(name));
    const auto entry = definition.m_damage.find(key);
    // The name must be in the definition's table even for weapon damage; without an entry the
    // weapon is not consulted at all.
    if (entry == definition.m_damage.end()) {
        return DamageInfo();
    }
    if (key == ActorDefinition::DefaultDamageName()) {
        // The weapon is chosen in order: the actor's override, its own weapon, then the one its
        // definition names.
        mapped_const_string_ref weaponName = actor.m_weaponOverride;
        if (weaponName.empty()) {
            weaponName = actor.m_weapon.empty() ? definition.m_weapon : actor.m_weapon;
        }
        DamageInfo damage = WeaponDefinition::GetTable().Get(weaponName).m_damage;
        // The override replaces the amount alone, so the weapon's other damage fields, such as the
        // radius, survive. Zero or less means no override.
        if (definition.m_weaponDamageOverride > 0) {
            damage.m_amount = definition.m_weaponDamageOverride;
        }
        return damage;
    }
    DamageInfo damage = entry->second;
    // This applies to every name other than the default one, whatever the entry says its amount
    // is.
    if (definition.m_meleeDamageOverride > 0) {
        damage.m_amount = definition.m_meleeDamageOverride;
    }
    return damage;
}

DamageInfo GetDamage(const Actor& actor, std::string_view name)
{
    // Overrides are already in the base here, so bonuses come on top of them.
    DamageInfo damage = GetBaseDamage(actor, name);
    ActorSimulator::AddDamageBonuses(actor, InternString(std::string(name)), damage);
    return damage;
}

int32_t GetDamageTotal(const Actor& actor, std::string_view name)
{
    const DamageInfo damage = GetDamage(actor, name);
    // The first operand is widened before adding, so 2000000000 + 500000000 does not overflow but
    // ends at the clamp of 2147483647. The critical amount counts in full, not weighted by a
    // chance.
    const int64_t total = static_cast<int64_t>(damage.m_amount) + damage.m_amountExtra + damage.m_critAmount;
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

} // namespace zov
