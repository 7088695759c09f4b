/*
 * Drives whole menus through input, updates and closing, and tests how keyboard focus moves
 * between their children. A recording button replaces the engine's buttons, sliders and
 * animations, so a test can see which focus, activation and pointer events the menu passed on.
 * Some tests load the fixture menu from sprite data; the focus tests build a menu in code from
 * plain rectangles. The factory and the settings handler are shared state that the fixture clears
 * again after each test. The final test writes its own small sprite set to check how a root gets
 * its layout size.
 */
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "FrameTime.h"
#include "Menu.h"
#include "MenuActions.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "MenuPointerGuard.h"
#include "MenuTestFixture.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "SpriteSetBytes.h"
#include "TempBundle.h"
#include "UserInput.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

// A focusable stand-in for the sprite-built buttons: records what the menu does to it.
class MenuTestButton : public MenuItem
{
public:
    // The form the factory calls for sprite-built items; the trailing flags let a registration
    // restrict the item.
    MenuTestButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, const SpriteRef& sprite,
                   int flags = 0)
        : MenuItem(components, parent, desc, sprite, flags)
    {
    }
    explicit MenuTestButton(const fpRect& rect) : MenuItem(rect) {}

    // The pointer flags are latched: once seen they stay true, so a test can check them after the
    // menu has finished handling the input.
    bool HandleInput(UserInput& input) override
    {
        const PointerState& pointer = input.GetPointerState();
        sawClick = sawClick || pointer.WasPressed();
        sawHover = sawHover || pointer.IsHover();
        return MenuItem::HandleInput(input);
    }
    // Answers from the test's switch and not from the recorded state, so a test can make a child
    // claim focus that the navigator has not given it.
    bool IsFocused() override { return claimsFocus; }
    void OnFocus() override { focused = true; }
    void OnBlur() override { focused = false; }
    void OnActivate() override { ++activations; }

    // Follows the navigator's focus and blur calls, and so shows whether the old child was told
    // that it lost the focus.
    bool focused = false;
    bool claimsFocus = false;
    int activations = 0;
    bool sawClick = false;
    bool sawHover = false;
};

class MenuTestQuadCounter : public NullTextureBatch
{
public:
    MenuTestQuadCounter() : NullTextureBatch(2047) {}
    // Counts this one kind of draw call and draws nothing, which is enough to tell whether a menu
    // rendered in a given screen's pass.
    void DrawTransformed(const Texture&, const Matrix4&, const fpRect&, const uint32_t&, const uint32_t&,
                         const fpVector2&, uint32_t) override
    {
        ++quads;
    }
    int quads = 0;
};

const FrameTime kMenuStep{1.0f / 30, 0.0, false};

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MenuItemFactory::Clear();
        MenuItemFactory::Register("button", MenuItemFactory::MakeCreator<MenuTestButton>());
        MenuItemFactory::Register("slider", MenuItemFactory::MakeCreator<MenuTestButton>());
        MenuItemFactory::Register("animation", MenuItemFactory::MakeCreator<MenuTestButton>(MenuItemNoChildren));
    }
    void TearDown() override
    {
        MenuItemFactory::Clear();
        // Just one test here creates the settings handler. Destroying it at this point also covers
        // that test ending early.
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
    }

    std::unique_ptr<Menu> MakeFixtureMenu(const char* sprite = "fixture_menu")
    {
        return std::make_unique<Menu>(m_environment.Components(), test::MenuTestEnvironment::kSetPath, sprite);
    }

    // Null both when nothing is focused and when the focused child is not a recording button.
    static MenuTestButton* Focused(Menu& menu)
    {
        return dynamic_cast<MenuTestButton*>(menu.GetNavigator().GetFocused().get());
    }

    test::MenuTestEnvironment m_environment{"MenuTest"};
    UserInput m_input;
};

// Focus starts on the slider, the first focusable child; two presses of down lead over the
// animation to the button, and accept activates it.
TEST_F(MenuTest, FixtureMenuDrivenByDownDownAcceptActivatesItsButton)
{
    auto menu = MakeFixtureMenu();
    auto* ok = menu->FindChild<MenuTestButton>("button_ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(Focused(*menu), nullptr);
    EXPECT_EQ(Focused(*menu)->GetName(), "slider_vol") << "the first focusable child";

    // The helper feeds each pressed action to this callback, so the input goes through the menu
    // and not straight to its navigator.
    auto handle = [&](UserInput& input) { return menu->HandleInput(input); };
    EXPECT_TRUE(test::PressActions(m_input, {kMenuDown}, handle));
    EXPECT_EQ(Focused(*menu)->GetName(), "animation_spin");
    EXPECT_TRUE(test::PressActions(m_input, {kMenuDown}, handle));
    EXPECT_EQ(Focused(*menu), ok);
    EXPECT_TRUE(ok->focused);
    EXPECT_TRUE(test::PressActions(m_input, {kMenuAccept}, handle));
    EXPECT_EQ(ok->activations, 1);

    // Down again wraps to the farthest child in line above.
    EXPECT_TRUE(test::PressActions(m_input, {kMenuDown}, handle));
    EXPECT_EQ(Focused(*menu)->GetName(), "slider_vol");
    EXPECT_FALSE(ok->focused) << "blurred";
}

TEST_F(MenuTest, BottomScreenMenuDrawsAndClicksOnlyOnItsScreen)
{
    test::MenuTestEnvironment::SetScreens(2);
    auto menu = MakeFixtureMenu("fixture_bottom");
    EXPECT_EQ(menu->GetLayer(), 1);
    // The ordinary fixture menu serves as the counterpart: it stays on layer 0 even though two
    // screens are set up.
    EXPECT_EQ(MakeFixtureMenu()->GetLayer(), 0);
    auto* ok = menu->FindChild<MenuTestButton>("button_ok");
    ASSERT_NE(ok, nullptr);
    menu->Update(kMenuStep);

    MenuTestQuadCounter batch;
    RenderContext context;
    context.quads = &batch;
    context.screenIndex = 0;
    menu->Render(context);
    EXPECT_EQ(batch.quads, 0) << "not in screen 0's pass";
    context.screenIndex = 1;
    menu->Render(context);
    EXPECT_GT(batch.quads, 0);

    // The pointer is on screen 0: its click and hover are hidden from the menu
    // and given back afterwards; keys still arrive.
    PointerState& pointer = m_input.GetPointerState();
    pointer.SetClickFlags({true, true, false, false, false});
    m_input.Press(kMenuAccept, true);
    EXPECT_TRUE(menu->HandleInput(m_input));
    EXPECT_FALSE(ok->sawClick);
    EXPECT_FALSE(ok->sawHover);
    EXPECT_EQ(ok->activations, 1);
    EXPECT_TRUE(pointer.WasPressed());
    EXPECT_TRUE(pointer.IsHover());

    // The click flags are still set, so moving the pointer to the menu's own screen is enough for
    // the button to see them.
    SetPointerScreenIndex(1);
    menu->HandleInput(m_input);
    EXPECT_TRUE(ok->sawClick);
    EXPECT_TRUE(ok->sawHover);
}

// A value of 0.1 takes a tenth off each dimension: 640 x 480 becomes 576 x 432, and half of the
// lost (64, 48) on either side puts the corner at (32, 24).
TEST_F(MenuTest, SafeAreaKeepsTheCentreAndFollowsTheSetting)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("Screen.SafeAreaScale", "", Variant(0.1f), SettingsTemporary, SettingsInternal);
    auto menu = MakeFixtureMenu();
    menu->Update(kMenuStep);
    EXPECT_EQ(menu->GetAbsoluteRect(), fpRect(32, 24, 576, 432)) << "90 % of 640 x 480, centred";
    // The south-east button follows the shrunken corner.
    EXPECT_EQ(menu->FindChild("button_ok")->GetAbsoluteRect(), fpRect(440 - 32, 400 - 24, 160, 40));

    // Changed while the menu is open: the next update reads the setting again and restores the
    // full size.
    settings.SetValue("Screen.SafeAreaScale", 0.0f);
    menu->Update(kMenuStep);
    EXPECT_EQ(menu->GetAbsoluteRect(), fpRect(0, 0, 640, 480));
    EXPECT_EQ(menu->FindChild("button_ok")->GetAbsoluteRect(), fpRect(440, 400, 160, 40));
}

TEST_F(MenuTest, CloseTwicePlaysTheOutroOnce)
{
    auto menu = MakeFixtureMenu();
    std::vector<std::string> finished;
    int closed = 0;
    menu->SetAnimationFinishedCallback([&](const std::string& name) { finished.push_back(name); });
    menu->SetOnClose([&] { ++closed; });
    menu->Close();
    EXPECT_TRUE(menu->IsClosing());
    // Five frames leave the outro unfinished, so the second close arrives in the middle of it.
    for (int i = 0; i < 5; ++i) {
        menu->Update(kMenuStep);
    }
    menu->Close();
    EXPECT_TRUE(menu->IsClosing());
    m_input.Press(kMenuAccept, true);
    // The key is reported as handled, although the slider, which holds the first focus, must not
    // be activated.
    EXPECT_TRUE(menu->HandleInput(m_input)) << "a closing menu swallows input";
    EXPECT_EQ(menu->FindChild<MenuTestButton>("slider_vol")->activations, 0);
    for (int i = 0; i < 30; ++i) {
        menu->Update(kMenuStep);
    }
    // The name list holds the outro alone, so the intro that the close interrupted is not reported
    // as finished.
    EXPECT_EQ(finished, std::vector<std::string>{"outro"});
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(menu->IsClosed());
    EXPECT_TRUE(menu->IsClosing());

    // Without an outro the menu closes at once, and once.
    Menu plain(m_environment.Components(), 0);
    int plainClosed = 0;
    plain.SetOnClose([&] { ++plainClosed; });
    // No update follows: with no outro to wait for, the close callback runs inside the call.
    plain.Close();
    plain.Close();
    EXPECT_TRUE(plain.IsClosed());
    EXPECT_EQ(plainClosed, 1);
}

// A code-built menu with buttons at the given rectangles, in that child order.
struct FocusRow
{
    std::unique_ptr<Menu> menu;
    // Shared with the menu, so a test can inspect a button directly; the index here equals the
    // child index.
    std::vector<std::shared_ptr<MenuTestButton>> buttons;
};

FocusRow MakeFocusRow(MenuComponents* components, const std::vector<fpRect>& rects)
{
    FocusRow row{std::make_unique<Menu>(components, 0), {}};
    for (const fpRect& rect : rects) {
        row.buttons.push_back(std::make_shared<MenuTestButton>(rect));
        row.menu->AddChild(row.buttons.back());
    }
    return row;
}

// When the focused child becomes disabled, the navigator tries the nearest child on the ray to the
// right, then those off the ray on that side, then a wrap to the far left, and finally the first
// child.
TEST_F(MenuTest, DisabledFocusPassesByRayThenWrapThenFirst)
{
    struct Case
    {
        const char* what;
        std::vector<fpRect> rects; // child 1 is focused, then disabled
        uint32_t flags;
        int expected;
    };
    // From the child at x = 100, the boxes at 300 and 200 both lie on the ray, and the nearer one,
    // index 3, wins. In the third case nothing lies right of x = 200, so focus wraps past 100 to
    // the farthest box at 0. The last case drops the flag bit 2 (7 becomes 5), which rules the
    // wrap out and leaves child 0.
    const Case cases[] = {
        {"ray to the right", {{0, 0, 50, 20}, {100, 0, 50, 20}, {300, 0, 50, 20}, {200, 0, 50, 20}}, 7, 3},
        {"half-plane below the ray", {{0, 0, 50, 20}, {100, 0, 50, 20}, {200, 100, 50, 20}}, 7, 2},
        {"wrap to the farthest left", {{0, 100, 50, 20}, {200, 0, 50, 20}, {100, 0, 50, 20}, {0, 0, 50, 20}}, 7, 3},
        {"no wrap: the first", {{0, 100, 50, 20}, {200, 0, 50, 20}, {0, 0, 50, 20}}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusRow row = MakeFocusRow(m_environment.Components(), c.rects);
        FocusNavigator& navigator = row.menu->GetNavigator();
        navigator.SetFlags(c.flags);
        ASSERT_TRUE(navigator.SetFocus(row.buttons[1].get()));
        row.buttons[1]->SetDisabled(true);
        // The update finds the focused child disabled and hands the focus on, with a blur for the
        // old child and a focus call for the new one.
        navigator.Update();
        EXPECT_EQ(navigator.GetFocusedIndex(), c.expected);
        EXPECT_FALSE(row.buttons[1]->focused);
        EXPECT_TRUE(row.buttons[static_cast<size_t>(c.expected)]->focused);
    }
}

TEST_F(MenuTest, MovesAndWrapsAlongARow)
{
    FocusRow row = MakeFocusRow(m_environment.Components(), {{0, 0, 50, 20}, {100, 0, 50, 20}, {200, 0, 50, 20}});
    FocusNavigator& navigator = row.menu->GetNavigator();
    // Sets the starting point of -1, the index that stands for no focus.
    navigator.ClearFocus();
    EXPECT_EQ(navigator.GetFocusedIndex(), -1);
    EXPECT_TRUE(navigator.Move(fpVector2(0, -1))) << "up with nothing focused focuses the first";
    EXPECT_EQ(navigator.GetFocusedIndex(), 0);
    // The buttons share one y, so there is nothing to reach or wrap to vertically, and the focus
    // stays where it is.
    EXPECT_FALSE(navigator.Move(fpVector2(0, 1))) << "nothing below";
    EXPECT_TRUE(navigator.Move(fpVector2(1, 0)));
    EXPECT_TRUE(navigator.Move(fpVector2(1, 0)));
    EXPECT_EQ(navigator.GetFocusedIndex(), 2);
    EXPECT_TRUE(navigator.Move(fpVector2(1, 0))) << "right on the rightmost wraps";
    EXPECT_EQ(navigator.GetFocusedIndex(), 0);

    // A child that reports focus itself (a clicked button) takes it at the update.
    row.buttons[1]->claimsFocus = true;
    navigator.Update();
    EXPECT_EQ(navigator.GetFocusedIndex(), 1);
    EXPECT_FALSE(row.buttons[0]->focused);

    // Nothing focusable: every move fails and the index stays -1.
    for (const auto& button : row.buttons) {
        button->SetHidden(true);
    }
    navigator.Update();
    EXPECT_EQ(navigator.GetFocusedIndex(), -1);
    EXPECT_FALSE(navigator.Move(fpVector2(1, 0)));
}

// Accept and right arrive together with nothing focused. The direction gives the first child the
// focus, and the accept must not activate it in the same step.
TEST_F(MenuTest, AcceptWithoutFocusLooksAtTheDirections)
{
    FocusRow row = MakeFocusRow(m_environment.Components(), {{0, 0, 50, 20}, {100, 0, 50, 20}});
    FocusNavigator& navigator = row.menu->GetNavigator();
    navigator.ClearFocus();
    navigator.SetFlags(0);
    EXPECT_TRUE(test::PressActions(m_input, {kMenuAccept, kMenuRight},
                                   [&](UserInput& input) { return navigator.HandleInput(input); }));
    EXPECT_EQ(navigator.GetFocusedIndex(), 0);
    EXPECT_EQ(row.buttons[0]->activations, 0);
}

// A screen-sized menu sprite, with or without a "bounds" marker of its own, and
// two children: a centre-anchored box and a box anchored to the south-east.
test::SpriteSetDesc MenuRootBoundsSet()
{
    // Turns a rectangle into the four corner points of a marker, clockwise from the top left.
    const auto bounds = [](float x, float y, float w, float h) {
        return test::SpriteMarkerDesc{
            .name = "bounds", .type = 3, .keys = {{}}, .points = {x, y, x + w, y, x + w, y + h, x, y + h}};
    };
    // Both children use this 100 x 20 box, so their expected rectangles are the placement
    // positions with that size.
    test::SpriteDefinitionDesc box{.name = "box"};
    box.markers = {bounds(0, 0, 100, 20)};
    test::SpriteDefinitionDesc unmarked{.name = "unmarked"};
    unmarked.placements = {{.instance = "panel_middle", .definition = "box", .keys = {{.x = 40, .y = 300}}},
                           {.instance = "panel_corner__align$se", .definition = "box", .keys = {{.x = 500, .y = 440}}}};
    // Copied after the placements are filled in, so the two roots differ in name and marker alone.
    test::SpriteDefinitionDesc marked = unmarked;
    marked.name = "marked";
    marked.markers = {bounds(0, 0, test::MenuTestEnvironment::kWidth, test::MenuTestEnvironment::kHeight)};
    return {.definitions = {marked, unmarked, box}};
}

// Both roots must lay their children out against the screen size. A root that took its size from
// the art, which spans just 560 x 160, would see growth up to 640 x 480 and push the anchored
// boxes off their places.
TEST(MenuRootBounds, ChildrenSitOnTheirArtWithOrWithoutARootBoundsMarker)
{
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode(MenuRootBoundsSet());
    test::TempBundle bundle("MenuRootBounds");
    bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
    bundle.Write("Atlases/atlases.map", "");
    bundle.Write("Menus/layout/spriteset.dat",
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    bundle.Write("Menus/layout/atlas.lst", "");
    // Mounted once all the files are written and before the menus load from them.
    bundle.Mount();
    RegisterAssetTypes();
    test::MenuTestEnvironment::SetScreens(1);
    MenuItemFactory::Clear();
    AssetHandler assets;
    MenuComponents components(&assets, nullptr, {}, nullptr, "", "");

    for (const char* root : {"marked", "unmarked"}) {
        SCOPED_TRACE(root);
        Menu menu(&components, "Menus/layout", root);
        ASSERT_EQ(menu.GetChildren().size(), 2u);
        const auto middle = menu.FindChild("panel_middle");
        const auto corner = menu.FindChild("panel_corner");
        ASSERT_TRUE(middle && corner);
        EXPECT_EQ(menu.GetAbsoluteRect(), fpRect(0, 0, 640, 480)) << "the screen";
        EXPECT_EQ(middle->GetAbsoluteRect(), fpRect(40, 300, 100, 20));
        EXPECT_EQ(corner->GetAbsoluteRect(), fpRect(500, 440, 100, 20));
        // Checked again after an update, because a layout pass there could still move anchored
        // children.
        menu.Update(kMenuStep);
        EXPECT_EQ(middle->GetAbsoluteRect(), fpRect(40, 300, 100, 20)) << "after the first update";
        EXPECT_EQ(corner->GetAbsoluteRect(), fpRect(500, 440, 100, 20));
    }
    // This test runs outside the fixture, so it has to clear the factory itself.
    MenuItemFactory::Clear();
}

} // namespace
} // namespace zov
