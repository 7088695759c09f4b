#include "ActorAimingSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Projectile.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <cmath>

namespace zov {

ActorAimingSimulator::ActorAimingSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorAimingSimulator::Update(const FrameTime& /*time*/) {}

void ActorAimingSimulator::UpdateIdleAim(Actor& /*actor*/) {}

void ActorAimingSimulator::SmoothAim(Actor& actor, float frameTime)
{
    const float step = kAimTurnSpeed * std::max(frameTime, 0.0f);
    const float difference = actor.m_targetAimAngle - actor.m_aimAngle;
    actor.m_aimAngle =
        std::fabs(difference) <= step ? actor.m_targetAimAngle : actor.m_aimAngle + std::copysign(step, difference);
}

void ActorAimingSimulator::AimAt(Actor& actor, const fpVector2& position)
{
    const fpVector2 from = actor.m_physics.GetPosition();
    actor.m_targetAimAngle = std::atan2(position.y - from.y, position.x - from.x);
    actor.m_aimLocked = true;
}

bool ActorAimingSimulator::Fire(Actor& /*actor*/, const DamageInfo* /*bonus*/, uint32_t /*targetId*/,
                                bool /*noFireInput*/)
{
    return false;
}

Projectile* ActorAimingSimulator::GetPreviewProjectile(const Actor& /*actor*/) const
{
    return nullptr;
}

Projectile* ActorAimingSimulator::EnsurePreview(Actor& /*actor*/)
{
    return nullptr;
}

Projectile* ActorAimingSimulator::EnsurePreviewOf(Actor& /*actor*/, mapped_const_string_ref /*projectileName*/)
{
    return nullptr;
}

void ActorAimingSimulator::UpdatePreview(Actor& /*actor*/) {}

void ActorAimingSimulator::UpdatePreviewOf(Actor& /*actor*/, mapped_const_string_ref /*projectileName*/) {}

void ActorAimingSimulator::PredictPreview(Actor& /*actor*/, Projectile& /*projectile*/) {}

void ActorAimingSimulator::LaunchFromMuzzle(const Actor& /*actor*/, Projectile& /*projectile*/) const {}

void ActorAimingSimulator::RemovePreview(Actor& actor)
{
    actor.m_previewProjectileId = 0;
}

Projectile* ActorAimingSimulator::CreateWeaponProjectile(Actor& /*actor*/, const fpVector2& /*position*/,
                                                         float /*angle*/)
{
    return nullptr;
}

Projectile* ActorAimingSimulator::CreateWeaponProjectileScratch(Actor& /*actor*/, const fpVector2& /*position*/,
                                                                float /*angle*/)
{
    return nullptr;
}

Projectile* ActorAimingSimulator::SpawnShotProjectile(Actor& /*actor*/, const fpVector2& /*position*/,
                                                      mapped_const_string_ref /*projectileName*/, bool /*scratch*/,
                                                      float /*angle*/)
{
    return nullptr;
}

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

bool ActorAimingSimulator::IsMuzzleClear(const Actor& /*actor*/, const fpVector2& /*position*/, float /*angle*/) const
{
    return true;
}

bool ActorAimingSimulator::GetAimFocusPoint(const Actor& /*actor*/, fpVector2& /*point*/) const
{
    return false;
}

void ActorAimingSimulator::SplitAimAngle(const Actor& /*actor*/, fpVector2& /*facing*/, float& bodyAngle, float angle)
{
    bodyAngle = angle;
}

void ActorAimingSimulator::UpdateAimPose(Actor& /*actor*/) {}

float ActorAimingSimulator::GetAimAngle(const Actor& actor)
{
    return actor.GetAimAngle();
}

void ActorAimingSimulator::DebugDrawPath(const Projectile& /*projectile*/, uint32_t /*color*/, float /*lifetime*/) {}

Projectile* ActorAimingSimulator::SetupTargeting(Actor& /*actor*/, const DamageInfo* /*bonus*/,
                                                 mapped_const_string_ref /*projectileName*/)
{
    return nullptr;
}

int32_t ActorAimingSimulator::GetWeaponBaseAmount(const ActorDefinition& definition, const WeaponDefinition& weapon)
{
    return definition.m_weaponDamageOverride > 0 ? definition.m_weaponDamageOverride : weapon.m_damage.m_amount;
}

} // namespace zov
