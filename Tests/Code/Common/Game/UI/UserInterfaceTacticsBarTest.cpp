#include "ActionTestMission.h"
#include "FrameTime.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "TurnUI.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The root over the sample UI art: it makes the tactics bar at its first frame call,
// hands it the turn and fades it with the HUD's opacity.
TEST(UserInterfaceTacticsBar, TheRootMakesTheBarHandsItTheTurnAndHidesItExactlyWhileTheHudIsFaded)
{
    struct Case
    {
        const char* switches;
        bool fades;
    };
    const Case cases[] = {{"<FadeUiWhileFrozen>true</FadeUiWhileFrozen>", true},
                          {"<FadeUiWhileFrozen>false</FadeUiWhileFrozen>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        test::ActionTestMission mission;
        test::TacticsHudEnvironment environment("UserInterfaceTacticsBar", mission.World(), c.switches);
        UserInterface ui(environment.Components(), mission.World());
        ui.Init(nullptr, nullptr);
        // Nothing is made on the building thread.
        EXPECT_EQ(ui.GetTacticsBar(), nullptr);
        ui.SetTurn(test::TestMission::kPlayerFaction);

        const float step = 1.0f / 60.0f;
        ui.Update(FrameTime{step, 0.0, false});
        TacticsUI* bar = ui.GetTacticsBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetTurnBanner().GetFaction(), test::TestMission::kPlayerFaction);
        ui.ShowCrewName();
        EXPECT_FLOAT_EQ(bar->GetCrewNameTime(), TacticsUI::kCrewNameSeconds);

        // Blocked for half a second, then free again: hidden exactly while the alpha is 0.
        for (int frame = 0; frame < 90; ++frame) {
            mission.World().m_blockingRequests.m_current = frame >= 30 && frame < 60 ? 1 : 0;
            ui.Update(FrameTime{step, 0.0, false});
            EXPECT_EQ(bar->IsHidden(), ui.GetUiAlpha() == 0.0f) << frame;
            EXPECT_FLOAT_EQ(bar->GetSprite()->color.a, ui.GetUiAlpha()) << frame;
            if (!c.fades) {
                EXPECT_FLOAT_EQ(ui.GetUiAlpha(), 1.0f) << frame;
            }
        }
        if (c.fades) {
            mission.World().m_blockingRequests.m_current = 1;
            for (int frame = 0; frame < 16; ++frame) {
                ui.Update(FrameTime{step, 0.0, false});
            }
            EXPECT_TRUE(bar->IsHidden());
            mission.World().m_blockingRequests.m_current = 0;
        }
    }
}

} // namespace
} // namespace zov
