/*
 * Checks how a new key or button is captured for an action and how a slot is cleared. A test
 * begins an operation on the rebinder, sends a raw button event through the input handler, and
 * then looks at the bindings, popups, sounds and number of reported changes. Operations 0 and 1
 * capture for the first and second slot, 2 and 3 clear them. Slots are counted within one kind of
 * input, keyboard and mouse or pad, so the other kind's bindings have to survive each change. The
 * capture ends with the press, but its message holds back input until it has closed.
 */
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "KeyRebinder.h"
#include "MenuComponents.h"
#include "MenuMessage.h"
#include "PopupQueue.h"
#include "RecordingSoundPlayer.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using Inputs = std::vector<std::string>;

// The rebinder over the sample popup art, with a "controls" context holding a
// few bindings like the game's: an action on J, K and a pad button, the pause
// inputs and the pointer's click.
class KeyRebinderTest : public ::testing::Test
{
protected:
    // The pause inputs and the click are bound here because the refusal cases depend on them; the
    // rebinder has to find them in the "controls" context.
    KeyRebinderTest()
    {
        GetPopupQueue().clear();
        for (const auto& [action, input] : {std::pair{"menu_pause", "Key.Escape"},
                                            {"menu_pause", "Gamepad.Start"},
                                            {"cancel_or_pause", "Key.P"},
                                            {"mouse_left", "Mouse.Left"}}) {
            m_controls->Bind(action, input);
        }
        ResetJump();
        m_input.AddContext(m_controls);
    }
    ~KeyRebinderTest() override { GetPopupQueue().clear(); }

    // Returns a copy in binding order. The order counts, since an input's place among its kind
    // decides which slot it fills.
    Inputs Bound(const std::string& action) const
    {
        Inputs inputs;
        m_controls->GetBindings(action, inputs);
        return inputs;
    }
    // The assertion leaves only this helper, not the calling test, but the test is still marked as
    // failed.
    void Capture(int32_t operation, const std::string& input, const std::string& other,
                 int32_t device = InputDeviceMouseAndKeyboard)
    {
        m_rebinder.Begin(operation, "jump", input, other, device);
        ASSERT_TRUE(m_rebinder.IsCapturing());
    }
    // Emits the event as a device would, without addressing the rebinder, so it has an effect only
    // while a capture is listening.
    void Press(const char* input) { m_input.GetButtonEvent().Emit(GetInputButtonId(input)); }
    // The capture's message is on its way out (its outro, or closed without one).
    bool MessageEnding() const
    {
        MenuMessage* message = m_rebinder.GetCaptureMessage();
        return message != nullptr && (message->IsClosing() || message->IsClosed());
    }
    // Unbinds everything before binding again, so the order is the same each time: J in the first
    // key slot, K in the second, the pad button between them. The loop runs over a copy, so
    // unbinding does not disturb it.
    void ResetJump()
    {
        for (const std::string& input : Bound("jump")) {
            m_controls->Unbind("jump", input);
        }
        for (const char* input : {"Key.J", "Gamepad.A", "Key.K"}) {
            m_controls->Bind("jump", input);
        }
    }
    std::vector<std::string> PopupTitles() const
    {
        std::vector<std::string> titles;
        for (const std::shared_ptr<BasicPopup>& popup : GetPopupQueue()) {
            titles.push_back(popup->title);
        }
        return titles;
    }

    // The rebinder comes last because it uses the components, which in turn point to the bundle's
    // assets and the input handler.
    test::GameMenuBundle m_bundle{"KeyRebinderTest", 1280, 720};
    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls = std::make_shared<InputContext>("controls");
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    MenuComponents m_components{&m_bundle.Assets(), &m_input, m_sounds, nullptr, "menu_ok", "menu_cancel"};
    int m_changes = 0;
    KeyRebinder m_rebinder{&m_components, [this] { ++m_changes; }};
};

TEST_F(KeyRebinderTest, CapturedKeysTakeTheirSlotAndKeepTheOtherKindsBindings)
{
    Capture(1, "Key.K", "Key.J");
    Press("Key.L");
    // The keys are bound again behind the pad button, so the list begins with "Gamepad.A" although
    // "Key.J" was first. Among the keys the order is unchanged: J in slot 1, L in slot 2.
    EXPECT_EQ(Bound("jump"), (Inputs{"Gamepad.A", "Key.J", "Key.L"}));
    EXPECT_EQ(m_rebinder.GetPending(), nullptr);
    EXPECT_TRUE(MessageEnding());

    // Slot 1 to what slot 2 holds: the key moves, slot 2 is left empty.
    Capture(0, "Key.J", "Key.L");
    Press("Key.L");
    // "Key.J" is replaced and "Key.L" appears once, not in both slots.
    EXPECT_EQ(Bound("jump"), (Inputs{"Gamepad.A", "Key.L"}));
    EXPECT_EQ(m_changes, 2);
    EXPECT_EQ(m_sounds->played, (std::vector<std::string>{"menu_ok", "menu_ok"}));
    EXPECT_TRUE(GetPopupQueue().empty());
}

TEST_F(KeyRebinderTest, RebindSlotPlacesTheCapturedInputAmongItsKind)
{
    struct Case
    {
        const char* name;
        Inputs before;
        int32_t operation;
        const char* input;
        const char* captured;
        Inputs after;
    };
    // Slots count only inputs of the captured kind. In the last case "Gamepad.A" is the second
    // binding but the first pad slot, so X takes its place before B and J is untouched. Only two
    // slots exist per kind, so a third key such as M is dropped by the rebind.
    const Case cases[] = {
        {"first slot keeps the second", {"Key.J", "Key.K"}, 0, "Key.J", "Key.L", {"Key.L", "Key.K"}},
        {"second slot keeps the first", {"Key.J", "Key.K"}, 1, "Key.K", "Key.L", {"Key.J", "Key.L"}},
        {"bindings past the second go", {"Key.J", "Key.K", "Key.M"}, 1, "Key.K", "Key.L", {"Key.J", "Key.L"}},
        {"empty second slot", {"Key.J"}, 1, "", "Key.L", {"Key.J", "Key.L"}},
        {"both slots empty", {"Gamepad.A"}, 0, "", "Key.L", {"Gamepad.A", "Key.L"}},
        {"pad kind alone changes", {"Key.J", "Gamepad.A", "Gamepad.B"}, 0, "Gamepad.A", "Gamepad.X",
         {"Key.J", "Gamepad.X", "Gamepad.B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RebindSlot is static and works on the context it is given, so the cases need no capture
        // and do not touch the fixture's bindings.
        InputContext controls("controls");
        for (const std::string& input : c.before) {
            controls.Bind("act", input);
        }
        KeyRebinder::RebindSlot(controls, c.operation, "act", c.input, c.captured);
        Inputs after;
        controls.GetBindings("act", after);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(KeyRebinderTest, TheInputTheSlotShowsEndsTheCaptureSilently)
{
    Capture(0, "Key.J", "Key.K");
    Press("Key.J");
    EXPECT_TRUE(MessageEnding());
    EXPECT_EQ(m_rebinder.GetPending(), nullptr);
    // The original order shows that nothing was rebound; a rebind would have moved the keys behind
    // the pad button.
    EXPECT_EQ(Bound("jump"), (Inputs{"Key.J", "Gamepad.A", "Key.K"}));
    EXPECT_TRUE(m_sounds->played.empty());
    EXPECT_EQ(m_changes, 0);
    EXPECT_TRUE(GetPopupQueue().empty());
}

TEST_F(KeyRebinderTest, RefusedInputsLeaveTheBindingsAsTheyWere)
{
    struct Case
    {
        const char* name;
        int32_t device;
        const char* slotInput;
        const char* pressed;
        std::vector<std::string> popups;
        std::vector<std::string> sounds;
    };
    // Refusals come in two forms: a wrong device or the pointer's click raises a popup without a
    // sound, while an input bound to either pause action only plays the cancel sound.
    const Case cases[] = {
        {"pad button while the keyboard is in use", InputDeviceMouseAndKeyboard, "Key.J", "Gamepad.X",
         {"popup_wrong_input_type_title"}, {}},
        {"key while the pad is in use", InputDeviceGamepadXbox, "Gamepad.A", "Key.L",
         {"popup_wrong_input_type_title"}, {}},
        {"the pointer's click", InputDeviceMouseAndKeyboard, "Key.J", "Mouse.Left", {"popup_error_mouse_left_title"},
         {}},
        {"a pause key", InputDeviceMouseAndKeyboard, "Key.J", "Key.Escape", {}, {"menu_cancel"}},
        {"the other pause action's key", InputDeviceMouseAndKeyboard, "Key.J", "Key.P", {}, {"menu_cancel"}},
        {"the pad's pause", InputDeviceGamepadXbox, "Gamepad.A", "Gamepad.Start", {}, {"menu_cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPopupQueue().clear();
        m_sounds->played.clear();
        // The previous case's message may still be closing; a new capture can begin regardless.
        Capture(0, c.slotInput, "", c.device);
        Press(c.pressed);
        EXPECT_EQ(m_rebinder.GetPending(), nullptr);
        EXPECT_TRUE(MessageEnding());
        EXPECT_EQ(Bound("jump"), (Inputs{"Key.J", "Gamepad.A", "Key.K"}));
        EXPECT_EQ(PopupTitles(), c.popups);
        EXPECT_EQ(m_sounds->played, c.sounds);
    }
    // Not reset between the cases, so this covers all of them: no refusal reported a change.
    EXPECT_EQ(m_changes, 0);
}

TEST_F(KeyRebinderTest, ClearingRemovesOnlyASlotOfTheKindInUse)
{
    struct Case
    {
        const char* name;
        int32_t operation;
        const char* input;
        int32_t device;
        Inputs after;
    };
    // A slot is cleared only if it holds an input of the device in use. The last two cases, an
    // empty slot and a pad binding while on the keyboard, must leave all three bindings.
    const Case cases[] = {
        {"second key slot", 3, "Key.K", InputDeviceMouseAndKeyboard, {"Key.J", "Gamepad.A"}},
        {"first pad slot", 2, "Gamepad.A", InputDeviceGamepadGeneric, {"Key.J", "Key.K"}},
        {"empty slot", 3, "", InputDeviceMouseAndKeyboard, {"Key.J", "Gamepad.A", "Key.K"}},
        {"pad binding while on keys", 2, "Gamepad.A", InputDeviceMouseAndKeyboard, {"Key.J", "Gamepad.A", "Key.K"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike a refused capture, a clear does change the bindings, so each case starts from the
        // full set.
        ResetJump();
        m_changes = 0;
        m_sounds->played.clear();
        // Called directly and not through Capture, which asserts that a capture is running;
        // clearing finishes inside Begin.
        m_rebinder.Begin(c.operation, "jump", c.input, "", c.device);
        EXPECT_FALSE(m_rebinder.IsCapturing());
        EXPECT_EQ(Bound("jump"), c.after);
        // Two bindings left out of three means one was removed, and only then are a change and a
        // sound expected.
        const bool cleared = c.after.size() == 2;
        EXPECT_EQ(m_changes, cleared ? 1 : 0);
        EXPECT_EQ(m_sounds->played, cleared ? std::vector<std::string>{"menu_ok"} : std::vector<std::string>{});
    }
}

TEST_F(KeyRebinderTest, TheMessageSwallowsInputUntilItHasClosed)
{
    Press("Key.L"); // no capture: nothing happens
    EXPECT_EQ(Bound("jump"), (Inputs{"Key.J", "Gamepad.A", "Key.K"}));

    Capture(0, "Key.J", "Key.K");
    Capture(1, "Key.K", "Key.J"); // a second capture replaces the first
    // Operation 1 is the second capture. Had the first stayed active, the press below would
    // replace "Key.J" instead of "Key.K".
    EXPECT_EQ(m_rebinder.GetPending()->operation, 1);
    Press("Key.L");
    UserInput input;
    input.Press("menu_accept", true);
    // The key is already taken, but the message is still closing: the accept is consumed so that
    // it cannot also act on the menu behind.
    EXPECT_TRUE(m_rebinder.HandleInput(input));
    EXPECT_FALSE(input.PeekPressed("menu_accept"));
    // At most 120 steps, two seconds, so a message that never closes fails the check below instead
    // of hanging the test.
    for (int step = 0; step < 120 && m_rebinder.IsCapturing(); ++step) {
        m_rebinder.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    }
    EXPECT_FALSE(m_rebinder.IsCapturing());
    UserInput later;
    later.Press("menu_accept", true);
    // With the message closed the input passes through, its press still there for others to read.
    EXPECT_FALSE(m_rebinder.HandleInput(later));
    EXPECT_TRUE(later.PeekPressed("menu_accept"));
    EXPECT_EQ(Bound("jump"), (Inputs{"Gamepad.A", "Key.J", "Key.L"}));
}

} // namespace
} // namespace zov
