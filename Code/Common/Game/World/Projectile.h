#pragma once

#include "Color4.h"
#include "DamageInfo.h"
#include "Entity.h"
#include "ProjectileDefinition.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A projectile in flight. Never saved: a mission is saved between turns, when nothing
// flies. The flight records and further values are filled and read by the projectile
// simulator during the flight.
class Projectile : public Entity
{
public:
    // Empty until Initialize.
    Projectile();
    // The definition must not be null.
    explicit Projectile(std::shared_ptr<const ProjectileDefinition> definition);
    ~Projectile() override;

    // Resets everything from definition, which must not be null, so a projectile can be
    // reused in place.
    void Initialize(std::shared_ptr<const ProjectileDefinition> definition);

    // Sends it along direction at the definition's muzzle speed, spinning at its
    // rotational velocity, turned the other way when it flies to the left.
    void Launch(const fpVector2& direction);

    const ProjectileDefinition* GetDefinition() const { return m_definition.get(); }

    std::string m_text;
    uint32_t m_number = 0;
    std::vector<uint32_t> m_list1;
    std::vector<uint32_t> m_list2;
    uint32_t m_objectDamageMask = 0;
    uint32_t m_objectBounceMask = 0;
    uint32_t m_objectStopMask = 0;
    ProjectileDefinition::HitForce m_hitForce;
    DamageInfo m_damage;
    std::vector<int32_t> m_playerDamageOverride;
    std::vector<fpVector2> m_flightRecords1;
    std::vector<fpVector2> m_flightRecords2;
    std::vector<uint32_t> m_flightRecords3;
    float m_value1 = 0.0f;
    float m_value2 = 0.0f;
    float m_value3 = 0.0f;
    float m_traceDistance = 0.0f;
    float m_sightLineLength = 0.0f;
    Color4 m_sightLineColor;
    bool m_showExplosionRadius = false;
    bool m_flag = false;
    float m_value4 = 0.0f;
    float m_value5 = 0.0f;
    fpVector2 m_launchVelocity;
    uint32_t m_random = 0; // drawn at each initialisation

private:
    std::shared_ptr<const ProjectileDefinition> m_definition;
};

} // namespace zov
