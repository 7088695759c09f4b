/*
 * Drives the SDL input layer from end to end in one process: synthetic events go in through SDL's
 * queue, HandleInputEvent takes them one by one, and UpdateInput turns what has gathered into a
 * UserInput snapshot that the tests read. The fixture sets up SDL, a config bundle, the screen
 * layout and one shared InputHandler for the whole suite, so a test that changes contexts, focus
 * or the scripted flag has to put them back. The usual order inside a test is deliver, step, then
 * look. The SdlInputTables tests at the end call the lookup functions directly, without the
 * fixture.
 */
#include "SdlInput.h"

#include "InputContext.h"
#include "InputHandler.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemEvents.h"
#include "TempBundle.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "mapped_const_string_ref.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs under SDL's dummy video driver (set by the test's registration): events
// come from SDL_PushEvent and virtual joysticks, and SDL's polled key and
// mouse state stays up, so a button that a test wants held is reported to the
// handler the way the poll would.

// Allocations SDL's helpers (D-Bus, X11 when a display is there) keep for the
// life of the process; the leak checker of sanitized builds ignores them. The
// folder's other SDL tests share this program and these suppressions.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker looks this function up by its exact C name. Each "leak:" line is one
    // pattern, matched against the names in an allocation's stack, so a further library needs its
    // own line ending in a newline.
    return "leak:libX11.so\nleak:libxcb.so\nleak:libdbus-1.so\nleak:libSDL2\n";
}

namespace zov {
namespace {

// Steps pass simulated time, not wall-clock time: 300 of them make five seconds however fast the
// test runs.
constexpr float kStep = 1.0f / 60.0f;

// A controller SDL does not know by itself; the test's gamepads.cfg maps it.
constexpr const char* kMappedStickName = "Mapped Stick";
// No line in the bundle's default_gamepads.cfg carries this name, which is what sets it apart from
// kMappedStickName.
constexpr const char* kUnknownStickName = "Unknown Stick";

// The description keeps the caller's name pointer, so the text has to outlive the attach call; the
// callers here pass literals.
SDL_VirtualJoystickDesc VirtualDescription(const char* name, SDL_JoystickType type)
{
    SDL_VirtualJoystickDesc description;
    // Clears the fields that are not set below, which SDL would otherwise read as uninitialized
    // callbacks and masks.
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = Uint16(type);
    // With the axis and button counts taken from the controller enums, a test can use
    // SDL_CONTROLLER_BUTTON_A or SDL_CONTROLLER_AXIS_LEFTX directly as the joystick's own button
    // or axis number.
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = name;
    return description;
}

// Attaches a joystick of that name for a moment just to ask SDL for its GUID, so the mapping line
// written to the config matches what this SDL build produces. Needs the joystick subsystem
// running, and leaves device events in the queue.
std::string VirtualJoystickGuid(const char* name)
{
    SDL_VirtualJoystickDesc description = VirtualDescription(name, SDL_JOYSTICK_TYPE_UNKNOWN);
    const int index = SDL_JoystickAttachVirtualEx(&description);
    // A GUID prints as 32 hex digits; the last element holds the terminator.
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof(text));
    SDL_JoystickDetachVirtual(index);
    return text;
}

// Everything costly or global is static and lives for the whole suite; SetUp only brings the
// shared handler back to a quiet state between tests.
class SdlInputTest : public ::testing::Test
{
protected:
    // Order matters here: SDL must run before the GUID can be asked for, the bundle must be
    // written before it is mounted, and SystemEvents must exist before the counters connect to it.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_InitSubSystem(SDL_INIT_HAPTIC); // as the program does; rumble is optional

        s_bundle = std::make_unique<test::TempBundle>("SdlInputTest");
        s_bundle->Write("Config/default_controls.cfg", "version = 1.0\n"
                                                       "fire = Key.Space\n"
                                                       "equals = Key.Equals\n"
                                                       "mouse_left = Mouse.Left\n"
                                                       "accept = Gamepad.A\n"
                                                       "walk_right = Gamepad.LeftStickRight\n");
        s_bundle->Write("Config/default_gamepads.cfg",
                        // Without the name checksum, as mapping lines usually come.
                        "version = 1.0\n" + WithoutGuidChecksum(VirtualJoystickGuid(kMappedStickName)) +
                            ",Mapped Stick,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftx:a0,lefty:a1\n");
        s_bundle->Mount();
        // Writing the gamepad config attached and detached a joystick. Its device events are
        // collected and dropped here, before the counters connect, so that they do not turn up in
        // the first test's Pump.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        test::InstallPointerConstants();
        SystemEvents::CreateInstance();
        s_controllerTags.push_back(SystemEvents::GetInstance()->ControllerAdded.Connect([] { ++s_controllersAdded; }));
        s_controllerTags.push_back(
            SystemEvents::GetInstance()->ControllerRemoved.Connect([] { ++s_controllersRemoved; }));

        // A 960 x 540 window showing the 1920 x 1080 virtual screen at half size.
        SetScreenCount(1);
        // From here on a window pixel is two virtual units: window (100, 50) is virtual (200,
        // 100).
        GetMutableScreenLayout(0).SetTarget(iVector2(960, 540), iRect(0, 0, 960, 540));
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920, 1080), 1, 1.0f);

        s_handler = std::make_shared<InputHandler>();
        InitInput(s_handler);
        // The handler's event hands out the snapshot by reference, so it is copied to s_seen,
        // where the tests can still read it after the step has returned.
        s_inputTag = s_handler->GetInputEvent().Connect([](UserInput& input) { *s_seen = input; });
    }

    // Runs in the reverse order of the setup: the connections go before the handler and the
    // SystemEvents they are attached to, and SDL goes last.
    static void TearDownTestSuite()
    {
        s_inputTag.reset();
        ShutdownInput();
        s_handler.reset();
        s_controllerTags.clear();
        SystemEvents::DestroyInstance();
        s_bundle.reset();
        SDL_Quit();
    }

    void SetUp() override
    {
        // A failed ASSERT in SetUpTestSuite returns early and leaves the handler null; this stops
        // the test before the pointer is used below.
        ASSERT_TRUE(s_handler);
        // Earlier tests may end with a release still undelivered to a snapshot. The first step
        // reports it, the second clears the one-step pressed and released states, and the device
        // type then gets a known start value.
        Pump();
        Step();
        Step();
        s_handler->SetDeviceType(InputDeviceMouseAndKeyboard);
    }

    // Delivers every queued SDL event; returns whether each was handled, by event type.
    static std::vector<std::pair<Uint32, bool>> Pump()
    {
        std::vector<std::pair<Uint32, bool>> results;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            results.emplace_back(event.type, HandleInputEvent(event));
        }
        return results;
    }

    // Pushes one event and delivers the queue; whether that event was handled.
    static bool Deliver(SDL_Event event)
    {
        // SDL copies the event into its queue and returns 1 when it was added; 0 would mean that
        // an event filter dropped it.
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        bool handled = false;
        for (const auto& [type, result] : Pump()) {
            // Results are told apart by type only. If the queue already held an event of the same
            // type, the later one decides, and if none came out at all the answer stays false.
            if (type == event.type) {
                handled = result;
            }
        }
        return handled;
    }

    // Only the event says that the key is down. SDL's own keyboard state is not touched, so the
    // key counts as up again at the next poll.
    static bool Key(Uint32 type, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        return Deliver(event);
    }

    // The default id 0 stands for the system's mouse; kScriptedMouseId marks an event as the
    // script's own.
    static bool MouseButton(Uint32 type, Uint8 button, uint32_t mouseId = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.which = mouseId;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        return Deliver(event);
    }

    // Coordinates are window pixels, not virtual units, and may lie outside the 960 x 540 window.
    static bool MouseMotion(int x, int y, uint32_t mouseId = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.which = mouseId;
        event.motion.x = x;
        event.motion.y = y;
        return Deliver(event);
    }

    // The event names no window, as the tests open none.
    static bool Window(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(id);
        return Deliver(event);
    }

    // One UpdateInput call raises the handler's input event, which refreshes s_seen.
    static void Step() { UpdateInput(kStep); }

    // Refers to the one stored snapshot, which the next Step overwrites. Tests that compare
    // several steps copy the values out first.
    static const UserInput& Seen() { return *s_seen; }
    static const PointerState& Pointer() { return s_seen->GetPointerState(); }

    static inline std::unique_ptr<test::TempBundle> s_bundle;
    static inline std::shared_ptr<InputHandler> s_handler;
    static inline ConnectionTagPtr s_inputTag;
    static inline std::vector<ConnectionTagPtr> s_controllerTags;
    // Made at program start and not released in the teardown, so the input callback always has a
    // snapshot to write to.
    static inline std::unique_ptr<UserInput> s_seen = std::make_unique<UserInput>();
    static inline int s_controllersAdded = 0;
    static inline int s_controllersRemoved = 0;
};

TEST_F(SdlInputTest, PushedKeyReachesTheSnapshotForExactlyOneStep)
{
    // Starts from a gamepad so that the check for InputDeviceMouseAndKeyboard below proves that
    // the key press itself switched the type.
    s_handler->SetDeviceType(InputDeviceGamepadGeneric);
    EXPECT_TRUE(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Step();
    EXPECT_TRUE(Seen().PeekPressed("fire"));
    EXPECT_TRUE(Seen().PeekDown("fire"));
    EXPECT_TRUE(Seen().PeekRepeat("fire"));
    EXPECT_EQ(Seen().GetDeviceType(), InputDeviceMouseAndKeyboard);
    // Nothing new was delivered, so this step relies on the poll alone, and the press does not
    // carry over.
    Step();
    EXPECT_FALSE(Seen().PeekPressed("fire"));
    EXPECT_FALSE(Seen().PeekDown("fire")) << "SDL's polled state says the key is up";

    EXPECT_TRUE(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    Step();
    EXPECT_TRUE(Seen().PeekReleased("fire"));
    Step();
    EXPECT_FALSE(Seen().PeekReleased("fire"));
}

// The two return values differ on purpose: a repeat is turned away with false, while a key without
// a button is accepted with true. Neither may leave a trace in the snapshot.
TEST_F(SdlInputTest, SdlKeyRepeatsAndUnmappedKeysChangeNothing)
{
    EXPECT_FALSE(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true)) << "SDL's repeat is not handled";
    EXPECT_TRUE(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSLASH)) << "an unmapped key is handled and ignored";
    Step();
    EXPECT_FALSE(Seen().PeekPressed("fire"));
    EXPECT_TRUE(Seen().NothingPressed());
}

TEST_F(SdlInputTest, EqualsKeyDrivesItsBindingAndHasTheLayoutName)
{
    EXPECT_TRUE(Key(SDL_KEYDOWN, SDL_SCANCODE_EQUALS));
    Step();
    EXPECT_TRUE(Seen().PeekPressed("equals"));
    Key(SDL_KEYUP, SDL_SCANCODE_EQUALS);

    // A marker text: a lookup that succeeds must replace it, and one that fails must leave it as
    // it was.
    std::string text = "untouched";
    EXPECT_TRUE(s_handler->GetKeyDisplayName("Key.Equals", text));
    EXPECT_EQ(text, "=");
    EXPECT_TRUE(s_handler->GetKeyDisplayName("Key.A", text));
    EXPECT_EQ(text, "A");
    // Set again because the lookup before left "A" here, which would hide a failed call that
    // writes to the text.
    text = "untouched";
    EXPECT_FALSE(s_handler->GetKeyDisplayName("Mouse.Left", text)) << "buttons without a key have no name";
    EXPECT_EQ(text, "untouched");
}

TEST_F(SdlInputTest, MouseMapsIntoTheVirtualScreen)
{
    // Half-size window, so the position doubles: 100 becomes 200 and 50 becomes 100.
    EXPECT_TRUE(MouseMotion(100, 50));
    Step();
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseX), 200.0f);
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseY), 100.0f);
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseHover), 1.0f);
    EXPECT_EQ(Pointer().GetPosition(), fpVector2(200, 100));
    EXPECT_TRUE(Pointer().IsHover());

    // Positions outside are clamped per axis: x -50 gives 0, and y 600 lies past the window's 540
    // and gives the full 1080.
    MouseMotion(-50, 600); // left of and below the window
    Step();
    EXPECT_EQ(Pointer().GetPosition(), fpVector2(0, 1080));
    // Pixel 960 is one past the last column, yet it still maps to the right edge, 1920, so the
    // range includes both ends.
    MouseMotion(960, 0);
    Step();
    EXPECT_EQ(Pointer().GetPosition(), fpVector2(1920, 0));
}

TEST_F(SdlInputTest, ClickWithoutMovingIsATapAndTwoAreADoubleTap)
{
    // Motion and press are delivered before the same step, so the press is read at the new
    // position and the pointer has not travelled by the time of the release.
    MouseMotion(300, 200);
    EXPECT_TRUE(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Step();
    EXPECT_TRUE(Pointer().WasPressed());
    EXPECT_TRUE(Seen().PeekPressed("mouse_left"));
    EXPECT_TRUE(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    Step();
    EXPECT_TRUE(Pointer().WasReleased());
    EXPECT_TRUE(Pointer().IsTap());

    // The second press follows one step after the release at the same place, which makes it a
    // double tap; its own release still counts as a tap.
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Step();
    EXPECT_TRUE(Pointer().IsDoubleTap());
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Step();
    EXPECT_TRUE(Pointer().IsTap());

    EXPECT_FALSE(MouseButton(SDL_MOUSEBUTTONDOWN, 6)) << "SDL buttons above 5 are not ours";
}

TEST_F(SdlInputTest, HeldButtonMovedFarIsADrag)
{
    MouseMotion(100, 100);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Step();
    ASSERT_TRUE(Pointer().WasPressed());
    // Four moves, to 102, 108, 114 and 120: 20 window pixels from the press at 100, which are 40
    // virtual units.
    for (int x = 102; x <= 120; x += 6) {
        MouseMotion(x, 100);
        // Plays the part of the poll. Without it the next step would see the button up, as SDL's
        // own mouse state never changed, and the drag would end.
        s_handler->HoldButton(kInputButtonMouseLeft, true);
        Step();
        ASSERT_TRUE(Pointer().IsDown());
    }
    EXPECT_TRUE(Pointer().IsDragging()) << "moved 40 virtual units";
    // The press position stays at the start of the drag, window (100, 100), and does not follow
    // the pointer.
    EXPECT_EQ(Pointer().GetPressPosition(), fpVector2(200, 200));
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Step();
    // The release ends the drag, and the distance covered keeps it from counting as a tap.
    EXPECT_FALSE(Pointer().IsDragging());
    EXPECT_FALSE(Pointer().IsTap());
}

// A wheel event carries an amount, not a position, so it must fall back to zero by itself: no
// second event comes to reset it.
TEST_F(SdlInputTest, WheelCountsForTheNextStepOnly)
{
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    EXPECT_TRUE(Deliver(wheel));
    Step();
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseWheel), -2.0f);
    EXPECT_FLOAT_EQ(Pointer().GetWheel(), -2.0f);
    EXPECT_TRUE(Pointer().IsActive());
    Step();
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseWheel), 0.0f);
    EXPECT_FALSE(Pointer().IsActive());
}

TEST_F(SdlInputTest, WheelReturnsToZeroEvenUnderAWheelDeadZone)
{
    // The only stacked context gives the wheel a dead zone, so the 0 that ends
    // a wheel step lies inside it.
    auto zoned = std::make_shared<InputContext>("wheel_zone");
    // Checked before the context stack is changed, so a parse failure leaves the shared handler as
    // it was.
    ASSERT_TRUE(zoned->ParseAnalogueLine("Sensitivity:Mouse.Wheel", {"0.5", "0"}));
    s_handler->AddContext(zoned);
    // The usual context goes first; were it still stacked, the wheel could be read without the
    // dead zone.
    s_handler->PopContext("controls");
    s_handler->PushContext("wheel_zone");

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    EXPECT_TRUE(Deliver(wheel));
    Step();
    // Copied out one by one, because each Step overwrites the snapshot. A turn of 2 gets past the
    // dead zone; the zeros after it are the values in question.
    const float turned = Seen().GetAxis(kInputAxisMouseWheel);
    Step();
    const float after = Seen().GetAxis(kInputAxisMouseWheel);
    Step();
    const float later = Pointer().GetWheel();

    // The handler is shared by the suite, so the "controls" context returns before the checks;
    // without it later tests would find none of their bindings.
    s_handler->PopContext("wheel_zone");
    s_handler->PushContext("controls");
    EXPECT_GT(turned, 0.0f);
    EXPECT_FLOAT_EQ(after, 0.0f);
    EXPECT_FLOAT_EQ(later, 0.0f);
}

TEST_F(SdlInputTest, ScriptedPointerTakesOnlyItsOwnEvents)
{
    // The flag is global. The test collects its results in locals and clears the flag before
    // checking most of them.
    SetPointerScripted(true);
    EXPECT_TRUE(MouseMotion(100, 50, kScriptedMouseId));
    EXPECT_TRUE(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kScriptedMouseId));
    // The desktop's pointer moves between the script's press and the step that reads
    // it (another run on the display warped it): the press stays where the script put it.
    EXPECT_FALSE(MouseMotion(400, 300));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    EXPECT_FALSE(Deliver(wheel));
    Step();
    const bool pressed = Pointer().WasPressed();
    const fpVector2 position = Pointer().GetPosition();
    const float wheelAmount = Pointer().GetWheel();
    EXPECT_TRUE(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kScriptedMouseId));
    Step();
    const bool released = Pointer().WasReleased();
    // The system's left button is refused while the flag is set, so the step below must show no
    // press of "mouse_left".
    EXPECT_FALSE(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Step();
    const bool pressedBySystem = Seen().PeekPressed("mouse_left");
    SetPointerScripted(false);

    EXPECT_TRUE(pressed);
    // Window (100, 50) doubled. Had the system's motion to (400, 300) counted, this would be (800,
    // 600).
    EXPECT_EQ(position, fpVector2(200, 100));
    EXPECT_FLOAT_EQ(wheelAmount, 0.0f);
    EXPECT_TRUE(released);
    EXPECT_FALSE(pressedBySystem);
    // Unscripted, the system's pointer counts again.
    EXPECT_TRUE(MouseMotion(400, 300));
    Step();
    EXPECT_EQ(Pointer().GetPosition(), fpVector2(800, 600));
}

// Off the window the pointer stays where it was last seen: it stops hovering there until
// it comes back, unless a script drives it.
TEST_F(SdlInputTest, ThePointerHoversOnlyWhileOverTheWindow)
{
    MouseMotion(100, 50);
    // Leaving changes only the hover state: the axis drops to 0, while the position stays at (200,
    // 100).
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_LEAVE));
    Step();
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisMouseHover), 0.0f);
    EXPECT_FALSE(Pointer().IsHover());
    EXPECT_EQ(Pointer().GetPosition(), fpVector2(200, 100));
    // The flag alone brings the hover back at the next step, with no enter event and no motion.
    SetPointerScripted(true);
    Step();
    EXPECT_TRUE(Pointer().IsHover());
    SetPointerScripted(false);
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_ENTER));
    Step();
    EXPECT_TRUE(Pointer().IsHover());
}

TEST_F(SdlInputTest, MouseActivityLastsFiveSecondsOfSteps)
{
    MouseMotion(10, 10);
    EXPECT_TRUE(IsMouseRecentlyActive());
    // 299 steps are about 4.98 seconds, just inside the limit. The two steps further down make
    // 301, about 5.02 seconds; nothing is checked at 300, where rounding of the summed float steps
    // could tip the result either way.
    for (int i = 0; i < 299; ++i) {
        Step();
    }
    EXPECT_TRUE(IsMouseRecentlyActive());
    Step();
    Step();
    EXPECT_FALSE(IsMouseRecentlyActive());
}

TEST_F(SdlInputTest, FocusEventsAreHandledAndKeysStillArriveUnfocused)
{
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Step();
    EXPECT_TRUE(Seen().PeekPressed("fire"));
    Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    // Also puts the focus back for the tests that follow: controllers are not polled without it.
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(Window(SDL_WINDOWEVENT_MOVED));
}

// Follows one controller from attach to detach. Each change to the virtual device needs a Pump to
// become events and a Step to reach the snapshot.
TEST_F(SdlInputTest, ControllerComesGoesAndDrivesActions)
{
    // The counters run on through the whole suite, so only the difference is checked.
    const int addedBefore = s_controllersAdded;
    const int removedBefore = s_controllersRemoved;
    // Declared as a game controller, so SDL accepts it without a mapping line, unlike the
    // joysticks of unknown type in the next test.
    SDL_VirtualJoystickDesc description = VirtualDescription("Virtual Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    const int index = SDL_JoystickAttachVirtualEx(&description);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle, needed to set buttons and axes on the virtual device. It is closed
    // before the detach.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    // Kept for the end of the test: removal and button events name a controller by this id, not by
    // the device index used to attach it.
    const SDL_JoystickID instanceId = SDL_JoystickInstanceID(joystick);
    Pump();
    EXPECT_EQ(s_controllersAdded, addedBefore + 1);

    // A button: the event presses, the poll keeps it down.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // SDL applies virtual button and axis values only when it updates its joysticks, which polling
    // for events does.
    Pump();
    Step();
    EXPECT_TRUE(Seen().PeekPressed("accept"));
    EXPECT_EQ(Seen().GetDeviceType(), InputDeviceGamepadGeneric) << "a GUID not in the table";
    Step();
    EXPECT_TRUE(Seen().PeekDown("accept"));
    EXPECT_FALSE(Seen().PeekPressed("accept"));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Pump();
    Step();
    EXPECT_TRUE(Seen().PeekReleased("accept"));

    // The stick, polled: pushed right it presses the direction and claims the device type.
    s_handler->SetDeviceType(InputDeviceMouseAndKeyboard);
    // The axis maximum is scaled to 1.0 in the snapshot.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    Pump();
    Step();
    EXPECT_TRUE(Seen().PeekPressed("walk_right"));
    EXPECT_FLOAT_EQ(Seen().GetAxis(kInputAxisLeftX), 1.0f);
    EXPECT_EQ(Seen().GetDeviceType(), InputDeviceGamepadGeneric);
    Step();
    EXPECT_TRUE(Seen().PeekDown("walk_right"));

    // Unfocused, controllers are not polled.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The stick is still pushed fully right here; losing the focus alone releases the direction.
    Step();
    EXPECT_FALSE(Seen().PeekDown("walk_right"));
    EXPECT_TRUE(Seen().PeekReleased("walk_right"));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    Pump();
    Step();

    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    bool removedHandled = false;
    // Detaching can queue more than one kind of event, so only the joystick removal is looked at.
    for (const auto& [type, handled] : Pump()) {
        removedHandled = removedHandled || (type == SDL_JOYDEVICEREMOVED && handled);
    }
    EXPECT_TRUE(removedHandled);
    EXPECT_EQ(s_controllersRemoved, removedBefore + 1);
    PlayRumble(1.0f, 0.5f); // the current controller is gone: nothing happens

    // Given straight to HandleInputEvent, past the queue, with the id of the controller just
    // closed: a late event must be turned down, not matched to some other device.
    SDL_Event removedAgain{};
    removedAgain.type = SDL_JOYDEVICEREMOVED;
    removedAgain.jdevice.which = instanceId;
    EXPECT_FALSE(HandleInputEvent(removedAgain)) << "no such controller any more";
    SDL_Event buttonOfGone{};
    buttonOfGone.type = SDL_CONTROLLERBUTTONDOWN;
    buttonOfGone.cbutton.which = instanceId;
    EXPECT_FALSE(HandleInputEvent(buttonOfGone));
}

TEST_F(SdlInputTest, UnknownJoystickOpensOnlyWithAMappingLine)
{
    // Attaches a joystick that SDL has no built-in reason to call a controller, and returns its
    // device index and whether its added event was handled. The caller detaches it.
    const auto attach = [](const char* name) {
        SDL_VirtualJoystickDesc description = VirtualDescription(name, SDL_JOYSTICK_TYPE_UNKNOWN);
        const int index = SDL_JoystickAttachVirtualEx(&description);
        bool handled = false;
        for (const auto& [type, result] : Pump()) {
            handled = handled || (type == SDL_JOYDEVICEADDED && result);
        }
        return std::make_pair(index, handled);
    };

    const auto [mapped, mappedHandled] = attach(kMappedStickName);
    EXPECT_TRUE(mappedHandled) << "gamepads.cfg has its line";
    // The type is unknown to SDL, so this can only be true through the mapping line from the
    // bundle.
    EXPECT_TRUE(SDL_IsGameController(mapped));
    SDL_JoystickDetachVirtual(mapped);
    Pump();

    const auto [unknown, unknownHandled] = attach(kUnknownStickName);
    EXPECT_FALSE(unknownHandled);
    EXPECT_FALSE(SDL_IsGameController(unknown));
    SDL_JoystickDetachVirtual(unknown);
    Pump();
}

TEST(SdlInputTables, EveryKeyHasItsScancodeBothWays)
{
    // The fixture is not used here, so the tables have to be built by the test itself.
    BuildScancodeTables();
    // Buttons 0 to 100 are the keys. Going there and back must give the same button, so no two
    // keys can share a scancode.
    for (InputButton button = 0; button <= 100; ++button) {
        const int32_t scancode = ButtonToScancode(button);
        ASSERT_LT(scancode, SDL_NUM_SCANCODES) << GetInputButtonName(button);
        EXPECT_EQ(ScancodeToButton(scancode), button) << GetInputButtonName(button);
    }
    // Numbers outside the key range, negative or too large, get SDL_NUM_SCANCODES, which doubles
    // as "no scancode".
    for (InputButton button : {101, 120, 133, 134, -1, 500}) {
        EXPECT_EQ(ButtonToScancode(button), SDL_NUM_SCANCODES) << button;
    }
    EXPECT_EQ(ScancodeToButton(SDL_SCANCODE_EQUALS), GetInputButtonId("Key.Equals"));
    EXPECT_EQ(ScancodeToButton(SDL_SCANCODE_NUMLOCKCLEAR), GetInputButtonId("Key.NumLock"));
    EXPECT_EQ(ScancodeToButton(SDL_SCANCODE_F13), GetInputButtonId("Key.F13"));
    // The first three are real SDL scancodes without a button here. The rest probe the bounds: 512
    // is SDL_NUM_SCANCODES, so the "no scancode" value also leads back to no button.
    for (int32_t scancode :
         {int32_t(SDL_SCANCODE_BACKSLASH), int32_t(SDL_SCANCODE_F16), int32_t(SDL_SCANCODE_LGUI), 0, -1, 512, 100000}) {
        EXPECT_EQ(ScancodeToButton(scancode), kInputButtonNone) << scancode;
    }
}

TEST(SdlInputTables, MouseAndControllerButtonsAndAxes)
{
    EXPECT_EQ(MouseButtonToButton(SDL_BUTTON_LEFT), GetInputButtonId("Mouse.Left"));
    EXPECT_EQ(MouseButtonToButton(SDL_BUTTON_MIDDLE), GetInputButtonId("Mouse.Middle"));
    EXPECT_EQ(MouseButtonToButton(SDL_BUTTON_RIGHT), GetInputButtonId("Mouse.Right"));
    EXPECT_EQ(MouseButtonToButton(SDL_BUTTON_X2), GetInputButtonId("Mouse.Extra2"));
    // SDL counts mouse buttons from 1 to 5, so 0 and 6 are the nearest numbers outside.
    EXPECT_EQ(MouseButtonToButton(0), kInputButtonNone);
    EXPECT_EQ(MouseButtonToButton(6), kInputButtonNone);

    EXPECT_EQ(ControllerButtonToButton(SDL_CONTROLLER_BUTTON_A), GetInputButtonId("Gamepad.A"));
    EXPECT_EQ(ControllerButtonToButton(SDL_CONTROLLER_BUTTON_GUIDE), GetInputButtonId("Gamepad.Guide"));
    EXPECT_EQ(ControllerButtonToButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), GetInputButtonId("Gamepad.DpadRight"));
    // A button that SDL knows but the table does not cover, so it gives none rather than a
    // neighbour.
    EXPECT_EQ(ControllerButtonToButton(SDL_CONTROLLER_BUTTON_MISC1), kInputButtonNone);
    EXPECT_EQ(ControllerButtonToButton(-1), kInputButtonNone);

    EXPECT_EQ(ControllerAxisToAxis(SDL_CONTROLLER_AXIS_LEFTY), GetAnalogueAxisId("Gamepad.AnalogueLeftY"));
    EXPECT_EQ(ControllerAxisToAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), GetAnalogueAxisId("Gamepad.TriggerRight"));
    EXPECT_EQ(ControllerAxisToAxis(SDL_CONTROLLER_AXIS_MAX), kInputAxisNone);
}

// The lookup works on the GUID as text. The row with a checksum differs from the first Playstation
// row only in characters five to eight, so those must not count, while letter case must.
TEST(SdlInputTables, ControllerFamiliesByGuid)
{
    struct Case
    {
        const char* guid;
        InputDeviceType type;
    };
    const Case cases[] = {
        {"00000000000000000000000000000000", InputDeviceGamepadXbox},
        {"030000004c0500006802000000010000", InputDeviceGamepadPlaystation},
        {"03000000f025000021c1000010010000", InputDeviceGamepadPlaystation},
        {"79001100000000000000504944564944", InputDeviceGamepadSnes},
        {"03000000bd12000015d0000010010000", InputDeviceGamepadSnes},
        {"050000007e0500000920000001000000", InputDeviceGamepadNxJoycon},
        {"0300b3b64c0500006802000000010000", InputDeviceGamepadPlaystation}, // with a name checksum
        {"030000005e0400008e02000014010000", InputDeviceGamepadGeneric},
        {"030000004C0500006802000000010000", InputDeviceGamepadGeneric}, // upper case is another text
        {"", InputDeviceGamepadGeneric},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetControllerDeviceType(c.guid), c.type) << c.guid;
    }
}

} // namespace
} // namespace zov
