#include "CrewMenuEnvironment.h"
#include "Label.h"
#include "Menu.h"
#include "Sprite.h"
#include "StatusBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zov {
namespace {

// The buy menu's layout holds the sample status bar; the menu itself is not needed.
class StatusBarTest : public ::testing::Test
{
protected:
    StatusBarTest()
    {
        m_env.Campaign().SetMoney(120);
        // The interface shows the first value at once.
        m_env.m_ui.Update(m_env.Tick(0.1f));
        m_menu->Update(m_env.Tick(0.0f));
        m_bar = m_menu->FindChild<StatusBar>("statusbar_top");
    }

    test::CrewMenuEnvironment m_env{"StatusBarTest"};
    std::shared_ptr<Menu> m_menu = std::make_shared<Menu>(m_env.Components(), "Menus/game_menus", "menu_buy");
    StatusBar* m_bar = nullptr;
};

TEST_F(StatusBarTest, ShowsTheHudMoneyAndRewritesItOnlyWhenTheValueChanges)
{
    ASSERT_NE(m_bar, nullptr);
    Label* money = m_bar->GetMoneyLabel();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetDisplayText(), "120 credits");

    m_bar->ShowMoney(-25);
    EXPECT_EQ(money->GetDisplayText(), "-25 credits");
    // The same value again leaves the label alone.
    money->SetArgument(0, "untouched");
    m_bar->ShowMoney(-25);
    EXPECT_EQ(money->GetDisplayText(), "untouched credits");
    m_bar->ShowMoney(7);
    EXPECT_EQ(money->GetDisplayText(), "7 credits");

    // The bar follows the interface's counter as it runs towards the campaign's money.
    m_env.Campaign().SetMoney(40);
    for (int i = 0; i < 60; ++i) {
        m_env.m_ui.Update(m_env.Tick(1.0f / 60.0f));
        m_menu->Update(m_env.Tick(0.0f));
    }
    EXPECT_EQ(m_bar->GetShownMoney(), m_env.m_ui.GetDisplayedMoney());
    EXPECT_EQ(money->GetDisplayText(), std::to_string(m_env.m_ui.GetDisplayedMoney()) + " credits");
}

TEST_F(StatusBarTest, InfoTextPulsesTowardsRedAndTheSameTextKeepsItsAnimation)
{
    ASSERT_NE(m_bar, nullptr);
    Label* info = m_bar->GetInfoLabel();
    ASSERT_NE(info, nullptr);
    const Color4 base = info->GetSprite()->color;
    m_bar->SetInfoText("You cannot afford this");
    EXPECT_EQ(info->GetDisplayText(), "You cannot afford this");
    EXPECT_EQ(m_bar->GetAnimationName(), "active");

    // Half way to red on the first update, then swinging with the sine.
    m_menu->Update(m_env.Tick(1.0f / 60.0f));
    EXPECT_NEAR(info->GetSprite()->color.g, base.g * 0.5f, 1e-4f);
    const float quarterSwing = static_cast<float>(M_PI / 2.0 / StatusBar::kPulseSpeed);
    m_menu->Update(m_env.Tick(quarterSwing));
    EXPECT_NEAR(info->GetSprite()->color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(info->GetSprite()->color.g, 0.0f, 1e-4f);

    for (int i = 0; i < 3; ++i) {
        m_menu->Update(m_env.Tick(1.0f / 30.0f));
    }
    const uint32_t frame = m_bar->GetSprite()->frame;
    EXPECT_GT(static_cast<int32_t>(frame), m_bar->GetSprite()->GetLabelStartFrame("active")) << "the animation runs";
    m_bar->SetInfoText("You cannot afford this");
    EXPECT_EQ(m_bar->GetSprite()->frame, frame) << "not started again";

    m_bar->SetInfoText("");
    EXPECT_EQ(m_bar->GetAnimationName(), "idle");
    EXPECT_EQ(info->GetDisplayText(), "");
}

} // namespace
} // namespace zov
