#include "FrameTime.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "MenuTestFixture.h"
#include "OptionsKeyBinding.h"
#include "OptionsMenu.h"
#include "OptionsRenderTest.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The sample game data with its fonts, texts, languages and the game's "controls"
// context, so the options screen's controls page draws as in the game.
class OptionsControlsRenderTest : public test::OptionsRenderTest
{
protected:
    void SetUp() override
    {
        // The bundle is mounted first: the controls' defaults are read from it.
        if (!SetUpOptions("OptionsControlsRenderTest", &m_input)) {
            return;
        }
        m_controls = std::make_shared<InputContext>("controls", "controls.cfg");
        m_controls->Load();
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
    }

    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls;
};

TEST_F(OptionsControlsRenderTest, TheControlsPageShowsBothSlotsOfTheKeyboard)
{
    auto menu = std::make_shared<OptionsMenu>(m_components.get());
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
    for (const char* action : {"menu_down", "menu_down", "menu_right"}) {
        test::PressActions(input, {action}, [&menu](UserInput& in) { return menu->HandleInput(in); });
    }
    for (int i = 0; i < 10; ++i) {
        UserInput idle;
        idle.SetDeviceType(InputDeviceMouseAndKeyboard);
        menu->HandleInput(idle);
        menu->Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_TRUE(menu->IsInPanel());
    EXPECT_EQ(OptionsKeyBinding::GetActiveSlot(), 2);

    EXPECT_TRUE(MatchesKept(Draw(*menu, 0, 0, kWidth, kHeight), "Hud", "options_controls", kTolerance));
}

} // namespace
} // namespace zov
