#include "ActionsUI.h"
#include "GameUIComponents.h"
#include "HudActionBarFixture.h"
#include "PointerState.h"
#include "PointerTap.h"
#include "TacticsUI.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The tactics bar over the HUD fixture's art, whose "ui_tactics_status" holds the action
// bar with the fake actor's buttons.
class TacticsUIActionBarTest : public ::testing::Test
{
protected:
    TacticsUIActionBarTest()
    {
        m_fixture.GiveActions({"walk", "attack", "guard", "hud_flare"});
        m_bar = std::make_unique<TacticsUI>(GameUIComponents::Of(m_fixture.Bar().GetComponents()));
        for (int i = 0; i < 3; ++i) {
            m_fixture.Update();
            m_bar->Update(test::FrameOfStep(1.0f / 60.0f));
        }
    }

    bool TapReachesWorld(const fpVector2& at) { return test::TapPassesWidget(*m_bar, at); }

    test::HudActionBarFixture m_fixture{"TacticsUIActionBarTest"};
    std::unique_ptr<TacticsUI> m_bar;
};

// Taps beside the action buttons that hit none are the HUD's up to 16 units out.
TEST_F(TacticsUIActionBarTest, ATapWithinSixteenUnitsOfTheButtonsIsKeptFromTheWorld)
{
    ASSERT_NE(m_bar->GetActionBar(), nullptr);
    ASSERT_FALSE(m_bar->GetActionBar()->GetEntries().empty());
    const fpRect buttons = m_bar->GetActionBar()->GetEntriesBounds();
    ASSERT_GT(buttons.w, 0.0f);
    const float middle = buttons.y + buttons.h / 2.0f;
    struct Case
    {
        float x;
        float y;
        bool reachesWorld;
    };
    const Case cases[] = {
        {buttons.x - 10.0f, middle, false},
        {buttons.x + buttons.w + 15.0f, middle, false},
        {buttons.x + buttons.w / 2.0f, buttons.y - 15.0f, false},
        {buttons.x - 20.0f, middle, true},
        {buttons.x + buttons.w / 2.0f, buttons.y + buttons.h + 20.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TapReachesWorld(fpVector2(c.x, c.y)), c.reachesWorld) << c.x << ", " << c.y;
    }
}

} // namespace
} // namespace zov
