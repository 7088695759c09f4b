/*
 * Drives an InputHandler with made-up button, stick and trigger readings and checks what it
 * reports for named actions. Contexts bind actions to inputs, and the stack of pushed contexts
 * decides which action an input reaches, with the upper context asked first. A test sets its
 * readings and then calls Update, which sends the step's action states to the listeners of the
 * input event; the fixture's recorder copies the flags there. Axis values and action amounts can
 * be read from the handler's UserInput right after a reading is set, without a step.
 */
#include "InputHandler.h"

#include "Assert.h"
#include "InputContext.h"
#include "RecordingDebugDraw.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TestPointerConstants.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// The tests count steps, not seconds; this is simply one frame at 60 frames per second.
constexpr float kHandlerStep = 1.0f / 60.0f;

// Owns the handler under test and records what it sends out: the action flags of the latest step
// in m_seen, and the buttons of all button events so far in m_buttons.
class InputHandlerTest : public ::testing::Test
{
protected:
    InputHandlerTest()
    {
        // The pointer reads the framework constants "default" at every step; the
        // program's other files read the same ones.
        EXPECT_TRUE(test::InstallPointerConstants());
        // The map is emptied on each event, so it describes the latest step alone and an action
        // without a record reads as 0. The flags are copied while the event runs, so whatever an
        // earlier listener has consumed is already missing from them.
        m_tag = m_handler.GetInputEvent().Connect([this](UserInput& input) {
            m_seen.clear();
            for (const auto& [name, state] : input.GetActions()) {
                m_seen[name] = state.m_flags;
            }
        });
        m_buttonTag = m_handler.GetButtonEvent().Connect([this](int32_t button) { m_buttons.push_back(button); });
    }

    // Registers the context but does not push it: until PushContext is called with its name, its
    // bindings take no part. The returned pointer lets a test edit or compare the context later.
    std::shared_ptr<InputContext> AddContext(const std::string& name,
                                             const std::vector<std::pair<std::string, std::string>>& bindings)
    {
        auto context = std::make_shared<InputContext>(name);
        for (const auto& [action, input] : bindings) {
            context->Bind(action, input);
        }
        m_handler.AddContext(context);
        return context;
    }

    // The flags of an action as the step's listeners saw them (0: no record).
    uint32_t Seen(const std::string& action) const
    {
        const auto found = m_seen.find(action);
        return found == m_seen.end() ? 0u : found->second;
    }
    // Down holds for as long as the input is held, while pressed and released each mark a single
    // step.
    bool SeenDown(const std::string& action) const { return (Seen(action) & kInputDown) != 0; }
    bool SeenPressed(const std::string& action) const { return (Seen(action) & kInputPressed) != 0; }
    bool SeenReleased(const std::string& action) const { return (Seen(action) & kInputReleased) != 0; }

    void Step() { m_handler.Update(kHandlerStep); }

    InputHandler m_handler;
    std::map<std::string, uint32_t> m_seen;
    std::vector<int32_t> m_buttons;
    // Members are destroyed in reverse order, so declaring the tags last makes them go before the
    // handler and the containers that the connected lambdas write to. Keep them at the end.
    ConnectionTagPtr m_tag;
    ConnectionTagPtr m_buttonTag;
};

TEST_F(InputHandlerTest, TheUpperContextShadowsALowerBindingOfTheSameButton)
{
    AddContext("game", {{"jump", "Key.Space"}, {"use", "Key.E"}});
    AddContext("menu", {{"accept", "Key.Space"}});
    m_handler.PushContext("game");
    // Pushed last, so this context is on top.
    m_handler.PushContext("menu");

    const InputButton space = GetInputButtonId("Key.Space");
    const InputButton e = GetInputButtonId("Key.E");
    m_handler.PressButton(space);
    // A hold reported in the same step as the press must not hide the press.
    m_handler.HoldButton(space, true);
    m_handler.PressButton(e);
    Step();
    EXPECT_TRUE(SeenPressed("accept"));
    EXPECT_EQ(Seen("jump") & kInputTriggerBits, 0u);
    // A button the upper context does not bind falls through to the lower one.
    EXPECT_TRUE(SeenPressed("use"));

    // Held without a new press: the action stays down but is no longer reported as pressed.
    m_handler.HoldButton(space, true);
    Step();
    EXPECT_TRUE(SeenDown("accept"));
    EXPECT_FALSE(SeenPressed("accept"));

    // Popping the upper context lets the lower one answer from the next event on.
    m_handler.PopContext("menu");
    // The release goes to whichever context answers now, so "jump" is reported as released
    // although its press had gone to "accept".
    m_handler.ReleaseButton(space);
    Step();
    EXPECT_TRUE(SeenReleased("jump"));
    EXPECT_FALSE(SeenReleased("accept"));

    // Every press fires the button event, bound or not.
    m_handler.PressButton(GetInputButtonId("Key.Q"));
    // The buttons appear in the order they were pressed. Space is listed once although it was also
    // reported as held twice, and Key.Q arrives without a step in between.
    EXPECT_EQ(m_buttons, (std::vector<int32_t>{space, e, GetInputButtonId("Key.Q")}));
}

TEST_F(InputHandlerTest, PushAndPopWorkOnTheTopmostEntryOfAName)
{
    const auto game = AddContext("game", {{"jump", "Key.Space"}});
    const auto menu = AddContext("menu", {{"accept", "Key.Space"}});
    m_handler.PushContext("menu");
    m_handler.PushContext("game");
    m_handler.PushContext("menu");
    m_handler.PopContext("menu");
    m_handler.PopContext("absent");
    // The stack was menu, game, menu. The pop removes the upper menu and leaves the one at the
    // bottom, index 0, and popping an absent name changes nothing.
    ASSERT_EQ(m_handler.GetContextStack().size(), 2u);
    EXPECT_EQ(m_handler.GetContextStack()[0], menu);
    EXPECT_EQ(m_handler.GetContextStack()[1], game);
    EXPECT_EQ(m_handler.GetContext("game"), game);

    // A name has to be registered before it can be pushed or looked up, unlike a pop, which
    // ignores unknown names.
    EXPECT_THROW(m_handler.PushContext("never registered"), AssertReleaseError);
    EXPECT_THROW(m_handler.GetContext("never registered"), AssertReleaseError);
    // A null context is our own mistake, not bad data: it never becomes the player's error dialog.
    EXPECT_DEATH(m_handler.AddContext(nullptr), "InputHandler.cpp:[0-9]+: Programmer error: AddContext given a null");

    // Registering a name again replaces the registry entry, not the stacked one.
    const auto replacement = AddContext("game", {});
    EXPECT_EQ(m_handler.GetContext("game"), replacement);
    // The stack keeps the context object that was pushed, not its name, so the old one goes on
    // answering until it is popped and the name is pushed again.
    EXPECT_EQ(m_handler.GetContextStack()[1], game);
}

TEST_F(InputHandlerTest, AvailabilityFollowsTheDeviceFamily)
{
    AddContext("controls",
               {{"keys_only", "Key.X"}, {"both", "Key.X"}, {"both", "Gamepad.X"}, {"pad_only", "Gamepad.Y"}});
    m_handler.PushContext("controls");
    // No device type has been set yet, so these first checks show the starting family, mouse and
    // keyboard.
    Step();
    // The reference is taken once and stays in use through the later steps, so the handler has to
    // update this same object rather than replace it.
    const UserInput& input = m_handler.GetUserInput();
    EXPECT_TRUE(input.IsAvailable("keys_only"));
    EXPECT_TRUE(input.IsAvailable("both"));
    EXPECT_FALSE(input.IsAvailable("pad_only"));

    m_handler.SetDeviceType(InputDeviceGamepadXbox);
    Step();
    EXPECT_FALSE(input.IsAvailable("keys_only"));
    EXPECT_TRUE(input.IsAvailable("both"));
    EXPECT_TRUE(input.IsAvailable("pad_only"));

    // An edit of a stacked context is taken at the next step.
    m_handler.GetContext("controls")->Bind("keys_only", "Gamepad.B");
    Step();
    // The gamepad is still the active device; the action is available because it now has a gamepad
    // input next to Key.X.
    EXPECT_TRUE(input.IsAvailable("keys_only"));
}

// One stick position and the directions it has to hold down. The list is compared as a whole with
// one built in the order right, left, down, up, so new cases must name their directions in that
// order.
struct StickCase
{
    float x;
    float y;
    std::vector<std::string> down; // of "right", "left", "down", "up"
};

TEST_F(InputHandlerTest, StickDirectionsCoverOverlappingSectors)
{
    AddContext("controls", {{"right", "Gamepad.LeftStickRight"},
                            {"left", "Gamepad.LeftStickLeft"},
                            {"down", "Gamepad.LeftStickDown"},
                            {"up", "Gamepad.LeftStickUp"}});
    m_handler.PushContext("controls");

    // Positive y means down. The sectors are wider than a quarter turn, so a diagonal holds two
    // directions, while (0.9, -0.2), about 13 degrees off the axis, holds only "right". The
    // threshold of 0.3 applies to the length of the stick vector, not to each component.
    const StickCase cases[] = {
        {0.5f, 0.5f, {"right", "down"}}, // 0.25 pi: both sectors
        {0.2f, 0.2f, {}},                // length 0.28: below the threshold
        {1.0f, 0.0f, {"right"}},
        {0.31f, 0.0f, {"right"}},
        {0.3f, 0.0f, {}}, // the threshold is strict
        {0.0f, -1.0f, {"up"}},
        {-0.6f, 0.6f, {"left", "down"}},
        {-0.5f, -0.5f, {"left", "up"}},
        {0.9f, -0.2f, {"right"}},
        {-1.0f, -0.1f, {"left"}},
        {0.1f, 0.9f, {"down"}},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Rest the stick first so every case starts from nothing held.
        ASSERT_TRUE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 0.0f, 0.0f));
        // This step delivers the releases of the previous case. Without it a direction shared by
        // two cases would still be held and would not count as pressed in the second.
        Step();
        ASSERT_TRUE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, c.x, c.y));
        // The context sets no analogue response, so the reading is stored unshaped, and even the
        // rest position counts as accepted.
        EXPECT_FLOAT_EQ(m_handler.GetUserInput().GetAxis(kInputAxisLeftX), c.x);
        EXPECT_FLOAT_EQ(m_handler.GetUserInput().GetAxis(kInputAxisLeftY), c.y);
        Step();
        std::vector<std::string> down;
        for (const char* direction : {"right", "left", "down", "up"}) {
            if (SeenDown(direction)) {
                EXPECT_TRUE(SeenPressed(direction)) << direction;
                down.push_back(direction);
            }
        }
        EXPECT_EQ(down, c.down);
    }
    // The amounts are the shaped components.
    m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 0.6f, 0.8f);
    // Read without a step, since the amounts follow the stick at once. A direction opposite to the
    // deflection has the amount 0, not a negative one.
    EXPECT_FLOAT_EQ(m_handler.GetUserInput().GetValue("right"), 0.6f);
    EXPECT_FLOAT_EQ(m_handler.GetUserInput().GetValue("down"), 0.8f);
    EXPECT_EQ(m_handler.GetUserInput().GetValue("left"), 0.0f);
}

TEST_F(InputHandlerTest, AStickBackInsideEveryDeadZoneKeepsItsAxesAndReleases)
{
    const auto controls = AddContext("controls", {{"right", "Gamepad.LeftStickRight"}});
    // The two values are the dead zone and the exponent. An exponent of 1 squares the rescaled
    // radius, while the next test uses 0 and gets a straight line.
    ASSERT_TRUE(controls->ParseAnalogueLine("Sensitivity:Gamepad.AnalogueLeftX", {"0.25", "1"}));
    m_handler.PushContext("controls");
    const UserInput& input = m_handler.GetUserInput();

    // Outside the dead zone the radius is shaped: ((0.75 - 0.25) / 0.75)^2.
    ASSERT_TRUE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 0.75f, 0.0f));
    // 0.5 / 0.75 is 0.6667, and its square is 0.4444. That is still above the threshold of 0.3, so
    // the direction is pressed in the next step.
    EXPECT_NEAR(input.GetAxis(kInputAxisLeftX), 0.444444f, 1e-5f);
    Step();
    EXPECT_TRUE(SeenPressed("right"));
    ASSERT_TRUE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 0.75f, 0.0f));
    Step();
    EXPECT_TRUE(SeenDown("right"));
    EXPECT_FALSE(SeenPressed("right"));

    // Back inside: nothing stored, and the held direction reports released in this same step.
    EXPECT_FALSE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 0.1f, 0.1f));
    // The length of (0.1, 0.1) is about 0.14, inside the dead zone of 0.25. The axis therefore
    // keeps its last stored value, so a stick at rest cannot be told from the axis alone; the
    // release is what shows it.
    EXPECT_NEAR(input.GetAxis(kInputAxisLeftX), 0.444444f, 1e-5f);
    Step();
    EXPECT_TRUE(SeenReleased("right"));
    EXPECT_FALSE(SeenDown("right"));
    Step();
    EXPECT_FALSE(SeenReleased("right"));

    // With an empty stack nothing is stored.
    m_handler.PopContext("controls");
    // Without a context there is nobody to accept the reading, so even a full deflection is
    // refused.
    EXPECT_FALSE(m_handler.SetStick(kInputAxisLeftX, kInputAxisLeftY, 1.0f, 0.0f));
    EXPECT_FALSE(m_handler.SetAnalogue(kInputAxisTriggerLeft, 1.0f));
}

TEST_F(InputHandlerTest, AReadingInsideTheUpperDeadZoneFallsToTheLowerContext)
{
    const auto game = AddContext("game", {{"walk_right", "Gamepad.LeftStickRight"}});
    const auto menu = AddContext("menu", {{"next_tab", "Gamepad.LeftStickRight"}});
    ASSERT_TRUE(game->ParseAnalogueLine("Sensitivity:Gamepad.AnalogueLeftX", {"0.1", "0"}));
    ASSERT_TRUE(menu->ParseAnalogueLine("Sensitivity:Gamepad.AnalogueLeftX", {"0.5", "0"}));
    m_handler.PushContext("game");
    m_handler.PushContext("menu");

    // 0.45 lies inside the menu's dead zone: the game context answers with its own shaping.
    ASSERT_TRUE(m_handler.SetAnalogue(kInputAxisLeftX, 0.45f));
    // 0.35 / 0.9 is about 0.39, which passes the threshold of 0.3 and so presses the game's
    // action.
    EXPECT_NEAR(m_handler.GetUserInput().GetAxis(kInputAxisLeftX), (0.45f - 0.1f) / 0.9f, 1e-6f);
    Step();
    EXPECT_TRUE(SeenPressed("walk_right"));
    EXPECT_EQ(Seen("next_tab") & kInputTriggerBits, 0u);

    // The sign survives the shaping; a single axis drives its own direction only.
    ASSERT_TRUE(m_handler.SetAnalogue(kInputAxisLeftX, -0.8f));
    // Now 0.8 lies outside the menu's dead zone, so the upper context answers: (0.8 - 0.5) / 0.5 =
    // 0.6, with the sign put back. The game's shaping would have given about -0.78.
    EXPECT_NEAR(m_handler.GetUserInput().GetAxis(kInputAxisLeftX), -0.6f, 1e-6f);
    EXPECT_FALSE(m_handler.SetAnalogue(kInputAxisNone, 1.0f));
    // One invalid axis refuses the whole pair, even though the other axis is valid and fully
    // deflected.
    EXPECT_FALSE(m_handler.SetStick(kInputAxisLeftX, -1, 1.0f, 0.0f));
}

TEST_F(InputHandlerTest, ATriggerPressesAboveThresholdAndReleasesAtOrBelowIt)
{
    AddContext("controls", {{"fire", "Gamepad.LeftTrigger"}});
    m_handler.PushContext("controls");
    const InputButton trigger = GetInputButtonId("Gamepad.LeftTrigger");

    ASSERT_TRUE(m_handler.SetAnalogue(kInputAxisTriggerLeft, 0.31f));
    Step();
    EXPECT_TRUE(SeenPressed("fire"));
    EXPECT_TRUE(SeenDown("fire"));
    // An action driven by a trigger lacks the digital flag, which an action pressed by a key
    // carries, as the last test of this file shows.
    EXPECT_EQ(Seen("fire") & kInputDigital, 0u);
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(m_handler.SetAnalogue(kInputAxisTriggerLeft, 0.9f));
        Step();
        EXPECT_TRUE(SeenDown("fire"));
        EXPECT_FALSE(SeenPressed("fire"));
    }
    // Held stick buttons fire the button event in every step.
    EXPECT_EQ(m_buttons, std::vector<int32_t>(4, trigger));

    // Exactly 0.3 already releases, because a press needs more than the threshold. The amount
    // still follows the reading.
    ASSERT_TRUE(m_handler.SetAnalogue(kInputAxisTriggerLeft, 0.3f));
    EXPECT_FLOAT_EQ(m_handler.GetUserInput().GetValue("fire"), 0.3f);
    Step();
    EXPECT_TRUE(SeenReleased("fire"));
    EXPECT_FALSE(SeenDown("fire"));
    // The releasing step adds no button event: the count stays at one for the first press and
    // three for the held steps.
    EXPECT_EQ(m_buttons.size(), 4u);
}

TEST_F(InputHandlerTest, RumbleNeedsACallbackAGamepadAndTheSetting)
{
    std::vector<std::pair<float, float>> calls;
    m_handler.Rumble(true, 0.5f, 1.0f); // no callback yet
    m_handler.SetRumbleCallback([&calls](float strength, float seconds) { calls.emplace_back(strength, seconds); });

    SettingsHandler& settings = SettingsHandler::CreateInstance();
    // With the setting at 1 rumble is switched on; later the test sets it to 0 and finally removes
    // the settings altogether.
    settings.Register("Game.Rumble", "", Variant(int32_t(1)), SettingsPersistent, SettingsPublic);

    m_handler.Rumble(false, 0.5f, 1.0f); // mouse and keyboard
    // The first argument lets the call through although no gamepad is in use. The strength of 2 is
    // limited to 1.
    m_handler.Rumble(true, 2.0f, 0.25f);
    m_handler.SetDeviceType(InputDeviceGamepadGeneric);
    // With a gamepad active the first argument may be false. The negative strength is raised to 0,
    // and the call still reaches the callback.
    m_handler.Rumble(false, -1.0f, 0.5f);
    settings.SetValue("Game.Rumble", int32_t(0));
    m_handler.Rumble(true, 0.5f, 1.0f);
    SettingsHandler::DestroyInstance();
    // Neither the forcing argument nor the active gamepad helps here: without the settings handler
    // the call is dropped.
    m_handler.Rumble(true, 0.5f, 1.0f); // no settings at all

    // Two of the six calls get through, with their strengths limited to the range 0 to 1 and their
    // durations unchanged.
    EXPECT_EQ(calls, (std::vector<std::pair<float, float>>{{1.0f, 0.25f}, {0.0f, 0.5f}}));
}

TEST_F(InputHandlerTest, DebugTextListsContextsAndActiveActions)
{
    AddContext("game", {{"jump", "Key.Space"}});
    AddContext("menu", {{"accept", "Key.Return"}});
    m_handler.PushContext("game");
    m_handler.PushContext("menu");
    m_handler.PressButton(GetInputButtonId("Key.Return"));
    // No context binds this trigger, so the action list below must not show it.
    m_handler.SetAnalogue(kInputAxisTriggerRight, 0.25f);

    // The stack is listed from the top down with its indices, and "jump" is left out because its
    // key is not active. The text is available before any step has run.
    EXPECT_EQ(m_handler.GetDebugText(), "-Contexts-\n1. menu\n0. game\n\n\n-Actions-\naccept: d + _ r 1\n");

    // Drawn at the top-left corner of what the pointer's screen shows.
    SetScreenCount(1);
    GetMutableScreenLayout(0).visibleRect = fpRect(-40.0f, 12.0f, 800.0f, 600.0f);
    test::RecordingDebugDraw draw;
    {
        // The recorder is the current debug drawing only within this block, so the step after it
        // has nowhere to draw.
        test::ScopedCurrentDebugDraw current(&draw);
        m_handler.SetDebugOverlay(true);
        Step();
    }
    const auto messages = draw.GetShapes(test::RecordingDebugDraw::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "-Contexts-\n1. menu\n0. game\n\n\n-Actions-\naccept: d + _ r 1\n");
    // The rectangle takes only its corner from the visible area; its size is a fixed 1000 by 1000,
    // not the 800 by 600 of the screen.
    EXPECT_EQ(messages[0].rect, fpRect(-40.0f, 12.0f, 1000.0f, 1000.0f));
    EXPECT_EQ(messages[0].anchor, 8);
    EXPECT_EQ(messages[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(messages[0].lifetime, 0.0f);

    // Without a current debug drawing nothing is drawn and nothing fails.
    Step();
    // The overlay is still switched on, so an unchanged count shows that the missing drawing was
    // what stopped it.
    EXPECT_EQ(draw.GetShapes().size(), 1u);
}

TEST_F(InputHandlerTest, KeyDisplayNamesAndListenersConsumeInPlace)
{
    std::string text = "unchanged";
    // A failed lookup must leave the caller's text as it was, so a caller can fill in a fallback
    // beforehand.
    EXPECT_FALSE(m_handler.GetKeyDisplayName("Key.Equals", text));
    EXPECT_EQ(text, "unchanged");
    m_handler.SetKeyDisplayNames({{"Key.Equals", "="}});
    EXPECT_TRUE(m_handler.GetKeyDisplayName("Key.Equals", text));
    EXPECT_EQ(text, "=");

    AddContext("controls", {{"accept", "Key.Return"}});
    m_handler.PushContext("controls");
    // A listener connected after the recorder runs before it (newest first) and consumes.
    const ConnectionTagPtr consumer =
        m_handler.GetInputEvent().Connect([](UserInput& input) { EXPECT_TRUE(input.WasPressed("accept")); });
    m_handler.PressButton(GetInputButtonId("Key.Return"));
    Step();
    // WasPressed consumes the action: its trigger bits are gone by the time the recorder runs, but
    // the record itself and its digital flag remain.
    EXPECT_EQ(Seen("accept") & kInputTriggerBits, 0u);
    EXPECT_TRUE(Seen("accept") & kInputDigital);
}

} // namespace
} // namespace zov
