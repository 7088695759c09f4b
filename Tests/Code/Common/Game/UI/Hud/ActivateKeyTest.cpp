#include "ActionDefinition.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "DefinitionText.h"
#include "HudActionBarFixture.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

bool Called(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The use prompt ("E Use", "E Hire") names the "activate" key: that key must pick the
// sample's activate action, as a click on the object does.
TEST(ActivateKey, TheSampleActivateActionAnswersTheKeyItsPromptShows)
{
    test::HudActionBarFixture hud{"ActivateKeySample"};
    const ActionDefinition* activate = ActionDefinition::GetTable().Find("activate");
    ASSERT_NE(activate, nullptr);
    EXPECT_STREQ(activate->m_inputAction.c_str(), "activate");
    EXPECT_NE(activate->m_inputTriggerState & 2, 0) << "taken on the press";
}

// An action that answers "activate" while something is in reach: the key picks it, but
// a planned walk keeps the key for its confirm (the bar's "Move"), so the walk is not lost.
TEST(ActivateKey, ThePressUsesWhatIsInReachUnlessAPlannedWalkWaitsForIt)
{
    test::HudActionBarFixture hud{"ActivateKeyWalk"};
    test::LoadDefinitionText(ActionDefinition::GetTable(), "ak_actions.xml", R"(<ActionDefinitions>
        <Action><Name>ak_use</Name><Class>AatAction</Class><Free>true</Free><HoldCamera>0</HoldCamera>
            <InputAction State="pressed">activate</InputAction></Action>
    </ActionDefinitions>)");
    hud.GiveActions({"walk", "attack", "guard", "ak_use"});
    ASSERT_TRUE(hud.ActionNamed("ak_use")->m_usable);

    auto* walk = dynamic_cast<ActionWalk*>(hud.ActionNamed("walk").get());
    ASSERT_NE(walk, nullptr);
    hud.Crew().m_currentAction = hud.ActionNamed("walk");
    test::WorldRecordAccess::SetWalkTarget(*walk, hud.Mission().Enemy().m_id);
    hud.calls.clear();
    hud.Press("activate");
    EXPECT_FALSE(Called(hud.calls, "select ak_use")) << "the key confirms the planned walk";

    test::WorldRecordAccess::SetWalkTarget(*walk, 0);
    hud.Crew().m_currentAction = nullptr;
    hud.Crew().m_actionState = Actor::kActionNone;
    hud.Update();
    hud.calls.clear();
    EXPECT_TRUE(hud.Press("activate"));
    EXPECT_TRUE(Called(hud.calls, "select ak_use"));
}

} // namespace
} // namespace zov
