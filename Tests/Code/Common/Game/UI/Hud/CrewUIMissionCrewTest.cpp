#include "CrewUI.h"

#include "CrewIcon.h"
#include "GameContext.h"
#include "HudCrewFixture.h"
#include "Persistent.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kMissionCrewFrame = 1.0f / 60.0f;

bool LooksFallen(const CrewIcon& icon)
{
    return icon.GetFrame()->IsHidden() && !icon.GetDeadFrame()->IsHidden() && !icon.GetDeadOverlay()->IsHidden();
}

// The strip shows who came on the mission: a member of the crew left at home has no icon
// (not a dead one), while one who came and fell still shows as dead.
TEST(CrewUIMissionCrew, OnlyThoseWhoCameHaveAnIcon)
{
    test::HudCrewFixture fixture("CrewUIMissionCrew");
    fixture.AddMember("hud_crew_ada");
    fixture.AddMember("hud_crew_bo", false);
    Persistent& campaign = fixture.World().GetContext()->GetCampaign();
    campaign.GetMissionCrew() = {"hud_crew_ada"};
    fixture.Step(kMissionCrewFrame);
    const std::vector<CrewIcon*>& icons = fixture.Strip().GetIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FALSE(LooksFallen(*icons[0]));

    // She falls: her icon stays, with the dead look.
    test::Roster(fixture.World()).m_crew.clear();
    fixture.Step(kMissionCrewFrame);
    ASSERT_EQ(fixture.Strip().GetIcons().size(), 1u);
    EXPECT_TRUE(LooksFallen(*fixture.Strip().GetIcons()[0]));
}

} // namespace
} // namespace zov
