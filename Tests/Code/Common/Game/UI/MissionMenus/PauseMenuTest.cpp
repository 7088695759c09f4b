/*
 * Tests the pause menu against a real campaign, world and interface built from the sample's
 * definitions and art. The fixture loads a few small encounters, and a test picks one, builds a
 * menu and reads its buttons or clicks them. Clicking abort or exit queues a popup in a queue that
 * outlives the menus, and the test answers it by pressing choice 0 for no or 1 for yes, then
 * counts the events fired. The encounter, demo flag and sequences must be in place before the menu
 * is built, because the tests read the result without updating it. The last two tests go through
 * the interface's menu slots.
 */
#include "CompoundButton.h"
#include "DefinitionText.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "IndicatorBar.h"
#include "ItemsMenu.h"
#include "Label.h"
#include "MenuItemFactory.h"
#include "MissionObjectivesScreen.h"
#include "PauseMenu.h"
#include "PauseMenuSub.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "PromptTestEnvironment.h"
#include "RecordingSoundPlayer.h"
#include "ScopedDefinitionTables.h"
#include "SequenceKinds.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WidgetModalMenu.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::PromptTestEnvironment;

// The encounters differ just in what the menu looks at: mission type, restart and tutorial flags,
// and a name text. pause_tutorial carries both flags on purpose, so the tests also show which one
// wins.
constexpr const char* kEncounters = R"(<Encounters>
  <Encounter><Name>pause_mission</Name><LocalizedNameId>pause_mission_name</LocalizedNameId>
    <MissionType>tarvo</MissionType></Encounter>
  <Encounter><Name>pause_restartable</Name><MissionType>tarvo</MissionType><CanRestart>true</CanRestart></Encounter>
  <Encounter><Name>pause_tutorial</Name><MissionType>tarvo</MissionType><SkipsTutorial>true</SkipsTutorial>
    <CanRestart>true</CanRestart></Encounter>
  <Encounter><Name>pause_bar</Name><LocalizedNameId>pause_bar_name</LocalizedNameId>
    <MissionType>bar</MissionType></Encounter>
</Encounters>)";

// The sample's game menus, popups and pause texts over the prompt environment, a
// campaign with its context and world, and the in-game components with a recording
// sound player.
class PauseMenuTest : public ::testing::Test
{
protected:
    static PromptTestEnvironment::ExtraFolders Parts()
    {
        // The same relative path serves as source under the bundle and as name in the test's
        // folder, so an added part needs a single entry in the list.
        const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
        PromptTestEnvironment::ExtraFolders parts;
        for (const char* part : {"UI/ui", "UI/ui_talk", "Menus/game_menus", "Menus/popups", "Menus/info",
                                 "Frames/Map", "Frames/Panel", "Definitions/textsettings.xml",
                                 "Language/english_pause.csv", "Language/english_frontend.csv",
                                 "Language/english_briefing.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    // The members without an initialiser here are already built when this body runs, so the
    // definition tables, context and world exist. The components come near the end because they
    // are built over the prompts' components and the world.
    PauseMenuTest()
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        // The queue is reached through a free function and not owned by the fixture, so a popup
        // left by an earlier test could otherwise be taken for one of this test's.
        GetPopupQueue().clear();
        test::LoadDefinitionText(EncounterDefinition::GetTable(), "pause_encounters.xml", kEncounters);
        // The single difficulty sets the share of money a failed mission costs. The abort text
        // test relies on the 0.25.
        test::LoadDefinitionText(DifficultyDefinition::GetTable(), "pause_difficulties.xml", R"(<Difficulties>
  <Difficulty><Name>pause_regular</Name><MissionFailMoneyFactor>0.25</MissionFailMoneyFactor></Difficulty>
</Difficulties>)");
        m_context.GetCampaign().SetDifficultyName("pause_regular");
        m_components = std::make_unique<GameUIComponents>(*m_prompts.Components(), &m_world, nullptr, nullptr);
        // Replaces the player on the components the menus are given, so that a test can compare
        // the names of the sounds played.
        m_components->m_soundPlayer = m_sounds;
    }
    // This runs before the members are destroyed, so queued popups go while the world and
    // components still exist.
    ~PauseMenuTest() override { GetPopupQueue().clear(); }

    // The encounter under way (or in the state given); an empty name clears it.
    void SetEncounter(const char* name, EncounterState state = EncounterState::Finished)
    {
        EncounterRecord& record = test::WorldRecordAccess::Encounter(m_world);
        // The test looks at the first character, so the name may be empty but must not be null.
        // The state below is written even when the encounter is cleared.
        record.m_encounter = *name != 0 ? EncounterDefinition::GetTable().FindShared(name) : nullptr;
        record.m_encounterState = state;
    }

    static std::vector<std::string> ButtonKeys(const PauseMenu& menu)
    {
        // Text keys are compared instead of shown text, so rewording a translation does not break
        // the column test.
        std::vector<std::string> keys;
        for (const auto& button : menu.m_buttons) {
            keys.push_back(button->GetTextKey());
        }
        return keys;
    }

    static UserInput Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return input;
    }

    // The popup asked last; null when none is queued.
    static std::shared_ptr<BasicPopup> LastPopup()
    {
        // Reads the front of the queue, so the tests count on the newest question being there. The
        // returned pointer shares ownership, which lets a test clear the queue and keep its popup.
        return GetPopupQueue().empty() ? nullptr : GetPopupQueue().front();
    }

    // Declared first, so it is built before the members and constructor body that load
    // definitions, and destroyed after them.
    test::ScopedDefinitionTables m_tables;
    // A campaign needs the sample's definitions (its quests among them).
    bool m_sampleLoaded = (test::LoadTestWorldDefinitions(), true);
    PromptTestEnvironment m_prompts{"PauseMenuTest", {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}},
                                    true, PromptTestEnvironment::kDefaultMenus, Parts()};
    // The world below is given this context's address, so the context has to stay declared before
    // it.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    // Filled in the constructor body, and declared last so that it is destroyed before the world
    // it points to.
    std::unique_ptr<GameUIComponents> m_components;
};

// The column from the top, with the third button naming what a yes will do.
TEST_F(PauseMenuTest, ColumnFollowsTheEncounterAndTheDemoFlag)
{
    struct Case
    {
        const char* encounter;
        bool demo;
        std::vector<std::string> keys;
    };
    // The tutorial row expects the skip text although that encounter can also restart, so skipping
    // takes precedence. Without an encounter the third button falls back to abort. The demo drops
    // loadout and exit and adds help, which leaves abort last.
    const Case cases[] = {
        {"pause_mission", false, {"menu_loadout", "menu_options", "menu_abort", "menu_exit"}},
        {"pause_restartable", false, {"menu_loadout", "menu_options", "menu_restart", "menu_exit"}},
        {"pause_tutorial", false, {"menu_loadout", "menu_options", "menu_skip_tutorial", "menu_exit"}},
        {"", false, {"menu_loadout", "menu_options", "menu_abort", "menu_exit"}},
        {"pause_mission", true, {"menu_options", "menu_demo_help", "menu_abort"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encounter) + (c.demo ? " demo" : ""));
        SetEncounter(c.encounter);
        m_context.m_demo = c.demo;
        const PauseMenu menu(m_components.get(), PauseMenu::kModeSub);
        EXPECT_EQ(ButtonKeys(menu), c.keys);
    }
}

// Abort, restart and skip tutorial need the encounter under way, not a bar, and no
// evacuation or victory still playing.
TEST_F(PauseMenuTest, AbortIsDisabledUnlessTheEncounterRuns)
{
    auto evac = std::make_shared<SequenceEvac>();
    // The type name is set by hand next to the C++ type, so the sequence counts as an evacuation
    // whichever of the two is checked.
    evac->m_type = SequenceEvac::kTypeName;
    auto victory = std::make_shared<SequenceVictory>();
    victory->m_type = SequenceVictory::kTypeName;
    // Stays in the queue but is marked finished, to show that the mere presence of an evacuation
    // does not block the abort.
    auto finishedEvac = std::make_shared<SequenceEvac>();
    finishedEvac->m_type = SequenceEvac::kTypeName;
    finishedEvac->m_finished = true;
    struct Case
    {
        const char* what;
        const char* encounter;
        EncounterState state;
        SequencePtr sequence;
        bool enabled;
    };
    // Despite its name, Finished is the state in which the button is enabled; Pending and Active
    // disable it. The later rows keep Finished, so that the sequence, the bar type or the missing
    // encounter has to be what disables the button.
    const Case cases[] = {
        {"under way", "pause_mission", EncounterState::Finished, nullptr, true},
        {"a finished evacuation", "pause_mission", EncounterState::Finished, finishedEvac, true},
        {"docking", "pause_mission", EncounterState::Pending, nullptr, false},
        {"activating", "pause_mission", EncounterState::Active, nullptr, false},
        {"evacuating", "pause_tutorial", EncounterState::Finished, evac, false},
        {"victory", "pause_restartable", EncounterState::Finished, victory, false},
        {"bar", "pause_bar", EncounterState::Finished, nullptr, false},
        {"no encounter", "", EncounterState::Finished, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEncounter(c.encounter, c.state);
        // The world is shared by the rows, so a sequence from the row before would otherwise still
        // count.
        m_world.m_sequenceQueue.m_sequences.clear();
        if (c.sequence) {
            m_world.m_sequenceQueue.m_sequences.push_back(c.sequence);
        }
        const PauseMenu menu(m_components.get(), PauseMenu::kModeSub);
        ASSERT_NE(menu.GetAbortButton(), nullptr);
        EXPECT_EQ(!menu.GetAbortButton()->IsDisabled(), c.enabled);
    }
}

// Each flow asks its own question; only a yes fires the encounter reset (once) and
// closes the menu.
TEST_F(PauseMenuTest, AbortAsksFirstAndOnlyYesResetsTheEncounter)
{
    struct Case
    {
        const char* encounter;
        const char* title;
    };
    const Case cases[] = {
        {"pause_tutorial", "Skip the training?"},
        {"pause_restartable", "Start over?"},
        {"pause_mission", "Abandon the mission?"},
    };
    int resets = 0;
    // The lambda refers to the local counter, so the connection is declared after it and is
    // destroyed first.
    const ConnectionTagPtr counting = m_world.EncounterResetRequested.Connect([&] { ++resets; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encounter);
        SetEncounter(c.encounter);
        // The yes of the previous row left the counter at 1.
        resets = 0;
        PauseMenu menu(m_components.get(), PauseMenu::kModeSub);

        menu.GetAbortButton()->Click();
        std::shared_ptr<BasicPopup> popup = LastPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title, c.title);
        popup->Press(0);
        // Emptying the queue makes sure that the next lookup finds the question of the second
        // click and not this answered one.
        GetPopupQueue().clear();
        EXPECT_EQ(resets, 0);
        EXPECT_FALSE(menu.IsClosing() || menu.IsClosed());

        // The same menu is used again, which shows that a no leaves the button working.
        menu.GetAbortButton()->Click();
        popup = LastPopup();
        ASSERT_NE(popup, nullptr);
        popup->Press(1);
        GetPopupQueue().clear();
        EXPECT_EQ(resets, 1);
        // Either state passes, since the outro may still be playing right after the answer.
        EXPECT_TRUE(menu.IsClosing() || menu.IsClosed());
    }
}

// The difficulty takes 0.25 of the money on a failed mission: of 1000 coin 250 are lost, and the
// text has to name the 750 that remain, not the loss.
TEST_F(PauseMenuTest, AbortTextNamesTheMoneyKeptAfterADefeat)
{
    SetEncounter("pause_mission");
    m_context.GetCampaign().SetMoney(1000);
    PauseMenu menu(m_components.get(), PauseMenu::kModeSub);
    menu.GetAbortButton()->Click();
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->text, "The crew pulls out and counts it a defeat. You keep 750 coin.");
}

// The popup counts whole minutes and seconds of play since the last save; a yes leaves
// for the front end and keeps the menu open until the game goes.
TEST_F(PauseMenuTest, ExitShowsTheUnsavedPlayTimeAndYesQuitsToTheMenus)
{
    struct Case
    {
        double savedAt;
        double now;
        const char* text;
    };
    // Fractions are cut off, not rounded: 1125.9 - 1000 is 125.9 s, shown as 2 min 5 s, and 59.99
    // s stays at 59 s instead of becoming a minute. Equal times give zeros.
    const Case cases[] = {
        // No-break spaces keep the time on one line when the text wraps.
        {1000.0, 1125.9, "Play since the last save is lost: 2\u00a0min\u00a05\u00a0s."},
        {0.0, 59.99, "Play since the last save is lost: 0\u00a0min\u00a059\u00a0s."},
        {50.0, 50.0, "Play since the last save is lost: 0\u00a0min\u00a00\u00a0s."},
    };
    int quits = 0;
    const ConnectionTagPtr counting = QuitToMenusEvent.Connect([&] { ++quits; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // This is the play time at the last save; the popup shows the campaign's current time
        // minus it.
        m_context.m_secondTimeCopy = c.savedAt;
        m_context.GetCampaign().SetSecondTime(c.now);
        PauseMenu menu(m_components.get(), PauseMenu::kModeSub);
        // Exit is the last button as long as the demo flag is off, as it is here.
        menu.m_buttons.back()->Click();
        std::shared_ptr<BasicPopup> popup = LastPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title, "Leave for the main menu?");
        EXPECT_EQ(popup->text, c.text);
        quits = 0;
        popup->Press(0);
        EXPECT_EQ(quits, 0);
        menu.m_buttons.back()->Click();
        LastPopup()->Press(1);
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(menu.IsClosing() || menu.IsClosed());
        GetPopupQueue().clear();
    }
}

// The bar's cancel entry is silent: the menu plays the sound as it closes, once, and
// a second press while the outro plays does nothing.
TEST_F(PauseMenuTest, CancelPlaysItsSoundOnceAndIsIgnoredDuringTheOutro)
{
    PauseMenu menu(m_components.get(), PauseMenu::kModeSub);
    int closed = 0;
    menu.SetOnClose([&] { ++closed; });
    const IndicatorBar* bar = menu.FindChild<IndicatorBar>("indicatorbar_bot");
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->GetEntries().empty());
    EXPECT_EQ(bar->GetEntries()[0].pressSound, "");

    UserInput cancel = Press("menu_cancel");
    EXPECT_TRUE(menu.HandleInput(cancel));
    EXPECT_TRUE(menu.IsClosing());
    UserInput again = Press("menu_cancel");
    // The press is still reported as handled during the outro, although it has no further effect.
    EXPECT_TRUE(menu.HandleInput(again));
    // A direct call while closing must not start a second close either; the sound and callback
    // counts below cover it.
    menu.Close();
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"menu_cancel"});
    // Gives the outro at most one second, 60 steps of 1/60 s, so a menu that never closes fails
    // the test instead of hanging it.
    for (int i = 0; i < 60 && !menu.IsClosed(); ++i) {
        menu.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    }
    EXPECT_TRUE(menu.IsClosed());
    EXPECT_EQ(closed, 1);
    // Checked again after the outro, because the end of closing must not add a sound.
    EXPECT_EQ(m_sounds->played.size(), 1u);
}

// Mode 1 names the encounter, or hides the name without one; mode 0 lists the
// objectives.
TEST_F(PauseMenuTest, SubScreenFollowsTheMode)
{
    SetEncounter("pause_bar");
    const PauseMenu named(m_components.get(), PauseMenu::kModeSub);
    // The two modes exclude each other: the sub-screen that is not in use is null, so callers have
    // to check before using it.
    ASSERT_NE(named.GetSub(), nullptr);
    EXPECT_EQ(named.GetObjectivesScreen(), nullptr);
    ASSERT_NE(named.GetSub()->GetMissionNameLabel(), nullptr);
    EXPECT_EQ(named.GetSub()->GetMissionNameLabel()->GetTextKey(), "pause_bar_name");
    EXPECT_FALSE(named.GetSub()->GetMissionNameLabel()->IsHidden());

    SetEncounter("");
    const PauseMenu unnamed(m_components.get(), PauseMenu::kModeSub);
    // The label still exists without an encounter and is just hidden.
    EXPECT_TRUE(unnamed.GetSub()->GetMissionNameLabel()->IsHidden());

    SetEncounter("pause_mission");
    const PauseMenu objectives(m_components.get(), PauseMenu::kModeObjectives);
    EXPECT_EQ(objectives.GetSub(), nullptr);
    ASSERT_NE(objectives.GetObjectivesScreen(), nullptr);
    EXPECT_STREQ(objectives.GetObjectivesScreen()->GetEncounter()->GetName().c_str(), "pause_mission");
}

// Through the in-game interface: a proper mission shows its objectives, anything else
// the name panel; loadout opens the items chooser over the paused menu, which plays its
// intro again when the chooser closes; options runs the opener when one is set.
TEST_F(PauseMenuTest, TheInterfaceOpensItAndComesBackToIt)
{
    test::UserInterfaceAccess ui(m_components.get(), m_world);
    ui.Init(nullptr, nullptr);
    for (const char* encounter : {"pause_mission", "pause_bar"}) {
        SCOPED_TRACE(encounter);
        SetEncounter(encounter);
        ASSERT_TRUE(ui.RequestPauseMenu());
        PauseMenu* pause = ui.GetPauseMenu();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->GetObjectivesScreen() != nullptr, std::string(encounter) == "pause_mission");
        EXPECT_TRUE(ui.IsPausing());
        // With the options art in the bundle, options is there without an opener.
        EXPECT_FALSE(pause->m_buttons[1]->IsDisabled());
        // Toggling an open menu starts its closing; the slot empties during the updates that
        // follow, so the loop waits up to one second for it.
        ui.TogglePauseMenu();
        for (int i = 0; i < 60 && ui.GetMenu(UserInterface::MenuSlot::Pause) != nullptr; ++i) {
            ui.Update(FrameTime{1.0f / 60.0f, 0.0, false});
        }
        EXPECT_EQ(ui.GetMenu(UserInterface::MenuSlot::Pause), nullptr);
        EXPECT_FALSE(ui.IsPausing());
    }

    int options = 0;
    // Set after the loop above, so that the loop covers the menu without an opener and the part
    // below the one with it. The encounter is still pause_bar here.
    ui.SetOptionsOpener([&] { ++options; });
    ASSERT_TRUE(ui.RequestPauseMenu());
    PauseMenu* pause = ui.GetPauseMenu();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->m_buttons[1]->IsDisabled());
    pause->m_buttons[1]->Click();
    EXPECT_EQ(options, 1);
    // Half a second of updates takes the menu from its intro to idle. Without this, finding the
    // intro at the end would not prove that it was played again.
    for (int i = 0; i < 30; ++i) {
        ui.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    }
    ASSERT_EQ(pause->GetAnimationName(), "idle");

    pause->m_buttons[0]->Click();
    // The slot holds a modal wrapper and the chooser sits inside it, hence the two casts.
    auto* items = dynamic_cast<WidgetModalMenu*>(ui.GetMenu(UserInterface::MenuSlot::Items));
    ASSERT_NE(items, nullptr);
    EXPECT_NE(dynamic_cast<ItemsMenu*>(&items->GetMenu()), nullptr);
    // The chooser takes the cancel; the pause menu stays.
    UserInput cancel = Press("menu_cancel");
    // The press goes to the interface and not to a menu, so this also tests which of the two open
    // menus receives it.
    EXPECT_TRUE(ui.HandleInput(cancel));
    for (int i = 0; i < 60 && ui.GetMenu(UserInterface::MenuSlot::Items) != nullptr; ++i) {
        ui.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    }
    EXPECT_EQ(ui.GetMenu(UserInterface::MenuSlot::Items), nullptr);
    // The same pointer shows that the pause menu was kept, not built anew.
    ASSERT_EQ(ui.GetPauseMenu(), pause);
    EXPECT_EQ(pause->GetAnimationName(), "intro");
}

// Without an opener of its own, options opens the options menu in its slot over the
// pause menu.
TEST_F(PauseMenuTest, OptionsOpensTheOptionsMenuOverIt)
{
    test::UserInterfaceAccess ui(m_components.get(), m_world);
    ui.Init(nullptr, nullptr);
    SetEncounter("pause_mission");
    ASSERT_TRUE(ui.RequestPauseMenu());
    PauseMenu* pause = ui.GetPauseMenu();
    ASSERT_NE(pause, nullptr);
    pause->m_buttons[1]->Click();
    // No update runs after the click, so the click itself has to fill the slot.
    EXPECT_NE(ui.GetMenu(UserInterface::MenuSlot::Options), nullptr);
    EXPECT_EQ(ui.GetPauseMenu(), pause);
}

} // namespace
} // namespace zov
