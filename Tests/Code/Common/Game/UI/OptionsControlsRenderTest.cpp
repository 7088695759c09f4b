/*
 * Draws the controls page of the options menu into a 960 x 540 target and compares the pixels with
 * a stored image. The fixture loads settings, menus, languages and fonts into process-wide tables
 * and singletons, then builds the menu components on top of them, so its set-up order matters and
 * its tear-down runs roughly backwards. The test itself drives the menu with simulated actions,
 * lets it run for ten frames, and only then renders through the quad batch and reads the
 * framebuffer.
 */
#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameMenuBundle.h"
#include "GameWidgets.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "MenuTestFixture.h"
#include "OptionsKeyBinding.h"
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
constexpr int kControlsRenderWidth = 960;
constexpr int kControlsRenderHeight = 540;
constexpr int kControlsRenderTolerance = 8;

// The sample game data with its fonts, texts, languages and the game's "controls"
// context, so the options screen's controls page draws as in the game.
class OptionsControlsRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Returning here still leads to TearDown, because GoogleTest runs it after a skipped or
        // failed SetUp. Whatever is created below must therefore be torn down in a way that copes
        // with it never having existed.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        // Comes before the definition files are loaded, since their paths are resolved against the
        // mounted sample data.
        m_bundle = std::make_unique<test::GameMenuBundle>("OptionsControlsRenderTest", 1920, 1080);
        RegisterGameWidgets();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.LoadDeclarations("Definitions/settings.xml");
        settings.LoadDeclarations("Definitions/settings_game.xml");
        settings.Register("MusicVolume", "", Variant(0.64f), SettingsPersistent, SettingsPublic);
        settings.Register("SoundVolume", "", Variant(1.0f), SettingsPersistent, SettingsPublic);
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(LanguageDefinition::GetTable(), "Definitions/languages.xml");
        // The tables outlive a single test, so font sets left by another one are dropped before
        // the sample's are read.
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        m_localization = &LocalizationHandler::CreateInstance();
        // An EXPECT, so a missing language marks the test as failed but lets the rest of the
        // set-up finish.
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_controls = std::make_shared<InputContext>("controls", "controls.cfg");
        m_controls->Load();
        // The context is loaded before it is handed over; m_controls keeps a second owner for as
        // long as the fixture lives.
        m_input.AddContext(m_controls);
        // The names the keyboard layout gives the keys on the page.
        m_input.SetKeyDisplayNames({{"Key.W", "W"},
                                    {"Key.S", "S"},
                                    {"Key.A", "A"},
                                    {"Key.D", "D"},
                                    {"Key.Up", "Up"},
                                    {"Key.Down", "Down"},
                                    {"Key.Left", "Left"},
                                    {"Key.Right", "Right"}});
        // The components receive plain pointers to the assets, the input handler and the font set,
        // so all three have to outlive them. The empty weak_ptr means there is no sound player to
        // lock.
        m_components = std::make_unique<MenuComponents>(&m_bundle->Assets(), &m_input, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "menu_ok", "menu_cancel");
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kControlsRenderWidth, kControlsRenderHeight),
                         iRect{0, 0, kControlsRenderWidth, kControlsRenderHeight});
        // Menu coordinates stay 1920 x 1080 while the target is 960 x 540, so one pixel covers two
        // units: a point at x = 1000 lands on pixel 500.
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        OpenQuadTarget(kControlsRenderWidth, kControlsRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
        OptionsMenu::SetVersionText("Release 5 (v2.1)\nBuild 3.5.2.1");
    }

    void TearDown() override
    {
        // The version text is static and would otherwise carry over into the next test that opens
        // an options menu.
        OptionsMenu::SetVersionText(std::string());
        // Released ahead of the font set and the bundle, to which it was given raw pointers.
        m_components.reset();
        m_fontSet.reset();
        // Still null when SetUp returned early, in which case there is no instance of this
        // fixture's to destroy.
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        FontSetDefinition::GetTable().Clear();
        LanguageDefinition::GetTable().Clear();
        MenuDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls;
    // Declared last, so that even plain member destruction removes it before the objects it was
    // given pointers to.
    std::unique_ptr<MenuComponents> m_components;
};

// Finds the page by the type of its first row rather than by a fixed index, so adding or moving
// categories in the settings data does not break the test.
TEST_F(OptionsControlsRenderTest, TheControlsPageShowsBothSlotsOfTheKeyboard)
{
    auto menu = std::make_shared<OptionsMenu>(m_components.get());
    // Stays -1 when no category starts with a key binding, which the assertion after the loop
    // turns into a stop before SelectCategory gets a bad index.
    int page = -1;
    for (size_t i = 0; i < menu->GetCategories().size(); ++i) {
        const auto& rows = menu->GetCategories()[i].rows;
        if (!rows.empty() && dynamic_cast<OptionsKeyBinding*>(rows[0].get()) != nullptr) {
            page = static_cast<int>(i);
        }
    }
    ASSERT_GE(page, 0);
    // Onto the page, then to the third row's second slot.
    menu->SelectCategory(page, true, true);
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    // One action per input step: two moves down go from the first row to the third, and one to the
    // right goes from its first slot to the second.
    for (const char* action : {"menu_down", "menu_down", "menu_right"}) {
        test::PressActions(input, {action}, [&menu](UserInput& in) { return menu->HandleInput(in); });
    }
    // Ten updates of 1/30 s, about a third of a second in all, with the clock running from 0 to
    // 0.3. Each frame gets a fresh input without presses, so nothing moves the selection further.
    // The kept image shows the state after exactly these frames, so changing their number or
    // length can change the picture.
    for (int i = 0; i < 10; ++i) {
        UserInput idle;
        idle.SetDeviceType(InputDeviceMouseAndKeyboard);
        menu->HandleInput(idle);
        menu->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_TRUE(menu->IsInPanel());
    // Slots count from 1 here, so 2 is the second one.
    EXPECT_EQ(OptionsKeyBinding::GetActiveSlot(), 2);

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    // Rendering only fills the batch between Begin and Flush. The flush has to come before the
    // framebuffer is read, or quads still waiting in the batch would be absent from the image.
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    menu->Render(context);
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kControlsRenderWidth, kControlsRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "options_controls.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("options_controls", actual, golden, kControlsRenderTolerance));
}

} // namespace
} // namespace zov
