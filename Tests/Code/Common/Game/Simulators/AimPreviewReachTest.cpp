// The aim preview of the shipped attack: the predicted flight is drawn only as far as the
// shot's sight line reaches, so with every shipped weapon that line must reach as far as
// the flight is traced. Then the player sees before the shot where it ends: on the enemy,
// on a crew member standing in the way, or in the floor.

#include "ActionDefinition.h"
#include "DefinitionLoader.h"
#include "ProjectileDefinition.h"
#include "ScopedDefinitionTables.h"
#include "TestEnvironment.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace zov {
namespace {

template <class T>
void LoadShipped(DefinitionTable<T>& table, const char* file)
{
    const std::string path = (test::SourceDir() / "Resources" / "Bundle" / "Definitions" / file).string();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str())) << path;
    LoadDefinitionEntries(table, document.document_element(), file);
}

TEST(AimPreviewReach, TheShippedAttackSeesEveryWeaponsShotToWhereItsFlightIsTraced)
{
    test::ScopedDefinitionTables tables;
    LoadShipped(ActionDefinition::GetTable(), "actions.xml");
    LoadShipped(ProjectileDefinition::GetTable(), "projectiles.xml");
    LoadShipped(WeaponDefinition::GetTable(), "weapons.xml");
    const ActionDefinition* attack = ActionDefinition::GetTable().Find("attack");
    ASSERT_NE(attack, nullptr);
    const float fromAttack = attack->m_properties.GetFloat("Projectile.SightLineLength", 0.0f);
    int checked = 0;
    const DefinitionTable<WeaponDefinition>& weapons = WeaponDefinition::GetTable();
    for (size_t i = 0; i < weapons.GetCount(); ++i) {
        const WeaponDefinition* weapon = &weapons.GetAt(i);
        const ProjectileDefinition* projectile = ProjectileDefinition::GetTable().Find(weapon->m_projectile);
        if (projectile == nullptr) {
            continue;
        }
        SCOPED_TRACE(weapon->GetName().c_str());
        // What the preview of a shot takes: the longer of the projectile's and the action's.
        const float seen = std::max(projectile->m_sightLine.m_length, fromAttack);
        const float traced = projectile->m_maxTraceDistance > 0.0f ? projectile->m_maxTraceDistance
                                                                    : projectile->m_distance;
        EXPECT_GT(traced, 0.0f);
        EXPECT_GE(seen, traced) << "the preview stops short of where the shot may end";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace zov
