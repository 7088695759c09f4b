/*
 * Sets a projectile up from its definition and starts it moving. Initialize must come before
 * Launch, and it may be called again to reuse the object, since it resets the flight as well.
 * Values copied from the definition can then be changed on one projectile without touching the
 * shared definition.
 */
#include "Projectile.h"

#include "Assert.h"
#include "Random.h"

namespace zov {

Projectile::Projectile() : Entity(EntityType::Projectile) {}

Projectile::Projectile(std::shared_ptr<const ProjectileDefinition> definition) : Projectile()
{
    Initialize(std::move(definition));
}

Projectile::~Projectile() = default;

// Clears only the record of the flight; velocity, masks and ignored ids are left to Initialize.
void Projectile::ResetFlight()
{
    m_pathPoints.clear();
    m_events.clear();
    m_passThroughs.clear();
    m_hitIds.clear();
    m_elapsed = 0.0f;
    m_travelled = 0.0f;
    m_bounces = 0;
    m_steps = 0;
}

void Projectile::Initialize(std::shared_ptr<const ProjectileDefinition> definition)
{
    ASSERT_PROGRAMMER(definition != nullptr, "A projectile needs a definition");
    const ProjectileDefinition& def = *definition;
    m_faction = mapped_const_string_ref();
    m_shooterId = 0;
    m_ignoreIds.clear();
    m_damageMask = def.m_objectDamageMask;
    m_bounceMask = def.m_objectBounceMask;
    m_stopMask = def.m_objectStopMask;
    m_hitForce = def.m_hitForce;
    m_damage = def.m_damage;
    m_playerDamageOverride = def.m_playerDamageOverride;
    m_predicting = 0;
    ResetFlight();
    // A maximum of 0 means unset: with a distance of 500 the limit becomes 500.
    m_traceLimit = def.m_maxTraceDistance != 0.0f ? def.m_maxTraceDistance : def.m_distance;
    m_effectsSpawned = false;
    m_velocity = fpVector2();
    m_sightLineLength = def.m_sightLine.m_length;
    m_sightLineColor = def.m_sightLine.m_color;
    m_showExplosionRadius = def.m_showExplosionRadius;
    m_definition = std::move(definition);
    // The seed stays 0 when there is no global generator.
    m_seed = 0;
    if (Random* random = GetGlobalRandom()) {
        m_seed = random->NextUInt();
    }
}

void Projectile::Launch(const fpVector2& direction)
{
    ASSERT_RELEASE(m_definition != nullptr, "A projectile is launched before it has a definition");
    // The direction is not normalised, so its length scales the speed.
    m_velocity = direction * m_definition->m_muzzleSpeed;
    m_physics.SetVelocity(m_velocity);
    const float spin = m_definition->m_rotationalVelocity;
    // Spin is mirrored for leftward shots; a vertical one keeps the positive sign.
    m_physics.SetAngularVelocity(direction.x < 0.0f ? -spin : spin);
}

} // namespace zov
