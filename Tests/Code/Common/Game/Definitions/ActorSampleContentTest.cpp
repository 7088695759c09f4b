#include "ActorDefinition.h"
#include "AIDefinition.h"
#include "BodyPartDefinition.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "HatDefinition.h"
#include "LanguageTextKeys.h"
#include "ModifierDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// The shipped files load through the real group load; the captain, the enemy and the
// body parts the damage rules fall back to are there, and every weapon, hat (after the
// hat name rule), AI and modifier an actor or body part names exists.
TEST(ActorSampleContent, LoadsWithEveryNameItUsesPresent)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ActorSampleContent") / "User");
    const DefinitionTable<ActorDefinition>& actors = ActorDefinition::GetTable();
    const DefinitionTable<AIDefinition>& ais = AIDefinition::GetTable();
    const DefinitionTable<BodyPartDefinition>& bodyParts = BodyPartDefinition::GetTable();
    const DefinitionTable<WeaponDefinition>& weapons = WeaponDefinition::GetTable();
    const DefinitionTable<HatDefinition>& hats = HatDefinition::GetTable();
    ModifierDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    EXPECT_NE(actors.Find(Constants().m_captain), nullptr);
    ASSERT_NE(actors.Find("enemy_gunner"), nullptr);
    EXPECT_STREQ(actors.Get("enemy_gunner").m_ai.c_str(), "ai_plain");
    EXPECT_NE(bodyParts.Find("actor_default"), nullptr);
    EXPECT_NE(bodyParts.Find("object_default"), nullptr);

    const std::filesystem::path bundle = test::SourceDir() / "Resources" / "Bundle";
    for (size_t i = 0; i < hats.GetCount(); ++i) {
        const HatDefinition& hat = hats.GetAt(i);
        EXPECT_TRUE(hat.GetCharacter().empty() || std::filesystem::is_regular_file(bundle / hat.GetCharacter().c_str()))
            << hat.GetName();
    }
    const std::set<std::string> keys = test::LanguageTextKeys("english_actors.csv");
    bool hatted = false;
    for (size_t i = 0; i < actors.GetCount(); ++i) {
        const ActorDefinition& actor = actors.GetAt(i);
        const std::string name = actor.GetName().c_str();
        EXPECT_TRUE(actor.m_weapon.empty() || weapons.Find(actor.m_weapon)) << name;
        EXPECT_TRUE(actor.m_hat.empty() || hats.Find(actor.m_hat)) << name << " wears " << actor.m_hat.c_str();
        EXPECT_TRUE(actor.m_ai.empty() || ais.Find(actor.m_ai)) << name;
        EXPECT_TRUE(keys.count(actor.m_interactable.m_displayName.c_str())) << name;
        EXPECT_EQ(std::string(actor.m_visuals.m_rigidCharacter.c_str()).rfind("Characters/", 0), 0u) << name;
        // The asset name is the file's own: without it the rig never loads and the
        // actor's animation machine never runs (so it never reaches its aim).
        EXPECT_TRUE(std::filesystem::is_regular_file(bundle / actor.m_visuals.m_rigidCharacter.c_str())) << name;
        hatted = hatted || !actor.m_hat.empty();
    }
    EXPECT_TRUE(hatted);
    for (size_t i = 0; i < bodyParts.GetCount(); ++i) {
        const BodyPartDefinition& part = bodyParts.GetAt(i);
        EXPECT_TRUE(part.m_applyModifier.empty() || FindModifierDefinition(part.m_applyModifier.c_str()))
            << part.GetName();
    }
}

} // namespace
} // namespace zov
