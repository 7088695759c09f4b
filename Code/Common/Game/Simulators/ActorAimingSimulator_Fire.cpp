/*
 * Carries out one trigger pull of an actor's weapon, from the damage sum to the camera, sound and
 * recoil that go with it. Fire works out the shot's damage and the share of each projectile in the
 * burst, creates the projectiles and predicts each one's whole flight before it moves. The
 * predicted flights are then handled in order of first hit, which decides who gets the leftover
 * damage points and what the camera looks at, and afterwards the projectiles are launched for real
 * from the muzzle. Burst totals live in the actor's shot record and camera choices in the current
 * projectile step, so both carry over from one shot to the next.
 */
#include "ActorAimingSimulator.h"

#include "Actor.h"
#include "ActionDefinition.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "Angles.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace zov {

namespace {

// No hit predicted: such projectiles are resolved last.
constexpr float kFireNoHitTime = 10000.0f;
// Fired projectiles are predicted this far, whatever their own limit.
constexpr float kFirePredictionLimit = 10000.0f;
// The square the camera frames around an impact when nothing else asks for focus.
constexpr float kFireImpactFocusSize = 80.0f;

// One projectile between the loop that predicts it and the loop that launches it. It holds what
// the prediction overwrites, so the real flight can start from the original values.
struct FireShot
{
    // Time of the first predicted hit on something the projectile can damage; the default sorts
    // behind real hits.
    float hitTime = kFireNoHitTime;
    Projectile* projectile = nullptr;
    fpVector2 direction;
    // The projectile's own trace limit, kept here while kFirePredictionLimit stands in for it.
    float travelLimit = 0.0f;
};

// One predicted hit on a target, collected per target id to find out whether the whole volley
// kills it.
struct FireHit
{
    float time = 0.0f;
    uint32_t projectileId = 0;
    int32_t damage = 0;
};

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t FireRoundHalfAway(float value)
{
    return static_cast<int32_t>(std::lround(value));
}

// A zero vector comes back as zero instead of being divided by its length, so a projectile without
// velocity yields no direction and no impulse.
fpVector2 FireUnit(const fpVector2& v)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0.0f ? fpVector2(v.x / length, v.y / length) : fpVector2(0.0f, 0.0f);
}

// The object's local bounds shifted by its position, which gives the rectangle in world space.
fpRect FireObjectBounds(const GameObject& object)
{
    const fpRect local = object.m_physics.GetLocalBounds();
    const fpVector2 position = object.m_physics.GetPosition();
    return fpRect(position.x + local.x, position.y + local.y, local.w, local.h);
}

// Widens the rectangle just enough to take in the point; a default rectangle means nothing has
// been added yet and becomes the point itself. Area (10, 10, 0, 0) grown by (4, 15) gives (4, 10,
// 6, 5).
void FireGrowArea(fpRect& area, const fpVector2& point)
{
    if (area == fpRect()) {
        area = fpRect(point.x, point.y, 0.0f, 0.0f);
        return;
    }
    // The far edges are taken before x and y move; computed afterwards they would shift along with
    // the origin and the size would come out wrong.
    const float right = std::max(area.x + area.w, point.x);
    const float bottom = std::max(area.y + area.h, point.y);
    area.x = std::min(area.x, point.x);
    area.y = std::min(area.y, point.y);
    area.w = right - area.x;
    area.h = bottom - area.y;
}

// The actor's shot damage: the weapon's block with the difficulty's override, plus the
// status modifiers' bonuses when the weapon in hand takes them.
DamageInfo FireShotDamage(const Actor& actor, const WeaponDefinition& weapon)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    DamageInfo damage = weapon.m_damage;
    // The override replaces the fixed amount alone; the random extra, crit and on-hit effects stay
    // the weapon's. Zero or less means there is no override.
    if (definition.m_weaponDamageOverride > 0) {
        damage.m_amount = definition.m_weaponDamageOverride;
    }
    ActorSimulator::AddDamageBonuses(actor, ActorDefinition::DefaultDamageName(), damage);
    return damage;
}

// The difficulty's damage multiplier, which the stat rebuild keeps on the actor's blocks.
float FireDamageMultiplier(const ActorDefinition& definition)
{
    // Without a default damage block the multiplier is neutral.
    const auto entry = definition.m_damage.find(ActorDefinition::DefaultDamageName());
    return entry != definition.m_damage.end() ? entry->second.m_damageMultiplier : 1.0f;
}

} // namespace

bool ActorAimingSimulator::Fire(Actor& actor, const DamageInfo* bonus, uint32_t targetId, bool noFireInput)
{
    if (m_simulator == nullptr) {
        return false;
    }
    RemovePreview(actor);
    ActorSimulator& actors = m_simulator->GetActorSimulator();
    const WeaponDefinition& weapon = actors.GetWeaponDefinition(actor);
    const ActorDefinition& definition = actor.GetActorDefinition();
    const fpVector2 position = actor.m_physics.GetPosition();
    const float aimAngle = actor.GetAimAngle();
    fpVector2 muzzle;
    fpVector2 aimDirection;
    GetMuzzle(actor, position, muzzle, aimDirection, aimAngle);

    // Later shots find the step of the first one still current and reuse it. Attack texts, the
    // followed projectile and the path area are therefore set up just once, when the step is new,
    // while the linger time below restarts with each shot.
    SequenceProjectile* step = CurrentSequence<SequenceProjectile>(m_world.m_sequenceQueue);
    const bool newStep = step == nullptr;
    if (newStep) {
        step = m_simulator->GetSequenceSimulator().PushProjectile();
        actors.GetModifiers().ShowAttackTexts(actor);
    }
    step->m_linger = Constants::GetDefault().m_projectileCameraLingerTime;
    step->m_shooterId = static_cast<int32_t>(actor.m_id);

    ActorShotRecord& record = actor.m_aim.m_shot;
    // Taken before the count is added, so it is the index of this call's first projectile within
    // the burst. With three projectiles per shot, successive calls see 0, 3 and 6, and 0 marks the
    // call that sets up the burst totals.
    const int32_t firedBefore = record.projectilesFired;
    const int32_t count = weapon.m_projectileCount;
    record.projectilesFired += count;
    actor.m_aim.m_shotProjectileCount = std::max(count, 1);

    DamageInfo shot = FireShotDamage(actor, weapon);
    if (bonus != nullptr) {
        shot.AddBonus(*bonus, GetWeaponBaseAmount(definition, weapon), weapon.m_damage.m_amountExtra);
    }
    // The multiplier applies after the weapon and action damage are added together, and the result
    // is rounded once: 7 at 1.5 gives 10.5, so 11. The random extra is rolled later and is not
    // multiplied.
    shot.m_amount = FireRoundHalfAway(static_cast<float>(shot.m_amount) * FireDamageMultiplier(definition));

    Random* random = GetGlobalRandom();
    int32_t perProjectile = 0;
    int32_t perProjectileCrit = 0;
    // The first shot fixes the damage of the whole burst, random extra included. Later shots draw
    // on the same record, so their shares add up to one total instead of being rolled anew.
    if (firedBefore == 0) {
        record.burstDamage = shot.m_amount;
        if (shot.m_amountExtra > 0 && random != nullptr) {
            record.burstDamage += random->NextInt(shot.m_amountExtra + 1);
        }
        // The product is formed in 64 bits so that large counts cannot overflow, then clamped. The
        // lower bound of 1 keeps the remainders and divisions that follow from dividing by zero.
        const int64_t size = static_cast<int64_t>(record.shots) * actors.GetAmmoCapacity(actor) * count;
        record.burstSize = static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX));
        record.damageRemainder = record.burstDamage % record.burstSize;
        record.critRemainder = shot.m_critAmount % record.burstSize;
    }
    const int32_t burstSize = std::max(1, record.burstSize);
    // Integer division leaves a remainder that is handed out point by point on hits. A burst
    // damage of 11 over 4 projectiles gives 2 each and a remainder of 3.
    perProjectile = record.burstDamage / burstSize;
    perProjectileCrit = shot.m_critAmount / burstSize;

    EntitySimulator& entities = m_simulator->GetEntitySimulator();
    ProjectileSimulator& flights = m_simulator->GetProjectileSimulator();
    const bool playerFaction = std::string_view(actor.m_faction.c_str()) == m_world.GetPlayerFaction();
    std::vector<FireShot> shots;
    bool fired = false;
    for (int32_t k = 0; k < count; ++k) {
        Projectile* projectile = CreateWeaponProjectile(actor, position, aimAngle);
        if (projectile == nullptr) {
            continue;
        }
        DamageInfo& damage = projectile->m_damage;
        // This extra belongs to the projectile's own damage block and is rolled per projectile,
        // apart from the burst's roll above.
        if (damage.m_amountExtra >= 1 && random != nullptr) {
            damage.m_amount += random->NextInt(damage.m_amountExtra + 1);
        }
        damage.m_amount += perProjectile;
        damage.m_critAmount += perProjectileCrit;
        damage.m_damageMultiplier *= shot.m_damageMultiplier;
        damage.m_damageRadius += shot.m_damageRadius;
        damage.m_critFactor *= shot.m_critFactor;
        damage.m_canCrit = damage.m_canCrit && shot.m_canCrit;
        // The shot's on-hit effects go in front of the projectile's own.
        damage.m_onHit.insert(damage.m_onHit.begin(), shot.m_onHit.begin(), shot.m_onHit.end());
        // Scales modifiers down by the burst size, so that a burst of 4 gives each projectile a
        // factor of 0.25.
        damage.m_modifierFactor = 1.0f / static_cast<float>(burstSize);

        // An enemy's projectile that carries nothing at all is never fired.
        const ProjectileDefinition& projectileDefinition = *projectile->GetDefinition();
        // The burst index is compared with the remainder because the first projectiles may still
        // receive a leftover point. With burst damage 2 over 5 projectiles the even share is 0 and
        // the remainder 2, so indices 0 and 1 are kept and 2 to 4 can be dropped.
        if (!playerFaction && damage.m_amount == 0 && firedBefore + k >= record.damageRemainder &&
            damage.m_onHit.empty() && projectileDefinition.m_createOnEndType.empty()) {
            entities.RemoveEntity(*projectile, EntitySimulator::kRemoveSilent);
            actor.m_abortAction = true;
            continue;
        }

        fpVector2 direction = FireUnit(projectile->m_velocity);
        if (weapon.m_spread > 0.0f) {
            float offset = 0.0f;
            if (weapon.m_evenSpread) {
                offset = static_cast<float>(k) * weapon.m_spread / static_cast<float>(count) - weapon.m_spread / 2.0f;
            } else if (random != nullptr) {
                offset = random->NextFloatRange(-weapon.m_spread, weapon.m_spread);
            }
            direction.Rotate(offset);
            // Launched again so that the prediction below follows the spread direction, not the
            // original one.
            projectile->Launch(direction);
        }

        FireShot entry;
        entry.projectile = projectile;
        entry.direction = direction;
        // The real limit is saved before the long prediction limit replaces it; the launch further
        // down puts it back.
        entry.travelLimit = projectile->m_traceLimit;
        projectile->m_traceLimit = kFirePredictionLimit;
        projectile->m_predicting = 1;
        flights.PredictPath(*projectile, position);

        for (const ProjectileEvent& event : projectile->m_events) {
            if (event.m_kind != ProjectileEventKind::Hit) {
                continue;
            }
            const GameObject* object = m_world.FindGameObject(event.m_entityId);
            if (object != nullptr && (object->GetDefinition().m_collisionType & projectile->m_damageMask) != 0) {
                // A negative point index turns into a huge value in this cast and fails the range
                // check, so an event without a path point leaves the time at the no-hit default.
                const size_t index = static_cast<size_t>(event.m_pointIndex);
                if (index < projectile->m_pathPoints.size()) {
                    entry.hitTime = projectile->m_pathPoints[index].m_time;
                }
                break;
            }
        }
        shots.push_back(entry);
        fired = true;
    }

    // Earlier hits are resolved first, so leftover damage points go to the projectiles that land
    // first. The stable sort keeps firing order for equal times, which includes all those that hit
    // nothing.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const FireShot& a, const FireShot& b) { return a.hitTime < b.hitTime; });

    std::map<uint32_t, std::vector<FireHit>> hits;
    bool focusTaken = false;
    for (const FireShot& entry : shots) {
        Projectile& projectile = *entry.projectile;
        const ProjectileDefinition& projectileDefinition = *projectile.GetDefinition();
        const ProjectileDefinition::HitForce& force = projectileDefinition.m_hitForce;
        bool tookRemainder = false;
        bool tookCritRemainder = false;
        for (const ProjectileEvent& event : projectile.m_events) {
            const size_t index = static_cast<size_t>(event.m_pointIndex);
            const bool hasPoint = index < projectile.m_pathPoints.size();
            if (event.m_kind == ProjectileEventKind::Hit) {
                GameObject* object = m_world.FindGameObject(event.m_entityId);
                if (object == nullptr) {
                    continue;
                }
                const GameObjectDefinition& objectDefinition = object->GetDefinition();
                // Direct damage is resolved here just for projectiles whose definition has no
                // damage radius, and for objects whose collision type the damage mask covers.
                // Other hits can still draw the camera below.
                if (projectileDefinition.m_damage.m_damageRadius <= 0.0f &&
                    (objectDefinition.m_collisionType & projectile.m_damageMask) != 0) {
                    DamageSource source;
                    source.attackerId = static_cast<int32_t>(actor.m_id);
                    if (!projectileDefinition.m_ignoreBodypart) {
                        source.bodyPart = event.m_shapeName.c_str();
                    }
                    source.position =
                        hasPoint ? projectile.m_pathPoints[index].m_position : projectile.m_physics.GetPosition();
                    const fpVector2 unit = FireUnit(event.m_velocity);
                    // The push has a part that grows with speed and a fixed part along the flight.
                    // A velocity of (200, 0) with factor 0.1 and constant 5 gives (20, 0) plus (5,
                    // 0), so (25, 0).
                    source.impulse = event.m_velocity * force.m_velocityFactor + unit * force.m_constant;
                    source.damageImpulse = unit * force.m_damageFactor;
                    source.damageScale = 1.0f;
                    HitResult result;
                    GameObject* target = nullptr;
                    const bool happens = m_simulator->GetGameObjectSimulator().ResolveHit(
                        static_cast<int32_t>(object->m_id), target, projectile.m_damage, source,
                        static_cast<int32_t>(projectile.m_seed), true, result);
                    if (happens) {
                        // Hits without effect, and objects that have a minimum of hit points, stay
                        // out of the kill tally below.
                        const bool exempt = result.noEffect || objectDefinition.m_hitPointsMin > 0;
                        if (!exempt) {
                            const float time = hasPoint ? projectile.m_pathPoints[index].m_time : 0.0f;
                            hits[object->m_id].push_back({time, projectile.m_id, result.damage});
                        }
                        // A projectile takes at most one leftover point even if it strikes several
                        // objects. The record counts the points given, so that the count carries
                        // over to later shots of the burst.
                        if (result.overflowUsed && !tookRemainder) {
                            tookRemainder = true;
                            projectile.m_damage.m_amount += 1;
                            record.remainderPointsGiven += 1;
                        }
                        if (result.critOverflowUsed && !tookCritRemainder) {
                            tookCritRemainder = true;
                            projectile.m_damage.m_critAmount += 1;
                            record.critPointsGiven += 1;
                        }
                    }
                }
                // The priority must be strictly higher, so on a tie the object hit earlier keeps
                // the camera, and priority 0 never claims it.
                if (objectDefinition.m_focusCameraOnHitPriority > 0 &&
                    objectDefinition.m_focusCameraOnHitPriority > step->m_focusPriority) {
                    step->m_focusPriority = objectDefinition.m_focusCameraOnHitPriority;
                    step->m_focusArea = FireObjectBounds(*object);
                    step->m_focusId = static_cast<int32_t>(object->m_id);
                    focusTaken = true;
                }
            } else if (event.m_kind == ProjectileEventKind::PassThrough && !weapon.m_disableBulletTime) {
                step->m_bulletTime = 1;
            }
        }

        // Without a priority object the camera frames an impact point: the first end or ricochet
        // on the path, else the last path point, else the projectile's position. Setting
        // m_focusAreaSet leaves this to the first projectile in hit order.
        if (!focusTaken && !step->m_focusAreaSet) {
            fpVector2 impact = projectile.m_physics.GetPosition();
            if (!projectile.m_pathPoints.empty()) {
                impact = projectile.m_pathPoints.back().m_position;
            }
            for (const ProjectileEvent& event : projectile.m_events) {
                const size_t index = static_cast<size_t>(event.m_pointIndex);
                if ((event.m_kind == ProjectileEventKind::End || event.m_kind == ProjectileEventKind::Ricochet) &&
                    index < projectile.m_pathPoints.size()) {
                    impact = projectile.m_pathPoints[index].m_position;
                    break;
                }
            }
            const float half = kFireImpactFocusSize / 2.0f;
            // The square is centred on the impact: (100, 50) gives a rectangle at (60, 10) with
            // sides of 80.
            step->m_focusArea = fpRect(impact.x - half, impact.y - half, kFireImpactFocusSize, kFireImpactFocusSize);
            step->m_focusAreaSet = true;
        }

        if (newStep) {
            if (projectileDefinition.m_cameraFollow) {
                step->m_followId = static_cast<int32_t>(projectile.m_id);
            } else if (step->m_focusId == 0) {
                // If no priority object has claimed the focus, the entity aimed at replaces the
                // impact square. An id that finds no object leaves the square in place.
                if (const GameObject* target = m_world.FindGameObject(targetId)) {
                    step->m_focusId = static_cast<int32_t>(targetId);
                    step->m_focusArea = FireObjectBounds(*target);
                }
            }
            // Joins the predicted paths of all projectiles of this shot into one area.
            for (const ProjectilePathPoint& point : projectile.m_pathPoints) {
                FireGrowArea(step->m_pathArea, point.m_position);
            }
            step->m_viewArea = m_world.m_tacticsCamera.m_view.m_visibleRect;
        }

        // From here on it flies, from the muzzle, along its own direction.
        projectile.m_predicting = 0;
        projectile.m_physics.SetPosition(muzzle);
        projectile.Launch(entry.direction);
        projectile.m_traceLimit = entry.travelLimit;
        projectile.ResetFlight();
    }

    // Decides on slow motion by adding up the predicted hits of each target. With 10 hit points
    // and hits of 4, 4 and 4 the sums run 4, 8 and 12, so the third one kills. Targets already at
    // zero hit points are skipped.
    for (auto& [id, targetHits] : hits) {
        const GameObject* target = m_world.FindGameObject(id);
        if (target == nullptr || target->m_hitPoints <= 0) {
            continue;
        }
        std::stable_sort(targetHits.begin(), targetHits.end(),
                         [](const FireHit& a, const FireHit& b) { return a.time < b.time; });
        int64_t sum = 0;
        bool killed = false;
        for (const FireHit& hit : targetHits) {
            sum += hit.damage;
            if (sum >= target->m_hitPoints) {
                killed = true;
                break;
            }
        }
        if (killed && !weapon.m_disableBulletTime && target->IsActor()) {
            // A crew member falling is worth the longest look.
            const bool crew = std::string_view(target->m_faction.c_str()) == m_world.GetPlayerFaction();
            step->m_bulletTime = crew ? 3 : 1;
        }
    }

    if (!noFireInput) {
        if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
            machine->Signal("fire");
        }
    }

    // Sound, muzzle flash, shake and recoil need at least one projectile that was really launched;
    // a call whose projectiles were all dropped stays silent.
    if (fired) {
        if (!weapon.m_shootSound.empty()) {
            m_world.PlaySoundAt(weapon.m_shootSound, muzzle, 1.0f, 1.0f);
        }
        if (!weapon.m_muzzleFlash.empty()) {
            const float rotation = WrapAngle(std::atan2(aimDirection.y, aimDirection.x));
            entities.SpawnEffect(muzzle, weapon.m_muzzleFlash.c_str(), true, rotation, 0.0f);
        }
        const CameraShakeInfo& shake = weapon.m_cameraShake;
        if (shake.m_distance != 0.0f && shake.m_time != 0.0f) {
            m_world.m_tacticsCamera.m_shake.Start(shake.m_time, shake.m_distance,
                                                  static_cast<int32_t>(shake.m_interpolation), ShakeMerge::Longer);
        }
        const CameraShakeInfo& recoil = weapon.m_cameraRecoil;
        if (recoil.m_distance != 0.0f && recoil.m_time != 0.0f) {
            const fpVector2 offset = aimDirection * recoil.m_distance;
            CameraRecoilRecord& current = m_world.m_tacticsCamera.m_cameraRecoil;
            // A running recoil gives way only to one that lasts longer than the time it has left:
            // with 0.2 left, a new one of 0.3 takes over and one of 0.1 is ignored.
            if (offset != fpVector2(0.0f, 0.0f) && (recoil.m_time == 0.0f || recoil.m_time > current.m_timeLeft)) {
                current.m_timeLeft = recoil.m_time;
                current.m_total = recoil.m_time;
                current.m_offset = offset;
                current.m_curve = static_cast<int32_t>(recoil.m_interpolation);
            }
        }
    }
    return fired;
}

} // namespace zov
