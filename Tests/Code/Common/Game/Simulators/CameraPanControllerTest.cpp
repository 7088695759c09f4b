/*
 * Steps a camera pan controller through scripted pointer, key and stick input and checks where the
 * camera ends up, how far it leans and how its flags change. A test builds its controller with
 * MakePan, or by hand for a bare view, then calls Step, which passes one update's input through
 * the pointer state and the controller. Step uses the controller held by the fixture, so one must
 * exist first. Time passes only through the dt given to Step, which lets expected distances be
 * worked out by hand. Camera state lives outside the controller, so tests with several cases reset
 * it themselves.
 */
#include "CameraPanController.h"

#include "CameraView.h"
#include "InputDeviceType.h"
#include "InputNames.h"
#include "MenuDefinition.h"
#include "SettingsHandler.h"
#include "TestPointerConstants.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace zov {
namespace {

using test::TestWorld;

// The pointer's button this update.
enum class PanButton
{
    // Step raises nothing for this value; after a Press or Held step that counts as letting go.
    Up,
    // Needed to begin a drag: Held without a Press before it moves nothing.
    Press,
    Held,
};

// The tactics camera's pan on TestWorld's world: a 1280 x 720 viewport, zoom 1, the
// camera target at (1000, 500), mouse control on and a mouse-and-keyboard device.
// The sample menus scale drags by 1.2 (CameraPanAcceleration).
class CameraPanControllerTest : public ::testing::Test
{
protected:
    static constexpr fpVector2 kStart{1000.0f, 500.0f};

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the
        // constants or the menu setting absent.
        ASSERT_TRUE(test::InstallPointerConstants());
        m_test = std::make_unique<TestWorld>();
        ASSERT_TRUE(GetDefaultMenuDefinition().m_cameraPanAcceleration) << "the tests count on a drag scale of 1.2";
        World().m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
        World().m_tacticsCamera.m_cameraTarget = kStart;
        m_input.SetDeviceType(InputDeviceMouseAndKeyboard);
    }

    WorldState& World() { return m_test->World(); }
    fpVector2 Target() { return World().m_tacticsCamera.m_cameraTarget; }

    // Replaces the previous controller, so hold time, inertia and smoothed key direction start
    // afresh. A reference from an earlier call dangles afterwards. The speed of 100 makes a full
    // direction held for one second at zoom 1 move the camera 100 units.
    CameraPanController& MakePan()
    {
        m_pan = std::make_unique<CameraPanController>(World());
        m_pan->SetMouseControl(true);
        m_pan->SetPanSpeed(100.0f);
        return *m_pan;
    }

    // One update: the pointer at mouse, the keys given as (action, digital, amount).
    void Step(fpVector2 mouse, PanButton button, float dt,
              std::initializer_list<std::tuple<const char*, bool, float>> keys = {})
    {
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseX, mouse.x);
        m_input.SetAxis(kInputAxisMouseY, mouse.y);
        if (button == PanButton::Press) {
            m_input.Press("mouse_left", true);
        } else if (button == PanButton::Held) {
            m_input.SetDown("mouse_left", true);
        }
        // The amount counts only for analogue entries; a digital key is simply down, whatever
        // number its tuple carries.
        for (const auto& [action, digital, amount] : keys) {
            if (digital) {
                m_input.SetDown(action, true);
            } else {
                m_input.RaiseValue(action, amount);
            }
        }
        // The order matters: the pointer state must see this step's axes and button before the
        // controller reads them, and GetInputVelocity is called for what it leaves in the
        // controller for Update to apply, so its result is dropped. EndStep comes last and closes
        // the step, so that a Press is not seen again as new in the next one.
        m_input.GetPointerState().Update(m_input);
        m_pan->GetInputVelocity(m_input);
        m_pan->Update(dt);
        m_input.EndStep();
    }

    std::unique_ptr<TestWorld> m_test;
    UserInput m_input;
    // Declared after the world so that it is destroyed first: the controller made by MakePan
    // refers to that world.
    std::unique_ptr<CameraPanController> m_pan;
};

// The screen settings the edge scrolling reads, for one test.
class PanScreenSettings
{
public:
    PanScreenSettings(bool fullscreen, bool keepWindowed, bool keepFullscreen)
        : m_settings(SettingsHandler::CreateInstance())
    {
        Declare("Screen.Fullscreen", fullscreen);
        Declare("Screen.KeepMouseInsideWindowed", keepWindowed);
        Declare("Screen.KeepMouseInsideFullscreen", keepFullscreen);
    }
    ~PanScreenSettings() { SettingsHandler::DestroyInstance(); }
    // The destructor takes down the one shared SettingsHandler instance, so a copy would take it
    // down a second time.
    PanScreenSettings(const PanScreenSettings&) = delete;
    PanScreenSettings& operator=(const PanScreenSettings&) = delete;

    // Stores 1 or 0 as an int32_t, the same type Declare registers the key with.
    void Set(const std::string& key, bool value) { m_settings.SetValue(key, int32_t{value ? 1 : 0}); }

private:
    void Declare(const std::string& key, bool value)
    {
        m_settings.Register(key, "", Variant(int32_t{value ? 1 : 0}), SettingsPersistent, SettingsPublic);
    }

    SettingsHandler& m_settings;
};

TEST_F(CameraPanControllerTest, DragOvercomesAShrinkingResistanceThenFollowsThePointer)
{
    // Resistance 100 shrinking at 50 per second: 100 - t^2 x 100 / 4, so a 40-unit drag
    // held still gets through after about 1.55 s.
    CameraPanController& pan = MakePan();
    pan.SetResistance(100.0f);
    pan.SetDecrementPerSecond(50.0f);
    // A zoom of 2 tells the two units apart: the threshold is compared with the scaled drag of 40,
    // while the camera moves by 40 / 2 = 20 world units.
    World().m_tacticsCamera.m_view.m_zoom = fpVector2(2.0f, 2.0f);
    const fpVector2 press(600.0f, 300.0f);
    // Dividing by the drag scale of 1.2 makes the scaled drag exactly 40. The pointer goes left,
    // so the camera goes right.
    const fpVector2 dragged = press - fpVector2(40.0f / 1.2f, 0.0f);
    Step(press, PanButton::Press, 0.05f);
    EXPECT_TRUE(pan.IsDragging());
    // The press step counts towards the hold time, so the loop ends after 30 updates, at 1.5 s.
    // The threshold is then 100 - 2.25 x 25 = 43.75, still above 40.
    int updates = 1;
    while (updates < 30) {
        Step(dragged, PanButton::Held, 0.05f);
        ++updates;
    }
    EXPECT_EQ(Target(), kStart) << "held back at 1.5 s";
    EXPECT_NEAR(World().m_tacticsCamera.m_cameraOffset.x, 20.0f, 1e-3f) << "the view leans by the drag, in world units";
    EXPECT_FALSE(World().m_tacticsCamera.m_manualCamera);

    // At 1.55 s the threshold is 100 - 2.4025 x 25, about 39.94, which the unchanged drag of 40
    // now exceeds.
    Step(dragged, PanButton::Held, 0.05f);
    EXPECT_NEAR(Target().x, kStart.x + 20.0f, 1e-3f) << "through at 1.55 s: the drag over the zoom";
    // The 20 units pass from the offset to the target in the same update, so the view does not
    // jump when the drag gets through.
    EXPECT_EQ(World().m_tacticsCamera.m_cameraOffset, fpVector2(0.0f, 0.0f));
    EXPECT_TRUE(World().m_tacticsCamera.m_manualCamera);

    // Once through, the threshold no longer applies. The extra 50 pixels add 60 to the earlier 40,
    // and 100 / 2 gives 50 units; vertically 20 x 1.2 / 2 gives 12.
    Step(dragged - fpVector2(50.0f, 20.0f), PanButton::Held, 0.05f);
    EXPECT_NEAR(Target().x, kStart.x + (40.0f + 60.0f) / 2.0f, 1e-3f) << "follows at once in direct mode";
    EXPECT_NEAR(Target().y, kStart.y + 12.0f, 1e-3f);

    pan.StopDrag();
    EXPECT_FALSE(pan.IsDragging());
    EXPECT_FALSE(World().m_tacticsCamera.m_manualCamera);
    EXPECT_FALSE(World().m_tacticsCamera.m_panHold);
    const fpVector2 stopped = Target();
    // The pointer moves back here, so a drag that had wrongly survived StopDrag would shift the
    // target.
    Step(dragged, PanButton::Held, 0.05f);
    EXPECT_EQ(Target(), stopped) << "a held button after StopDrag is no new press";
}

TEST_F(CameraPanControllerTest, ResistanceFallsToNothingAfterTwoSecondsAndTheBandSpringsBack)
{
    CameraPanController& pan = MakePan();
    pan.SetResistance(100.0f);
    pan.SetDecrementPerSecond(50.0f);
    const fpVector2 press(600.0f, 300.0f);
    // One pixel scales to a drag of 1.2, small enough to stay under the threshold until it is
    // almost gone.
    const fpVector2 nudged = press - fpVector2(0.0f, 1.0f);
    Step(press, PanButton::Press, 0.025f);
    // The press and 78 held steps make 79 x 0.025 = 1.975 s, where the threshold is 100 - 3.9006 x
    // 25, about 2.48.
    for (int i = 1; i < 79; ++i) {
        Step(nudged, PanButton::Held, 0.025f);
    }
    EXPECT_EQ(Target(), kStart) << "1.975 s: the threshold is still about 2.5";
    Step(nudged, PanButton::Held, 0.025f);
    EXPECT_NEAR(Target().y, kStart.y + 1.2f, 1e-3f) << "2 s: any drag gets through";

    // A second press on a camera given back goes through the band again; released
    // within it, the lean springs back by 0.001 per second and the camera stays.
    pan.StopDrag();
    // The button has to be seen up once before the next Press step can count as a second press.
    Step(press, PanButton::Up, 0.1f);
    Step(press, PanButton::Press, 0.1f);
    Step(press - fpVector2(10.0f, 0.0f), PanButton::Held, 0.1f);
    EXPECT_NEAR(World().m_tacticsCamera.m_cameraOffset.x, 12.0f, 1e-3f);
    // Half a second after release the lean is 12 x 0.001^0.5, about 0.38.
    Step(press - fpVector2(10.0f, 0.0f), PanButton::Up, 0.5f);
    EXPECT_NEAR(World().m_tacticsCamera.m_cameraOffset.x, 12.0f * std::pow(0.001f, 0.5f), 1e-3f);
    // Decay alone would leave a tiny remainder after five more seconds, but the check below is for
    // exactly zero, so the controller has to end the spring-back itself.
    for (int i = 0; i < 10; ++i) {
        Step(press, PanButton::Up, 0.5f);
    }
    EXPECT_EQ(World().m_tacticsCamera.m_cameraOffset, fpVector2(0.0f, 0.0f));
    // Only x is compared, because y keeps the 1.2 units from the first drag.
    EXPECT_EQ(Target().x, kStart.x);
}

// No resistance in the menu data (or a decrement with none to divide) must not turn the
// threshold into NaN: the first movement drags.
TEST_F(CameraPanControllerTest, NoResistanceDragsAtTheFirstMovement)
{
    // The first three pairs have no positive resistance, so 5 pixels x 1.2 move the target by 6.
    // The last has resistance that never shrinks, so the same 6 shows up as lean instead.
    const std::pair<float, float> settings[] = {{0.0f, 0.0f}, {0.0f, 50.0f}, {-10.0f, 50.0f}, {100.0f, 0.0f}};
    for (const auto& [resistance, decrement] : settings) {
        SCOPED_TRACE(testing::Message() << "resistance " << resistance << ", decrement " << decrement);
        // MakePan renews the controller but not the world, so the 6 units of the previous case
        // would otherwise carry over.
        World().m_tacticsCamera.m_cameraTarget = kStart;
        CameraPanController& pan = MakePan();
        pan.SetResistance(resistance);
        pan.SetDecrementPerSecond(decrement);
        const fpVector2 press(600.0f, 300.0f);
        Step(press, PanButton::Press, 0.1f);
        Step(press - fpVector2(5.0f, 0.0f), PanButton::Held, 0.1f);
        const bool resisted = resistance > 0.0f;
        EXPECT_TRUE(std::isfinite(Target().x) && std::isfinite(World().m_tacticsCamera.m_cameraOffset.x));
        EXPECT_NEAR(Target().x, kStart.x + (resisted ? 0.0f : 6.0f), 1e-3f);
        EXPECT_NEAR(World().m_tacticsCamera.m_cameraOffset.x, resisted ? 6.0f : 0.0f, 1e-3f)
            << "no decrement keeps the full resistance";
    }

    // The menu's resistance is set before every input and may change during a press (the
    // game state changes): time held without resistance must leave the clock usable.
    World().m_tacticsCamera.m_cameraTarget = kStart;
    CameraPanController& pan = MakePan();
    pan.SetResistance(0.0f);
    pan.SetDecrementPerSecond(50.0f);
    const fpVector2 press(600.0f, 300.0f);
    Step(press, PanButton::Press, 0.1f);
    // The pointer rests here on purpose: a drag that had already got through would follow the
    // pointer at once and never meet the new resistance.
    Step(press, PanButton::Held, 0.1f);
    pan.SetResistance(100.0f);
    Step(press - fpVector2(5.0f, 0.0f), PanButton::Held, 0.1f);
    EXPECT_EQ(Target(), kStart) << "the new resistance holds the drag back";
    EXPECT_NEAR(World().m_tacticsCamera.m_cameraOffset.x, 6.0f, 1e-3f);
}

TEST_F(CameraPanControllerTest, ReleasedDragGlidesOnWithDecayingInertia)
{
    CameraPanController& pan = MakePan();
    pan.SetResistance(0.0f);
    const fpVector2 press(600.0f, 300.0f);
    Step(press, PanButton::Press, 0.1f);
    Step(press - fpVector2(30.0f, 0.0f), PanButton::Held, 0.1f);
    float x = Target().x;
    EXPECT_NEAR(x, kStart.x + 36.0f, 1e-3f);

    // Inertia (30, 0): 30, then 30 x 1e-5^0.1 and so on until the sizes sum to 0.1.
    const float decay = std::pow(1e-5f, 0.1f);
    // The glide starts from the 30 pixels of the last movement, not the scaled 36. Each step of
    // 0.1 s multiplies it by 1e-5^0.1, about 0.316: 30, 9.49, 3, 0.95, 0.3, and then 0.095, which
    // is under the limit of 0.1 and stops it.
    float expected = 30.0f;
    int glides = 0;
    for (int i = 0; i < 20; ++i) {
        Step(press - fpVector2(30.0f, 0.0f), PanButton::Up, 0.1f);
        const float moved = Target().x - x;
        x = Target().x;
        if (expected > 0.1f) {
            EXPECT_NEAR(moved, expected, 1e-3f) << "glide " << i;
            ++glides;
        } else {
            EXPECT_EQ(moved, 0.0f) << "stopped at glide " << i;
        }
        expected *= decay;
    }
    EXPECT_EQ(glides, 5);
    EXPECT_FALSE(pan.IsDragging());
}

struct KeyPanCase
{
    const char* name;
    // An initializer_list does not own its elements. They live as long as the array of cases that
    // is brace-initialized with them, so cases must not be copied into something that outlives it.
    std::initializer_list<std::tuple<const char*, bool, float>> keys;
    bool axisSnap;
    fpVector2 move; // over one second at speed 100 and zoom 1
};

TEST_F(CameraPanControllerTest, KeysAndStickMoveTheCameraByTheirDirection)
{
    // One second per update: the smoothed key direction catches up within it.
    const KeyPanCase cases[] = {
        {"two keys give 0.9 each", {{"camera_right", true, 1.0f}, {"camera_down", true, 1.0f}}, false, {90.0f, 90.0f}},
        {"opposite keys cancel", {{"camera_left", true, 1.0f}, {"camera_right", true, 1.0f}}, false, {0.0f, 0.0f}},
        {"a full diagonal stick is normalized",
         {{"camera_right", false, 1.0f}, {"camera_down", false, 1.0f}},
         false,
         {70.710678f, 70.710678f}},
        {"a half stick stays as it is", {{"camera_left", false, 0.5f}}, false, {-50.0f, 0.0f}},
        {"axis snap fades a small cross component",
         {{"camera_right", false, 0.15f}, {"camera_up", false, 0.9f}},
         true,
         {3.75f, -90.0f}},
        {"axis snap leaves a diagonal",
         {{"camera_right", false, 0.6f}, {"camera_up", false, 0.6f}},
         true,
         {60.0f, -60.0f}},
    };
    for (const KeyPanCase& c : cases) {
        SCOPED_TRACE(c.name);
        World().m_tacticsCamera.m_cameraTarget = kStart;
        // Both flags stay set after a case that moved the camera; without the reset the opposite
        // keys, which must leave them false, would fail.
        World().m_tacticsCamera.m_manualCamera = false;
        World().m_tacticsCamera.m_panHold = false;
        CameraPanController& pan = MakePan();
        pan.SetAxisSnap(c.axisSnap);
        Step({600.0f, 300.0f}, PanButton::Up, 1.0f, c.keys);
        const fpVector2 moved = Target() - kStart;
        // Positive y is down. Two keys give (0.9, 0.9) without being normalized, while a full
        // diagonal stick is cut to length 1, or 0.7071 each. Axis snap takes the small 0.15 down
        // to 0.0375, hence 3.75 units.
        EXPECT_NEAR(moved.x, c.move.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.move.y, 1e-3f);
        const bool moving = c.move != fpVector2(0.0f, 0.0f);
        EXPECT_EQ(World().m_tacticsCamera.m_manualCamera, moving);
        EXPECT_EQ(World().m_tacticsCamera.m_panHold, moving);
    }
}

TEST_F(CameraPanControllerTest, EdgeScrollWaitsForTheMouseToMove)
{
    PanScreenSettings settings(false, true, false);
    CameraPanController& pan = MakePan();
    // Returns the horizontal movement of one second. The height of 300 is far from the top and
    // bottom edges, so only the left and right ones can act.
    const auto stepX = [&](float mouseX, std::initializer_list<std::tuple<const char*, bool, float>> keys = {}) {
        const float before = Target().x;
        Step({mouseX, 300.0f}, PanButton::Up, 1.0f, keys);
        return Target().x - before;
    };
    // 1279 already lies within 2 of the edge at 1280, so the zero comes from the pointer not
    // having moved yet.
    EXPECT_EQ(stepX(1279.0f), 0.0f) << "resting where it was first seen";
    EXPECT_NEAR(stepX(1279.5f), 100.0f, 1e-3f) << "moved within 2 of the right edge";
    EXPECT_TRUE(pan.HasSettled()) << "the pointer's activity has had its half second";
    EXPECT_NEAR(stepX(1279.5f), 100.0f, 1e-3f) << "keeps scrolling while there";
    // The result is the keys' -0.9 x 100 alone; the edge's +100 is not added to it.
    EXPECT_NEAR(stepX(1279.5f, {{"camera_left", true, 1.0f}}), -90.0f, 1e-3f) << "keys take over";
    EXPECT_EQ(stepX(1279.5f), 0.0f) << "no edge scroll after the keys until the mouse moves";
    EXPECT_NEAR(stepX(1279.8f), 100.0f, 1e-3f);
    EXPECT_EQ(stepX(640.0f), 0.0f) << "away from the edges";

    // The settings listener: no edge scrolling once the windowed switch goes off.
    settings.Set("Screen.KeepMouseInsideWindowed", false);
    // The pointer has moved from 640 into the edge band, so only the switch can hold the scrolling
    // back.
    EXPECT_EQ(stepX(1279.0f), 0.0f);
    settings.Set("Screen.Fullscreen", true);
    EXPECT_EQ(stepX(1279.5f), 0.0f) << "fullscreen reads its own switch";
    settings.Set("Screen.KeepMouseInsideFullscreen", true);
    EXPECT_NEAR(stepX(1279.0f), 100.0f, 1e-3f);

    m_input.SetDeviceType(InputDeviceGamepadGeneric);
    EXPECT_EQ(stepX(1279.5f), 0.0f) << "only with mouse and keyboard";
}

// The space map's camera: a bare view and its manual flag, axis snap from the menus.
TEST_F(CameraPanControllerTest, SpaceVariantMovesItsViewAndFlag)
{
    // This test never calls SetAxisSnap, so the snapped 3.75 below depends on the menu's own
    // setting.
    ASSERT_TRUE(GetDefaultMenuDefinition().m_axisSnapEnabled);
    CameraView view;
    view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
    view.m_zoom = fpVector2(2.0f, 2.0f);
    view.m_centre = fpVector2(100.0f, 100.0f);
    view.Update();
    bool manual = false;
    // The controller writes to the local view and flag given here, so it must not be stepped once
    // the test body has ended.
    m_pan = std::make_unique<CameraPanController>(view, manual);
    m_pan->SetPanSpeed(100.0f);
    m_pan->SetMouseControl(true);

    Step({600.0f, 300.0f}, PanButton::Up, 1.0f, {{"camera_right", false, 0.15f}, {"camera_up", false, 0.9f}});
    EXPECT_NEAR(view.m_centre.x, 100.0f + 3.75f / 2.0f, 1e-3f) << "snapped, over the zoom";
    EXPECT_NEAR(view.m_centre.y, 100.0f - 45.0f, 1e-3f);
    EXPECT_TRUE(manual);
    EXPECT_NEAR(view.m_visibleRect.x + view.m_visibleRect.w / 2.0f, view.m_centre.x, 1e-3f) << "the view is updated";
    EXPECT_EQ(World().m_tacticsCamera.m_cameraTarget, kStart) << "the world's camera is not its target";

    // Smoothed drag: the distance covered before the drag went through is eased in.
    m_pan->SetMode(CameraPanController::kModeSmoothed);
    // Ten pixels scale to 12, which is above this resistance, so the first held step already gets
    // through.
    m_pan->SetResistance(10.0f);
    const fpVector2 start = view.m_centre;
    Step({600.0f, 300.0f}, PanButton::Press, 0.1f);
    Step({590.0f, 300.0f}, PanButton::Held, 0.1f); // 12: past the band
    EXPECT_NEAR(view.m_centre.x, start.x + 12.0f * (1.0f - std::pow(0.01f, 0.1f)) / 2.0f, 1e-3f);
    // The first held step covers 1 - 0.01^0.1, about 37 percent of the 6 units. Four more seconds
    // bring the rest well within the tolerance.
    for (int i = 0; i < 40; ++i) {
        Step({590.0f, 300.0f}, PanButton::Held, 0.1f);
    }
    EXPECT_NEAR(view.m_centre.x, start.x + 6.0f, 1e-3f);

    m_pan->StopDrag();
    EXPECT_FALSE(manual);
    EXPECT_FALSE(m_pan->IsDragging());
}

} // namespace
} // namespace zov
