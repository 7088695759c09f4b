#pragma once

#include "Color4.h"
#include "DamageInfo.h"
#include "Entity.h"
#include "ProjectileDefinition.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

enum class ProjectileEventKind : int32_t
{
    Start = 0,
    Ricochet = 1,
    Hit = 2,
    PassThrough = 3,
    End = 4,
};

// A point of a flight, real or predicted.
struct ProjectilePathPoint
{
    float m_time = 0.0f; // the projectile's elapsed time when recorded
    fpVector2 m_position;
};

// One contact of a flight, appended in order with a path point of its own.
struct ProjectileEvent
{
    ProjectileEventKind m_kind = ProjectileEventKind::Start;
    fpVector2 m_velocity;    // before any reflection
    fpVector2 m_normal;      // zero for Start and an End without contact
    uint32_t m_entityId = 0; // 0 for tile maps and no contact
    mapped_const_string_ref m_shapeName;
    uint32_t m_tileWord = 0;
    uint32_t m_tileMapId = 0;
    int64_t m_pointIndex = 0;
};

// A shape the projectile passed through (a hat); its event is a PassThrough.
struct ProjectilePassThrough
{
    uint32_t m_entityId = 0;
    int32_t m_eventIndex = 0;
};

// A character shape flag: the projectile passes through it (hats).
constexpr uint32_t kProjectileShapePassThrough = 0x10;

// What one traced segment of a flight met.
struct ProjectileTraceHit
{
    fpVector2 m_point;
    fpVector2 m_normal;
    uint32_t m_entityId = 0;   // 0 for tile maps
    uint32_t m_categories = 0; // the hit object's definition categories, 0 for tile maps
    mapped_const_string_ref m_shapeName;
    uint32_t m_tileWord = 0;
    uint32_t m_tileMapId = 0;
    float m_remaining = 0.0f; // 1 - the fraction of the segment before the contact
    bool m_hasShape = false;  // a character shape was hit; its flags follow
    uint32_t m_shapeFlags = 0;
};

// A projectile in flight. Never saved: a mission is saved between turns, when nothing
// flies. The flight records are filled and read by the projectile simulator.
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

    // Empties the flight records (path, events, pass-throughs, hits) and the counters
    // that bound a flight, so a prediction and the flight after it start alike.
    void ResetFlight();

    const ProjectileDefinition* GetDefinition() const { return m_definition.get(); }

    mapped_const_string_ref m_faction; // the shooter's
    uint32_t m_shooterId = 0;
    std::vector<uint32_t> m_ignoreIds; // never hit
    std::vector<uint32_t> m_hitIds;    // already damaged
    uint32_t m_damageMask = 0;
    uint32_t m_bounceMask = 0;
    uint32_t m_stopMask = 0;
    ProjectileDefinition::HitForce m_hitForce;
    DamageInfo m_damage;
    std::vector<int32_t> m_playerDamageOverride;
    uint32_t m_seed = 0; // drawn at each initialisation
    int32_t m_predicting = 0;
    std::vector<ProjectilePathPoint> m_pathPoints;
    std::vector<ProjectileEvent> m_events;
    std::vector<ProjectilePassThrough> m_passThroughs;
    float m_elapsed = 0.0f;
    float m_travelled = 0.0f;
    float m_traceLimit = 0.0f;
    bool m_effectsSpawned = false;
    int32_t m_bounces = 0;
    fpVector2 m_velocity;
    int32_t m_steps = 0; // of this flight or prediction, to bound it
    float m_sightLineLength = 0.0f;
    Color4 m_sightLineColor;
    bool m_showExplosionRadius = false;

private:
    std::shared_ptr<const ProjectileDefinition> m_definition;
};

} // namespace zov
