/*
 * Draws the purchase and ability menus over the sample data at half size and compares the pixels
 * with kept images. The set-up builds a chain in which the later objects point at the earlier
 * ones: definitions, assets, fonts and texts, then the campaign context, the world and the
 * components handed to the menus. A test constructs its menu, steps it with fixed frame times, and
 * passes it on to be rendered as one batch and read back from the framebuffer. The tear-down
 * releases the chain from its dependent end.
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
#include "QuadTargetTest.h"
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
constexpr int kCrewMenuRenderTolerance = 8;

// The sample game data with its fonts, texts and campaign tables, so the menus draw as
// in the game.
class CrewMenusRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A return or skip inside the base set-up leaves only that function, so without this check
        // the rest would run on without a usable GL context.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        test::LoadTestWorldDefinitions();
        m_bundle = std::make_unique<test::GameMenuBundle>("CrewMenusRenderTest", 1920, 1080);
        RegisterGameWidgets();
        // The table is shared by the whole process; entries left by an earlier test would
        // otherwise mix with the ones loaded next.
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        // The empty weak pointer leaves the menus without a sound player.
        m_engine = std::make_unique<MenuComponents>(&m_bundle->Assets(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                    m_fontSet.get(), "menu_ok", "menu_cancel");
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_world = std::make_unique<WorldState>(m_context.get());
        m_components = std::make_unique<GameUIComponents>(*m_engine, m_world.get(), nullptr, nullptr);
        // The screen is the target, so clipping (the ability list's) lands on its pixels.
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kCrewMenuRenderWidth, kCrewMenuRenderHeight),
                         iRect{0, 0, kCrewMenuRenderWidth, kCrewMenuRenderHeight});
        // The virtual screen is twice the target on each axis, so its centre at (960, 540) falls
        // on pixel (480, 270).
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        OpenQuadTarget(kCrewMenuRenderWidth, kCrewMenuRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    void TearDown() override
    {
        // Users go before what they point at. After a skipped set-up these pointers are still null
        // and resetting them does nothing.
        m_components.reset();
        m_world.reset();
        m_context.reset();
        m_engine.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        FontSetDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    void ExpectLooksKept(Menu& menu, const char* name)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        menu.Render(context);
        // Quads gather in the batch until flushed, so the framebuffer must not be read before
        // this.
        m_batch->Flush();
        const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kCrewMenuRenderWidth, kCrewMenuRenderHeight);
        const std::filesystem::path golden =
            test::SourceDir() / "Tests" / "Fixtures" / "Hud" / (std::string(name) + ".tga");
        EXPECT_TRUE(test::MatchesGoldenImage(name, actual, golden, kCrewMenuRenderTolerance));
    }

    // Declared in build order, so even implicit destruction, which runs backwards, drops the
    // components before the world and the engine.
    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_engine;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<GameUIComponents> m_components;
};

TEST_F(CrewMenusRenderTest, ABlockedPurchaseMatchesTheKeptImage)
{
    BuyMenu menu(m_components.get(), m_world.get(), "gun_plain", "popup_confirm_buy_generic_title",
                 "Buy Plain gun?", "Price: 300 credits", "You cannot afford this");
    // No interface counts the money here.
    menu.GetStatusBar()->ShowMoney(200);
    // The warning text pulses as updates run, so the number and length of these steps are part of
    // the kept image.
    for (int i = 0; i < 10; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, 1.0 + i / 30.0, false});
    }
    ExpectLooksKept(menu, "buy_menu");
}

TEST_F(CrewMenusRenderTest, TheAbilityListOfACrewMemberMatchesTheKeptImage)
{
    // Set before the menu is constructed, so the value is there whenever the menu reads it; the
    // roster must already hold marlow.
    m_context->GetCampaign().GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 500);
    AbilityMenu menu(m_components.get(), m_context.get(), "marlow", -1);
    for (int i = 0; i < 30; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ExpectLooksKept(menu, "ability_menu");
}

} // namespace
} // namespace zov
