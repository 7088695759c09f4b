#include "AbilityButton.h"
#include "AbilityMenu.h"
#include "AbilityMenuScrollArea.h"
#include "AbilityMenuTop.h"
#include "ActionDefinition.h"
#include "CrewMenuEnvironment.h"
#include "DefinitionText.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LogCapture.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A crew member with a starting ability and seven upgrade levels over the sample
// "upgrades" thresholds (100, 250, 500): entry c needs threshold[c + 1], so entries 0
// and 1 need 250 and 500 and the rest, past the list, nothing. The last names a perk
// the tables do not have.
class AbilityMenuTest : public ::testing::Test
{
protected:
    AbilityMenuTest()
    {
        test::LoadDefinitionText(ActionDefinition::GetTable(), "abt_actions.xml", R"(<ActionDefinitions>
  <Action><Name>abt_zap</Name><Cooldown>1</Cooldown></Action>
  <Action><Name>abt_blast</Name><Cooldown>3</Cooldown><UsesPerMission>2</UsesPerMission></Action>
</ActionDefinitions>)");
        test::LoadDefinitionText(PerkDefinition::GetTable(), "abt_perks.xml", R"(<PerkDefinitions>
  <Perk><Name>abt_quick</Name><Class/><Actions><Action>abt_zap</Action></Actions></Perk>
  <Perk><Name>abt_heavy</Name><Class/><Actions><Action>abt_blast</Action></Actions></Perk>
  <Perk><Name>abt_calm</Name><Class/></Perk>
  <Perk><Name>abt_charge</Name><Class/><Actions><Action>abt_zap</Action></Actions>
    <Property ChargeStepDamage="1;2"/></Perk>
  <Perk><Name>abt_soak</Name><Class/><Actions><Action>abt_zap</Action></Actions>
    <Property ChargeStepHeal="1;2" ChargePassiveUpgrade="true"/></Perk>
</PerkDefinitions>)");
        test::LoadDefinitionText(PersonaDefinition::GetTable(), "abt_personas.xml", R"(<PersonaDefinitions>
  <Persona><Name>abt_crew</Name><LocalizedNameId>persona_marlow_name</LocalizedNameId>
    <LocalizedClassId>persona_class_captain</LocalizedClassId>
    <LevelCategories>
      <Levels Type="starting"><Level Perk="abt_calm"/></Levels>
      <Levels Type="upgrades">
        <Level Perk="abt_quick"/><Level Perk="abt_heavy"/><Level Perk="abt_charge"/><Level Perk="abt_calm"/>
        <Level Perk="abt_quick"/><Level Perk="abt_heavy"/><Level Perk="abt_unknown_perk"/>
      </Levels>
    </LevelCategories></Persona>
</PersonaDefinitions>)");
        m_env.RefillCrew();
    }

    void SetExperience(int32_t value) { m_env.Campaign().GetCrewRoster().Find("abt_crew")->SetUpgradeValue("upgrades", value); }

    std::shared_ptr<AbilityMenu> Open(int32_t experience)
    {
        auto menu = std::make_shared<AbilityMenu>(m_env.Components(), &m_env.m_context, "abt_crew", experience);
        menu->Update(m_env.Tick(1.0f / 60.0f));
        return menu;
    }

    bool Press(AbilityMenu& menu, const char* action)
    {
        UserInput input = test::CrewMenuEnvironment::PressOf(action);
        return menu.HandleInput(input);
    }

    static std::vector<int32_t> Levels(const AbilityMenu& menu)
    {
        std::vector<int32_t> levels;
        for (size_t i = 0; i < menu.GetButtonCount(); ++i) {
            levels.push_back(menu.GetButton(i)->GetLevelIndex());
        }
        return levels;
    }

    // Level-up mode for list entry 4 (the fourth upgrade), walked until the focus arrived.
    std::shared_ptr<AbilityMenu> OpenLevelUpArrived()
    {
        std::shared_ptr<AbilityMenu> menu = Open(500);
        menu->ShowLevelUp("upgrades", 3);
        for (int i = 0; i < 120 && !menu->HasFocusArrived(); ++i) {
            menu->Update(m_env.Tick(1.0f / 60.0f));
        }
        return menu;
    }

    test::CrewMenuEnvironment m_env{"AbilityMenuTest"};
};

// Browsing lists what the stored experience reaches; entries without a threshold show
// no level text, the others "Level n".
TEST_F(AbilityMenuTest, BrowsingListsTheReachedEntriesWithTheirLevels)
{
    struct Case
    {
        int32_t stored;
        std::vector<int32_t> levels;
    };
    const Case cases[] = {
        {-1, {-1}},
        {249, {-1}},
        {250, {-1, 0}},
        {500, {-1, 0, 1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0) {
            SetExperience(c.stored);
        }
        std::shared_ptr<AbilityMenu> menu = Open(-1);
        EXPECT_EQ(Levels(*menu), c.levels);
        for (size_t i = 0; i < menu->GetButtonCount(); ++i) {
            const Label* level = menu->GetButton(i)->GetLevelLabel();
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->GetDisplayText(), c.levels[i] < 0 ? "" : "Level " + std::to_string(c.levels[i] + 1));
        }
        // Cancel only; accept leads nowhere while browsing.
        const IndicatorBar* bar = menu->GetIndicatorBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->GetEntries().size(), 2u);
        EXPECT_FALSE(bar->GetEntries()[0].excluded);
        EXPECT_TRUE(bar->GetEntries()[1].excluded);
    }
}

// The top panel describes the focused ability and follows the focus down the list.
TEST_F(AbilityMenuTest, TheTopPanelDescribesTheFocusedAbility)
{
    SetExperience(500);
    std::shared_ptr<AbilityMenu> menu = Open(-1);
    AbilityMenuTop& top = menu->GetTop();
    ASSERT_EQ(menu->GetShownButton(), menu->GetButton(0));
    EXPECT_EQ(top.GetPerkName(), "abt_calm");
    const auto text = [&top](const char* name) { return top.FindChild<Label>(name)->GetDisplayText(); };
    EXPECT_EQ(text("label_ability_level"), "Starting ability - unlocked");
    EXPECT_EQ(text("label_ability_overview_single"), "Passive\n");
    EXPECT_EQ(text("label_header"), "Marlow's abilities");
    // 500 is the track's last threshold: the highest level.
    EXPECT_EQ(text("label_exp"), "500");
    EXPECT_EQ(text("label_exp_next"), "Highest level reached");

    EXPECT_TRUE(Press(*menu, "menu_down"));
    EXPECT_TRUE(Press(*menu, "menu_down"));
    menu->Update(m_env.Tick(1.0f / 60.0f));
    EXPECT_EQ(menu->GetShownButton(), menu->GetButton(2));
    EXPECT_EQ(top.GetPerkName(), "abt_heavy");
    EXPECT_EQ(text("label_ability_level"), "Level 2 - unlocked");
    // Two lines: the double label, the single one emptied.
    EXPECT_EQ(text("label_ability_overview_double"), "Recharges in 3 turns\n2 uses per mission\n");
    EXPECT_EQ(text("label_ability_overview_single"), "");

    // Cancel leaves with the cancel sound.
    m_env.m_sounds->played.clear();
    EXPECT_TRUE(Press(*menu, "menu_cancel"));
    EXPECT_TRUE(menu->IsClosing() || menu->IsClosed());
    EXPECT_EQ(m_env.m_sounds->played, std::vector<std::string>{"menu_cancel"});
}

TEST_F(AbilityMenuTest, StatsListCooldownUsesAndChargesOrPassive)
{
    struct Case
    {
        const char* perk;
        const char* text;
        int32_t lines;
    };
    const Case cases[] = {
        {"abt_quick", "Recharges in 1 turn\n", 1},
        {"abt_heavy", "Recharges in 3 turns\n2 uses per mission\n", 2},
        {"abt_charge", "Recharges in 1 turn\nBuilds up charges\n", 2},
        // Charges that upgrade a passive are not listed.
        {"abt_soak", "Recharges in 1 turn\n", 1},
        {"abt_calm", "Passive\n", 1},
        {"abt_unknown_perk", "Passive\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perk);
        int32_t lines = 0;
        EXPECT_EQ(AbilityMenuTop::StatsText(c.perk, lines), c.text);
        EXPECT_EQ(lines, c.lines);
    }
}

// Level-up: the focus walks down to the new entry one button every 0.5 / (index + 1)
// seconds after a first 0.25 s, the entry shows the placeholder until unlocked, and
// cancel is never offered.
TEST_F(AbilityMenuTest, LevelUpWalksTheFocusToTheNewEntryAndUnlocksIt)
{
    std::shared_ptr<AbilityMenu> menu = Open(500);
    menu->ShowLevelUp("upgrades", 3);
    ASSERT_EQ(menu->GetNewIndex(), 4);
    EXPECT_EQ(menu->GetNewPerk(), "abt_calm");
    AbilityButton* entry = menu->GetButton(4);
    EXPECT_EQ(entry->GetPerkName(), AbilityMenu::kPlaceholderPerk);

    const float dt = 1.0f / 120.0f;
    std::vector<float> moves;
    float elapsed = 0.0f;
    int focused = menu->GetList()->GetFocusedIndex();
    ASSERT_EQ(focused, 0);
    while (!menu->HasFocusArrived() && elapsed < 2.0f) {
        // Nothing is chosen on the way: accept and cancel are swallowed.
        EXPECT_TRUE(Press(*menu, "menu_accept"));
        EXPECT_TRUE(Press(*menu, "menu_cancel"));
        menu->Update(m_env.Tick(dt));
        elapsed += dt;
        if (menu->GetList()->GetFocusedIndex() != focused) {
            focused = menu->GetList()->GetFocusedIndex();
            moves.push_back(elapsed);
        }
        EXPECT_TRUE(menu->GetIndicatorBar()->GetEntries()[0].excluded);
        EXPECT_FALSE(menu->GetIndicatorBar()->GetEntries()[1].excluded);
    }
    EXPECT_FALSE(menu->IsClosing());
    // A step takes its update besides the timer's: within two updates of the period.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_NEAR(moves[0], 0.25f, 2.0f * dt);
    for (size_t i = 1; i < moves.size(); ++i) {
        EXPECT_NEAR(moves[i] - moves[i - 1], 0.1f, 2.0f * dt) << i;
    }
    EXPECT_NEAR(elapsed - moves.back(), 0.1f, 2.0f * dt);
    EXPECT_EQ(focused, 4);
    EXPECT_TRUE(entry->IsFocusMarkShown());
    EXPECT_EQ(menu->GetShownButton(), entry);
    EXPECT_EQ(menu->GetTop().GetPerkName(), AbilityMenu::kPlaceholderPerk);

    // Accept is the unlock prompt's: its press, then the unlock.
    m_env.m_sounds->played.clear();
    EXPECT_TRUE(Press(*menu, "menu_accept"));
    EXPECT_EQ(m_env.m_sounds->played, (std::vector<std::string>{"menu_ok", AbilityMenu::kUnlockSound}));
    EXPECT_EQ(entry->GetPerkName(), "abt_calm");
    EXPECT_FALSE(entry->IsFocusMarkShown());
    EXPECT_EQ(entry->GetEffectCount(), 1u);
    EXPECT_EQ(menu->GetTop().GetPerkName(), "abt_calm");
    EXPECT_FLOAT_EQ(menu->GetFlashTimer(), AbilityMenu::kFlashTime);
    EXPECT_EQ(menu->GetNewIndex(), -1);
    menu->Update(m_env.Tick(dt));
    const auto& entries = menu->GetIndicatorBar()->GetEntries();
    EXPECT_TRUE(entries[0].excluded) << "still no cancel after the unlock";
    EXPECT_FALSE(entries[1].excluded);
    EXPECT_EQ(entries[1].labelKey, "continue");
    EXPECT_FALSE(menu->IsClosing());
}

TEST_F(AbilityMenuTest, AfterTheUnlockAcceptSkipOrCancelClose)
{
    for (const char* action : {"menu_accept", "skip", "menu_cancel"}) {
        SCOPED_TRACE(action);
        std::shared_ptr<AbilityMenu> menu = OpenLevelUpArrived();
        ASSERT_TRUE(menu->HasFocusArrived());
        menu->UnlockAbility();
        menu->Update(m_env.Tick(1.0f / 60.0f));
        EXPECT_FALSE(menu->IsClosing());
        EXPECT_TRUE(Press(*menu, action));
        EXPECT_TRUE(menu->IsClosing() || menu->IsClosed());
    }
}

TEST_F(AbilityMenuTest, TheFlashFadesOutOverItsTime)
{
    struct Case
    {
        float left;
        uint32_t intensity;
    };
    const Case cases[] = {{0.3f, 255u}, {0.25f, 255u}, {0.12f, 63u}, {0.0f, 0u}};
    for (const Case& c : cases) {
        EXPECT_EQ(AbilityMenu::FlashIntensity(c.left), c.intensity) << c.left;
    }
}

// Names from a save or the data that the tables lack: an empty list or an empty row,
// each name logged once however often it is shown.
TEST_F(AbilityMenuTest, UnknownPersonaOrPerkShowsEmptyAndIsLoggedOnce)
{
    // Names no other test shows, as each is logged once for the program's life.
    test::LoadDefinitionText(PersonaDefinition::GetTable(), "abt_stray.xml", R"(<PersonaDefinitions>
  <Persona><Name>abt_stray</Name>
    <LevelCategories><Levels Type="starting"><Level Perk="abt_lost_perk"/></Levels></LevelCategories></Persona>
</PersonaDefinitions>)");
    m_env.RefillCrew();
    test::LogCapture log;
    const auto mentions = [&log](const std::string& name) {
        return std::count_if(log.m_lines.begin(), log.m_lines.end(),
                             [&name](const std::string& line) { return line.find(name) != std::string::npos; });
    };
    for (int round = 0; round < 2; ++round) {
        auto nobody = std::make_shared<AbilityMenu>(m_env.Components(), &m_env.m_context, "abt_nobody", -1);
        nobody->Update(m_env.Tick(1.0f / 60.0f));
        EXPECT_EQ(nobody->GetButtonCount(), 0u);
        EXPECT_EQ(nobody->GetShownButton(), nullptr);

        auto stray = std::make_shared<AbilityMenu>(m_env.Components(), &m_env.m_context, "abt_stray", -1);
        stray->Update(m_env.Tick(1.0f / 60.0f));
        ASSERT_EQ(stray->GetButtonCount(), 1u);
        AbilityButton* row = stray->GetButton(0);
        row->Update(m_env.Tick(0.0f));
        EXPECT_EQ(row->GetInnerLabel()->GetDisplayText(), "");
        EXPECT_EQ(row->GetLevelLabel()->GetDisplayText(), "");
        EXPECT_EQ(row->GetIconName(), "");
        EXPECT_EQ(stray->GetTop().FindChild<Label>("label_ability_header")->GetDisplayText(), "");
    }
    EXPECT_EQ(mentions("abt_nobody"), 1);
    EXPECT_EQ(mentions("abt_lost_perk"), 1);
}

} // namespace
} // namespace zov
