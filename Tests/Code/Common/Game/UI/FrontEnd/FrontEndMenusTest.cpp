/*
 * Checks where the front-end menus place their column and logo, which buttons they show and
 * enable, and how the social bar claims a service. The switches live in the "default" entry of the
 * static menu table and are read while a menu is built, so each test loads them before it makes
 * the menu. Button positions are read after an update. Owners connect through callbacks, which
 * have to be set before the unwired buttons are disabled.
 */
#include "CompoundButton.h"
#include "DefaultMenuSwitches.h"
#include "DefinitionLoader.h"
#include "ExtrasMenu.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "MainMenu.h"
#include "MenuDefinition.h"
#include "PopupQueue.h"
#include "ReleaseErrorText.h"
#include "SettingsHandler.h"
#include "SocialMediaBar.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

class FrontEndMenusTest : public ::testing::Test
{
protected:
    void SetUp() override { test::RegisterFrontEndWidgetKinds(); }
    // The table outlives the fixture, so without this the switches of one test would still apply
    // in the next.
    void TearDown() override { MenuDefinition::GetTable().Clear(); }

    // The "default" menu definition with these switches.
    static void LoadMenuValues(const std::string& switches) { test::LoadDefaultMenuSwitches(switches); }

    test::GameMenuBundle m_bundle{"FrontEndMenusTest", 1920, 1080};
};

TEST_F(FrontEndMenusTest, LogoAndColumnStandSideBySideOnWideScreens)
{
    // Side by side, the column centre lies at three quarters of the width, 0.75 * 1920 = 1440,
    // with the logo to its left. With the flag off both share the middle, 960.
    const fpRect wide(0.0f, 0.0f, 1920.0f, 1080.0f);
    EXPECT_FLOAT_EQ(GetMenuColumnCentreX(wide, true), 1440.0f);
    EXPECT_FLOAT_EQ(GetLogoCentreX(wide, true), 643.2f);
    EXPECT_FLOAT_EQ(GetMenuColumnCentreX(wide, false), 960.0f);
    EXPECT_FLOAT_EQ(GetLogoCentreX(wide, false), 960.0f);
    // A narrow screen keeps the space on the left: 400 - 300 = 100 at most.
    EXPECT_FLOAT_EQ(ComputeSideShift(400.0f, 0.5f, 500.0f, 300.0f), 100.0f);
    // Here 200 - 300 is negative. The shift is held at 0 instead of turning into a move the other
    // way.
    EXPECT_FLOAT_EQ(ComputeSideShift(200.0f, 0.5f, 500.0f, 300.0f), 0.0f);
}

// Content without the "default" entry is a data error wherever a screen reads a switch.
// The menus used to fall back to values of their own, some unlike the table's built-in
// ones (the column centred on a wide screen instead of beside the logo).
TEST_F(FrontEndMenusTest, ContentWithoutTheDefaultSwitchesIsADataErrorNotOtherValues)
{
    const fpRect wide(0.0f, 0.0f, 1920.0f, 1080.0f);
    const std::string missing = "Missing definition 'default' in MenuDefinitions";
    MenuDefinition::GetTable().Clear();
    EXPECT_EQ(test::ReleaseErrorText([&] { std::make_shared<MainMenu>(m_bundle.Components()); }), missing);
    // This overload takes no flag and reads the switch from the table, so it fails like the menu
    // does. The overload with a flag never needs the entry.
    EXPECT_EQ(test::ReleaseErrorText([&] { GetMenuColumnCentreX(wide); }), missing);

    // An empty string still creates the "default" entry, only with no switch set, so the built-in
    // values count and nothing is thrown.
    LoadMenuValues("");
    EXPECT_FLOAT_EQ(GetMenuColumnCentreX(wide), 1440.0f) << "a bare entry keeps the built-in side-by-side layout";
}

TEST_F(FrontEndMenusTest, ExitButtonFollowsTheSwitchAndTheColumnItsCentre)
{
    // The exit switch changes only the button count and the width switch only the column: 1440
    // beside the logo, 960 in the middle of the 1920 wide screen.
    const struct
    {
        const char* switches;
        size_t buttons;
        float columnX;
    } cases[] = {
        {"<MainMenuExit>false</MainMenuExit><MenuDynamicWidth>true</MenuDynamicWidth>", 3, 1440.0f},
        {"<MainMenuExit>true</MainMenuExit><MenuDynamicWidth>true</MenuDynamicWidth>", 4, 1440.0f},
        {"<MainMenuExit>true</MainMenuExit><MenuDynamicWidth>false</MenuDynamicWidth>", 4, 960.0f},
    };
    for (const auto& c : cases) {
        // Has to come before the menu is made, as the constructor already reads the switches.
        LoadMenuValues(c.switches);
        auto menu = std::make_shared<MainMenu>(m_bundle.Components());
        ASSERT_EQ(menu->m_buttons.size(), c.buttons) << c.switches;
        EXPECT_EQ(menu->m_buttons.front()->GetTextKey(), "menu_start");
        // Without the exit button the extras button is the last one, so the exit is left out of
        // the list and not merely hidden.
        EXPECT_EQ(menu->m_buttons.back()->GetTextKey(), c.buttons == 4 ? "menu_exit" : "menu_extras");
        menu->Update(FrameTime{});
        // Starts below 0 so that a first button at the very top of the screen would still pass the
        // comparison.
        float top = -1.0f;
        for (const auto& button : menu->m_buttons) {
            const fpRect& rect = button->GetAbsoluteRect();
            // Compares centres and not left edges, so the check holds whatever width a button has.
            EXPECT_FLOAT_EQ(rect.x + rect.w / 2.0f, c.columnX) << c.switches;
            EXPECT_GT(rect.y, top) << "top to bottom";
            top = rect.y;
        }
        // The column is centred vertically on the menu.
        const fpRect& first = menu->m_buttons.front()->GetAbsoluteRect();
        const fpRect& last = menu->m_buttons.back()->GetAbsoluteRect();
        // The middle between the top of the first button and the bottom of the last one is half
        // the screen height, 1080 / 2 = 540.
        EXPECT_FLOAT_EQ((first.y + last.y + last.h) / 2.0f, 540.0f) << c.switches;
    }
}

TEST_F(FrontEndMenusTest, UnwiredButtonsAreDisabledAndWiredOnesCallTheirOwner)
{
    LoadMenuValues("<MainMenuExit>true</MainMenuExit>");
    auto menu = std::make_shared<MainMenu>(m_bundle.Components());
    int starts = 0;
    menu->m_onStart = [&starts] { ++starts; };
    // A button counts as wired when its callback is set, so this comes after the assignment.
    // Called earlier, it would disable the start button too.
    menu->DisableUnwired();
    EXPECT_FALSE(menu->m_buttons[0]->IsDisabled());
    for (size_t i = 1; i < menu->m_buttons.size(); ++i) {
        EXPECT_TRUE(menu->m_buttons[i]->IsDisabled()) << i;
    }
    menu->m_buttons[0]->Click();
    EXPECT_EQ(starts, 1);

    auto extras = std::make_shared<ExtrasMenu>(m_bundle.Components());
    int backs = 0;
    // Going back is wired, yet all three buttons end up disabled: none of them stands for back,
    // which is reached through the cancel action.
    extras->m_onBack = [&backs] { ++backs; };
    extras->DisableUnwired();
    ASSERT_EQ(extras->m_buttons.size(), 3u);
    for (const auto& button : extras->m_buttons) {
        EXPECT_TRUE(button->IsDisabled());
    }
    UserInput cancel;
    cancel.Press("menu_cancel", true);
    EXPECT_TRUE(extras->HandleInput(cancel));
    EXPECT_EQ(backs, 1);
}

// A follow button claims its service once: the setting, the check mark and one popup;
// while the popup shows the main menu takes no input.
TEST_F(FrontEndMenusTest, AFollowButtonClaimsItsServiceOnce)
{
    // The settings are a single shared instance, made for this test and destroyed at its end. Only
    // these two claims are registered, so "Community" has no setting to claim.
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    for (const char* key : {"FollowClaim.Microblog", "FollowClaim.Video"}) {
        settings.Register(key, "", Variant(Variant::Value(false)), 0, 0);
    }
    // Set before the menu is made, so the bar comes up with the video check mark already showing.
    settings.SetValue("FollowClaim.Video", true);
    GetPopupQueue().clear();
    LoadMenuValues("<ShowSocialMediaBar>true</ShowSocialMediaBar>");
    auto menu = std::make_shared<MainMenu>(m_bundle.Components());
    SocialMediaBar* bar = menu->GetSocialBar();
    ASSERT_NE(bar, nullptr);
    // The bar owns these items. The plain pointers hold only while the menu lives, which is until
    // the reset at the end.
    MenuItem* microblogCheck = bar->FindChild("panel_microblogcheck").get();
    MenuItem* videoCheck = bar->FindChild("panel_videocheck").get();
    ASSERT_NE(microblogCheck, nullptr);
    EXPECT_TRUE(microblogCheck->IsHidden());
    EXPECT_FALSE(videoCheck->IsHidden()) << "claimed before";

    // Claimed already, or not a setting at all: nothing happens.
    bar->OnFollowButton("Video", "", videoCheck);
    bar->OnFollowButton("Community", "", nullptr);
    EXPECT_EQ(bar->GetClaimState(), 0);
    EXPECT_TRUE(GetPopupQueue().empty());

    bar->OnFollowButton("Microblog", "", microblogCheck);
    EXPECT_TRUE(settings.GetBool("FollowClaim.Microblog"));
    EXPECT_FALSE(microblogCheck->IsHidden());
    // The state is 2 while the claim's popup is open and goes back to 0 when the popup closes.
    EXPECT_EQ(bar->GetClaimState(), 2);
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    UserInput accept;
    accept.Press("menu_accept", true);
    EXPECT_TRUE(menu->HandleInput(accept)) << "swallowed while the popup shows";
    GetPopupQueue().back()->Close();
    EXPECT_EQ(bar->GetClaimState(), 0);
    bar->OnFollowButton("Microblog", "", microblogCheck);
    // The closed popup is still in the queue, so a size of 1 means that the second press added
    // none.
    EXPECT_EQ(GetPopupQueue().size(), 1u) << "one popup per claim";

    // The popups and the menu with its bar go first, so that the bar does not outlive the settings
    // it works with.
    GetPopupQueue().clear();
    menu.reset();
    SettingsHandler::DestroyInstance();
}

// Without the switch the bar is taken off the menu.
TEST_F(FrontEndMenusTest, TheSocialBarFollowsItsSwitch)
{
    LoadMenuValues("<ShowSocialMediaBar>false</ShowSocialMediaBar>");
    auto menu = std::make_shared<MainMenu>(m_bundle.Components());
    EXPECT_EQ(menu->GetSocialBar(), nullptr);
    // Looking it up by name finds nothing either, so the bar is gone from the children and not
    // just hidden.
    EXPECT_EQ(menu->FindChild("socialmediabar_bot"), nullptr);
}

} // namespace
} // namespace zov
