/*
 * Feeds buttons, sliders and labels one input step at a time and checks the values, states and
 * callbacks that result. A hand-written sprite set is encoded to bytes and parsed back, a panel is
 * built over its "controls" sprite with the standard widgets registered, and the tests look the
 * widgets up by instance name. Each input step sets the axes and buttons, then updates the pointer
 * state, then lets an item handle it, while time passes through separate ticks. The sprite manager
 * is shared by the whole suite, but the registrations and the panel are made anew for each fixture
 * test. The last test repeats the basics on a complete menu, where keys reach the slider through
 * the focus.
 */
#include "Button.h"
#include "Slider.h"

#include "Font.h"
#include "FrameTime.h"
#include "Menu.h"
#include "MenuActions.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "MenuTestFixture.h"
#include "NullSoundPlayer.h"
#include "NullTextureBatch.h"
#include "Panel.h"
#include "PhysicalTexture.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "StandardWidgets.h"
#include "RenderContext.h"
#include "TestFont.h"
#include "TestPointerConstants.h"
#include "TextLayoutState.h"
#include "TextureSet.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::SpriteDefinitionDesc;
using test::SpriteMarkerDesc;
using test::SpriteSetDesc;

// A closed rectangle as a "bounds" polygon marker.
SpriteMarkerDesc ControlBounds(float x, float y, float w, float h)
{
    // The corners go round from (x, y): (0, 0, 100, 40) gives (0, 0), (100, 0), (100, 40), (0,
    // 40). The key covers frames 0 to 3, so the bounds hold in all four state frames of the
    // button.
    return {.name = "bounds",
            .type = 3,
            .keys = {{.first = 0, .last = 3}},
            .points = {x, y, x + w, y, x + w, y + h, x, y + h}};
}

// A menu sprite with a button (state frames idle, selected, active, frozen),
// and three sliders whose "range" markers run across, down and diagonally.
SpriteSetDesc ControlsSpriteSet()
{
    SpriteDefinitionDesc dot{.name = "dot", .texture = "dot"};
    // Four frames through a child placement, one state label per frame.
    SpriteDefinitionDesc okButton{.name = "okbutton"};
    okButton.placements = {
        {.instance = "face", .definition = "dot", .first = 0, .last = 3, .keys = {{.first = 0, .last = 3}}}};
    // There is deliberately no label for the toggled state or for frozen with focus: the visual
    // state test needs states the sprite cannot show.
    okButton.labels = {{0, "idle"}, {1, "selected"}, {2, "active"}, {3, "frozen"}};
    // Placed at (100, 100) in the menu, this becomes the area x 100 to 200, y 100 to 140 that the
    // pointer steps aim at or miss.
    okButton.markers = {ControlBounds(0, 0, 100, 40)};

    SpriteDefinitionDesc knob{.name = "knobpart"};
    knob.placements = {
        {.instance = "face", .definition = "dot", .first = 0, .last = 1, .keys = {{.first = 0, .last = 1}}}};
    knob.labels = {{0, "idle"}, {1, "active"}};
    // Centred on the knob's origin, so the middle of its rectangle is the point on the range where
    // the knob sits.
    knob.markers = {ControlBounds(-10, -10, 20, 20)};

    // The range is a flat list of x, y pairs in the slider's own space, start point first. {0,
    // 100, 200, 100} in a slider placed at (400, 100) runs from (400, 200) to (600, 200).
    const auto slider = [&](const char* name, std::vector<float> range) {
        SpriteDefinitionDesc definition{.name = name};
        definition.placements = {{.instance = "knob", .definition = "knobpart", .keys = {{}}}};
        definition.markers = {ControlBounds(0, 0, 200, 200),
                              {.name = "range", .type = 1, .keys = {{.first = 0, .last = 3}}, .points = range}};
        return definition;
    };

    SpriteDefinitionDesc caption{.name = "caption", .texture = "dot"};
    // With green and blue at 0 the marker's colour is pure red. The label test expects the glyphs
    // to take it over.
    caption.markers = {{.name = "bounds",
                        .type = 3,
                        .keys = {{.first = 0, .last = 3, .green = 0, .blue = 0}},
                        .points = {0, 0, 300, 0, 300, 40, 0, 40}}};

    SpriteDefinitionDesc menu{.name = "controls"};
    // The prefix of the instance name picks the kind of widget (label, button or slider), and the
    // tests find each one by the full name. Renaming an instance changes both.
    menu.placements = {
        {.instance = "label_caption", .definition = "caption", .keys = {{.x = 100, .y = 300}}},
        {.instance = "button_ok", .definition = "okbutton", .keys = {{.x = 100, .y = 100}}},
        {.instance = "slider_across", .definition = "across", .keys = {{.x = 400, .y = 100}}},
        {.instance = "slider_down", .definition = "down", .keys = {{.x = 700, .y = 100}}},
        {.instance = "slider_diagonal", .definition = "diagonal", .keys = {{.x = 1000, .y = 100}}},
    };
    return {.definitions = {menu, caption, okButton, knob, dot, slider("across", {0, 100, 200, 100}),
                            slider("down", {100, 0, 100, 200}), slider("diagonal", {0, 0, 200, 200})}};
}

// The controls menu built through the factory, and a pointer driven step by step.
class ControlsTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The description goes through the encoder and SpriteSet::Parse, so
    // the widgets work on parsed data and not on the structures above.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        auto textures = std::make_unique<TextureSet>();
        // Static, so the image and the name outlive this function whether or not the texture keeps
        // a reference to the characters of the name.
        static auto image = std::make_shared<PhysicalTexture>();
        static const std::string name = "dot";
        textures->Add(const_string_range(name), Texture(image, fpRect{0, 0, 8, 8}, const_string_range(name)));
        const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode(ControlsSpriteSet());
        // The shared pointer itself lives on the heap, so its reference is dropped in
        // TearDownTestSuite and not by a static destructor at program exit.
        s_manager = new std::shared_ptr<SpriteManager>(std::make_shared<SpriteManager>());
        (*s_manager)->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "controls", std::move(textures)));
    }
    static void TearDownTestSuite()
    {
        delete s_manager;
        s_manager = nullptr;
    }

    void SetUp() override
    {
        SetFontsLoading(false);
        // Has to come before the panel, which builds its children while it is constructed.
        // TearDown clears the factory, so the next test registers into an empty one.
        RegisterStandardWidgets();
        m_root =
            std::make_shared<Panel>(nullptr, nullptr, MenuItemDesc::Empty(),
                                    SpriteRef((*s_manager)->CreateSprite("controls")), 0, fpRect(0, 0, 1920, 1080));
        // FindChild gives null for a child of another type as well as for a missing one, so this
        // also checks that a Button was built.
        m_button = m_root->FindChild<Button>("button_ok");
        ASSERT_NE(m_button, nullptr);
        m_button->m_clickCallback = [this] { ++m_clicks; };
    }
    void TearDown() override { MenuItemFactory::Clear(); }

    Slider* FindSlider(const char* name) const { return m_root->FindChild<Slider>(name); }

    // What the left mouse button does during one step. Up sends no button event at all, and Hold
    // has to be repeated for each further step the button stays down.
    enum class Mouse
    {
        Up,
        Press,
        Hold,
        Release,
        Click, // press and release in one step
    };
    // One input step with the pointer at (x, y), offered to the item.
    bool PointerStep(MenuItem& item, float x, float y, Mouse mouse)
    {
        // The order matters: the previous step is ended before new values go in, and the pointer
        // state is updated after them, so the item sees this step's position and buttons.
        m_input.EndStep();
        m_input.SetAxis(kInputAxisMouseX, x);
        m_input.SetAxis(kInputAxisMouseY, y);
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        // Click passes through both this branch and the release below, so one step carries a press
        // and a release.
        if (mouse == Mouse::Press || mouse == Mouse::Click) {
            m_input.Press("mouse_left", true);
        } else if (mouse == Mouse::Hold) {
            m_input.SetDown("mouse_left", true);
        }
        if (mouse == Mouse::Release || mouse == Mouse::Click) {
            m_input.SetReleased("mouse_left");
        }
        m_input.GetPointerState().Update(m_input);
        return item.HandleInput(m_input);
    }
    // Like PointerStep, but for a named action, and it sets no pointer axes. The result tells
    // whether the item took the input.
    bool KeyStep(MenuItem& item, const char* action)
    {
        m_input.EndStep();
        m_input.Press(action, true);
        m_input.GetPointerState().Update(m_input);
        return item.HandleInput(m_input);
    }
    // A tick of 0 seconds still runs the item's update, which brings the visual state up to date
    // without using up any time.
    static void Tick(MenuItem& item, float seconds) { item.Update(FrameTime{.m_step = seconds}); }

    static inline std::shared_ptr<SpriteManager>* s_manager = nullptr;
    std::shared_ptr<Panel> m_root;
    // Points into the tree under m_root and is valid only as long as that panel lives.
    Button* m_button = nullptr;
    int m_clicks = 0;
    UserInput m_input;
};

TEST_F(ControlsTest, TheFactoryBuildsTheControlsOnTheirBounds)
{
    // The placement at (100, 100) plus the bounds marker (0, 0, 100, 40).
    const fpRect& rect = m_button->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(rect.x, 100.0f);
    EXPECT_FLOAT_EQ(rect.y, 100.0f);
    EXPECT_FLOAT_EQ(rect.w, 100.0f);
    EXPECT_FLOAT_EQ(rect.h, 40.0f);
    EXPECT_TRUE(m_button->CanFocus());
    EXPECT_EQ(m_button->GetVisualState(), ButtonIdle);
    ASSERT_NE(FindSlider("slider_across"), nullptr);
    EXPECT_NE(FindSlider("slider_across")->GetKnob(), nullptr);
}

TEST_F(ControlsTest, APressAndReleaseInOneStepActivatesOnceAndShowsActive)
{
    // The step is given to the panel, which has to pass it on to the child under (150, 120) and
    // move the focus there.
    EXPECT_TRUE(PointerStep(*m_root, 150, 120, Mouse::Click));
    EXPECT_EQ(m_clicks, 1);
    EXPECT_TRUE(m_button->IsFocused());
    Tick(*m_root, 0.0f);
    EXPECT_EQ(m_button->GetVisualState(), ButtonActive);
    EXPECT_EQ(m_button->GetAnimationName(), "active");

    PointerStep(*m_root, 150, 120, Mouse::Up);
    // 0.2 s outlasts the active flash. The click count must still be 1, as the step in between had
    // no button event.
    Tick(*m_root, 0.2f);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_button->GetVisualState(), ButtonSelected) << "the flash is over; the button keeps the focus";
}

TEST_F(ControlsTest, AHeldPressFollowsThePointerOffAndBackOn)
{
    // These steps go straight to the button, so it still receives them while the pointer is at
    // (400, 400), far outside its rectangle.
    EXPECT_TRUE(PointerStep(*m_button, 150, 120, Mouse::Press));
    EXPECT_TRUE(m_button->IsPressed());
    EXPECT_TRUE(PointerStep(*m_button, 400, 400, Mouse::Hold)) << "held outside: still pressed";
    EXPECT_TRUE(m_button->IsPressed());
    // Holding outside counts as handled, but releasing outside does not: the press ends without a
    // click.
    EXPECT_FALSE(PointerStep(*m_button, 400, 400, Mouse::Release));
    EXPECT_EQ(m_clicks, 0) << "released outside";
    EXPECT_FALSE(m_button->IsPressed());

    // A step outside does not cancel the press for good. The position at the release decides about
    // the click.
    PointerStep(*m_button, 150, 120, Mouse::Press);
    PointerStep(*m_button, 400, 400, Mouse::Hold);
    PointerStep(*m_button, 150, 120, Mouse::Release);
    EXPECT_EQ(m_clicks, 1) << "came back before the release";
}

TEST_F(ControlsTest, ADelayedPressWaitsAndADragCancelsIt)
{
    m_button->m_delayedPress = true;
    EXPECT_TRUE(PointerStep(*m_button, 150, 120, Mouse::Press));
    EXPECT_FALSE(m_button->IsPressed()) << "the pressed look waits";
    // The wait adds up over the ticks: 0.1 s is short of 1/6 s (about 0.167), and the second tick
    // brings it to 0.2 s.
    Tick(*m_button, 0.1f);
    PointerStep(*m_button, 150, 120, Mouse::Hold);
    EXPECT_FALSE(m_button->IsPressed());
    Tick(*m_button, 0.1f);
    PointerStep(*m_button, 150, 120, Mouse::Hold);
    EXPECT_TRUE(m_button->IsPressed()) << "held past 1/6 s";
    PointerStep(*m_button, 150, 120, Mouse::Release);
    EXPECT_EQ(m_clicks, 1);

    // A drag (past the slide distance of 20) while waiting cancels the press.
    PointerStep(*m_button, 110, 110, Mouse::Press);
    // The pointer moves 25 down, more than 20, but y 135 is still above the lower edge at 140. So
    // it is the drag that cancels the press, not leaving the button.
    PointerStep(*m_button, 110, 135, Mouse::Hold);
    EXPECT_TRUE(m_input.GetPointerState().IsDragging());
    // Long enough that a press still waiting would show by the next step.
    Tick(*m_button, 0.3f);
    PointerStep(*m_button, 110, 135, Mouse::Hold);
    EXPECT_FALSE(m_button->IsPressed());
    PointerStep(*m_button, 110, 135, Mouse::Release);
    EXPECT_EQ(m_clicks, 1);

    // A release while waiting still clicks.
    PointerStep(*m_button, 150, 120, Mouse::Press);
    // No tick has passed since the press, so the wait cannot have ended.
    PointerStep(*m_button, 150, 120, Mouse::Release);
    EXPECT_EQ(m_clicks, 2);
}

TEST_F(ControlsTest, ADisabledButtonTakesInputOnlyWhenAskedAndClicksOnlyWhenAsked)
{
    struct Case
    {
        bool inputWhileDisabled;
        bool clickWhileDisabled;
        bool canFocus;
        bool handled;
        int clicks;
    };
    // inputWhileDisabled decides both focus and handling. clickWhileDisabled has an effect only
    // together with it: alone, in the second row, it gives no click.
    const Case cases[] = {
        {false, false, false, false, 0},
        {false, true, false, false, 0},
        {true, false, true, true, 0},
        {true, true, true, true, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.inputWhileDisabled << testCase.clickWhileDisabled);
        // The cases share one button and one counter, so the count starts again for each.
        m_clicks = 0;
        m_button->SetDisabled(true);
        m_button->m_inputWhileDisabled = testCase.inputWhileDisabled;
        m_button->m_clickWhileDisabled = testCase.clickWhileDisabled;
        EXPECT_EQ(m_button->CanFocus(), testCase.canFocus);
        EXPECT_EQ(PointerStep(*m_button, 150, 120, Mouse::Click), testCase.handled);
        EXPECT_EQ(m_clicks, testCase.clicks);
        // Ends the case with the mouse up and away from the button, so the next click starts from
        // a neutral step.
        PointerStep(*m_button, 0, 0, Mouse::Up);
    }
}

TEST_F(ControlsTest, APressAfterTheAudioShutdownPlaysNothing)
{
    auto player = std::make_shared<NullSoundPlayer>();
    // The fixture's panel has no components, so this test makes its own with a player that counts
    // its plays. They are declared before the panel, and so destroyed after it, because the panel
    // is given their address.
    MenuComponents components(nullptr, nullptr, player, nullptr, "menu_ok", "");
    const auto root =
        std::make_shared<Panel>(&components, nullptr, MenuItemDesc::Empty(),
                                SpriteRef((*s_manager)->CreateSprite("controls")), 0, fpRect(0, 0, 1920, 1080));
    Button* button = root->FindChild<Button>("button_ok");
    ASSERT_NE(button, nullptr);
    button->OnActivate();
    EXPECT_EQ(player->GetPlayCount(), 1u);

    player.reset(); // the audio shutdown releases the player; the menus live on
    // No player is left to ask for a count. The check is that activating the button still returns
    // normally.
    button->OnActivate();
}

TEST_F(ControlsTest, TheVisualStateFollowsTheFlagsAndTheSpritesLabels)
{
    // "state" is what the flags add up to, and "shown" is the label the sprite really stands on.
    // They differ when the sprite has no frames for the state.
    struct Case
    {
        const char* name;
        bool disabled;
        bool focused;
        bool toggled;
        int32_t state;
        const char* shown;
    };
    const Case cases[] = {
        {"idle", false, false, false, ButtonIdle, "idle"},
        {"focused", false, true, false, ButtonSelected, "selected"},
        // States the sprite has no frames for leave it where it was.
        {"toggled", false, false, true, ButtonToggled, "idle"},
        {"disabled", true, false, false, ButtonFrozen, "frozen"},
        {"disabled and focused", true, true, false, ButtonFrozenSelected, "idle"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Every case starts from the idle frame, which is what gives "idle" its meaning in the
        // rows without frames. Without this the last row would still show "frozen" from the row
        // before.
        m_button->ShowAnimation("idle");
        m_button->SetDisabled(testCase.disabled);
        m_button->m_toggled = testCase.toggled;
        // Calls the focus handlers directly, so no navigator is needed to put the button into
        // either state.
        testCase.focused ? m_button->OnFocus() : m_button->OnBlur();
        m_button->UpdateVisualState();
        EXPECT_EQ(m_button->GetVisualState(), testCase.state);
        EXPECT_EQ(m_button->GetAnimationName(), testCase.shown);
    }
}

TEST_F(ControlsTest, SetValueClampsAndCallsBackOnlyOnAChange)
{
    Slider* slider = FindSlider("slider_across");
    ASSERT_NE(slider, nullptr);
    std::vector<float> calls;
    slider->m_changeCallback = [&](float value) { calls.push_back(value); };
    // The second argument silences the callback. 2.0 is clamped to 1.0 and reported, setting 1.0
    // again is no change, and 0.25 is stored silently, which leaves a single call with 1.0.
    slider->SetValue(2.0f, false);
    EXPECT_EQ(slider->m_value, 1.0f);
    slider->SetValue(1.0f, false);
    slider->SetValue(0.25f, true);
    EXPECT_EQ(slider->m_value, 0.25f);
    EXPECT_EQ(calls, std::vector<float>{1.0f});
}

TEST_F(ControlsTest, TheRangeDecidesWhichKeysStepTheSliderInEditMode)
{
    struct Case
    {
        const char* name;
        int32_t orientation;
        const char* stepKey;
        const char* otherKey;
    };
    // The orientation follows from the range marker: equal y values make it horizontal, equal x
    // values vertical, and anything else free. No key is expected to step a free slider, so its
    // stepKey is null.
    const Case cases[] = {
        {"slider_across", Slider::Horizontal, "menu_right", "menu_down"},
        {"slider_down", Slider::Vertical, "menu_down", "menu_right"},
        {"slider_diagonal", Slider::Free, nullptr, "menu_right"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Slider* slider = FindSlider(testCase.name);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetOrientation(), testCase.orientation);
        // Starting from the middle leaves room for a step either way without clamping.
        slider->SetValue(0.5f, true);
        slider->OnActivate();
        ASSERT_TRUE(slider->IsEditing());
        if (testCase.stepKey) {
            EXPECT_TRUE(KeyStep(*slider, testCase.stepKey));
            // One key press moves the value by 0.1. For the vertical slider down raises it, since
            // its range starts at the top.
            EXPECT_FLOAT_EQ(slider->m_value, 0.6f);
        }
        KeyStep(*slider, testCase.otherKey);
        EXPECT_FLOAT_EQ(slider->m_value, testCase.stepKey ? 0.6f : 0.5f);
        EXPECT_TRUE(KeyStep(*slider, "menu_cancel"));
        EXPECT_FALSE(slider->IsEditing());
    }
}

TEST_F(ControlsTest, APointerHeldOnTheSliderSetsTheValueAndPlacesTheKnob)
{
    Slider* slider = FindSlider("slider_across");
    ASSERT_NE(slider, nullptr);
    // The range runs from (400, 200) to (600, 200).
    EXPECT_FLOAT_EQ(slider->GetRangeStart().x, 400.0f);
    EXPECT_FLOAT_EQ(slider->GetRangeEnd().x, 600.0f);
    // Only the place along the range counts, not the distance from it: (450 - 400) / 200 = 0.25,
    // although y is 50 off the line. Then (480 - 400) / 200 = 0.4.
    PointerStep(*slider, 450, 150, Mouse::Press);
    EXPECT_FLOAT_EQ(slider->m_value, 0.25f);
    PointerStep(*slider, 480, 190, Mouse::Hold);
    EXPECT_FLOAT_EQ(slider->m_value, 0.4f);
    // From (450, 150) to (480, 190) is a distance of 50, well past the slide distance of 20, so
    // the pointer would be dragging if the slider had not prevented it.
    EXPECT_FALSE(m_input.GetPointerState().IsDragging()) << "the knob keeps scroll areas still";
    // Lets the slider's update run before the knob's rectangle is read.
    Tick(*slider, 1.0f / 60);
    const fpRect& knob = slider->GetKnob()->GetAbsoluteRect();
    // The knob lies on the range at 400 + 0.4 * 200 = 480, and its y is the range's 200, not the
    // pointer's 190.
    EXPECT_FLOAT_EQ(knob.x + knob.w / 2, 480.0f);
    EXPECT_FLOAT_EQ(knob.y + knob.h / 2, 200.0f);
}

// Keeps the colour of every quad a label adds.
class CaptionRecordingBatch : public NullTextureBatch
{
public:
    CaptionRecordingBatch() : NullTextureBatch(2047) {}
    void DrawTransformed(const Texture&, const Matrix4&, const fpRect&, const uint32_t& color, const uint32_t&,
                         const fpVector2&, uint32_t) override
    {
        // Records only. The base class is not called, so nothing else happens to the quad.
        colors.push_back(color);
    }
    std::vector<uint32_t> colors;
};

TEST_F(ControlsTest, ALabelDrawsItsTextInItsBoundsColourUnlessHiddenOrClipped)
{
    Label* caption = m_root->FindChild<Label>("label_caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->CanFocus());
    EXPECT_EQ(m_root->FindChild<Button>("label_caption"), nullptr) << "a label is not a button";
    const std::shared_ptr<FontInternal> fontData = test::TestFont::Make();
    Font font(fontData);
    caption->SetFont(&font);
    caption->SetLiteralText("Red");

    CaptionRecordingBatch batch;
    RenderContext context;
    context.quads = &batch;
    caption->Render(context);
    ASSERT_EQ(batch.colors.size(), 4u) << "the sprite's quad, then one per glyph";
    // Starts at 1 because entry 0 is the sprite's own quad. The other three belong to the letters
    // of "Red".
    for (size_t i = 1; i < batch.colors.size(); ++i) {
        EXPECT_EQ(batch.colors[i], 0xFF0000FFu) << "opaque red, premultiplied";
    }
    EXPECT_TRUE(caption->GetTextRect().x >= 100.0f);

    batch.colors.clear();
    // Clipped and hidden are tried one at a time, with clipped reset before hidden is set. The
    // batch is not cleared in between, so the final check covers both renders.
    caption->SetClipped(true);
    caption->Render(context);
    caption->SetClipped(false);
    caption->SetHidden(true);
    caption->Render(context);
    EXPECT_TRUE(batch.colors.empty());
}

// The standard widgets on the menu fixture the artists' way: the kinds and
// properties come from the child names.
TEST(ControlsOnFixtureMenu, ChildNamesBuildWorkingControls)
{
    test::MenuTestEnvironment environment("ControlsOnFixtureMenu");
    // Drops whatever an earlier test may have left registered. The registration then has to
    // precede the menu, which builds its widgets on construction.
    MenuItemFactory::Clear();
    RegisterStandardWidgets();
    Menu menu(environment.Components(), test::MenuTestEnvironment::kSetPath, "fixture_menu");

    Label* title = menu.FindChild<Label>("label_title");
    ASSERT_NE(title, nullptr);
    // The text key is the part of the child name after "label_".
    EXPECT_EQ(title->GetTextKey(), "title");
    EXPECT_FALSE(title->CanFocus());
    Button* ok = menu.FindChild<Button>("button_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetAnchor(), AnchorSouthEast);
    EXPECT_EQ(menu.FindChild<Slider>("button_ok"), nullptr) << "a button is not a slider";

    Slider* volume = menu.FindChild<Slider>("slider_vol");
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->GetKnob(), nullptr);
    EXPECT_EQ(volume->GetOrientation(), Slider::Horizontal);
    EXPECT_FLOAT_EQ(volume->GetRangeEnd().x - volume->GetRangeStart().x, 200.0f);

    // Focus on the slider: accept enters edit mode, right steps, cancel leaves.
    ASSERT_TRUE(menu.GetNavigator().SetFocus(volume));
    UserInput input;
    // Sends each step to the whole menu, so the keys reach the slider through the focus and not
    // directly as in KeyStep.
    const auto handle = [&](UserInput& step) { return menu.HandleInput(step); };
    EXPECT_TRUE(test::PressActions(input, {kMenuAccept}, handle));
    EXPECT_TRUE(volume->IsEditing());
    EXPECT_TRUE(test::PressActions(input, {kMenuRight}, handle));
    // Nothing has set the volume before, so this is one step of 0.1 from its starting value 0.
    EXPECT_FLOAT_EQ(volume->m_value, 0.1f);
    EXPECT_TRUE(test::PressActions(input, {kMenuCancel}, handle));
    EXPECT_FALSE(volume->IsEditing());
    // A plain TEST has no TearDown, so the registrations are removed here.
    MenuItemFactory::Clear();
}

} // namespace
} // namespace zov
