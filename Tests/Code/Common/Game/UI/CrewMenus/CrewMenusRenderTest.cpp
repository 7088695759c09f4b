/*
 * Draws the purchase question and the ability list with the sample game data and compares each
 * with a kept image. SetUp builds the context, the world and the interface components on top of
 * the base class's menu setup, and the tests construct their menus directly on these. Each test
 * steps its menu by fixed frame times before drawing, so that the picture is the same on every
 * run.
 */
#include "AbilityMenu.h"
#include "BuyMenu.h"
#include "StatusBar.h"
#include "CrewRoster.h"
#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "LocalizationHandler.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "GameMenuRenderTest.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Half the 1920 x 1080 screen per axis.
constexpr int kCrewMenuRenderWidth = 960;
constexpr int kCrewMenuRenderHeight = 540;
// How far the drawn picture may differ from the kept one before the comparison fails.
constexpr int kCrewMenuRenderTolerance = 8;

// The sample game data with its fonts, texts and campaign tables, so the menus draw as
// in the game.
class CrewMenusRenderTest : public test::GameMenuRenderTest
{
protected:
    // The world takes the context and the components take the world, which fixes the order of
    // construction. If the menus cannot be set up, the three pointers stay null.
    void SetUp() override
    {
        test::LoadTestWorldDefinitions();
        if (!SetUpMenus("CrewMenusRenderTest", iVector2(1920, 1080),
                        iVector2(kCrewMenuRenderWidth, kCrewMenuRenderHeight), "menu_ok", "menu_cancel")) {
            return;
        }
        RegisterGameWidgets();
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_world = std::make_unique<WorldState>(m_context.get());
        m_ui = std::make_unique<GameUIComponents>(*m_components, m_world.get(), nullptr, nullptr);
        // The screen is the target, so clipping (the ability list's) lands on its pixels.
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kCrewMenuRenderWidth, kCrewMenuRenderHeight),
                         iRect{0, 0, kCrewMenuRenderWidth, kCrewMenuRenderHeight});
        // The layout stays at 1920 x 1080 units while the target has half as many pixels per axis,
        // so a point at 960, 540 lands on pixel 480, 270.
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    // Releases the users before what they use, and the base class's components last. Resetting a
    // null pointer does nothing, so this also holds after an early return from SetUp.
    void TearDown() override
    {
        m_ui.reset();
        m_world.reset();
        m_context.reset();
        GameMenuRenderTest::TearDown();
    }

    // Draws the whole target, so anything stray outside the menu counts as a difference too.
    void ExpectLooksKept(Menu& menu, const char* name)
    {
        EXPECT_TRUE(MatchesKept(Draw(menu, 0, 0, kCrewMenuRenderWidth, kCrewMenuRenderHeight), "Hud", name,
                                kCrewMenuRenderTolerance));
    }

    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<GameUIComponents> m_ui;
};

TEST_F(CrewMenusRenderTest, ABlockedPurchaseMatchesTheKeptImage)
{
    BuyMenu menu(m_ui.get(), m_world.get(), "gun_plain", "popup_confirm_buy_generic_title", "Buy Plain gun?",
                 "Price: 300 credits", "You cannot afford this");
    // No interface counts the money here.
    menu.GetStatusBar()->ShowMoney(200);
    // Ten steps of 1/30 s, a third of a second, with the clock running on from 1.0.
    for (int i = 0; i < 10; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, 1.0 + i / 30.0, false});
    }
    ExpectLooksKept(menu, "buy_menu");
}

TEST_F(CrewMenusRenderTest, TheAbilityListOfACrewMemberMatchesTheKeptImage)
{
    // Stored before the menu is built, because the experience of -1 passed below makes it browse
    // by the stored value.
    m_context->GetCampaign().GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 500);
    AbilityMenu menu(m_ui.get(), m_context.get(), "marlow", -1);
    // Thirty steps make one second in all; the clock passed to the last one reads 29/30.
    for (int i = 0; i < 30; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ExpectLooksKept(menu, "ability_menu");
}

} // namespace
} // namespace zov
