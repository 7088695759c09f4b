/*
 * Loads weapons from XML as items with fire settings on top. The weapon's plain fields are read
 * with their current values as fallbacks, so an entry states only what differs from its template.
 * Damage and camera effects read themselves from child elements, while the projectile is kept only
 * as a name.
 */
#include "WeaponDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<WeaponDefinition>& WeaponDefinition::GetTable()
{
    static DefinitionTable<WeaponDefinition> table("WeaponDefinitions", "Weapon", "Name", "Definitions/weapons.xml", 3);
    return table;
}

void WeaponDefinition::Read(const pugi::xml_node& node)
{
    // The base reads the item fields from the same node; without this call a weapon would lack
    // them.
    ItemDefinition::Read(node);

    m_sortTier = Xml::ReadChildInt(node, "SortTier", m_sortTier);
    m_weaponClass = Xml::ReadChildName(node, "WeaponClass", m_weaponClass);
    m_projectile = Xml::ReadChildName(node, "Projectile", m_projectile);
    m_projectileCount = Xml::ReadChildInt(node, "ProjectileCount", m_projectileCount);
    m_ammo = Xml::ReadChildInt(node, "Ammo", m_ammo);
    // The attributes are independent: Shots 3 alone keeps the current time and angle limits, by
    // default 0.2 and -0.1 to 0.1.
    const pugi::xml_node rapidFire = Xml::Child(node, "RapidFire");
    m_rapidFire.m_shots = Xml::ReadAttributeInt(rapidFire, "Shots", m_rapidFire.m_shots);
    m_rapidFire.m_time = Xml::ReadAttributeFloat(rapidFire, "Time", m_rapidFire.m_time);
    m_rapidFire.m_angleOffsetMin = Xml::ReadAttributeFloat(rapidFire, "AngleOffsetMin", m_rapidFire.m_angleOffsetMin);
    m_rapidFire.m_angleOffsetMax = Xml::ReadAttributeFloat(rapidFire, "AngleOffsetMax", m_rapidFire.m_angleOffsetMax);
    m_rapidFire.m_angleReset = Xml::ReadAttributeBool(rapidFire, "AngleReset", m_rapidFire.m_angleReset);
    m_spread = Xml::ReadChildFloat(node, "Spread", m_spread);
    m_extraCooldown = Xml::ReadChildInt(node, "ExtraCooldown", m_extraCooldown);
    m_evenSpread = Xml::ReadChildBool(node, "EvenSpread", m_evenSpread);
    m_moveAndShoot = Xml::ReadChildBool(node, "MoveAndShoot", m_moveAndShoot);
    m_disableBulletTime = Xml::ReadChildBool(node, "DisableBulletTime", m_disableBulletTime);
    m_charge = Xml::ReadChildBool(node, "Charge", m_charge);

    // The node is null when the element is left out, so this Read, like the camera ones below, has
    // to accept that.
    m_damage.Read(Xml::Child(node, "Damage"));

    m_shootSound = Xml::ReadChildName(node, "ShootSound", m_shootSound);
    m_aimSound = Xml::ReadChildName(node, "AimSound", m_aimSound);
    m_muzzleFlash = Xml::ReadChildName(node, "MuzzleFlash", m_muzzleFlash);
    m_chargeEffect = Xml::ReadChildName(node, "ChargeEffect", m_chargeEffect);

    m_cameraShake.Read(Xml::Child(node, "CameraShake"));
    // Recoil has the same type as shake but its own element, so either can be set alone.
    m_cameraRecoil.Read(Xml::Child(node, "CameraRecoil"));
}

// Work added here must keep the base call, or the item's post-load step is skipped for weapons.
void WeaponDefinition::PostLoad()
{
    ItemDefinition::PostLoad();
}

} // namespace zov
