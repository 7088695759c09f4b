/*
 * Loads definition group 3 from the sample resources and checks that weapons, projectiles, damage
 * types and texts fit together. The test walks the loaded tables and compares their text ids with
 * keys read straight from the weapon language file.
 */
#include "DamageTypeDefinition.h"
#include "DefinitionLoader.h"
#include "ProjectileDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// Reads the key column of a tab-separated file. If the file cannot be opened the set is empty, and
// the key checks in the test then fail.
std::set<std::string> WeaponTextKeys()
{
    std::set<std::string> keys;
    std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / "Language" / "english_weapons.csv");
    for (std::string line; std::getline(file, line);) {
        // Blank lines and lines starting with # hold no key.
        if (!line.empty() && line[0] != '#') {
            // The key ends at the first tab. On a line without a tab, find returns npos and the
            // whole line becomes the key.
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
    return keys;
}

// The shipped files load through the real group load; every weapon fires a projectile
// and deals a damage type that exist, and their texts have keys.
TEST(WeaponSampleContent, LoadsWithEveryNameItUsesPresent)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("WeaponSampleContent") / "User");
    const DefinitionTable<DamageTypeDefinition>& damageTypes = DamageTypeDefinition::GetTable();
    const DefinitionTable<WeaponDefinition>& weapons = WeaponDefinition::GetTable();
    const DefinitionTable<ProjectileDefinition>& projectiles = ProjectileDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    ASSERT_NE(damageTypes.Find("Default"), nullptr);
    // At least one damage type must treat "plated" differently from the neutral multiplier 1, or
    // armour of that kind would make no difference.
    bool armored = false;
    for (size_t i = 0; i < damageTypes.GetCount(); ++i) {
        armored = armored || damageTypes.GetAt(i).GetMultiplier(InternString("plated")) != 1.0f;
    }
    EXPECT_TRUE(armored);

    const std::set<std::string> keys = WeaponTextKeys();
    ASSERT_NE(weapons.Find("gun_plain"), nullptr);
    EXPECT_STREQ(weapons.Get("gun_plain").m_projectile.c_str(), "bullet_plain");
    for (size_t i = 0; i < weapons.GetCount(); ++i) {
        const WeaponDefinition& weapon = weapons.GetAt(i);
        // A projectile is required, so an empty name fails here, whereas the damage type below may
        // be left empty.
        EXPECT_NE(projectiles.Find(weapon.m_projectile), nullptr) << weapon.GetName();
        const mapped_const_string_ref damageType = weapon.m_damage.m_damageType;
        EXPECT_TRUE(damageType.empty() || damageTypes.Find(damageType)) << weapon.GetName();
        EXPECT_TRUE(keys.count(weapon.GetLocalizedNameId().c_str())) << weapon.GetName();
        EXPECT_TRUE(keys.count(weapon.GetLocalizedDescriptionId().c_str())) << weapon.GetName();
    }
    for (size_t i = 0; i < projectiles.GetCount(); ++i) {
        const ProjectileDefinition& projectile = projectiles.GetAt(i);
        EXPECT_TRUE(keys.count(projectile.m_localizedDescriptionId.c_str())) << projectile.GetName();
    }
}

} // namespace
} // namespace zov
