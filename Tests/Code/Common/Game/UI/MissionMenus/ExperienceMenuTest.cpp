#include "ExperienceMenu.h"

#include "AbilityMenu.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "Bar.h"
#include "CrewMember.h"
#include "CrewMenuEnvironment.h"
#include "CrewRoster.h"
#include "EntityRegistry.h"
#include "ExperienceDefinition.h"
#include "ExperienceMenuSub.h"
#include "ExperienceRow.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "WidgetModalMenu.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kExperienceStep = 1.0f / 60.0f;

// The sample crew over the sample "upgrades" thresholds (100, 250, 500): the captain
// with seven upgrade levels (so his cap is the last threshold), on board as a crew
// actor of the world or missing from it (lost in the mission).
class ExperienceMenuTest : public ::testing::Test
{
protected:
    ~ExperienceMenuTest() override
    {
        for (const auto& actor : m_actors) {
            m_env.m_world.GetRegistry().Erase(*actor);
        }
    }

    // Lists the members for the mission; those aboard get a crew actor.
    void SetCrew(const std::vector<std::pair<std::string, bool>>& crew)
    {
        std::vector<std::string>& names = m_env.Campaign().GetMissionCrew();
        for (const auto& [name, aboard] : crew) {
            names.push_back(name);
            if (!aboard) {
                continue;
            }
            auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
            actor->m_id = static_cast<uint32_t>(900 + m_actors.size());
            m_env.m_world.GetRegistry().Insert(*actor);
            test::Roster(m_env.m_world).m_crew.push_back(actor->m_id);
            m_actors.push_back(std::move(actor));
        }
    }

    CrewMember& Member(const std::string& name) { return *m_env.Campaign().GetCrewRoster().Find(name); }
    int32_t Stored(const std::string& name) { return Member(name).GetExperience().at("upgrades"); }

    // Opens the menu, then grants the experience as the mission's end does: each member
    // aboard gets the share, up to its cap.
    void Open(int32_t objective, int32_t loot, int32_t bonus)
    {
        m_env.m_ui.OpenExperienceMenu(objective, loot, bonus, [this] { ++m_closed; });
        m_slot = dynamic_cast<WidgetModalMenu*>(m_env.m_ui.GetMenu(UserInterface::MenuSlot::Experience));
        ASSERT_NE(m_slot, nullptr);
        m_menu = dynamic_cast<ExperienceMenu*>(&m_slot->GetMenu());
        ASSERT_NE(m_menu, nullptr);
        for (const auto& actor : m_actors) {
            CrewMember& member = Member(actor->GetActorDefinition().GetName().c_str());
            const int32_t old = member.GetExperience().contains("upgrades") ? member.GetExperience().at("upgrades") : 0;
            member.SetUpgradeValue("upgrades", std::min(old + m_menu->GetShare(), member.GetUpgradeValue("upgrades")));
        }
    }

    void Press(const char* action)
    {
        UserInput input = test::CrewMenuEnvironment::PressOf(action);
        m_slot->HandleInput(input);
    }

    // Runs the menu to its "continue", answering each level-up's ability menu (unlock,
    // then continue) and noting the level each one opened for. False when it never
    // got there.
    bool RunToContinue()
    {
        // Menus are told apart by life, not address: a second menu may be allocated
        // where the first was.
        std::weak_ptr<MenuItem> answered;
        for (int i = 0; i < 6000 && m_menu->GetState() != 5; ++i) {
            m_slot->Update(kExperienceStep);
            AbilityMenu* ability = m_menu->GetAbilityMenu();
            if (ability == nullptr) {
                continue;
            }
            if (m_abilityLevels.empty() || m_lastAbility.lock().get() != ability) {
                m_lastAbility = ability->shared_from_this();
                m_abilityLevels.push_back(ability->IsLevelUp() ? ability->GetNewIndex() : -1);
            }
            if (ability->HasFocusArrived() && answered.lock().get() != ability) {
                answered = ability->shared_from_this();
                Press("menu_accept");
                m_slot->Update(kExperienceStep);
                Press("menu_accept");
            }
        }
        return m_menu->GetState() == 5;
    }

    const ExperienceMenuSub::Record& Record(size_t index) const { return m_menu->GetSub().GetRecords().at(index); }

    test::CrewMenuEnvironment m_env{"ExperienceMenuTest"};
    std::vector<std::unique_ptr<Actor>> m_actors;
    WidgetModalMenu* m_slot = nullptr;
    ExperienceMenu* m_menu = nullptr;
    std::weak_ptr<MenuItem> m_lastAbility;
    std::vector<int32_t> m_abilityLevels;
    int m_closed = 0;
};

TEST_F(ExperienceMenuTest, TheShareIsTheTotalOverTheMissionCrewRoundedHalfUp)
{
    struct Case
    {
        int32_t total;
        size_t crew;
        int32_t share;
    };
    const Case cases[] = {{10, 3, 3}, {10, 4, 3}, {11, 2, 6}, {0, 3, 0}, {7, 0, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExperienceMenu::ShareOf(c.total, c.crew), c.share) << c.total << " over " << c.crew;
    }
}

// The lines show their values; a zero difficulty bonus is dimmed to 0.4, the others not.
TEST_F(ExperienceMenuTest, RevealsTheRewardLinesAndDimsAZeroBonus)
{
    SetCrew({{"marlow", true}, {"crew_robot", true}, {"drifter", true}});
    Open(6, 4, 0);
    EXPECT_EQ(m_menu->GetShare(), 3);
    using enum ExperienceMenu::Group;
    for (const ExperienceMenu::Group group : {GroupObjective, GroupLoot, GroupBonus, GroupTotal, GroupShare}) {
        ASSERT_NE(m_menu->GetGroupLabel(group), nullptr);
        EXPECT_TRUE(m_menu->GetGroupLabel(group)->IsHidden());
        const float alpha = group == GroupBonus ? 0.4f : 1.0f;
        EXPECT_FLOAT_EQ(m_menu->GetGroupLabel(group)->GetSprite()->color.a, alpha);
        EXPECT_FLOAT_EQ(m_menu->GetGroupValue(group)->GetSprite()->color.a, alpha);
        EXPECT_FLOAT_EQ(m_menu->GetGroupIcon(group)->GetSprite()->color.a, alpha);
    }
    EXPECT_EQ(m_menu->GetGroupValue(GroupTotal)->GetDisplayText(), "10");
    EXPECT_EQ(m_menu->GetGroupValue(GroupShare)->GetDisplayText(), "3");
    // Skipping shows the rest one per update.
    Press("menu_accept");
    for (int i = 0; i < 10 && m_menu->GetState() == 0; ++i) {
        m_slot->Update(kExperienceStep);
    }
    EXPECT_EQ(m_menu->GetState(), 1);
    EXPECT_FALSE(m_menu->GetGroupLabel(GroupShare)->IsHidden());
    EXPECT_TRUE(m_menu->GetSub().IsAreaShown());
}

// With nothing to share every row is done at once, each with its pause, and no tick.
TEST_F(ExperienceMenuTest, AShareOfZeroFinishesEveryRowAtOnce)
{
    SetCrew({{"marlow", true}, {"crew_robot", true}});
    Member("marlow").SetUpgradeValue("upgrades", 120);
    const int32_t before = Stored("marlow");
    Open(0, 0, 0);
    ASSERT_TRUE(RunToContinue());
    EXPECT_EQ(Record(0).shown, static_cast<float>(before));
    EXPECT_TRUE(m_abilityLevels.empty());
    EXPECT_TRUE(
        std::none_of(m_env.m_context.m_soundRequests.begin(), m_env.m_context.m_soundRequests.end(),
                     [](const auto& request) { return std::string(request.m_name.c_str()) == "gain_experience"; }));
    const IndicatorBar* bar = m_menu->GetSub().GetIndicatorBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->GetEntries()[1].excluded);
    EXPECT_TRUE(bar->GetEntries()[0].excluded);
    Press("menu_cancel");
    for (int i = 0; i < 600 && !m_slot->IsClosed(); ++i) {
        m_slot->Update(kExperienceStep);
    }
    EXPECT_EQ(m_closed, 1);
}

// From 100 to the cap of 500 the captain passes 250 and 500: the ability menu opens
// twice, for the first and second upgrade, and the row ends at its highest level.
TEST_F(ExperienceMenuTest, CrossingTwoThresholdsOpensTheAbilityMenuForEachLevel)
{
    SetCrew({{"marlow", true}});
    Member("marlow").SetUpgradeValue("upgrades", 100);
    Open(400, 0, 0);
    ASSERT_EQ(Stored("marlow"), 500);
    ASSERT_TRUE(RunToContinue());
    EXPECT_EQ(m_abilityLevels, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Record(0).level, 2);
    EXPECT_FALSE(Record(0).canGain);
    EXPECT_EQ(Record(0).row->GetExpLabel()->GetDisplayText(), "Highest level");
    EXPECT_FLOAT_EQ(Record(0).row->GetBar()->GetValue(), 1.0f);
}

// A member lost in the mission shows the dead frame and half-alpha portrait, and its
// bar stays where it was while the others count.
TEST_F(ExperienceMenuTest, ADeadMembersBarDoesNotMove)
{
    SetCrew({{"marlow", true}, {"crew_robot", false}});
    Member("marlow").SetUpgradeValue("upgrades", 100);
    Member("crew_robot").SetUpgradeValue("upgrades", 100);
    Open(100, 0, 0);
    const ExperienceRow& dead = *Record(1).row;
    EXPECT_FALSE(dead.IsPresent());
    EXPECT_FALSE(dead.GetDeadOverlay()->IsHidden());
    EXPECT_FALSE(dead.GetDeadFrame()->IsHidden());
    EXPECT_TRUE(dead.GetCrewFrame()->IsHidden());
    EXPECT_FLOAT_EQ(dead.GetPortraitColor().a, 0.5f);
    const float deadFill = dead.GetBar()->GetValue();
    ASSERT_TRUE(RunToContinue());
    EXPECT_EQ(Record(0).shown, 150.0f);
    EXPECT_EQ(Record(1).shown, 100.0f);
    EXPECT_FLOAT_EQ(dead.GetBar()->GetValue(), deadFill);
    EXPECT_EQ(dead.GetExpLabel()->GetDisplayText(), "100 / 250");
}

// Thresholds that stand still or fall give a level with nothing to fill: the row ends
// there instead of counting by nothing or offering the level again and again.
TEST_F(ExperienceMenuTest, FlatOrFallingThresholdsEndTheRow)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> thresholds;
    };
    const Case cases[] = {{"flat", {100, 250, 250, 900}}, {"falling", {100, 250, 200, 900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExperienceDefinition::GetTable().Find("upgrades")->m_amounts = c.thresholds;
        if (m_actors.empty()) {
            SetCrew({{"marlow", true}});
        }
        Member("marlow").SetUpgradeValue("upgrades", 100);
        m_abilityLevels.clear();
        m_lastAbility.reset();
        Open(300, 0, 0);
        ASSERT_EQ(Stored("marlow"), 400);
        ASSERT_TRUE(RunToContinue());
        EXPECT_EQ(m_abilityLevels, (std::vector<int32_t>{0}));
        EXPECT_EQ(Record(0).level, 1);
        EXPECT_EQ(Record(0).shown, 400.0f);
    }
}

} // namespace
} // namespace zov
