/*
 * Loads weapons from inline XML to fix the defaults of an empty entry and the way values build up.
 * A value passes through up to three layers, the template, the weapon itself and a later override
 * of the same name, and nested blocks merge field by field.
 */
#include "LooseTable.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;

TEST(WeaponDefinition, EntryWithoutChildrenHoldsTheDefaults)
{
    LooseTable<WeaponDefinition> loose("Weapon", "Name");
    const WeaponDefinition& weapon = loose.Load("<Root><Weapon><Name>gun</Name></Weapon></Root>").Get("gun");
    EXPECT_EQ(weapon.m_projectileCount, 1);
    EXPECT_EQ(weapon.m_ammo, 1);
    // The values are shots, time, lowest angle offset, highest angle offset and angle reset, in
    // that order.
    EXPECT_EQ(weapon.m_rapidFire, (WeaponDefinition::RapidFire{1, 0.2f, -0.1f, 0.1f, true}));
    EXPECT_TRUE(weapon.m_moveAndShoot);
    EXPECT_FALSE(weapon.m_charge);
    EXPECT_TRUE(weapon.m_projectile.empty());
    // A block that is absent equals a default-constructed one, so these checks follow the struct's
    // own defaults.
    EXPECT_EQ(weapon.m_damage, DamageInfo());
    EXPECT_EQ(weapon.m_cameraShake, CameraShakeInfo());
    EXPECT_EQ(weapon.m_cameraRecoil, CameraShakeInfo());
    EXPECT_EQ(weapon.GetRarity(), Rarity());
    EXPECT_FLOAT_EQ(weapon.GetCharacterScale(), 60.0f);
}

// A derived weapon and an override change only what they give; the item block follows
// the item rules (loot tables are never inherited).
TEST(WeaponDefinition, TemplatesAndOverridesChangeOnlyWhatTheyGive)
{
    LooseTable<WeaponDefinition> loose("Weapon", "Name");
    const DefinitionTable<WeaponDefinition>& table = loose.Load(R"(<Root>
        <Weapon Abstract="true"><Name>rifle_base</Name>
            <LocalizedNameId>weapon_rifle</LocalizedNameId>
            <Loot Cost="40"><Table Name="guns" Tier="1"/></Loot>
            <WeaponClass>rifle</WeaponClass><Projectile>bullet</Projectile>
            <RapidFire Shots="3" AngleOffsetMin="-0.3"/>
            <Damage><Amount>4</Amount><CritFactor>0.25</CritFactor><DamageType>Default</DamageType></Damage>
            <CameraRecoil Distance="6" Time="0.1"/>
        </Weapon>
        <Weapon><Name>rifle</Name><Template>rifle_base</Template>
            <RapidFire Time="0.5" AngleReset="false"/>
            <Damage><AmountExtra>2</AmountExtra></Damage>
            <CameraShake Distance="2"/>
            <MoveAndShoot>false</MoveAndShoot>
        </Weapon>
        <Weapon Override="true"><Name>rifle</Name><Ammo>6</Ammo></Weapon>
    </Root>)");

    const WeaponDefinition& rifle = table.Get("rifle");
    EXPECT_STREQ(rifle.GetLocalizedNameId().c_str(), "weapon_rifle");
    // The template's "guns" table is gone while its cost of 40 below is kept, so the loot block is
    // inherited only in part.
    EXPECT_TRUE(rifle.GetLoot().m_tables.empty());
    EXPECT_EQ(rifle.GetLoot().m_cost, 40);
    EXPECT_STREQ(rifle.m_weaponClass.c_str(), "rifle");
    EXPECT_STREQ(rifle.m_projectile.c_str(), "bullet");
    // One block from three sources: 3 shots and -0.3 from the template, 0.5 and false from the
    // weapon, and 0.1 from the defaults.
    EXPECT_EQ(rifle.m_rapidFire, (WeaponDefinition::RapidFire{3, 0.5f, -0.3f, 0.1f, false}));
    EXPECT_EQ(rifle.m_damage.m_amount, 4);
    EXPECT_EQ(rifle.m_damage.m_amountExtra, 2);
    // The template writes 0.25 and the field holds 0.75, so the stored value is not a plain copy
    // of the element.
    EXPECT_FLOAT_EQ(rifle.m_damage.m_critFactor, 0.75f);
    EXPECT_STREQ(rifle.m_damage.m_damageType.c_str(), "Default");
    EXPECT_FLOAT_EQ(rifle.m_cameraRecoil.m_distance, 6.0f);
    EXPECT_FLOAT_EQ(rifle.m_cameraRecoil.m_time, 0.1f);
    EXPECT_FLOAT_EQ(rifle.m_cameraShake.m_distance, 2.0f);
    // Giving only Distance leaves Time at zero.
    EXPECT_FLOAT_EQ(rifle.m_cameraShake.m_time, 0.0f);
    EXPECT_FALSE(rifle.m_moveAndShoot);
    // The override entry gives nothing but the ammo; the values checked above survive it.
    EXPECT_EQ(rifle.m_ammo, 6);
    EXPECT_EQ(rifle.m_projectileCount, 1);
}

} // namespace
} // namespace zov
