/*
 * Follows a rebind from the controls page down to the user's file. A press in the options menu
 * starts the rebinder, the input handler's button event gives it the new key, the bindings in the
 * shared "controls" context change, and closing the menu writes them out. A second case calls
 * BeginRebind directly to show that clearing a slot depends on the device in use. The menu has to
 * be gone before the settings are destroyed, as the destructor does it.
 */
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "GameWidgets.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "InputNames.h"
#include "KeyRebinder.h"
#include "LanguageDefinition.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "OptionsKeyBinding.h"
#include "OptionsMenu.h"
#include "PopupQueue.h"
#include "RecordingSoundPlayer.h"
#include "ScopedDefinitionTables.h"
#include "SettingsHandler.h"
#include "ThreadInfo.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using Inputs = std::vector<std::string>;

// The options screen over the sample data with the game's "controls" context,
// read from the sample defaults into a fresh user folder.
class OptionsMenuControlsTest : public ::testing::Test
{
protected:
    // The bundle is a member and so exists before this body runs; the definitions and the
    // controls' defaults are read after that. The popup queue is shared, so it is emptied for a
    // clean start.
    OptionsMenuControlsTest()
    {
        InitThreadInfo();
        RegisterGameWidgets();
        GetPopupQueue().clear();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.LoadDeclarations("Definitions/settings.xml");
        settings.LoadDeclarations("Definitions/settings_game.xml");
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(LanguageDefinition::GetTable(), "Definitions/languages.xml");
        m_controls->Load();
        m_input.AddContext(m_controls);
    }
    ~OptionsMenuControlsTest() override
    {
        // The menu goes first because closing it may still write, which needs the settings
        // instance.
        m_menu.reset();
        GetPopupQueue().clear();
        SettingsHandler::DestroyInstance();
    }

    // Returns the inputs of every device in binding order, so keyboard and pad inputs appear in
    // one list.
    static Inputs Bound(const InputContext& controls, const std::string& action)
    {
        Inputs inputs;
        controls.GetBindings(action, inputs);
        return inputs;
    }
    // Finds the page by the type of its first row and so does not depend on its place among the
    // categories; -1 if there is none.
    int ControlsPage() const
    {
        const auto& categories = m_menu->GetCategories();
        for (size_t i = 0; i < categories.size(); ++i) {
            if (!categories[i].rows.empty() && dynamic_cast<OptionsKeyBinding*>(categories[i].rows[0].get())) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool Press(const char* action)
    {
        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        input.Press(action, true);
        return m_menu->HandleInput(input);
    }
    void Step()
    {
        // The running time grows by the same 1/60 s that is passed as the step, so the two agree.
        m_time += 1.0 / 60.0;
        m_menu->Update(FrameTime{1.0f / 60.0f, m_time, false});
    }

    test::ScopedDefinitionTables m_tables;
    test::GameMenuBundle m_bundle{"OptionsMenuControlsTest", 1920, 1080};
    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls = std::make_shared<InputContext>("controls", "controls.cfg");
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    MenuComponents m_components{&m_bundle.Assets(), &m_input, m_sounds, nullptr, "menu_ok", "menu_cancel"};
    std::shared_ptr<OptionsMenu> m_menu;
    double m_time = 0.0;
};

TEST_F(OptionsMenuControlsTest, ARebindOnTheControlsPageIsWrittenWhenTheScreenCloses)
{
    m_menu = std::make_shared<OptionsMenu>(&m_components);
    const int page = ControlsPage();
    ASSERT_GE(page, 0);
    m_menu->SelectCategory(page, true, true);
    Step();
    auto* row = dynamic_cast<OptionsKeyBinding*>(m_menu->GetCategories()[static_cast<size_t>(page)].rows[0].get());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetAction(), "move_up");
    ASSERT_TRUE(row->IsActive());
    ASSERT_EQ(Bound(*m_controls, "move_up"), (Inputs{"Key.W", "Gamepad.LeftStickUp"}));

    // Slot 1 is chosen by the focus: accept starts the capture, which then takes every input.
    EXPECT_TRUE(Press("menu_accept"));
    ASSERT_TRUE(m_menu->GetRebinder()->IsCapturing());
    EXPECT_FALSE(m_menu->HaveBindingsChanged());
    // The capture gets its key from the input handler's button event, not from the menu's actions.
    // The cancel that follows is swallowed by the capture, so it neither leaves the page nor
    // closes the screen.
    m_input.GetButtonEvent().Emit(GetInputButtonId("Key.L"));
    EXPECT_TRUE(Press("menu_cancel"));
    // At most 120 steps, two seconds of menu time, so a capture that never ends fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 120 && m_menu->GetRebinder()->IsCapturing(); ++i) {
        Step();
    }
    EXPECT_FALSE(m_menu->GetRebinder()->IsCapturing());
    EXPECT_FALSE(m_menu->IsClosing());
    // The new key is added at the end and not put in the old one's place: W goes, the stick moves
    // up and L follows it.
    EXPECT_EQ(Bound(*m_controls, "move_up"), (Inputs{"Gamepad.LeftStickUp", "Key.L"}));
    EXPECT_TRUE(m_menu->HaveBindingsChanged());
    // The slot's press, then the rebind's own.
    EXPECT_EQ(m_sounds->played, (Inputs{"menu_ok", "menu_ok"}));

    m_menu.reset();
    // A new context has only the file to read from, so this checks what was written and not what
    // is still in memory.
    auto reloaded = std::make_shared<InputContext>("controls", "controls.cfg");
    reloaded->Load();
    EXPECT_EQ(Bound(*reloaded, "move_up"), (Inputs{"Gamepad.LeftStickUp", "Key.L"}));
    // The other actions are written back as they were.
    EXPECT_EQ(Bound(*reloaded, "move_down"), Bound(*m_controls, "move_down"));
}

TEST_F(OptionsMenuControlsTest, ClearingAPadSlotNeedsThePadInUse)
{
    m_menu = std::make_shared<OptionsMenu>(&m_components);
    const int page = ControlsPage();
    ASSERT_GE(page, 0);
    // Slot 2 of "move_up" on the keyboard is empty; on the pad it is the stick.
    m_menu->BeginRebind(3, "move_up", "Gamepad.LeftStickUp", "Key.W");
    EXPECT_EQ(Bound(*m_controls, "move_up"), (Inputs{"Key.W", "Gamepad.LeftStickUp"}));
    EXPECT_FALSE(m_menu->HaveBindingsChanged());

    // An input without any press is enough to tell the menu that the pad is in use; the same call
    // as before then removes the stick.
    UserInput pad;
    pad.SetDeviceType(InputDeviceGamepadXbox);
    m_menu->HandleInput(pad);
    m_menu->BeginRebind(3, "move_up", "Gamepad.LeftStickUp", "Key.W");
    EXPECT_EQ(Bound(*m_controls, "move_up"), (Inputs{"Key.W"}));
    EXPECT_TRUE(m_menu->HaveBindingsChanged());
}

} // namespace
} // namespace zov
