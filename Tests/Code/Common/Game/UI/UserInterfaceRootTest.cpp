/*
 * Exercises how the root interface decides between its menus, popups, the pause menu and the
 * mission, and how it animates shown money, blur, HUD alpha and floating texts. Input passes
 * through HandleInput first, and HandleLateInput then decides about pausing with whatever is left.
 * A menu closed by a key is looked for again only after an Update, so tests step before they check
 * its slot. The popup queue and the menu definition table are shared by the whole process and are
 * cleared around their use.
 */
#include "ActionTestMission.h"
#include "ChoiceMenu.h"
#include "CompoundButton.h"
#include "DefaultMenuSwitches.h"
#include "DefinitionText.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "LootCardMenu.h"
#include "MenuDefinition.h"
#include "MenuItemFactory.h"
#include "PauseCard.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using Slot = UserInterface::MenuSlot;

constexpr float kRootStep = 1.0f / 60.0f;

// A shop inventory in its least form: accept sells one item and closes.
class SellingMenu : public ModalMenu
{
public:
    // Returns true for any input, so nothing gets past this menu. The closed check keeps a second
    // accept from marking another sale.
    bool HandleInput(UserInput& input) override
    {
        if (!IsClosed() && input.WasPressed("menu_accept")) {
            MarkSold();
            Close(nullptr);
        }
        return true;
    }
    std::string GetText() const override { return "shop"; }
    // Closes without marking a sale, which is how the unsold case leaves the slot.
    void Dismiss() override { Close(nullptr); }
};

class UserInterfaceRootTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }
    // The queue outlives a single test, so it is emptied before and after each one.
    void SetUp() override { GetPopupQueue().clear(); }
    void TearDown() override { GetPopupQueue().clear(); }

    // Sends one press through the chain alone; PressLate adds the late step.
    bool Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return m_ui.HandleInput(input);
    }
    // The Game's order: the chain, then (unless consumed) the late cancel-or-pause.
    bool PressLate(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        const bool consumed = m_ui.HandleInput(input);
        if (consumed) {
            // The late step is called even for a consumed press, so its triggers are cleared first
            // and it finds nothing new. The result is true if either step took the press.
            input.ClearTriggers();
        }
        return m_ui.HandleLateInput(input) || consumed;
    }
    void Step(float seconds = kRootStep) { m_ui.Update(FrameTime{seconds, 0.0, false}); }
    // A frame of drawing without batches: only what decides the blur runs.
    bool DrawsBlurred()
    {
        RenderContext context;
        // PreRender settles whether the world is blurred, so the overlay flag is read after it.
        m_ui.PreRender(context);
        const bool blurred = m_ui.GetWorldOverlay();
        m_ui.Render(context);
        return blurred;
    }
    // Either callback may be left null by tests that only need a slot filled.
    static std::shared_ptr<ChoiceMenu> Choice(std::function<void()> accept = nullptr,
                                              std::function<void()> cancel = nullptr)
    {
        return std::make_shared<ChoiceMenu>(std::vector<std::string>{"card"}, std::move(accept), std::move(cancel));
    }

    // The world takes a pointer to the context and the interface a reference to the world, so this
    // order keeps each alive for as long as the next one needs it.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

TEST_F(UserInterfaceRootTest, PauseOpensOnlyWhenNoOtherMenuIsOpenAndCancelIsConsumedEitherWay)
{
    for (Slot slot : {Slot::Objectives, Slot::Summary, Slot::Loot, Slot::Loadout, Slot::Items, Slot::Inventory,
                      Slot::Experience, Slot::Options, Slot::Buy}) {
        SCOPED_TRACE(static_cast<int>(slot));
        m_ui.OpenMenu(slot, Choice());
        for (const char* action : {"menu_pause", "cancel_or_pause"}) {
            // PressLate is true if either step consumed the press, so this shows only that it was
            // taken and that no pause menu came of it. The late step is tried alone just below.
            EXPECT_TRUE(PressLate(action)) << action;
            EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr) << action;
        }
        // Seen by the late call itself: refused, and still consumed.
        UserInput cancel;
        cancel.Press("cancel_or_pause", true);
        EXPECT_TRUE(m_ui.HandleLateInput(cancel));
        EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr);
        // Accept closes the choice and the update empties the slot, so the next round again has a
        // single menu in the way.
        Press("menu_accept");
        Step();
        EXPECT_EQ(m_ui.GetMenu(slot), nullptr);
    }

    struct Blocker
    {
        const char* what;
        std::function<void()> set;
        std::function<void()> clear;
    };
    // The blockers capture this by reference, so it has to stay in scope until their loop has run.
    auto newGamePlus = std::make_shared<SequenceNewGamePlus>();
    newGamePlus->m_type = SequenceNewGamePlus::kTypeName;
    const Blocker blockers[] = {
        {"popup", [] { ShowOkPopup("title", "text", -1.0f); }, [] { GetPopupQueue().clear(); }},
        {"space map", [&] { m_context.OpenSpaceMap(); }, [&] { m_context.CloseSpaceMap(); }},
        {"new game plus", [&] { m_world.m_sequenceQueue.m_sequences.push_back(newGamePlus); },
         [&] { m_world.m_sequenceQueue.m_sequences.clear(); }},
    };
    for (const Blocker& blocker : blockers) {
        SCOPED_TRACE(blocker.what);
        blocker.set();
        // Asking and requesting must both refuse. Each blocker is cleared before the next is set,
        // so it is judged alone.
        EXPECT_FALSE(m_ui.CanTogglePauseMenu());
        EXPECT_FALSE(m_ui.RequestPauseMenu());
        EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr);
        blocker.clear();
    }

    // Nothing in the way: either action opens it.
    for (const char* action : {"menu_pause", "cancel_or_pause"}) {
        EXPECT_TRUE(PressLate(action)) << action;
        ASSERT_NE(m_ui.GetMenu(Slot::Pause), nullptr) << action;
        EXPECT_TRUE(m_ui.IsPausing());
        // Opening null empties the slot at once, with no outro to wait for, so the second action
        // also starts without a pause menu.
        m_ui.OpenMenu(Slot::Pause, nullptr);
    }
}

// Escape is bound to both pause actions: the chain leaves it to the mission (which may
// use it as cancel and consume it) and only then the late step pauses.
TEST_F(UserInterfaceRootTest, AKeyOfBothPauseActionsReachesTheMissionFirst)
{
    for (bool missionTakesIt : {false, true}) {
        SCOPED_TRACE(missionTakesIt);
        UserInput escape;
        escape.Press("menu_pause", true);
        escape.Press("cancel_or_pause", true);
        EXPECT_FALSE(m_ui.HandleInput(escape));
        if (missionTakesIt) {
            // Called for its side effect: reading the press uses it up. The late step then finds
            // the key spent and does not pause, although menu_pause was pressed too.
            escape.WasPressed("cancel_or_pause");
        }
        EXPECT_EQ(m_ui.HandleLateInput(escape), !missionTakesIt);
        EXPECT_EQ(m_ui.GetMenu(Slot::Pause) != nullptr, !missionTakesIt);
        m_ui.OpenMenu(Slot::Pause, nullptr);
    }
}

TEST_F(UserInterfaceRootTest, ToggleDuringThePauseMenusOutroDoesNothing)
{
    m_ui.TogglePauseMenu();
    auto* first = dynamic_cast<PauseCard*>(m_ui.GetMenu(Slot::Pause));
    ASSERT_NE(first, nullptr);
    // The second toggle only starts the outro; the card stays in its slot, and the interface keeps
    // pausing, until the outro has run.
    m_ui.TogglePauseMenu();
    EXPECT_TRUE(first->IsClosing());
    // Half-way through the outro a toggle neither reopens nor restarts it.
    Step(PauseCard::kOutroSeconds / 2.0f);
    m_ui.TogglePauseMenu();
    EXPECT_EQ(m_ui.GetMenu(Slot::Pause), first);
    EXPECT_TRUE(m_ui.IsPausing());
    // The extra millisecond carries the two halves past the full outro despite rounding. Had the
    // toggle in between restarted the outro, only about half of it would have run and the card
    // would still be there.
    Step(PauseCard::kOutroSeconds / 2.0f + 0.001f);
    EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr);
    EXPECT_FALSE(m_ui.IsPausing());
    m_ui.TogglePauseMenu();
    EXPECT_NE(m_ui.GetMenu(Slot::Pause), nullptr);
    // Cancel inside the pause menu closes it as well.
    EXPECT_TRUE(Press("menu_cancel"));
    Step(PauseCard::kOutroSeconds + 0.001f);
    EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr);
}

TEST_F(UserInterfaceRootTest, WhileTheMissionEndsOnlyThePopupHearsThePlayer)
{
    int accepted = 0;
    m_ui.OpenMenu(Slot::Loot, Choice([&] { ++accepted; }));
    m_context.m_missionEnd.m_state = GameContext::MissionEnd::kDefeat;
    // The press is consumed although no popup is open, and the loot menu behind never hears it, so
    // accepted stays 0.
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_TRUE(PressLate("menu_pause"));
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(m_ui.GetMenu(Slot::Pause), nullptr);
    // With the state back to none the same menu answers the next accept, which shows that it was
    // held and not closed.
    m_context.m_missionEnd.m_state = GameContext::MissionEnd::kNone;
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_EQ(accepted, 1);
}

TEST_F(UserInterfaceRootTest, AnInfoCardTakesTheInputAndHoldsTheOtherMenus)
{
    // The card needs the popup art.
    test::GameMenuBundle bundle{"UserInterfaceRootTest", 1920, 1080};
    MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
    // A second interface, this one with real components, over the fixture's world; m_ui takes no
    // part in this test.
    test::UserInterfaceAccess ui(bundle.Components(), m_world);
    auto press = [&ui](const char* action) {
        UserInput input;
        input.Press(action, true);
        return ui.HandleInput(input);
    };
    int accepted = 0;
    int updated = 0;
    struct CountingMenu : ChoiceMenu
    {
        CountingMenu(int& updates, Callback accept)
            : ChoiceMenu({"card"}, std::move(accept), nullptr), m_updates(updates)
        {
        }
        // Counts the call and leaves out the base class's update, so the number shows how often
        // the root gave this menu time.
        void Update(float /*seconds*/) override { ++m_updates; }
        int& m_updates;
    };
    ui.OpenMenu(Slot::Objectives, std::make_shared<CountingMenu>(updated, [&] { ++accepted; }));
    ui.ShowInfoCard("card_boarding");
    EXPECT_TRUE(ui.IsPausing());
    ui.Update(FrameTime{kRootStep, 0.0, false});
    EXPECT_EQ(updated, 0);
    // The card's accept closes it; the menu behind hears neither that one nor the input
    // while the card plays out.
    EXPECT_TRUE(press("menu_accept"));
    // The limit of 120 frames, about two seconds, ends the loop if the card never closes. Accept
    // is pressed in each frame to show that the menu behind does not hear it.
    for (int step = 0; step < 120 && ui.IsInfoCardOpen(); ++step) {
        EXPECT_TRUE(press("menu_accept"));
        ui.Update(FrameTime{kRootStep, 0.0, false});
    }
    EXPECT_FALSE(ui.IsInfoCardOpen());
    EXPECT_EQ(accepted, 0);
    // The menu may already have been updated in the frame in which the card ended, so the next
    // check counts from here and not from zero.
    const int held = updated;
    ui.Update(FrameTime{kRootStep, 0.0, false});
    EXPECT_EQ(updated, held + 1);
    EXPECT_TRUE(press("menu_accept"));
    EXPECT_EQ(accepted, 1);
}

// Opening into a full slot closes the menu there as backing out would, so a flow waiting
// on it resumes; a menu opened from the previous one's callback replaces it safely.
TEST_F(UserInterfaceRootTest, AMenuOpenedIntoAFullSlotClosesTheOldOneWithItsCallback)
{
    std::vector<std::string> answers;
    // The text is copied into the returned function, since note's own parameter is gone by the
    // time a menu calls it; the list is shared by reference.
    auto note = [&answers](std::string what) { return [&answers, what] { answers.push_back(what); }; };
    m_ui.OpenMenu(Slot::Objectives, Choice(note("accept 1"), note("cancel 1")));
    m_ui.OpenMenu(Slot::Objectives, Choice(note("accept 2")));
    m_ui.OpenMenu(Slot::Objectives, Choice(note("accept 3")));
    // The second menu has no cancel callback, so replacing it runs its accept callback instead,
    // which is where "accept 2" comes from. The third menu is still open and has answered nothing.
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel 1", "accept 2"}));
    EXPECT_EQ(m_ui.GetMissionMenuCount(), 1u);

    // Each loot menu's callback opens the next into the loot slot, under its own call.
    int opened = 0;
    // Refers to itself by reference, so this variable has to stay in scope while a loot menu may
    // still call it.
    std::function<void()> openLoot = [&] {
        if (++opened <= 3) {
            m_ui.OpenLootMenu(std::make_shared<LootList>(), openLoot);
        }
    };
    // The first list is opened directly. Three accepts then run the callback three times, each
    // opening another list, so opened is 3 and the fourth list is waiting.
    m_ui.OpenLootMenu(std::make_shared<LootList>(), openLoot);
    for (int press = 0; press < 3; ++press) {
        Press("menu_accept");
        Step();
    }
    EXPECT_EQ(opened, 3);
    ASSERT_NE(m_ui.GetMenu(Slot::Loot), nullptr);
    EXPECT_FALSE(m_ui.GetMenu(Slot::Loot)->IsClosed());
    // Replaced from outside while it waits: its callback still runs, once.
    m_ui.OpenMenu(Slot::Loot, Choice());
    // Replacing the waiting list runs the callback a fourth time; opened becomes 4, which is past
    // the limit of 3, so it opens no further list.
    EXPECT_EQ(opened, 4);
}

TEST_F(UserInterfaceRootTest, ASaleInRoamingAsksForASaveOnClose)
{
    struct Case
    {
        const char* what;
        GameState state;
        bool sell;
        std::vector<SaveGameFrequency> saves;
    };
    // A save needs both a sale and the roaming state; each of the last two rows takes one of them
    // away.
    const Case cases[] = {
        {"sold while roaming", GameState::Roaming, true, {1}},
        {"sold in tactics", GameState::Tactics, true, {}},
        {"nothing sold", GameState::Roaming, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SaveGameFrequency> saves;
        // The listener writes to this round's list. The tag is declared after the list, so it is
        // destroyed first when the round ends.
        const ConnectionTagPtr tag =
            SaveGameEvent.Connect([&saves](SaveGameFrequency level) { saves.push_back(level); });
        m_context.SetState(c.state);
        m_ui.OpenMenu(Slot::Inventory, std::make_shared<SellingMenu>());
        Press(c.sell ? "menu_accept" : "menu_cancel");
        if (!c.sell) {
            // SellingMenu does nothing on menu_cancel, so the unsold case has to be closed by
            // hand.
            m_ui.GetMenu(Slot::Inventory)->Dismiss();
        }
        Step();
        EXPECT_EQ(m_ui.GetMenu(Slot::Inventory), nullptr);
        EXPECT_EQ(saves, c.saves);
    }
}

TEST_F(UserInterfaceRootTest, MoneyShowsTheFirstValueAtOnceAndCountsLaterChangesWithoutOvershoot)
{
    Persistent& campaign = m_context.GetCampaign();
    campaign.SetMoney(100);
    Step();
    EXPECT_EQ(m_ui.GetDisplayedMoney(), 100);
    campaign.SetMoney(170);
    float elapsed = 0.0f;
    int32_t shown = 100;
    float reachedAt = -1.0f;
    // One second is about 60 steps, longer than the count needs. The lower bound is the value
    // shown one frame earlier, so a step backwards fails, and the upper bound catches an overshoot
    // in whichever frame it happens.
    while (elapsed < 1.0f) {
        Step();
        elapsed += kRootStep;
        ASSERT_GE(m_ui.GetDisplayedMoney(), shown);
        ASSERT_LE(m_ui.GetDisplayedMoney(), 170);
        shown = m_ui.GetDisplayedMoney();
        if (shown == 170 && reachedAt < 0.0f) {
            reachedAt = elapsed;
        }
    }
    // The time is noted at the end of the step that first shows 170, so it can be late by part of
    // a frame; two frames, about 0.033 seconds, are allowed. If 170 never showed, the value would
    // still be -1 and the check would fail.
    EXPECT_NEAR(reachedAt, UserInterface::kMoneyCountSeconds, 2.0f * kRootStep);
    // Down again, as fast.
    campaign.SetMoney(30);
    // Fifty steps are about 0.83 seconds. An overshoot on the way down would show a value below
    // 30.
    for (int i = 0; i < 50; ++i) {
        Step();
        ASSERT_GE(m_ui.GetDisplayedMoney(), 30);
    }
    EXPECT_EQ(m_ui.GetDisplayedMoney(), 30);
}

TEST_F(UserInterfaceRootTest, TheBlurStaysBehindAClosedPopupForAFifthOfASecond)
{
    EXPECT_FALSE(DrawsBlurred());
    ShowOkPopup("title", "text", -1.0f);
    EXPECT_TRUE(DrawsBlurred());
    GetPopupQueue().clear();
    struct Case
    {
        float after;
        bool blurred;
    };
    // 0.18 and 0.22 lie on either side of the 0.2 second limit, with room for the rounding of the
    // added steps.
    const Case cases[] = {{0.05f, true}, {0.1f, true}, {0.18f, true}, {0.22f, false}, {0.5f, false}};
    float elapsed = 0.0f;
    for (const Case& c : cases) {
        // The case times count from the closing of the popup, so each step covers only the
        // difference: from 0.05 to 0.1 it is 0.05 seconds.
        Step(c.after - elapsed);
        elapsed = c.after;
        EXPECT_EQ(DrawsBlurred(), c.blurred) << c.after;
    }
    // A modal menu blurs the world for as long as it is open.
    m_ui.OpenMenu(Slot::Loadout, Choice());
    EXPECT_TRUE(DrawsBlurred());
    // Blur and pause are separate: this menu blurs the world without pausing.
    EXPECT_FALSE(m_ui.IsPausing());
    Press("menu_accept");
    Step();
    EXPECT_FALSE(DrawsBlurred());
}

TEST_F(UserInterfaceRootTest, TheHudFadesOutWhileTheWorldIsBlockedAndFloatingTextsLastTheirLife)
{
    // The default menus switch fades the HUD in from 0.
    EXPECT_FLOAT_EQ(m_ui.GetUiAlpha(), 0.0f);
    // The fade takes a quarter of a second: 0.125 seconds bring alpha to 0.5, and the next 0.2
    // would add 0.8 but stop at 1. Fading out again takes the same 0.25 seconds.
    Step(0.125f);
    EXPECT_FLOAT_EQ(m_ui.GetUiAlpha(), 0.5f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(m_ui.GetUiAlpha(), 1.0f);
    m_world.m_blockingRequests.m_current = 1;
    Step(0.25f);
    EXPECT_FLOAT_EQ(m_ui.GetUiAlpha(), 0.0f);
    m_world.m_blockingRequests.m_current = 0;

    m_ui.AddFloatingText(nullptr, 0, 0);
    Step(1.0f);
    m_ui.AddFloatingText(nullptr, 2, 0);
    // The first text is now 1.6 seconds old and gone, while the second is 0.6 old and stays. One
    // more second brings the second to 1.6 as well, so each text keeps its own age.
    Step(0.6f);
    ASSERT_EQ(m_ui.GetFloatingTexts().size(), 1u);
    EXPECT_EQ(m_ui.GetFloatingTexts()[0].kind, 2);
    Step(1.0f);
    EXPECT_TRUE(m_ui.GetFloatingTexts().empty());
}

// The menus' switches: covering menus hide the world (and so nothing is blurred) when
// LoadoutInventoryOpaque is on; without FadeUiWhileFrozen the HUD stays opaque.
TEST(UserInterfaceSwitches, OpaqueMenusHideTheWorldAndTheHudFadesOnlyWhenAsked)
{
    test::LoadTestWorldDefinitions();
    struct Case
    {
        Slot slot;
        bool hides;
    };
    const Case cases[] = {{Slot::Loot, true},        {Slot::Loadout, true}, {Slot::Inventory, true},
                          {Slot::Summary, true},     {Slot::Buy, true},     {Slot::Experience, true},
                          {Slot::Objectives, false}, {Slot::Pause, false}};
    // The shared definitions are loaded first and the menu table is then emptied, so its default
    // entry is the one with the switches tested here.
    MenuDefinition::GetTable().Clear();
    test::LoadDefinitionText(MenuDefinition::GetTable(), "switches_menus.xml", R"(<MenuDefinitions><MenuDefinition>
  <Name>default</Name><LoadoutInventoryOpaque>true</LoadoutInventoryOpaque><FadeUiWhileFrozen>false</FadeUiWhileFrozen>
</MenuDefinition></MenuDefinitions>)");
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::UserInterfaceAccess ui{nullptr, world};
    // Alpha is 1 before any update, so the switches have to be in the table by the time the
    // interface is built.
    EXPECT_FLOAT_EQ(ui.GetUiAlpha(), 1.0f);
    world.m_blockingRequests.m_current = 2;
    ui.Update(FrameTime{0.5f, 0.0, false});
    EXPECT_FLOAT_EQ(ui.GetUiAlpha(), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        ui.OpenMenu(c.slot, std::make_shared<ChoiceMenu>(std::vector<std::string>{"card"}, nullptr, nullptr));
        EXPECT_EQ(ui.HidesWorld(), c.hides);
        RenderContext frame;
        ui.PreRender(frame);
        // Nothing to blur behind a menu that hides the world.
        EXPECT_EQ(ui.GetWorldOverlay(), !c.hides);
        // Empties the slot at once, so the next case is judged with its own menu alone.
        ui.OpenMenu(c.slot, nullptr);
    }
    // The table would otherwise carry these switches into later tests of the same process.
    MenuDefinition::GetTable().Clear();
}

// While the switch job owns the world the menus that read it (objectives, buy, summary,
// experience) and the floating texts wait; the loot menu before them keeps running.
TEST(UserInterfaceEncounterSwitch, WhileASwitchLoadsTheLaterMenusAndFloatingTextsStandStill)
{
    struct CountingMenu : ChoiceMenu
    {
        explicit CountingMenu(int& updates) : ChoiceMenu({"card"}, nullptr, nullptr), m_updates(updates) {}
        void Update(float /*seconds*/) override { ++m_updates; }
        int& m_updates;
    };
    // The mission's rules and the root read the menu switches.
    test::EnsureDefaultMenuSwitches();
    test::ActionTestMission mission;
    test::UserInterfaceAccess ui(nullptr, mission.World());
    // Hands the interface the simulation whose encounter simulator runs the switch below.
    ui.Init(nullptr, &mission.Sim());
    int lootUpdates = 0;
    int objectivesUpdates = 0;
    int summaryUpdates = 0;
    ui.OpenMenu(Slot::Loot, std::make_shared<CountingMenu>(lootUpdates));
    ui.OpenMenu(Slot::Objectives, std::make_shared<CountingMenu>(objectivesUpdates));
    ui.OpenMenu(Slot::Summary, std::make_shared<CountingMenu>(summaryUpdates));
    ui.AddFloatingText(nullptr, 0, 0);

    // The worker is held, so the switch stays loading until the test lets it go.
    CreateWorkQueues();
    std::promise<void> release;
    // A shared future can be copied into the queued job; a plain future can only be moved.
    std::shared_future<void> held = release.get_future().share();
    // A failed assertion still lets the worker go and joins it.
    struct Queues
    {
        std::promise<void>& release;
        bool released = false;
        ~Queues()
        {
            // Setting a promise twice throws, and an exception leaving a destructor ends the
            // program, so the flag records that the test has already released the worker.
            if (!released) {
                release.set_value();
            }
            // Comes after the release, because joining a worker that still waits on the promise
            // would never return.
            DestroyWorkQueues();
        }
    } queues{release};
    // Pushed before the switch begins, so the worker is already held when the switch's own work
    // arrives.
    GetThreadedWorkQueue()->Push([held] { held.wait(); });
    EncounterSimulator& encounters = mission.Sim().GetEncounterSimulator();
    mission.World().GetContext()->m_encounterTrigger = std::make_shared<EncounterTrigger>("no_such_encounter", "");
    encounters.BeginSwitch();
    ASSERT_TRUE(encounters.IsLoading());

    for (int frame = 0; frame < 5; ++frame) {
        ui.Update(FrameTime{kRootStep, 0.0, false});
    }
    EXPECT_EQ(lootUpdates, 5);
    EXPECT_EQ(objectivesUpdates, 0);
    EXPECT_EQ(summaryUpdates, 0);
    ASSERT_EQ(ui.GetFloatingTexts().size(), 1u);
    EXPECT_EQ(ui.GetFloatingTexts()[0].time, 0.0f);

    release.set_value();
    queues.released = true;
    // The queues are pumped from this thread until the switch has finished. The limit turns a
    // switch that never ends into a failed assertion instead of a hang.
    for (int spin = 0; spin < 100000 && encounters.IsLoading(); ++spin) {
        PumpWorkQueues();
    }
    ASSERT_FALSE(encounters.IsLoading());
    ui.Update(FrameTime{kRootStep, 0.0, false});
    // One more frame brings the loot menu to 6, while the waiting menus and the text advance by
    // exactly one frame: the five frames spent loading are not made up afterwards.
    EXPECT_EQ(lootUpdates, 6);
    EXPECT_EQ(objectivesUpdates, 1);
    EXPECT_EQ(summaryUpdates, 1);
    ASSERT_EQ(ui.GetFloatingTexts().size(), 1u);
    EXPECT_FLOAT_EQ(ui.GetFloatingTexts()[0].time, kRootStep);
}

} // namespace
} // namespace zov
