#include "BundleDefinition.h"
#include "CompoundButton.h"
#include "ContactMenu.h"
#include "CreditsMenu.h"
#include "CutsceneMenu.h"
#include "ExtrasMenu.h"
#include "DefinitionLoader.h"
#include "DifficultyMenu.h"
#include "Font.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "GameEngineRun.h"
#include "GameVersion.h"
#include "LocalizationHandler.h"
#include "MainMenu.h"
#include "Menu.h"
#include "Menus.h"
#include "NullBackends.h"
#include "PopupMenu.h"
#include "PopupQueue.h"
#include "RecordingSoundPlayer.h"
#include "ProfileMenu.h"
#include "RankingMenu.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "TestEnvironment.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace zov {
namespace {

// A menu that asks for the title logo to fade out on each of its updates.
class LogoHidingMenu : public Menu
{
public:
    LogoHidingMenu(MenuComponents* components, bool* hideLogo) : Menu(components, 0), m_hideLogo(hideLogo) {}
    void Update(const FrameTime& frameTime) override
    {
        *m_hideLogo = true;
        Menu::Update(frameTime);
    }

private:
    bool* m_hideLogo;
};

// The engine on its null back ends over the game data, with a front end of the
// test's own beside the engine's states: its messages are recorded, not acted on.
class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(MakeNullBackends()); }

    void Start(PlatformBackends backends)
    {
        m_run.Start("FrontEndTest", 64, std::move(backends));
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
        GetPopupQueue().clear();
    }

    void TearDown() override
    {
        m_menus.reset();
        GetPopupQueue().clear();
        m_run.Stop();
    }

    SystemComponents& Components() { return *System::GetSystemComponents(); }

    // Made and run until prepared: the loading screen gone, input taken.
    Menus& Enter()
    {
        m_menus = std::make_unique<Menus>([this](const System::SystemMessage& message) {
            m_messages.push_back(message);
            return 0;
        }, Components());
        for (int i = 0; i < 500 && (!m_menus->IsActive() || m_menus->GetLoadingScreen() != nullptr); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(m_menus->IsActive());
        return *m_menus;
    }

    // One frame: the engine pumps the main-thread jobs, then the front end updates.
    void Step(float dt = 0.05f)
    {
        System::Update(dt);
        if (m_menus) {
            m_menus->Update(FrameTime{dt, 0.0, false});
        }
    }

    void Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        m_menus->HandleInput(input);
        Step();
    }

    template <class T>
    T* Current()
    {
        return dynamic_cast<T*>(m_menus->GetCurrentMenu().get());
    }

    test::GameEngineRun m_run;
    std::unique_ptr<Menus> m_menus;
    std::vector<System::SystemMessage> m_messages;
};

TEST_F(FrontEndTest, TheTriggerChoosesTheFirstMenuAndIsReset)
{
    const struct
    {
        const char* trigger;
        bool mainMenu;
        bool profileMenu;
    } cases[] = {{"", true, false}, {"profiles_menu_profile_broken", false, true}, {"no_such_menu", false, false}};
    for (const auto& c : cases) {
        SettingsHandler::GetInstance()->SetValue("Menus.TriggerMenu", std::string(c.trigger));
        Enter();
        EXPECT_EQ(Current<MainMenu>() != nullptr, c.mainMenu) << c.trigger;
        EXPECT_EQ(Current<ProfileMenu>() != nullptr, c.profileMenu) << c.trigger;
        EXPECT_EQ(m_menus->GetCurrentMenu() != nullptr, c.mainMenu || c.profileMenu) << c.trigger;
        EXPECT_EQ(SettingsHandler::GetInstance()->GetString("Menus.TriggerMenu"), "") << c.trigger;
        m_menus.reset();
        GetPopupQueue().clear();
    }
}

TEST_F(FrontEndTest, ASecondOpeningWhileOneIsPendingIsDropped)
{
    Menus& menus = Enter();
    ASSERT_NE(Current<MainMenu>(), nullptr);
    menus.ShowProfileMenu();
    const std::shared_ptr<Menu> pending = menus.GetPendingMenu();
    ASSERT_NE(pending, nullptr);
    menus.ShowExtrasMenu();
    EXPECT_EQ(menus.GetPendingMenu(), pending);
    for (int i = 0; i < 40 && menus.GetPendingMenu() != nullptr; ++i) {
        Step();
    }
    EXPECT_EQ(menus.GetCurrentMenu(), pending);
    EXPECT_NE(Current<ProfileMenu>(), nullptr);
}

TEST_F(FrontEndTest, TheLogoFadesAtTwoPerSecondWhileAMenuHidesIt)
{
    Menus& menus = Enter();
    EXPECT_FLOAT_EQ(menus.GetLogoFade(), 0.0f);
    menus.OpenMenu(std::make_shared<LogoHidingMenu>(Components().m_menuComponents, menus.GetHideLogoFlag()), 1);
    for (int i = 0; i < 40 && Current<LogoHidingMenu>() == nullptr; ++i) {
        // Before the swap nothing hides the logo.
        Step(0.0f);
    }
    ASSERT_NE(Current<LogoHidingMenu>(), nullptr);
    EXPECT_FLOAT_EQ(menus.GetLogoFade(), 0.0f);
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (const float fade : expected) {
        Step(0.1f);
        EXPECT_NEAR(menus.GetLogoFade(), fade, 1e-5f);
    }
    menus.ShowMainMenu();
    for (int i = 0; i < 40 && Current<MainMenu>() == nullptr; ++i) {
        Step(0.0f);
    }
    Step(0.1f);
    EXPECT_NEAR(menus.GetLogoFade(), 0.8f, 1e-5f);
}

// Two bundles not yet introduced to this profile: one popup, then the other, and only
// then the difficulty choice of the new campaign.
TEST_F(FrontEndTest, UnseenBundlePopupsShowOneAfterTheOtherBeforeTheCampaign)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<BundleDefinitions><BundleDefinition><Name>bundle_extra</Name>"
                                     "<IntroPopup Title=\"bundle_extra_title\" Text=\"bundle_extra_text\"/>"
                                     "</BundleDefinition></BundleDefinitions>"));
    LoadDefinitionEntries(BundleDefinition::GetTable(), document.document_element(), "bundle_test.xml");
    ASSERT_EQ(BundleDefinition::GetTable().GetCount(), 2u);

    Menus& menus = Enter();
    menus.OnProfileChosen();
    std::vector<std::string> titles;
    for (int round = 0; round < 2; ++round) {
        Step();
        ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr) << round;
        titles.push_back(menus.GetPopupMenu()->GetShown()->title);
        EXPECT_EQ(menus.GetPendingMenu(), nullptr) << "no difficulty choice yet";
        Press("menu_accept");
        for (int i = 0; i < 20 && menus.GetPopupMenu()->IsShowing(); ++i) {
            Step();
        }
    }
    EXPECT_NE(titles[0], titles[1]);
    for (int i = 0; i < 40 && Current<DifficultyMenu>() == nullptr; ++i) {
        Step();
    }
    EXPECT_NE(Current<DifficultyMenu>(), nullptr);
    EXPECT_EQ(Components().m_saveSlots->GetCurrentSlot().GetHeader().GetBundleNames().size(), 2u);
    EXPECT_TRUE(m_messages.empty());
}

// Only the minor, patch and build parts count: a save of another major version loads,
// a newer one is refused with its popup.
TEST_F(FrontEndTest, ASaveOfANewerVersionIsRefusedAndOneOfAnotherMajorLoads)
{
    const GameVersion& running = GetGameVersion();
    const GameVersion otherMajor{running.m_major + 1, running.m_minor, running.m_patch, running.m_build};
    const GameVersion newer{running.m_major, running.m_minor, running.m_patch, running.m_build + 1};
    const struct
    {
        const GameVersion& version;
        bool loads;
    } cases[] = {{otherMajor, true}, {newer, false}};
    for (const auto& c : cases) {
        m_messages.clear();
        Menus& menus = Enter();
        SaveSlots& slots = *Components().m_saveSlots;
        PersistentHeader header = slots.GetCurrentSlot().GetHeader();
        header.SetNewCampaign(false);
        header.SetVersionStamp(c.version.Pack());
        // Every bundle introduced already.
        const auto& bundles = BundleDefinition::GetTable();
        for (size_t i = 0; i < bundles.GetCount(); ++i) {
            header.GetBundleNames().insert(bundles.GetAt(i).GetName());
        }
        slots.SetCurrentHeader(header);
        menus.OnProfileChosen();
        if (c.loads) {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].m_type, System::kMessageChangeState);
            EXPECT_EQ(m_messages[0].m_value, System::kStateIngame);
        } else {
            EXPECT_TRUE(m_messages.empty());
            Step();
            ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr);
            EXPECT_EQ(menus.GetPopupMenu()->GetShown()->title,
                      LocalizationHandler::GetTextOrKey("popup_load_game_error_newer_title"));
        }
        m_menus.reset();
        GetPopupQueue().clear();
    }
}

// A new campaign: the difficulty goes into the slot's record, then the intro cutscene.
TEST_F(FrontEndTest, ConfirmingADifficultyStartsTheIntroOfANewCampaign)
{
    Menus& menus = Enter();
    menus.OnDifficultyChosen("Easy");
    Step();
    ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr);
    EXPECT_TRUE(m_messages.empty());
    Press("menu_accept");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].m_type, System::kMessageChangeState);
    EXPECT_EQ(m_messages[0].m_value, System::kStateIntro);
    EXPECT_EQ(SettingsHandler::GetInstance()->GetString("Cutscene.Name"), "Intro");
    EXPECT_EQ(SettingsHandler::GetInstance()->GetInt("Cutscene.SystemState"), System::kStateIngame);
    const SaveSlotInfo slot = Components().m_saveSlots->GetCurrentSlot();
    const PersistentHeader& header = slot.GetHeader();
    EXPECT_EQ(header.GetDifficultyName(), "Easy");
    EXPECT_EQ(header.GetLowestDifficulty(), 0);
    // Leaving: every input is swallowed.
    UserInput input;
    input.Press("menu_accept", true);
    EXPECT_TRUE(menus.HandleInput(input));
}

// The end of a campaign: the credits scroll out (accept held), the ranking waits its
// 3 s for "done", the new-game-plus offer follows and then the main menu; the flag is
// spent, so the next entry opens the main menu.
TEST_F(FrontEndTest, TheEndOfACampaignLeadsThroughCreditsAndRankingToTheMainMenu)
{
    SettingsHandler::GetInstance()->SetValue("Menus.EndGame", int32_t{1});
    Menus& menus = Enter();
    ASSERT_NE(Current<CreditsMenu>(), nullptr);
    EXPECT_FLOAT_EQ(menus.GetLogoFade(), 1.0f);
    EXPECT_FALSE(Current<CreditsMenu>()->GetText().GetRows().empty()) << "the shipped credits have rows";
    for (int i = 0; i < 400 && Current<CreditsMenu>() != nullptr; ++i) {
        UserInput held;
        held.SetDown("menu_accept", true);
        menus.HandleInput(held);
        Step();
    }
    ASSERT_NE(Current<RankingMenu>(), nullptr) << "the credits closed by themselves";
    Press("menu_accept");
    EXPECT_NE(Current<RankingMenu>(), nullptr) << "done waits";
    for (int i = 0; i < 62; ++i) {
        Step();
    }
    Press("menu_accept");
    ASSERT_NE(Current<RankingMenu>(), nullptr);
    for (int i = 0; i < 40 && !Current<RankingMenu>()->IsClosed(); ++i) {
        Step();
    }
    EXPECT_TRUE(Current<RankingMenu>()->IsClosed());
    ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr) << "the new-game-plus offer";
    EXPECT_FALSE(SettingsHandler::GetInstance()->GetBool("Menus.EndGame"));
    Press("menu_accept");
    for (int i = 0; i < 40 && Current<MainMenu>() == nullptr; ++i) {
        Step();
    }
    EXPECT_NE(Current<MainMenu>(), nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_run.errors.empty());
}

// The extras lead to the cutscenes, contact and credits and back; outside the end of a
// campaign the credits return to the extras, and a chosen cutscene plays in Intro and
// comes back to the cutscene menu.
TEST_F(FrontEndTest, TheExtrasOpenTheirMenusAndComeBack)
{
    Menus& menus = Enter();
    const auto waitFor = [this](auto* probe) {
        using T = std::remove_pointer_t<decltype(probe)>;
        for (int i = 0; i < 40 && Current<T>() == nullptr; ++i) {
            Step();
        }
        return Current<T>();
    };
    menus.ShowExtrasMenu();
    ExtrasMenu* extras = waitFor(static_cast<ExtrasMenu*>(nullptr));
    ASSERT_NE(extras, nullptr);
    for (const auto& button : extras->m_buttons) {
        EXPECT_FALSE(button->IsDisabled()) << button->GetTextKey();
    }
    extras->m_onContact();
    ASSERT_NE(waitFor(static_cast<ContactMenu*>(nullptr)), nullptr);
    Press("menu_cancel");
    ASSERT_NE(waitFor(static_cast<ExtrasMenu*>(nullptr)), nullptr);

    Current<ExtrasMenu>()->m_onCredits();
    ASSERT_NE(waitFor(static_cast<CreditsMenu*>(nullptr)), nullptr);
    // Any input shows the skip prompt; the skip action then closes the credits.
    Press("menu_left");
    EXPECT_GT(Current<CreditsMenu>()->GetSkipPromptTime(), 0.0f);
    Press("menu_cancel");
    ASSERT_NE(waitFor(static_cast<ExtrasMenu*>(nullptr)), nullptr);

    Current<ExtrasMenu>()->m_onCutscenes();
    CutsceneMenu* cutscenes = waitFor(static_cast<CutsceneMenu*>(nullptr));
    ASSERT_NE(cutscenes, nullptr);
    ASSERT_FALSE(cutscenes->m_buttons.empty());
    cutscenes->m_buttons.front()->Click();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].m_value, System::kStateIntro);
    SettingsHandler& settings = *SettingsHandler::GetInstance();
    EXPECT_EQ(settings.GetString("Cutscene.Name"), cutscenes->GetCutsceneNames().front());
    EXPECT_EQ(settings.GetInt("Cutscene.SystemState"), System::kStateMenus);
    m_menus.reset();
    Enter();
    EXPECT_NE(Current<CutsceneMenu>(), nullptr) << "back from the cutscene";
}

// Leaving the front end while its preparation still runs on the worker: the state
// waits for the job, and the job's completion finds no state to enter.
TEST_F(FrontEndTest, DestroyingWhilePreparingWaitsForTheJob)
{
    for (int round = 0; round < 20; ++round) {
        auto menus = std::make_unique<Menus>([](const System::SystemMessage&) { return 0; }, Components());
        menus.reset();
        // The completion, if posted, runs here on the main thread: it must not touch the state.
        System::Update(0.05f);
    }
    EXPECT_TRUE(m_run.errors.empty());
}

// The same front end with a sound player that records what the menus ask for.
class FrontEndSoundTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        PlatformBackends backends = MakeNullBackends();
        backends.m_createAudio = [create = backends.m_createAudio, sounds = m_sounds](
                                     std::shared_ptr<ISoundPlayer>& player, PlatformBackends::MusicPlayers& music) {
            create(player, music);
            player = sounds;
        };
        Start(std::move(backends));
    }

    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
};

// The engine's own widget services are silent: the front end's menus and popups
// sound only through services of their own, with cues the shipped bank has.
TEST_F(FrontEndSoundTest, ButtonsAndBackingOutPlayTheBanksMenuCues)
{
    pugi::xml_document bank;
    ASSERT_TRUE(bank.load_file((test::SourceDir() / "Resources/Bundle/Audio/sounds.xml").c_str()));
    const auto inBank = [&bank](const std::string& name) {
        return bank.select_node(("/SoundBank/AudioCues/Cue[@Name='" + name + "']").c_str()) != nullptr;
    };

    Menus& menus = Enter();
    ASSERT_NE(Current<MainMenu>(), nullptr);
    Press("menu_accept");
    for (int i = 0; i < 40 && Current<ProfileMenu>() == nullptr; ++i) {
        Step();
    }
    ASSERT_NE(Current<ProfileMenu>(), nullptr);
    ASSERT_EQ(m_sounds->played, std::vector<std::string>{"menu_ok"});

    m_sounds->played.clear();
    Press("menu_cancel");
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"menu_cancel"});

    // Cancel on a popup sounds too; this notice has one answer, and the campaign starts.
    for (int i = 0; i < 40 && Current<MainMenu>() == nullptr; ++i) {
        Step();
    }
    m_sounds->played.clear();
    menus.OnDifficultyChosen("Easy");
    Step();
    ASSERT_NE(menus.GetPopupMenu()->GetShown(), nullptr);
    Press("menu_cancel");
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"menu_cancel"});
    EXPECT_EQ(m_messages.size(), 1u);

    for (const char* cue : {"menu_ok", "menu_cancel"}) {
        EXPECT_TRUE(inBank(cue)) << cue;
    }
}

// The small body font is one of the shipped fonts, smaller than the in-game text.
TEST_F(FrontEndTest, TheSmallBodyFontShipsBelowTheInGameSize)
{
    const FontSet& fonts = *Components().m_fontSet;
    const Font* small = fonts.FindFont("body_xsmall");
    const Font* ingame = fonts.FindFont("ingame_small");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(ingame, nullptr);
    EXPECT_LT(small->GetLineHeight(), ingame->GetLineHeight());
    EXPECT_TRUE(m_run.errors.empty());
}

} // namespace
} // namespace zov
