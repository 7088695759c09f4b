#include "GameStartup.h"

#include "GameRenderResources.h"
#include "Assert.h"
#include "BlurScreen.h"
#include "Constants.h"
#include "GameDebugDraw.h"
#include "GameEvents.h"
#include "EnvironmentDefinition.h"
#include "GameEngineRun.h"
#include "LateDefinitionLoads.h"
#include "MenuDefinition.h"
#include "MenuItemFactory.h"
#include "Ingame.h"
#include "Intro.h"
#include "CutscenePlayer.h"
#include "MainMenu.h"
#include "Menus.h"
#include "PopupMenu.h"
#include "PopupQueue.h"
#include "ProfileMenu.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "SettingsHandler.h"
#include "Logos.h"
#include "FontLayout.h"
#include "GamepadInfo.h"
#include "NullBackends.h"
#include "ParticleEffect.h"
#include "System.h"
#include "TerritoryDefinition.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

constexpr int kSize = 64;

// The engine started with the game's own hooks over the repository's game
// data, as the program entry starts it, on the null back ends: no window and
// no audio device.
class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run.Start("GameStartupTest", kSize, MakeNullBackends());
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
    }

    void TearDown() override
    {
        System::SetQuitHandler({});
        m_run.Stop();
    }

    void Settle()
    {
        for (int i = 0; i < 20 && System::GetTransitionPhase() != System::kPhaseIdle; ++i) {
            System::Update(0.1f);
        }
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
    }

    void PressAccept() { Press("menu_accept"); }

    static void Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        System::HandleInput(input);
        // States answer a press at their next update.
        System::Update(0.0f);
    }

    // The intro's cutscene once it has loaded: a first press shows the skip prompt, a
    // cancel then skips it.
    void SkipIntro()
    {
        const auto* intro = dynamic_cast<const Intro*>(System::GetCurrentState());
        ASSERT_NE(intro, nullptr);
        ASSERT_NE(intro->GetPlayer(), nullptr);
        for (int i = 0; i < 500 && intro->GetPlayer()->IsLoading(); ++i) {
            System::Update(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(intro->GetPlayer()->IsLoading());
        Press("menu_cancel");
        System::Update(0.1f);
        Press("menu_cancel");
        for (int i = 0; i < 10 && System::GetCurrentStateId() == System::kStateIntro; ++i) {
            System::Update(0.1f);
        }
    }

    // The front end once it has prepared itself: its loading screen gone, input taken.
    void EnterFrontEnd()
    {
        const auto* menus = dynamic_cast<const Menus*>(System::GetCurrentState());
        ASSERT_NE(menus, nullptr);
        for (int i = 0; i < 500 && (!menus->IsActive() || menus->GetLoadingScreen() != nullptr); ++i) {
            System::Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(menus->IsActive());
        System::Update(0.05f);
    }

    // On to the next state of the flow: accept, or the intro's skip. In the front end
    // accept goes on from menu to menu (start, the focused slot, for an empty slot its
    // difficulty and the confirmation) until the state changes.
    void Advance()
    {
        if (CurrentName() == "Intro") {
            SkipIntro();
        } else if (CurrentName() == "Menus") {
            const AbstractSurface* front = System::GetCurrentState();
            EnterFrontEnd();
            for (int i = 0; i < 20 && System::GetCurrentState() == front &&
                            System::GetTransitionPhase() == System::kPhaseIdle;
                 ++i) {
                PressAccept();
                for (int k = 0; k < 4; ++k) {
                    System::Update(0.1f);
                }
            }
        } else {
            PressAccept();
        }
        Settle();
    }

    void AdvanceTo(const std::string& name)
    {
        for (int i = 0; i < 12 && CurrentName() != name; ++i) {
            ASSERT_NE(CurrentName(), "(none)");
            Advance();
        }
        ASSERT_EQ(CurrentName(), name);
    }

    // The current state's name.
    std::string CurrentName() const
    {
        if (System::GetCurrentState() == nullptr) {
            return "(none)";
        }
        switch (System::GetCurrentStateId()) {
        case System::kStateLogos:
            return "Logos";
        case System::kStateGamepadInfo:
            return "GamepadInfo";
        case System::kStateSaveInfo:
            return "SaveInfo";
        case System::kStateIntro:
            return "Intro";
        case System::kStateMenus:
            return "Menus";
        case System::kStateIngame:
            return "Ingame";
        default:
            return "(other)";
        }
    }

    test::GameEngineRun m_run;
};

TEST_F(GameStartupTest, AcceptWalksTheStateFlow)
{
    Settle();
    std::vector<std::string> visited{CurrentName()};
    for (int i = 0; i < 6; ++i) {
        Advance();
        visited.push_back(CurrentName());
    }
    // The game leaves Ingame through its events.
    QuitToMenusEvent.Emit();
    Settle();
    visited.push_back(CurrentName());
    // A new campaign opens with its cutscene.
    const std::vector<std::string> expected{"Logos", "GamepadInfo", "SaveInfo", "Intro",
                                            "Menus", "Intro", "Ingame",   "Menus"};
    EXPECT_EQ(visited, expected);
}

// The start-up screens play out by themselves; a press on a screen's first frame
// skips it, and the press goes no further.
TEST_F(GameStartupTest, StartUpScreensEndByThemselvesOrAtTheFirstPress)
{
    Settle();
    ASSERT_EQ(CurrentName(), "Logos");
    const auto* logos = dynamic_cast<const Logos*>(System::GetCurrentState());
    ASSERT_NE(logos, nullptr);
    ASSERT_NE(logos->GetSprite(), nullptr);
    // Not over after three seconds, over before five.
    for (int i = 0; i < 30; ++i) {
        System::Update(0.1f);
    }
    EXPECT_EQ(CurrentName(), "Logos");
    for (int i = 0; i < 20 && CurrentName() == "Logos"; ++i) {
        System::Update(0.1f);
    }
    Settle();
    ASSERT_EQ(CurrentName(), "GamepadInfo");

    UserInput input;
    input.Press("menu_down", true);
    EXPECT_TRUE(System::GetCurrentState()->HandleInput(input));
    System::Update(0.0f);
    EXPECT_NE(System::GetTransitionPhase(), System::kPhaseIdle);
    Settle();
    EXPECT_EQ(CurrentName(), "SaveInfo");
}

// Both notes end with the line that tells the player any key goes on: without it a new
// player waits for the note to end by itself.
TEST_F(GameStartupTest, BothNotesSayThatAnyKeyGoesOn)
{
    const std::string hint = LocalizationHandler::GetTextOrKey("menu_info_continue");
    ASSERT_NE(hint, "menu_info_continue") << "the hint has a text";
    Settle();
    for (const char* name : {"GamepadInfo", "SaveInfo"}) {
        PressAccept();
        Settle();
        ASSERT_EQ(CurrentName(), name);
        const auto* screen = dynamic_cast<const InfoStartupScreen*>(System::GetCurrentState());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetTextLayout(), nullptr) << name;
        const std::string& text = screen->GetTextLayout()->GetText();
        ASSERT_GE(text.size(), hint.size()) << name;
        EXPECT_EQ(text.substr(text.size() - hint.size()), hint) << name;
    }
}

// The text fades with the animation: its colour is the marker's at the frame shown.
TEST_F(GameStartupTest, InfoScreenTextTakesTheMarkerColourOfEachFrame)
{
    Settle();
    PressAccept();
    Settle();
    const auto* screen = dynamic_cast<const GamepadInfo*>(System::GetCurrentState());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetTextLayout(), nullptr) << "the text lies in the sprite's text area";
    // Its alpha over the animation, until the screen ends by itself.
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 400 && CurrentName() == "GamepadInfo"; ++i) {
        alphas.push_back(screen->GetTextColor() >> 24);
        System::Update(0.05f);
    }
    ASSERT_GT(alphas.size(), 100u);
    EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 255u);
    EXPECT_LT(alphas.back(), 255u) << "fading out with the animation";
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rbegin() + 5)) << "falling, not rising, at the end";
}

TEST_F(GameStartupTest, SkippingTheIntroLeadsFromTheLogosToTheMenus)
{
    SettingsHandler::GetInstance()->SetValue("Game.SkipIntroCutscene", true);
    Settle();
    ASSERT_EQ(CurrentName(), "Logos");
    PressAccept();
    Settle();
    EXPECT_EQ(CurrentName(), "Menus");
    SettingsHandler::GetInstance()->SetValue("Game.SkipIntroCutscene", false);
}

TEST_F(GameStartupTest, MenusAndIngameLoadTheLateGroupsFromTheGameData)
{
    Settle();
    AdvanceTo("Ingame");
    ASSERT_EQ(LateDefinitionLoads::GetGame().Wait(3), LateDefinitionLoads::Status::Loaded);
    EXPECT_TRUE(IsDefinitionGroupLoaded(2));
    EXPECT_EQ(Constants::GetDefault().m_inventoryStartSize, 8);
    EXPECT_STREQ(Constants::GetDefault().m_evacShipPatch.c_str(), "evac_ship");
    EXPECT_EQ(GetDefaultMenuDefinition().m_buttonPadding, 18);

    // Back to the menus and in again: nothing is reported.
    QuitToMenusEvent.Emit();
    Settle();
    AdvanceTo("Ingame");
    EXPECT_TRUE(m_run.errors.empty());
}

// A profile another state could not load: the front end opens on the profile menu
// with the matching popup, once.
TEST_F(GameStartupTest, TheFrontEndOpensTheProfilesWithTheBrokenOrNewerPopupOnce)
{
    Settle();
    const struct
    {
        const char* trigger;
        const char* title;
    } cases[] = {{"profiles_menu_profile_broken", "popup_info_profile_corrupt_title"},
                 {"profiles_menu_profile_newer", "popup_load_game_error_newer_title"},
                 {"", nullptr}};
    for (const auto& c : cases) {
        GetPopupQueue().clear();
        SettingsHandler::GetInstance()->SetValue("Menus.TriggerMenu", std::string(c.trigger));
        if (CurrentName() == "Menus") {
            System::HandleMessage(System::SystemMessage{System::kMessageRestartState, 0});
            Settle();
        }
        AdvanceTo("Menus");
        EnterFrontEnd();
        const auto& menus = dynamic_cast<const Menus&>(*System::GetCurrentState());
        EXPECT_EQ(SettingsHandler::GetInstance()->GetString("Menus.TriggerMenu"), "") << c.trigger;
        if (c.title == nullptr) {
            EXPECT_NE(dynamic_cast<const MainMenu*>(menus.GetCurrentMenu().get()), nullptr);
            EXPECT_EQ(menus.GetPopupMenu()->GetShown(), nullptr);
            continue;
        }
        EXPECT_NE(dynamic_cast<const ProfileMenu*>(menus.GetCurrentMenu().get()), nullptr) << c.trigger;
        ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr) << c.trigger;
        EXPECT_EQ(menus.GetPopupMenu()->GetShown()->title, LocalizationHandler::GetTextOrKey(c.title)) << c.trigger;
    }
}

TEST_F(GameStartupTest, TheMainMenusExitButtonEndsTheProgram)
{
    int quits = 0;
    System::SetQuitHandler([&quits] { ++quits; });
    Settle();
    AdvanceTo("Menus");
    EnterFrontEnd();
    // Start, options, extras, exit: down three times from start.
    for (const char* action : {"menu_down", "menu_down", "menu_down"}) {
        Press(action);
        System::Update(0.1f);
    }
    EXPECT_EQ(quits, 0);
    PressAccept();
    EXPECT_EQ(quits, 1);
    Settle();
    EXPECT_EQ(CurrentName(), "Menus");
}

// The first start makes a campaign in the empty slot; from then on the slot holds it
// and the front end continues it: three in a row each play the campaign, and none
// writes a save that cannot be loaded.
TEST_F(GameStartupTest, AUsedSlotContinuesItsCampaign)
{
    Settle();
    AdvanceTo("Menus");
    for (int round = 0; round < 3; ++round) {
        AdvanceTo("Ingame");
        const auto& ingame = dynamic_cast<const Ingame&>(*System::GetCurrentState());
        for (int i = 0; i < 1000 && !ingame.IsReady() && CurrentName() == "Ingame"; ++i) {
            System::Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(CurrentName(), "Ingame") << round << ": the game left for the menus";
        ASSERT_NE(ingame.GetGame(), nullptr) << round;
        const std::string territory = ingame.GetGame()->GetCampaign()->GetCurrentTerritory();
        EXPECT_NE(TerritoryDefinition::GetTable().Find(std::string_view(territory)), nullptr)
            << round << ": '" << territory << "'";
        QuitToMenusEvent.Emit();
        Settle();
        ASSERT_EQ(CurrentName(), "Menus") << round;
        EnterFrontEnd();
        if (round > 0) {
            EXPECT_EQ(GetPopupQueue().size(), 0u) << round;
        }
    }
}

// The game's group-1 tables must be registered before the engine's start loads the group.
TEST_F(GameStartupTest, StartLoadsTheGamesGroupOneTables)
{
    EXPECT_NE(EnvironmentDefinition::GetTable().Find("default"), nullptr);
}

TEST_F(GameStartupTest, StartRegistersTheGamesWidgetKinds)
{
    EXPECT_TRUE(MenuItemFactory::IsRegistered("indicator"));
    EXPECT_TRUE(MenuItemFactory::IsRegistered("indicatorbar"));
    for (const char* kind : {"profilescrollarea", "difficultybar", "socialmediabar"}) {
        EXPECT_TRUE(MenuItemFactory::IsRegistered(kind)) << kind;
    }
}

TEST_F(GameStartupTest, TheParticleQualitySettingDrivesTheEnginesLevel)
{
    EXPECT_EQ(ParticleQualityLevel, 2);
    SettingsHandler::GetInstance()->SetValue("Game.ParticleEffectQualityLevel", 0);
    EXPECT_EQ(ParticleQualityLevel, 0);
    EXPECT_EQ(GetParticleQualityLevel(), 0);
    SettingsHandler::GetInstance()->SetValue("Game.ParticleEffectQualityLevel", 2);
    EXPECT_EQ(ParticleQualityLevel, 2);
}

TEST_F(GameStartupTest, GameObjectsLiveFromStartupToShutdown)
{
    EXPECT_NE(BlurScreen::TryGet(), nullptr);
    EXPECT_NO_THROW(GetGameDebugDraw());
    EXPECT_NO_THROW(GetSpaceDebugDraw());
    EXPECT_TRUE(static_cast<bool>(GetSystemMessageHandler()));
    // The null back ends have no GL to make render targets on.
    EXPECT_EQ(GetWorldRenderTarget(), nullptr);
    EXPECT_EQ(GetLightLookupTexture(), nullptr);

    m_run.Stop([] {
        EXPECT_EQ(BlurScreen::TryGet(), nullptr);
        EXPECT_THROW(GetGameDebugDraw(), AssertReleaseError);
        EXPECT_EQ(FindGameDebugDraw(), nullptr);
    });
}

} // namespace
} // namespace zov
