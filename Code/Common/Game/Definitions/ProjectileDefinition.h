#pragma once

#include "CameraShakeInfo.h"
#include "CollisionTypes.h"
#include "Color4.h"
#include "DamageInfo.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "RigidCharacterAppearance.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// One kind of projectile: its flight, bounces, hits, explosion and look. Weapons and
// traps name it; the projectile simulation flies it through the physics world.
class ProjectileDefinition : public DefinitionBase_AutoDecl<ProjectileDefinition>
{
public:
    // Definitions/projectiles.xml, entries Projectile keyed by their Name child, group 3.
    static DefinitionTable<ProjectileDefinition>& GetTable();

    // The physics category bit a projectile takes for grates (m_collideWithGrates).
    static constexpr uint32_t kCollidesWithGrates = 0x1000000;
    static constexpr uint32_t kPassesGrates = 0x2000000;

    // Reads over the current values. PlayerDamageOverride holds one value or one per
    // difficulty; a piece that is not a plain integer throws AssertReleaseError naming
    // the element. A concrete entry ends with its muzzle speed capped at its max speed;
    // an abstract one is left as given, so the cap applies to what an entry inherits.
    void Read(const pugi::xml_node& node) override;

    struct HitForce
    {
        float m_constant = 0.0f;
        float m_velocityFactor = 0.0f;
        float m_damageFactor = 0.0f;
        bool operator==(const HitForce&) const = default;
    };

    struct SightLine
    {
        float m_length = 0.0f;
        Color4 m_color{1.0f, 0.635f, 0.0f, 1.0f};
        bool operator==(const SightLine&) const = default;
    };

    mapped_const_string_ref m_localizedDescriptionId;
    bool m_static = false;
    bool m_faceDirection = false;
    float m_muzzleSpeed = 0.0f;
    float m_maxSpeed = 1000.0f;
    float m_gravityFactor = 1.0f;
    float m_airResistance = 0.0f;
    float m_bounciness = 1.0f;
    float m_rotationalVelocity = 0.0f;
    float m_rotationalImpulseFactor = 0.0f;
    // Collision-type bits (CollisionTypes.h): what the projectile damages, bounces off
    // and is stopped by.
    uint32_t m_objectDamageMask =
        CollisionType::kActor | CollisionType::kCoverSoft | CollisionType::kInteractable | CollisionType::kFlammable;
    uint32_t m_objectBounceMask = CollisionType::kDoor | CollisionType::kCover;
    uint32_t m_objectStopMask = CollisionType::kActor;
    uint32_t m_collideWithGrates = kPassesGrates;
    HitForce m_hitForce;
    mapped_const_string_ref m_explodeEffect;
    bool m_explodeBulletDamage = true;
    DamageInfo m_damage;
    // Replaces the damage amount against the player's crew, per difficulty; empty for none.
    std::vector<int32_t> m_playerDamageOverride;
    float m_igniteRange = 0.0f;
    CameraShakeInfo m_cameraShake;
    bool m_cameraFollow = false;
    bool m_friendlyFire = false;
    int32_t m_createOnEndRange = 0;
    mapped_const_string_ref m_createOnEndType;
    float m_life = 0.0f;
    float m_distance = 0.0f;
    float m_cutOffSpeed = 1.0f;
    int32_t m_maxBounces = 5;
    float m_maxTraceTime = 0.0f;
    float m_maxTraceDistance = 0.0f;
    SightLine m_sightLine;
    bool m_showExplosionRadius = false;
    bool m_createsRicochetEffect = true;
    bool m_ignoreBodypart = false;
    RigidCharacterAppearance m_visuals;
    std::vector<mapped_const_string_ref> m_trails;
    std::vector<mapped_const_string_ref> m_effects;
    mapped_const_string_ref m_effectOnEnd;
    bool m_killAttachedEffectsOnEnemyHit = false;
};

} // namespace zov
