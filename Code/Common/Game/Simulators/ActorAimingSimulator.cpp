/*
 * Turns an actor's aim into a facing side plus a body angle, and spawns projectiles at the muzzle
 * of its aim rig. Real shots, previews and scratch shots share SpawnShotProjectile, so all three
 * start from the same muzzle, direction and property overrides. An aiming actor stores the id of
 * its preview projectile; the projectile is an entity of the world and is looked up by that id on
 * each use. Refreshing a preview launches it again from the current muzzle and predicts its path,
 * from which the focus point is read. Update holds the current projectile sequence open while a
 * shot flies or its shooter still fires. Without a simulator nothing can be spawned, and the
 * spawning methods return null.
 */
#include "ActorAimingSimulator.h"

#include "Actor.h"
#include "ActionDefinition.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "Angles.h"
#include "CollisionTypes.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace zov {

namespace {

// The two limits of the left-facing half circle in SplitAimAngle, in radians: 90 and 270 degrees.
constexpr float kAimingHalfPi = 1.5707964f;
constexpr float kAimingThreeHalfPi = 4.712389f;
// Tile words that stop a line of fire between the aim pivot and the muzzle.
constexpr uint32_t kAimingSolidTile = 0x2000000;
// Physics category of doors.
constexpr uint32_t kAimingDoorCategory = 4;

// Entities of other types count as settled, so the mixed list of pending additions can be passed
// through unfiltered. A predicting projectile is a preview and must not hold up the sequence.
bool AimingIsProjectileSettled(const Entity& entity)
{
    return entity.GetType() != EntityType::Projectile || static_cast<const Projectile&>(entity).m_predicting != 0;
}

} // namespace

ActorAimingSimulator::ActorAimingSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// Runs the timers of two sequence steps. The hurt step comes first because the projectile step
// below leaves early in several cases, which must not stop the hurt timer.
void ActorAimingSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    if (SequenceHurt* hurt = PendingSequence<SequenceHurt>(m_world.m_sequenceQueue)) {
        hurt->m_linger -= dt;
        // A skip ends the hurt step at once, whatever time is left; the projectile step below has
        // no such shortcut.
        if (hurt->m_linger <= 0.0f || hurt->m_skipped) {
            hurt->m_finished = true;
        }
    }

    SequenceProjectile* step = CurrentSequence<SequenceProjectile>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    // The camera lingers only once nothing flies and the shooter has stopped firing;
    // skipping does not cut a shot short.
    if (IsShotInFlight(m_world)) {
        return;
    }
    // A shooter that can no longer be found does not hold the step open. One that is found holds
    // it while it is aiming, has a current action and is performing it; when one of these ends,
    // the countdown goes on.
    if (const Actor* shooter = m_world.FindActor(static_cast<uint32_t>(step->m_shooterId))) {
        if (shooter->m_aim.m_aiming && shooter->m_currentAction && shooter->m_actionState == Actor::kActionPerforming) {
            return;
        }
    }
    // The early returns above pause this countdown without resetting it: with 0.5 left when
    // another shot appears, 0.5 is still left once that shot is gone.
    step->m_linger -= dt;
    if (step->m_linger <= 0.0f) {
        step->m_finished = true;
    }
}

bool ActorAimingSimulator::IsShotInFlight(const WorldState& world)
{
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::Projectile)) {
        if (!AimingIsProjectileSettled(*entity)) {
            return true;
        }
    }
    // Newly spawned projectiles wait here before they reach the registry. Without this loop a shot
    // fired in the current update would be missed and the linger could start too early.
    for (const Entity* entity : world.m_pendingAdditions) {
        if (!AimingIsProjectileSettled(*entity)) {
            return true;
        }
    }
    return false;
}

void ActorAimingSimulator::UpdateIdleAim(Actor& actor)
{
    // A preview lives only while its actor aims.
    if (actor.m_aim.m_previewProjectileId != 0) {
        RemovePreview(actor);
    }
}

void ActorAimingSimulator::AimAt(Actor& actor, const fpVector2& position)
{
    // The rig's angle passes the line of fire through the point; the split turns the body
    // towards it, the target angle being relative to that side.
    AimAtAngle(actor, actor.m_aimRig.AngleToHit(actor.m_physics.GetPosition(), position));
}

// Works on copies because SplitAimAngle may leave the facing as it was, and copies back just the x
// side, so the actor's facing y is kept.
void ActorAimingSimulator::AimAtAngle(Actor& actor, float angle)
{
    fpVector2 facing = actor.m_facing;
    float bodyAngle = actor.m_aim.m_targetAimAngle;
    SplitAimAngle(actor, facing, bodyAngle, angle);
    actor.m_facing.x = facing.x;
    actor.m_aim.m_targetAimAngle = bodyAngle;
    actor.m_aim.m_aimLocked = true;
}

// Null when the actor has no preview, or when the stored id leads to nothing, to another entity
// type or to an entity under removal. The id itself is left alone, so callers must go by the
// returned pointer and not by a nonzero id.
Projectile* ActorAimingSimulator::GetPreviewProjectile(const Actor& actor) const
{
    if (actor.m_aim.m_previewProjectileId == 0) {
        return nullptr;
    }
    Entity* entity = m_world.FindEntity(actor.m_aim.m_previewProjectileId);
    // A preview made during this update may still be waiting to be added; without this lookup
    // EnsurePreviewOf would spawn a second one.
    if (entity == nullptr) {
        entity = m_world.FindPendingEntity(actor.m_aim.m_previewProjectileId);
    }
    if (entity == nullptr || entity->GetType() != EntityType::Projectile || entity->GetRemovalState() != 0) {
        return nullptr;
    }
    return static_cast<Projectile*>(entity);
}

Projectile* ActorAimingSimulator::EnsurePreview(Actor& actor)
{
    if (Projectile* preview = GetPreviewProjectile(actor)) {
        return preview;
    }
    if (m_simulator == nullptr) {
        return nullptr;
    }
    return EnsurePreviewOf(actor, m_simulator->GetActorSimulator().GetWeaponDefinition(actor).m_projectile);
}

// The name matters just when a new preview is made. An existing one is returned even if it came
// from another projectile name, so changing the type needs RemovePreview first.
Projectile* ActorAimingSimulator::EnsurePreviewOf(Actor& actor, mapped_const_string_ref projectileName)
{
    if (Projectile* preview = GetPreviewProjectile(actor)) {
        return preview;
    }
    Projectile* projectile =
        SpawnShotProjectile(actor, actor.m_physics.GetPosition(), projectileName, false, actor.GetAimAngle());
    if (projectile == nullptr) {
        return nullptr;
    }
    // Marks the projectile as a preview before anything else runs, so that IsShotInFlight does not
    // take it for a real shot.
    projectile->m_predicting = 1;
    actor.m_aim.m_previewProjectileId = projectile->m_id;
    PredictPreview(actor, *projectile);
    return projectile;
}

void ActorAimingSimulator::UpdatePreview(Actor& actor)
{
    // EnsurePreview already predicts the path of a preview it creates. Remembering whether one
    // existed avoids predicting the same path twice in one call.
    const bool existed = GetPreviewProjectile(actor) != nullptr;
    Projectile* preview = EnsurePreview(actor);
    if (existed && preview != nullptr) {
        PredictPreview(actor, *preview);
    }
}

void ActorAimingSimulator::UpdatePreviewOf(Actor& actor, mapped_const_string_ref projectileName)
{
    const bool existed = GetPreviewProjectile(actor) != nullptr;
    Projectile* preview = EnsurePreviewOf(actor, projectileName);
    if (existed && preview != nullptr) {
        PredictPreview(actor, *preview);
    }
}

// The launch has to come before the prediction: it puts the projectile back at the muzzle with the
// current aim, and the path is then worked out from there.
void ActorAimingSimulator::PredictPreview(Actor& actor, Projectile& projectile)
{
    LaunchFromMuzzle(actor, projectile);
    if (m_simulator != nullptr) {
        m_simulator->GetProjectileSimulator().PredictPath(projectile, actor.m_physics.GetPosition());
    }
}

void ActorAimingSimulator::LaunchFromMuzzle(const Actor& actor, Projectile& projectile) const
{
    fpVector2 muzzle;
    fpVector2 direction;
    GetMuzzle(actor, actor.m_physics.GetPosition(), muzzle, direction, actor.GetAimAngle());
    projectile.m_physics.SetPosition(muzzle);
    projectile.Launch(direction);
}

void ActorAimingSimulator::RemovePreview(Actor& actor)
{
    if (Projectile* preview = GetPreviewProjectile(actor); preview != nullptr && m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().RemoveEntity(*preview, EntitySimulator::kRemoveSilent);
    }
    // Cleared even when no entity was found, so a stale id does not stay on the actor.
    actor.m_aim.m_previewProjectileId = 0;
}

// Rebuilds the preview of an actor that carries just its id, and gives the new projectile that
// same id.
void ActorAimingSimulator::RestorePreview(Actor& actor)
{
    const uint32_t id = actor.m_aim.m_previewProjectileId;
    // The id is cleared first so that EnsurePreview looks up nothing under it and spawns a new
    // projectile. If the old id cannot be restored, the actor keeps the new id that
    // EnsurePreviewOf stored.
    actor.m_aim.m_previewProjectileId = 0;
    if (id == 0 || m_simulator == nullptr) {
        return;
    }
    Projectile* preview = EnsurePreview(actor);
    if (preview != nullptr && m_simulator->GetEntitySimulator().RestoreId(*preview, id)) {
        actor.m_aim.m_previewProjectileId = id;
    }
}

Projectile* ActorAimingSimulator::CreateWeaponProjectile(Actor& actor, const fpVector2& position, float angle)
{
    if (m_simulator == nullptr) {
        return nullptr;
    }
    const WeaponDefinition& weapon = m_simulator->GetActorSimulator().GetWeaponDefinition(actor);
    return SpawnShotProjectile(actor, position, weapon.m_projectile, false, angle);
}

// Gives a shot for calculations that is not added to the world. The simulator owns it and reuses
// the same object, so the next scratch call overwrites the result of this one; callers must not
// hold on to it.
Projectile* ActorAimingSimulator::CreateWeaponProjectileScratch(Actor& actor, const fpVector2& position, float angle)
{
    if (m_simulator == nullptr) {
        return nullptr;
    }
    const WeaponDefinition& weapon = m_simulator->GetActorSimulator().GetWeaponDefinition(actor);
    return SpawnShotProjectile(actor, position, weapon.m_projectile, true, angle);
}

// The position stands for where the actor would shoot from and may differ from where it is.
// Returns null for an unknown projectile name. A projectile that is not scratch is handed to the
// entity simulator, so the returned pointer does not own it.
Projectile* ActorAimingSimulator::SpawnShotProjectile(Actor& actor, const fpVector2& position,
                                                      mapped_const_string_ref projectileName, bool scratch, float angle)
{
    if (m_simulator == nullptr) {
        return nullptr;
    }
    std::shared_ptr<const ProjectileDefinition> definition =
        ProjectileDefinition::GetTable().FindShared(projectileName);
    if (definition == nullptr) {
        return nullptr;
    }
    fpVector2 muzzle;
    fpVector2 direction;
    GetMuzzle(actor, position, muzzle, direction, angle);

    EntitySimulator& entities = m_simulator->GetEntitySimulator();
    std::unique_ptr<Projectile> made;
    Projectile* projectile = nullptr;
    if (scratch) {
        if (m_scratchProjectile == nullptr) {
            m_scratchProjectile = std::make_shared<Projectile>();
        }
        projectile = m_scratchProjectile.get();
        projectile->Initialize(definition);
    } else {
        made = std::make_unique<Projectile>(definition);
        projectile = made.get();
    }
    projectile->m_physics.SetPosition(muzzle);
    // The id is set before return because EnsurePreviewOf stores it on the actor straight away.
    entities.AssignId(*projectile);
    projectile->Launch(direction);
    projectile->m_faction = actor.m_faction;
    projectile->m_shooterId = actor.m_id;

    const ActorDefinition& actorDefinition = actor.GetActorDefinition();
    const PropertyMap& actorProperties = actorDefinition.m_properties;
    // Applied to the actor's properties and then to those of its current action. The longest
    // length wins, but the last colour given wins: with 200 from the actor and 120 from the
    // action, the length stays 200 while the action's colour is used. A colour property of another
    // type is ignored.
    auto takeSightLine = [projectile](const PropertyMap& properties) {
        projectile->m_sightLineLength =
            std::max(projectile->m_sightLineLength, properties.GetFloat("Projectile.SightLineLength", 0.0f));
        if (const Variant* color = properties.Find("Projectile.SightLineColor")) {
            if (const Color4* value = std::get_if<Color4>(&color->GetValue())) {
                projectile->m_sightLineColor = *value;
            }
        }
    };
    takeSightLine(actorProperties);
    projectile->m_showExplosionRadius =
        actorProperties.GetBool("Projectile.ShowExplosionRadius", projectile->m_showExplosionRadius);
    if (actor.m_currentAction) {
        const PropertyMap& actionProperties = actor.m_currentAction->GetDefinition().m_properties;
        takeSightLine(actionProperties);
        // An action can take collision types out of the projectile's masks but not add any: a mask
        // of binary 0110 with 0010 removed becomes 0100.
        projectile->m_bounceMask &=
            ~ParseCollisionTypes(actionProperties.GetString("ObjectBounceMaskRemove", std::string()));
        projectile->m_stopMask &=
            ~ParseCollisionTypes(actionProperties.GetString("ObjectStopMaskRemove", std::string()));
    }
    if (actorDefinition.m_canIgnoreNearbyCover) {
        // The shot passes the cover right beside the shooter.
        const fpRect bounds = actor.m_physics.GetLocalBounds();
        // The middle of the actor's bounds moved to the given position, so a shot tried from
        // elsewhere ignores the cover there. Position (100, 50) with bounds x -10, y -40, w 20, h
        // 40 gives (100, 30).
        const fpVector2 centre(position.x + bounds.x + bounds.w * 0.5f, position.y + bounds.y + bounds.h * 0.5f);
        m_simulator->GetActorSimulator().CollectEntitiesAtTile(centre, projectile->m_ignoreIds);
    }

    // Comes last so that the entity is handed over with its faction, masks and ignored ids
    // complete. A scratch shot leaves made null and stays out of the world.
    if (made != nullptr) {
        entities.AddEntity(std::move(made), true);
    }
    return projectile;
}

// The direction has length 1; an angle of 0 gives (1, 0).
void ActorAimingSimulator::GetMuzzle(const Actor& actor, const fpVector2& position, fpVector2& muzzle,
                                     fpVector2& direction, float angle) const
{
    muzzle = actor.m_aimRig.GetMuzzlePosition(position, angle);
    direction = fpVector2(std::cos(angle), std::sin(angle));
}

bool ActorAimingSimulator::HasLineOfFire(const Actor& actor) const
{
    return IsMuzzleClear(actor, actor.m_physics.GetPosition(), actor.GetAimAngle());
}

// Checks the short stretch from the aim pivot to the muzzle, not the way to the target. It keeps a
// shot from starting on the far side of a wall or door that the weapon reaches through.
bool ActorAimingSimulator::IsMuzzleClear(const Actor& actor, const fpVector2& position, float angle) const
{
    const fpVector2 pivot = OffsetUpward(position, actor.m_aimRig.height);
    const fpVector2 muzzle = actor.m_aimRig.GetMuzzlePosition(position, angle);
    const fpVector2 delta(muzzle.x - pivot.x, muzzle.y - pivot.y);
    const float distance = std::hypot(delta.x, delta.y);
    // With the muzzle on the pivot there is nothing in between, and the division below would be by
    // zero.
    if (distance == 0.0f) {
        return true;
    }
    const fpVector2 direction(delta.x / distance, delta.y / distance);
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        TileRayHit hit;
        // The ray is limited to the muzzle distance, so solid tiles beyond the muzzle do not
        // count. One hit in one tile map is enough to block.
        if (static_cast<const TileMap*>(entity)->RayCast(pivot, direction, kAimingSolidTile, hit, distance)) {
            return false;
        }
    }
    TraceHit door;
    return !m_world.m_physicsWorld.TraceFirst(TraceSegment{pivot, muzzle}, kAimingDoorCategory, door);
}

// Prefers the path point of the preview's second event and falls back to the end of the path when
// there are fewer events or the index is out of range. On false the point is left unchanged.
bool ActorAimingSimulator::GetAimFocusPoint(const Actor& actor, fpVector2& point) const
{
    const Projectile* preview = GetPreviewProjectile(actor);
    if (preview == nullptr) {
        return false;
    }
    if (preview->m_events.size() >= 2) {
        const int64_t index = preview->m_events[1].m_pointIndex;
        if (index >= 0 && static_cast<size_t>(index) < preview->m_pathPoints.size()) {
            point = preview->m_pathPoints[static_cast<size_t>(index)].m_position;
            return true;
        }
    }
    if (preview->m_pathPoints.empty()) {
        return false;
    }
    point = preview->m_pathPoints.back().m_position;
    return true;
}

// The branches count on a wrapped angle from 0 to 2 pi. In degrees, 350 faces right with body
// angle -10, 170 faces left with 10, and 190 faces left with -10. Exactly 90 and 270 belong to the
// left side.
void ActorAimingSimulator::SplitAimAngle(const Actor& actor, fpVector2& facing, float& bodyAngle, float angle)
{
    const float a = WrapAngle(angle);
    // An actor with such a bone takes the whole wrapped angle as its body angle, without
    // mirroring, and the facing passed in is not touched.
    if (!actor.GetActorDefinition().m_simpleAimRotateBone.empty()) {
        bodyAngle = a;
        return;
    }
    if (a > kAimingThreeHalfPi) {
        facing.x = 1.0f;
        bodyAngle = a - kTwoPi;
    } else if (a < kAimingHalfPi) {
        facing.x = 1.0f;
        bodyAngle = a;
    } else {
        // Facing left the body angle is mirrored: from pi/2 down through 0 to -pi/2.
        facing.x = -1.0f;
        bodyAngle = kPi - a;
    }
}

void ActorAimingSimulator::UpdateAimPose(Actor& actor)
{
    const float angle = actor.m_aimRig.AngleToHit(actor.m_physics.GetPosition(), actor.m_aim.m_aimTarget);
    fpVector2 facing(0.0f, 0.0f);
    float bodyAngle = 0.0f;
    SplitAimAngle(actor, facing, bodyAngle, angle);
    // The old angle minus the new one, so it must be taken before m_bodyAimAngle is overwritten
    // below: going from 0.5 to 0.2 gives 0.3.
    actor.m_aim.m_bodyAimAngleChange = actor.m_aim.m_bodyAimAngle - bodyAngle;
    actor.m_facing = fpVector2(facing.x, 0.0f);
    actor.m_aim.m_bodyAimAngle = bodyAngle;
}

float ActorAimingSimulator::GetAimAngle(const Actor& actor)
{
    return actor.GetAimAngle();
}

void ActorAimingSimulator::DebugDrawPath(const Projectile& projectile, uint32_t color, float lifetime)
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    const std::vector<ProjectilePathPoint>& points = projectile.m_pathPoints;
    // Starting at 1 joins each point to the one before it; a path of no points or one point draws
    // nothing.
    for (size_t i = 1; i < points.size(); ++i) {
        draw->DrawLine(points[i - 1].m_position, points[i].m_position, color, lifetime);
    }
}

// Replaces the actor's preview with a projectile that is neither marked as predicting here nor
// stored as the preview id, so the caller gets it through the returned pointer alone. The bonus
// may be null and is then left out.
Projectile* ActorAimingSimulator::SetupTargeting(Actor& actor, const DamageInfo* bonus,
                                                 mapped_const_string_ref projectileName)
{
    RemovePreview(actor);
    Projectile* projectile =
        SpawnShotProjectile(actor, actor.m_physics.GetPosition(), projectileName, false, actor.GetAimAngle());
    if (projectile != nullptr && bonus != nullptr && m_simulator != nullptr) {
        const WeaponDefinition& weapon = m_simulator->GetActorSimulator().GetWeaponDefinition(actor);
        projectile->m_damage.AddBonus(*bonus, weapon.m_damage.m_amount, weapon.m_damage.m_amountExtra);
    }
    return projectile;
}

// A positive override replaces the weapon's amount, while zero or less means there is none:
// override 12 with weapon amount 8 gives 12, override 0 gives 8.
int32_t ActorAimingSimulator::GetWeaponBaseAmount(const ActorDefinition& definition, const WeaponDefinition& weapon)
{
    return definition.m_weaponDamageOverride > 0 ? definition.m_weaponDamageOverride : weapon.m_damage.m_amount;
}

} // namespace zov
