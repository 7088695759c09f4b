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

void Projectile::Initialize(std::shared_ptr<const ProjectileDefinition> definition)
{
    ASSERT_RELEASE(definition != nullptr, "A projectile needs a definition");
    const ProjectileDefinition& def = *definition;
    m_text.clear();
    m_number = 0;
    m_list1.clear();
    m_list2.clear();
    m_objectDamageMask = def.m_objectDamageMask;
    m_objectBounceMask = def.m_objectBounceMask;
    m_objectStopMask = def.m_objectStopMask;
    m_hitForce = def.m_hitForce;
    m_damage = def.m_damage;
    m_playerDamageOverride = def.m_playerDamageOverride;
    m_flightRecords1.clear();
    m_flightRecords2.clear();
    m_flightRecords3.clear();
    m_value1 = 0.0f;
    m_value2 = 0.0f;
    m_value3 = 0.0f;
    m_traceDistance = def.m_maxTraceDistance != 0.0f ? def.m_maxTraceDistance : def.m_distance;
    m_sightLineLength = def.m_sightLine.m_length;
    m_sightLineColor = def.m_sightLine.m_color;
    m_showExplosionRadius = def.m_showExplosionRadius;
    m_flag = false;
    m_value4 = 0.0f;
    m_value5 = 0.0f;
    m_launchVelocity = fpVector2();
    m_definition = std::move(definition);
    m_random = 0;
    if (Random* random = GetGlobalRandom()) {
        m_random = random->NextUInt();
    }
}

void Projectile::Launch(const fpVector2& direction)
{
    ASSERT_RELEASE(m_definition != nullptr, "A projectile is launched before it has a definition");
    m_launchVelocity = direction * m_definition->m_muzzleSpeed;
    m_physics.SetVelocity(m_launchVelocity);
    const float spin = m_definition->m_rotationalVelocity;
    m_physics.SetAngularVelocity(direction.x < 0.0f ? -spin : spin);
}

} // namespace zov
