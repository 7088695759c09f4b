/*
 * Renders the sound page of the options menu at half resolution and compares it with a stored
 * image. The fixture fills the shared definition tables and singletons from the sample data, sets
 * fixed sound levels and version text so the picture is repeatable, and maps the 1920 x 1080 menu
 * space onto the smaller target. The test walks to the page with simulated actions, advances ten
 * frames, draws through the batch and reads the pixels back. Since tables, settings and version
 * text are shared by the whole process, tear-down has to clear them.
 */
#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameMenuBundle.h"
#include "GameWidgets.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "MenuTestFixture.h"
#include "OptionsMenu.h"
#include "PumpedWorkQueue.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Half the 1920 x 1080 screen per axis.
constexpr int kOptionsRenderWidth = 960;
constexpr int kOptionsRenderHeight = 540;
constexpr int kOptionsRenderTolerance = 8;

// The sample game data with its fonts, texts and the two sample languages, so the
// options screen draws as in the game.
class OptionsMenuRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        // Needs a usable GL context first; without one the test is skipped or failed before any
        // shared state is touched.
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        m_bundle = std::make_unique<test::GameMenuBundle>("OptionsMenuRenderTest", 1920, 1080);
        RegisterGameWidgets();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.LoadDeclarations("Definitions/settings.xml");
        settings.LoadDeclarations("Definitions/settings_game.xml");
        // These levels are part of the kept image: 0.64 and 1.0 are the values the page has to
        // show, so changing either one calls for a new image.
        settings.Register("MusicVolume", "", Variant(0.64f), SettingsPersistent, SettingsPublic);
        settings.Register("SoundVolume", "", Variant(1.0f), SettingsPersistent, SettingsPublic);
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(LanguageDefinition::GetTable(), "Definitions/languages.xml");
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        // Kept as a plain pointer that also records whether the instance was created, which
        // TearDown checks before destroying it.
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        // No input handler is passed, unlike in the controls page test, as this page lists no key
        // bindings.
        m_components = std::make_unique<MenuComponents>(&m_bundle->Assets(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "menu_ok", "menu_cancel");
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kOptionsRenderWidth, kOptionsRenderHeight),
                         iRect{0, 0, kOptionsRenderWidth, kOptionsRenderHeight});
        // The virtual size keeps the layout in full-screen units; with a target half as wide and
        // high, a 100-unit-wide item covers 50 pixels.
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        OpenQuadTarget(kOptionsRenderWidth, kOptionsRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
        OptionsMenu::SetVersionText("Release 5 (v2.1)\nBuild 3.5.2.1");
    }

    // Runs after an early return from SetUp too, so the singletons are checked before they are
    // destroyed, while resetting an empty unique_ptr or clearing an empty table does nothing.
    void TearDown() override
    {
        OptionsMenu::SetVersionText(std::string());
        // The components go first because they were given raw pointers to the font set and to the
        // bundle's assets.
        m_components.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        FontSetDefinition::GetTable().Clear();
        LanguageDefinition::GetTable().Clear();
        MenuDefinition::GetTable().Clear();
        // The bundle goes after everything built from its assets, and the base class closes down
        // last.
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_components;
};

// The route depends on the order of the categories in the sample data: the sound page must be the
// third one, two steps below the start.
TEST_F(OptionsMenuRenderTest, TheSoundPageMatchesTheKeptImage)
{
    auto menu = std::make_shared<OptionsMenu>(m_components.get());
    // Down to the sound page, into it, and onto its second row.
    UserInput input;
    // The accept moves from the category list into the page, so the last menu_down moves between
    // rows and no longer between categories.
    for (const char* action : {"menu_down", "menu_down", "menu_accept", "menu_down"}) {
        test::PressActions(input, {action}, [&menu](UserInput& in) { return menu->HandleInput(in); });
    }
    // Updates alone, without input, for ten frames of 1/30 s; the kept image belongs to this
    // moment, with the clock at 0.3.
    for (int i = 0; i < 10; ++i) {
        menu->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    // Stops before the comparison if the accept did not enter the page, so a navigation error is
    // reported as such and not as an image mismatch.
    ASSERT_TRUE(menu->IsInPanel());

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    menu->Render(context);
    // Sends the collected quads to the target; reading the framebuffer any earlier could miss
    // them.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kOptionsRenderWidth, kOptionsRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "options_menu.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("options_menu", actual, golden, kOptionsRenderTolerance));
}

} // namespace
} // namespace zov
