#pragma once

#include "CameraShakeInfo.h"
#include "DamageInfo.h"
#include "DefinitionTable.h"
#include "ItemDefinition.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// A weapon the crew or an enemy carries: an item that fires Projectile (a projectile
// definition, looked up where it is fired) with its own damage block, fire pattern,
// sounds and camera effects. The inventory and loot lookups tell weapons from other
// items by finding the name in this table.
class WeaponDefinition : public ItemDefinition
{
public:
    // Definitions/weapons.xml, entries Weapon keyed by their Name child, group 3.
    static DefinitionTable<WeaponDefinition>& GetTable();

    // The item fields first, then the weapon's own over the current values.
    void Read(const pugi::xml_node& node) override;
    void PostLoad() override;

    // Shots fired one after another by one attack, each turned by a random angle in
    // [m_angleOffsetMin, m_angleOffsetMax]; AngleReset starts every attack from the aim.
    struct RapidFire
    {
        int32_t m_shots = 1;
        float m_time = 0.2f;
        float m_angleOffsetMin = -0.1f;
        float m_angleOffsetMax = 0.1f;
        bool m_angleReset = true;
        bool operator==(const RapidFire&) const = default;
    };

    int32_t m_sortTier = 0;
    mapped_const_string_ref m_weaponClass;
    mapped_const_string_ref m_projectile;
    int32_t m_projectileCount = 1;
    int32_t m_ammo = 1;
    RapidFire m_rapidFire;
    float m_spread = 0.0f;
    int32_t m_extraCooldown = 0;
    bool m_evenSpread = false;
    bool m_moveAndShoot = true;
    bool m_disableBulletTime = false;
    bool m_charge = false;
    DamageInfo m_damage;
    mapped_const_string_ref m_shootSound;
    mapped_const_string_ref m_aimSound;
    mapped_const_string_ref m_muzzleFlash;
    mapped_const_string_ref m_chargeEffect;
    CameraShakeInfo m_cameraShake;
    CameraShakeInfo m_cameraRecoil;
};

} // namespace zov
