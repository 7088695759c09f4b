/*
 * Applies to the world what a projectile's contacts and the end of its flight cause: damage,
 * blasts, surface effects, fires, lost hats and achievement counters. HitEntity handles one
 * contact and finishes with SurfaceEffect, while OnProjectileRemoved handles the end of the
 * flight; both can reach Splash, which gathers targets with ObjectsInCircle and scales damage with
 * SplashFalloff. A contact that stops a blast projectile does no damage itself, so the blast
 * depends on the later removal with mode 0. CheckPassThroughs decides from the projectile's
 * recorded events whether KnockOffHat is called.
 */
#include "ProjectileSimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AchievementTracker.h"
#include "Angles.h"
#include "Constants.h"
#include "DifficultyDefinition.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "MaterialDefinition.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zov {

namespace {

// Category masks of the impact queries: what a splash can hurt, what its blast pushes,
// and what an ignition sets alight.
constexpr uint32_t kImpactsSplashMask = 4289;
constexpr uint32_t kImpactsBlastPushMask = 514;
constexpr uint32_t kImpactsIgniteMask = 4096;

// Effects face along the contact normal; the angle stays in [0, 2π) even where adding
// 2π to a tiny negative angle rounds up to 2π.
float ImpactsNormalAngle(const fpVector2& normal)
{
    const float angle = WrapAngle(std::atan2(normal.y, normal.x));
    return angle >= kTwoPi ? 0.0f : angle;
}

// The entity's box in world units.
fpRect ImpactsEntityBox(const Entity& entity)
{
    const fpVector2 position = entity.m_physics.GetPosition();
    const fpRect& bounds = entity.m_physics.m_bounds;
    return fpRect(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h);
}

bool ImpactsBoxContains(const fpRect& box, const fpVector2& p)
{
    return p.x >= box.x && p.x <= box.x + box.w && p.y >= box.y && p.y <= box.y + box.h;
}

// Where the segment from c towards the box centre enters the box: c itself inside the
// box, the box centre when the segment misses (a degenerate box).
fpVector2 ImpactsSplashPoint(const fpRect& box, const fpVector2& c)
{
    const fpVector2 centre(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    if (ImpactsBoxContains(box, c)) {
        return c;
    }
    // Clips the segment against the x and y extents in turn, with 0 standing for c and 1 for the
    // box centre. For the box (0, 0, 10, 10) and c at (-10, 5), d is (15, 0); x is crossed at
    // 10/15 and 20/15, so enter becomes 0.667 while leave stays 1, and the result is (0, 5).
    const fpVector2 d = centre - c;
    float enter = 0.0f;
    float leave = 1.0f;
    const float starts[2] = {c.x, c.y};
    const float deltas[2] = {d.x, d.y};
    const float lows[2] = {box.x, box.y};
    const float highs[2] = {box.x + box.w, box.y + box.h};
    for (int axis = 0; axis < 2; ++axis) {
        // A zero delta cannot be divided by. Such a segment either lies between the two edges for
        // its whole length, which puts no limit on enter or leave, or misses the box.
        if (deltas[axis] == 0.0f) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) {
                return centre;
            }
            continue;
        }
        float t0 = (lows[axis] - starts[axis]) / deltas[axis];
        float t1 = (highs[axis] - starts[axis]) / deltas[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave) {
        return centre;
    }
    return c + d * enter;
}

// The nearest point of the box to p.
fpVector2 ImpactsNearestBoxPoint(const fpRect& box, const fpVector2& p)
{
    return fpVector2(std::clamp(p.x, box.x, box.x + box.w), std::clamp(p.y, box.y, box.y + box.h));
}

bool ImpactsIsPlayerFaction(mapped_const_string_ref faction)
{
    return !faction.empty() && faction == Constants::GetDefault().m_playerFaction;
}

// The shooter's current action is the named one of type "attack".
bool ImpactsIsAttackAction(const Actor& shooter, const char* definitionName, const char* actionName)
{
    if (std::string_view(shooter.GetActorDefinition().GetName().c_str()) != definitionName ||
        shooter.m_currentAction == nullptr) {
        return false;
    }
    const ActionDefinition& action = shooter.m_currentAction->GetDefinition();
    return std::string_view(action.GetName().c_str()) == actionName &&
           std::string_view(action.m_type.c_str()) == "attack";
}

} // namespace

void ProjectileSimulator::CombineCameraShake(TacticsCameraState& camera, const CameraShakeInfo& shake)
{
    if (shake.m_distance == 0.0f || shake.m_time == 0.0f) {
        return;
    }
    camera.m_shake.Start(shake.m_time, shake.m_distance, static_cast<int32_t>(shake.m_interpolation),
                         ShakeMerge::Longer);
}

float ProjectileSimulator::SplashFalloff(const fpRect& box, const fpVector2& centre, float radius)
{
    const fpVector2 p = ImpactsSplashPoint(box, centre);
    // With a radius of 100, an entry point 25 away gives 0.75 and one 90 away gives 0.2 instead of
    // 0.1. ObjectsInCircle measures to the nearest point of the box while this measures along the
    // line to its centre, so p can lie beyond the radius, and the floor then keeps the share from
    // going negative. The radius must not be 0; Splash returns before that.
    return std::max(1.0f - (p - centre).Length() / radius, 0.2f);
}

void ProjectileSimulator::HitEntity(Projectile& projectile, const fpVector2& position, const ProjectileEvent& event,
                                    bool stops)
{
    if (projectile.m_predicting != 0) {
        return;
    }
    const ProjectileDefinition& definition = *projectile.GetDefinition();
    GameObject* target = m_world.FindGameObject(event.m_entityId);
    if (target != nullptr && (target->GetDefinition().m_collisionType & projectile.m_damageMask) != 0) {
        if (projectile.m_effectsSpawned && definition.m_killAttachedEffectsOnEnemyHit) {
            EntitySimulator& entities = m_simulator.GetEntitySimulator();
            for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::Effect)) {
                // The loop keeps walking the view after RemoveEntity, so it depends on removal
                // being deferred to the flush.
                if (static_cast<const Effect*>(entity)->m_target == projectile.m_id) {
                    entities.RemoveEntity(*entity, 0);
                }
            }
        }

        DamageSource source;
        source.attackerId = static_cast<int32_t>(projectile.m_shooterId);
        if (!definition.m_ignoreBodypart) {
            source.bodyPart = event.m_shapeName.c_str();
        }
        source.position = position;
        // The push has a fixed part along the flight direction and a part that grows with speed:
        // at velocity (200, 0), a constant of 50 and a velocity factor of 0.1 give 50 + 20 = 70
        // along x.
        const fpVector2 direction = fpVector2::Normalized(event.m_velocity);
        const ProjectileDefinition::HitForce& force = definition.m_hitForce;
        source.impulse = direction * force.m_constant + event.m_velocity * force.m_velocityFactor;
        source.damageImpulse = direction * force.m_damageFactor;
        source.damageScale = 1.0f;

        GameObjectSimulator& objects = m_simulator.GetGameObjectSimulator();
        const int32_t seed = static_cast<int32_t>(projectile.m_seed);
        bool damaged = false;
        // Three cases follow. A blast projectile that stops here leaves damaged false, because
        // OnProjectileRemoved sets off its splash. One that flies on and has an explode effect
        // splashes at this contact. Everything else, including a blast projectile that flies on
        // without such an effect, deals its direct damage. The test reads the definition's radius,
        // while Splash reads the one in the projectile's m_damage.
        if (definition.m_damage.m_damageRadius > 0.0f && stops) {
            // The explosion comes at the end of the flight.
        } else if (definition.m_damage.m_damageRadius > 0.0f && !definition.m_explodeEffect.empty()) {
            if (definition.m_explodeBulletDamage) {
                damaged = objects.ApplyDamage(static_cast<int32_t>(target->m_id), projectile.m_damage, source, seed);
            }
            Splash(projectile);
            m_simulator.GetEntitySimulator().SpawnEffect(projectile.m_physics.GetPosition(),
                                                         definition.m_explodeEffect.c_str(), true, 0.0f, 0.0f);
            CombineCameraShake(m_world.m_tacticsCamera, definition.m_cameraShake);
        } else {
            damaged = objects.ApplyDamage(static_cast<int32_t>(target->m_id), projectile.m_damage, source, seed);
        }

        // The target may have been removed by the hit, but it stays in the world until the
        // next flush.
        if (damaged && !target->GetDefinition().m_hitEffect.empty()) {
            m_simulator.GetEntitySimulator().SpawnEffect(position, target->GetDefinition().m_hitEffect.c_str(), true,
                                                         ImpactsNormalAngle(event.m_normal), 0.0f);
        }
        // Has to come after ApplyDamage, since the counters tell a kill by the target's remaining
        // hit points.
        CountShotAchievements(projectile, *target, damaged);
    }
    SurfaceEffect(projectile, position, event);
}

void ProjectileSimulator::SurfaceEffect(Projectile& projectile, const fpVector2& position, const ProjectileEvent& event)
{
    mapped_const_string_ref material;
    // The tile map id takes precedence over the entity id. If it is set but the map cannot be
    // found, the material stays empty and nothing is spawned; the entity is not tried instead.
    TileMap* tileMap = event.m_tileMapId != 0 ? m_world.FindTileMap(event.m_tileMapId) : nullptr;
    if (tileMap != nullptr) {
        const Tileset* tileset = tileMap->GetCurrentLayer().m_tileset.get();
        // The low ten bits of the tile word are the index into the tileset, so 0x1405 selects tile
        // 5. The range test has to precede GetTile, because the word may name a tile the current
        // tileset does not have.
        const int32_t index = static_cast<int32_t>(event.m_tileWord & 0x3ffu);
        if (tileset == nullptr || index >= tileset->GetTileCount()) {
            return;
        }
        material = tileset->GetTile(index).material;
    } else if (event.m_tileMapId == 0) {
        const GameObject* entity = event.m_entityId != 0 ? m_world.FindGameObject(event.m_entityId) : nullptr;
        if (entity == nullptr) {
            return;
        }
        material = entity->GetDefinition().m_material;
    }
    if (material.empty()) {
        return;
    }
    const MaterialDefinition& materialDefinition = MaterialDefinition::GetTable().Get(material);
    const mapped_const_string_ref& damageMaterial = projectile.GetDefinition()->m_damage.m_damageMaterialType;
    mapped_const_string_ref effect;
    switch (event.m_kind) {
    case ProjectileEventKind::Ricochet:
        effect = materialDefinition.GetBounceEffect(damageMaterial);
        break;
    case ProjectileEventKind::Hit:
    case ProjectileEventKind::End:
        effect = materialDefinition.GetHitEffect(damageMaterial);
        break;
    default:
        break;
    }
    if (!effect.empty()) {
        m_simulator.GetEntitySimulator().SpawnEffect(position, effect.c_str(), true, ImpactsNormalAngle(event.m_normal),
                                                     0.0f);
    }
}

void ProjectileSimulator::Splash(Projectile& projectile)
{
    const float radius = projectile.m_damage.m_damageRadius;
    // The negated test also turns away a NaN radius, along with zero and negative ones; the
    // falloff divides by this value.
    if (!(radius > 0.0f)) {
        return;
    }
    const fpVector2 centre = projectile.m_physics.GetPosition();
    std::vector<Entity*> candidates;
    ObjectsInCircle(Circle(centre, radius), candidates);

    int32_t difficultyIndex = -1;
    const GameContext* context = m_world.GetContext();
    if (context != nullptr) {
        difficultyIndex = DifficultyDefinition::GetTable().FindIndex(context->GetCampaign().GetDifficultyName());
    }

    GameObjectSimulator& objects = m_simulator.GetGameObjectSimulator();
    for (Entity* candidate : candidates) {
        DamageSource source;
        source.attackerId = static_cast<int32_t>(projectile.m_shooterId);
        source.position = centre;
        source.damageScale = 1.0f;
        if (projectile.m_damage.m_damageRadiusFalloff) {
            source.damageScale = SplashFalloff(ImpactsEntityBox(*candidate), centre, radius);
        }
        // A fresh copy for each target, so an amount set for a player character does not carry
        // over to the next one in the loop.
        DamageInfo damage = projectile.m_damage;
        const GameObject* object = m_world.FindGameObject(candidate->m_id);
        // The override applies only to the player's faction and only if the list has an entry for
        // the difficulty: index 2 picks the third entry of three, while a list of two leaves the
        // normal amount. Without a game context the index stays -1 and nobody gets an override.
        if (difficultyIndex >= 0 && static_cast<size_t>(difficultyIndex) < projectile.m_playerDamageOverride.size() &&
            object != nullptr && ImpactsIsPlayerFaction(object->m_faction)) {
            damage.m_amount = projectile.m_playerDamageOverride[static_cast<size_t>(difficultyIndex)];
        }
        // Tools and tests may run without the program-wide generator.
        Random* random = GetGlobalRandom();
        const int32_t seed = random != nullptr ? static_cast<int32_t>(random->NextUInt()) : 0;
        objects.ApplyDamage(static_cast<int32_t>(candidate->m_id), damage, source, seed);
    }

    const DamageInfo& info = projectile.m_damage;
    const ProjectileDefinition::HitForce& force = projectile.GetDefinition()->m_hitForce;
    // Amount, factor and multiplier scale together and the constant is added on top: 10 * 5 * 2 +
    // 50 = 150. The player override plays no part, because the projectile's own amount is used.
    const float strength =
        static_cast<float>(info.m_amount) * force.m_damageFactor * info.m_damageMultiplier + force.m_constant;
    m_simulator.GetPhysicsSimulator().ApplyRadialForce(centre, kImpactsBlastPushMask, 1, true, 2.0f * radius, strength);
}

void ProjectileSimulator::ObjectsInCircle(const Circle& circle, std::vector<Entity*>& out)
{
    out.clear();
    const fpVector2& c = circle.centre;
    const float r = circle.radius;
    m_simulator.GetPhysicsSimulator().GetEntitiesInRect(fpRect(c.x - r, c.y - r, 2.0f * r, 2.0f * r),
                                                        kImpactsSplashMask, out);
    // The box query lists an entity once per fixture; each is hit once.
    size_t kept = 0;
    // Compacts in place: the first kept slots hold the distinct entities found so far, so A, B, A
    // becomes A, B. Without this an entity with several fixtures would take the splash once for
    // each.
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), out[i]) ==
            out.begin() + static_cast<std::ptrdiff_t>(kept)) {
            out[kept++] = out[i];
        }
    }
    out.resize(kept);
    size_t i = 0;
    while (i < out.size()) {
        const fpRect box = ImpactsEntityBox(*out[i]);
        // The box query also returns entities near the square's corners, so the real distance is
        // tested here. The comparison is strict: a box whose nearest point lies exactly at the
        // radius is left out, and one containing the centre has distance 0.
        if ((ImpactsNearestBoxPoint(box, c) - c).Length() < r) {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays where it is, so the moved entry is tested next.
        // This gives up the order of the list, so callers must not rely on one.
        out[i] = out.back();
        out.pop_back();
    }
}

void ProjectileSimulator::OnProjectileRemoved(Projectile& projectile, int32_t mode)
{
    // Only mode 0 sets off the effects of a flight's end; removal with another mode causes no
    // blast, fire or shake here.
    if (mode != 0 || projectile.GetDefinition() == nullptr) {
        return;
    }
    const ProjectileDefinition& definition = *projectile.GetDefinition();
    const fpVector2 position = projectile.m_physics.GetPosition();
    if (projectile.m_damage.m_damageRadius > 0.0f) {
        Splash(projectile);
    }

    const float range = definition.m_igniteRange;
    if (range > 0.0f) {
        std::vector<Entity*> flammable;
        m_simulator.GetPhysicsSimulator().GetEntitiesInRect(
            fpRect(position.x - range, position.y - range, 2.0f * range, 2.0f * range), kImpactsIgniteMask, flammable);
        DamageInfo fire;
        fire.m_amount = 1;
        fire.m_canCrit = false;
        DamageSource source;
        source.attackerId = static_cast<int32_t>(projectile.m_shooterId);
        source.position = position;
        GameObjectSimulator& objects = m_simulator.GetGameObjectSimulator();
        std::vector<uint32_t> ignited;
        for (const Entity* entity : flammable) {
            // The id is recorded before the distance test, so an entity listed once per fixture is
            // measured only once, whether or not it turns out to be in range.
            if (std::find(ignited.begin(), ignited.end(), entity->m_id) != ignited.end()) {
                continue;
            }
            ignited.push_back(entity->m_id);
            const fpRect box = ImpactsEntityBox(*entity);
            if ((ImpactsNearestBoxPoint(box, position) - position).Length() < range) {
                objects.ApplyDamage(static_cast<int32_t>(entity->m_id), fire, source, 0);
            }
        }
    }

    if (definition.m_createOnEndRange > 0) {
        m_simulator.GetGameObjectSimulator().CreateOnEnd(definition.m_createOnEndType.c_str(), position,
                                                         definition.m_createOnEndRange, true,
                                                         definition.m_objectStopMask);
    }
    if (!definition.m_effectOnEnd.empty()) {
        m_simulator.GetEntitySimulator().SpawnEffect(position, definition.m_effectOnEnd.c_str(), true, 0.0f, 0.0f);
    }
    CombineCameraShake(m_world.m_tacticsCamera, definition.m_cameraShake);
}

void ProjectileSimulator::CheckPassThroughs(Projectile& projectile)
{
    std::vector<ProjectilePassThrough>& entries = projectile.m_passThroughs;
    // An entry can be settled only once the event after its own is known or can no longer come.
    // Entries still waiting are moved to the front and the rest are cut off at the end, so each is
    // settled once.
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ProjectilePassThrough entry = entries[i];
        const size_t eventIndex = static_cast<size_t>(entry.m_eventIndex);
        if (entry.m_eventIndex < 0 || eventIndex >= projectile.m_events.size()) {
            continue;
        }
        const ProjectileEvent event = projectile.m_events[eventIndex];
        const size_t pointIndex = static_cast<size_t>(event.m_pointIndex);
        const fpVector2 point = pointIndex < projectile.m_pathPoints.size()
                                    ? projectile.m_pathPoints[pointIndex].m_position
                                    : projectile.m_physics.GetPosition();
        if (eventIndex + 1 < projectile.m_events.size()) {
            // A shot that hits the same actor's body right after leaves the hat on.
            if (projectile.m_events[eventIndex + 1].m_entityId != event.m_entityId) {
                KnockOffHat(projectile, point, event);
            }
            continue;
        }
        const float time =
            pointIndex < projectile.m_pathPoints.size() ? projectile.m_pathPoints[pointIndex].m_time : 0.0f;
        const fpVector2 offset = point - projectile.m_physics.GetPosition();
        // No later event yet, so the entry waits while the projectile is within 0.04 of the
        // contact's time and 240 units of its point (57600 is 240 squared). An offset of (200,
        // 100) gives 50000 and keeps waiting; exceeding either limit takes the hat off.
        if (std::fabs(time - projectile.m_elapsed) <= 0.04f && offset.LengthSquared() <= 57600.0f) {
            entries[kept++] = entry;
            continue;
        }
        KnockOffHat(projectile, point, event);
    }
    entries.resize(kept);
}

void ProjectileSimulator::KnockOffHat(Projectile& projectile, const fpVector2& point, const ProjectileEvent& event)
{
    Actor* actor = m_world.FindActor(event.m_entityId);
    // m_hat is cleared further down, so a second call for the same actor ends here.
    if (actor == nullptr || actor->m_hat.empty()) {
        return;
    }
    const ProjectileDefinition& definition = *projectile.GetDefinition();
    const DamageInfo& damage = definition.m_damage;
    const ProjectileDefinition::HitForce& force = definition.m_hitForce;
    const fpVector2 direction = fpVector2::Normalized(event.m_velocity);
    const fpVector2 impulse =
        direction * (damage.m_damageMultiplier * force.m_damageFactor * static_cast<float>(damage.m_amount) +
                     force.m_constant) +
        event.m_velocity * force.m_velocityFactor;
    // Shot off (not blown off with the body), the hat keeps its item name to be picked up.
    if (m_world.m_characterSimulator != nullptr) {
        m_world.m_characterSimulator->DetachAttachment(*actor, "Hat", point, impulse, true);
    }
    m_simulator.GetActorSimulator().GetBarks().BarkLoseHat(*actor);
    m_world.PlaySoundAtEntity(actor->GetActorDefinition().m_hatHitSound, *actor, 1.0f, 1.0f);
    actor->m_hat = mapped_const_string_ref();
    actor->m_hatKnockedOff = true;

    const mapped_const_string_ref& playerFaction = Constants::GetDefault().m_playerFaction;
    GameContext* context = m_world.GetContext();
    if (actor->m_faction == playerFaction && context != nullptr) {
        // Clearing the hat id in the campaign's loadout carries the loss beyond this actor. The
        // loadout is found by the actor's definition name.
        Loadout* loadout =
            context->GetCampaign().GetInventory().FindLoadout(actor->GetActorDefinition().GetName().c_str());
        if (loadout != nullptr) {
            loadout->m_hatId = 0;
        }
    }
    if (projectile.m_faction == playerFaction) {
        AchievementTracker::UpdateCounter("cntr_hat_trick", 1, false, true);
    }
}

void ProjectileSimulator::CountShotAchievements(Projectile& projectile, GameObject& target, bool damaged)
{
    if (!damaged || !ImpactsIsPlayerFaction(projectile.m_faction) ||
        !GetDefaultMenuDefinition().m_enableAchievements) {
        return;
    }
    const Actor* enemy = target.IsActor() ? static_cast<const Actor*>(&target) : nullptr;
    if (enemy == nullptr || enemy->m_faction == projectile.m_faction) {
        return;
    }
    const bool dead = enemy->m_hitPoints <= 0;
    // At most one ricochet kill is counted until ResetRicochetKill clears the flag, however many
    // enemies die after a bounce. This comes before the shooter lookup, so it counts even if the
    // shooter cannot be found.
    if (!m_ricochetKillCounted && projectile.m_bounces >= 1 && dead) {
        AchievementTracker::UpdateCounter("cntr_ricochet_kills", 1, false, true);
        m_ricochetKillCounted = true;
    }
    const Actor* shooter = m_world.FindActor(projectile.m_shooterId);
    if (shooter == nullptr) {
        return;
    }
    if (ImpactsIsAttackAction(*shooter, "rosette", "piercing_shot")) {
        AchievementTracker::UpdateCounter("cntr_piercing_shot", 1, false, true);
    }
    // Unlike the piercing shot above, which counts each damaging hit, this one needs the target
    // dead.
    if (dead && ImpactsIsAttackAction(*shooter, "ghost", "ghost_charge_beam")) {
        AchievementTracker::UpdateCounter("cntr_lightning_coil_shot_dlc01", 1, false, true);
    }
}

} // namespace zov
