/*
 * Reads a projectile's flight, hit, ending and visual settings from XML and holds the table of
 * such entries. Read hands most fields in as their own fallback, so an element left out keeps the
 * value already there, and it passes the damage, camera shake and visuals parts to the readers of
 * their own types. Two rules depend on whether the entry is abstract: the CreateOnEnd check and
 * the speed cap, which both look at the values after reading.
 */
#include "ProjectileDefinition.h"

#include "Assert.h"
#include "CollisionTypes.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

// A mask element, when present, replaces the whole mask.
uint32_t ReadMask(const pugi::xml_node& node, const char* name, uint32_t current)
{
    const pugi::xml_node mask = Xml::Child(node, name);
    // An element that is present but empty is still parsed, so it does not keep the current mask.
    return mask ? ParseCollisionTypes(mask.child_value()) : current;
}

} // namespace

DefinitionTable<ProjectileDefinition>& ProjectileDefinition::GetTable()
{
    // Being local and static, the table is constructed on the first call and shared by all later
    // ones.
    static DefinitionTable<ProjectileDefinition> table("ProjectileDefinitions", "Projectile", "Name",
                                                       "Definitions/projectiles.xml", 3);
    return table;
}

void ProjectileDefinition::Read(const pugi::xml_node& node)
{
    m_localizedDescriptionId = Xml::ReadChildName(node, "LocalizedDescriptionId", m_localizedDescriptionId);
    m_static = Xml::ReadChildBool(node, "Static", m_static);
    m_faceDirection = Xml::ReadChildBool(node, "FaceDirection", m_faceDirection);
    m_muzzleSpeed = Xml::ReadChildFloat(node, "MuzzleSpeed", m_muzzleSpeed);
    m_maxSpeed = Xml::ReadChildFloat(node, "MaxSpeed", m_maxSpeed);
    m_gravityFactor = Xml::ReadChildFloat(node, "GravityFactor", m_gravityFactor);
    m_airResistance = Xml::ReadChildFloat(node, "AirResistance", m_airResistance);
    m_bounciness = Xml::ReadChildFloat(node, "Bounciness", m_bounciness);
    m_rotationalVelocity = Xml::ReadChildFloat(node, "RotationalVelocity", m_rotationalVelocity);
    // The factor is an attribute of the same element whose text gives the rotational velocity.
    m_rotationalImpulseFactor =
        Xml::ReadAttributeFloat(Xml::Child(node, "RotationalVelocity"), "ImpulseFactor", m_rotationalImpulseFactor);
    const pugi::xml_node hitForce = Xml::Child(node, "HitForce");
    m_hitForce.m_constant = Xml::ReadAttributeFloat(hitForce, "Constant", m_hitForce.m_constant);
    m_hitForce.m_velocityFactor = Xml::ReadAttributeFloat(hitForce, "VelocityFactor", m_hitForce.m_velocityFactor);
    m_hitForce.m_damageFactor = Xml::ReadAttributeFloat(hitForce, "DamageFactor", m_hitForce.m_damageFactor);
    const pugi::xml_node explode = Xml::Child(node, "ExplodeOnHit");
    m_explodeEffect = Xml::ReadAttributeName(explode, "Effect", m_explodeEffect);
    m_explodeBulletDamage = Xml::ReadAttributeBool(explode, "BulletDamage", m_explodeBulletDamage);

    // This is called even when the entry has no Damage element, so the reader has to cope with an
    // empty node. The same goes for CameraShake and Visuals below.
    m_damage.Read(Xml::Child(node, "Damage"));
    Xml::ReadChildIntList(node, "PlayerDamageOverride", m_playerDamageOverride);

    const pugi::xml_node createOnEnd = Xml::Child(node, "CreateOnEnd");
    // Both fields must be read before the check below. Range 3 without a type is refused in a
    // concrete entry, while range 0 passes without one; an abstract entry may leave the type to
    // those built on it.
    m_createOnEndRange = Xml::ReadAttributeInt(createOnEnd, "Range", m_createOnEndRange);
    m_createOnEndType = Xml::ReadAttributeName(createOnEnd, "Type", m_createOnEndType);
    // A range makes the ending spread objects; without a type there is nothing to spread,
    // so the entry is refused here rather than failing at its first impact.
    ASSERT_RELEASE(IsAbstract() || m_createOnEndRange <= 0 || !m_createOnEndType.empty(),
                   "Empty CreateOnEnd Type in projectile " << GetName().c_str());
    m_igniteRange = Xml::ReadChildFloat(node, "IgniteRange", m_igniteRange);
    m_cameraShake.Read(Xml::Child(node, "CameraShake"));
    m_cameraFollow = Xml::ReadChildBool(node, "CameraFollow", m_cameraFollow);
    m_friendlyFire = Xml::ReadChildBool(node, "FriendlyFire", m_friendlyFire);
    m_life = Xml::ReadChildFloat(node, "Life", m_life);
    m_distance = Xml::ReadChildFloat(node, "Distance", m_distance);
    m_cutOffSpeed = Xml::ReadChildFloat(node, "CutOffSpeed", m_cutOffSpeed);
    m_maxBounces = Xml::ReadChildInt(node, "MaxBounces", m_maxBounces);
    m_maxTraceTime = Xml::ReadChildFloat(node, "MaxTraceTime", m_maxTraceTime);
    m_maxTraceDistance = Xml::ReadChildFloat(node, "MaxTraceDistance", m_maxTraceDistance);
    const pugi::xml_node sightLine = Xml::Child(node, "SightLine");
    // Length and colour are read separately, so an entry can change one and keep the other.
    m_sightLine.m_length = Xml::ReadAttributeFloat(sightLine, "Length", m_sightLine.m_length);
    m_sightLine.m_color = Xml::ReadAttributeColor4(sightLine, "Color", m_sightLine.m_color);
    m_showExplosionRadius = Xml::ReadChildBool(node, "ShowExplosionRadius", m_showExplosionRadius);
    m_createsRicochetEffect = Xml::ReadChildBool(node, "CreatesRicochetEffect", m_createsRicochetEffect);
    m_ignoreBodypart = Xml::ReadChildBool(node, "IgnoreBodypart", m_ignoreBodypart);

    m_visuals.Read(Xml::Child(node, "Visuals"));
    // The lists are filled in place: the first name is the enclosing element, the second the
    // repeated item inside it.
    Xml::ReadNameList(node, m_trails, "Trails", "Trail");
    Xml::ReadNameList(node, m_effects, "Effects", "Effect");
    m_effectOnEnd = Xml::ReadChildName(node, "EffectOnEnd", m_effectOnEnd);
    m_killAttachedEffectsOnEnemyHit =
        Xml::ReadChildBool(node, "KillAttachedEffectsOnEnemyHit", m_killAttachedEffectsOnEnemyHit);

    m_objectDamageMask = ReadMask(node, "ObjectDamageMask", m_objectDamageMask);
    // To add a type to the default of door and cover, the element must list those two again, since
    // nothing is merged. The damage and stop masks behave alike.
    m_objectBounceMask = ReadMask(node, "ObjectBounceMask", m_objectBounceMask);
    m_objectStopMask = ReadMask(node, "ObjectStopMask", m_objectStopMask);
    // Unlike the other flags this one also takes "yes": pugixml's own flag reading
    // (first character 1, T, t, Y or y, no blanks skipped).
    if (const pugi::xml_node grates = Xml::Child(node, "CollideWithGrates")) {
        // The answer is stored as one of two category bits rather than as a flag, so a value read
        // here is not zero in either case. Text such as "no" gives kPassesGrates.
        m_collideWithGrates = grates.text().as_bool() ? kCollidesWithGrates : kPassesGrates;
    }

    // Only what gets fired is capped: a template may carry a speed its users cap.
    if (!IsAbstract() && m_muzzleSpeed > m_maxSpeed) {
        // This has to follow the reading of both speeds. If a template sets a muzzle speed of 1500
        // and leaves the maximum at 1000, an entry that inherits both fires at 1000, while one
        // that raises its maximum to 2000 keeps the 1500.
        m_muzzleSpeed = m_maxSpeed;
    }
}

} // namespace zov
