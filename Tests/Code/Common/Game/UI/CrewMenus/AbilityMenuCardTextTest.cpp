#include "AbilityButton.h"
#include "AbilityMenu.h"
#include "AbilityMenuTop.h"
#include "CrewMenuEnvironment.h"
#include "DefinitionText.h"
#include "Label.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// What the ability card tells a player who has nothing unlocked yet: a member with only
// upgrade levels over the sample thresholds (100, 250, 500), so one at level 0 has no
// ability at all, and a level-up whose placeholder is not yet unlocked.
class AbilityMenuCardText : public ::testing::Test
{
protected:
    AbilityMenuCardText()
    {
        test::LoadDefinitionText(PerkDefinition::GetTable(), "act_perks.xml", R"(<PerkDefinitions>
  <Perk><Name>act_steady</Name><Class/></Perk>
  <Perk><Name>act_tough</Name><Class/></Perk>
</PerkDefinitions>)");
        test::LoadDefinitionText(PersonaDefinition::GetTable(), "act_personas.xml", R"(<PersonaDefinitions>
  <Persona><Name>act_crew</Name><LocalizedNameId>persona_marlow_name</LocalizedNameId>
    <LocalizedClassId>persona_class_captain</LocalizedClassId>
    <LevelCategories>
      <Levels Type="upgrades"><Level Perk="act_steady"/><Level Perk="act_tough"/></Levels>
    </LevelCategories></Persona>
</PersonaDefinitions>)");
        m_env.RefillCrew();
    }

    std::shared_ptr<AbilityMenu> Open(int32_t stored, int32_t experience)
    {
        m_env.Campaign().GetCrewRoster().Find("act_crew")->SetUpgradeValue("upgrades", stored);
        auto menu = std::make_shared<AbilityMenu>(m_env.Components(), &m_env.m_context, "act_crew", experience);
        menu->Update(m_env.Tick(1.0f / 60.0f));
        return menu;
    }

    static std::string Text(AbilityMenu& menu, const char* label)
    {
        const Label* found = menu.GetTop().FindChild<Label>(label);
        return found != nullptr ? found->GetDisplayText() : "<no " + std::string(label) + ">";
    }

    test::CrewMenuEnvironment m_env{"AbilityMenuCardText"};
};

// Level 0 (100 of the 250 the first ability needs) lists nothing: the card says there is
// no ability yet and still shows whose card it is, instead of a set of empty boxes.
TEST_F(AbilityMenuCardText, ALevelZeroMemberIsToldThereAreNoAbilitiesYet)
{
    std::shared_ptr<AbilityMenu> menu = Open(100, -1);
    ASSERT_EQ(menu->GetButtonCount(), 0u);
    EXPECT_EQ(Text(*menu, "label_ability_header"), "No abilities yet");
    EXPECT_NE(Text(*menu, "label_ability_description"), "");
    EXPECT_EQ(Text(*menu, "label_header"), "Marlow's abilities");
    EXPECT_EQ(Text(*menu, "label_exp"), "100");
    EXPECT_EQ(Text(*menu, "label_ability_level"), "");

    // Once an ability is reached the card describes it as before.
    std::shared_ptr<AbilityMenu> reached = Open(250, -1);
    ASSERT_EQ(reached->GetButtonCount(), 1u);
    EXPECT_NE(Text(*reached, "label_ability_header"), "No abilities yet");
    EXPECT_EQ(Text(*reached, "label_ability_level"), "Level 1 - unlocked");
}

// The level-up's placeholder ("Unlock it to see what it is") names its level alone; only
// the unlock makes it "unlocked".
TEST_F(AbilityMenuCardText, ThePlaceholderIsNotCalledUnlockedBeforeTheUnlock)
{
    std::shared_ptr<AbilityMenu> menu = Open(250, 250);
    menu->ShowLevelUp("upgrades", 0);
    for (int i = 0; i < 120 && !menu->HasFocusArrived(); ++i) {
        menu->Update(m_env.Tick(1.0f / 60.0f));
    }
    ASSERT_TRUE(menu->HasFocusArrived());
    ASSERT_EQ(menu->GetTop().GetPerkName(), AbilityMenu::kPlaceholderPerk);
    EXPECT_EQ(Text(*menu, "label_ability_level"), "Level 1");

    menu->UnlockAbility();
    EXPECT_EQ(menu->GetTop().GetPerkName(), "act_steady");
    EXPECT_EQ(Text(*menu, "label_ability_level"), "Level 1 - unlocked");
}

} // namespace
} // namespace zov
