// The loot menu opened through the in-game interface on the sample game menus: boxes
// opened one by one, their contents laid out after them, money credited, leaving
// refused with a reason until everything was opened and seen, skipping, and the open
// delay that holds the input.

#include "LootMenu.h"

#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "IndicatorBar.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PromptTestEnvironment.h"
#include "RecordingSoundPlayer.h"
#include "ScopedDefinitionTables.h"
#include "StatusBar.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WidgetModalMenu.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

constexpr float kLootStep = 1.0f / 60.0f;
constexpr const char* kCratePortrait = "Textures/InfoPortraits/Items/supply_crate";

LootRecord Found(const std::string& name, RarityType rarity, int32_t amount = 0, LootList contents = {})
{
    LootRecord record;
    record.name = name;
    record.rarity = rarity;
    record.amount = amount;
    record.contents = std::move(contents);
    return record;
}

// The portrait path gives the box an icon to load, which the icon tests look for by name. The
// default rarity leaves the box's rarity to its contents.
LootRecord Box(const std::string& name, LootList contents)
{
    LootRecord record = Found(name, RarityType::Default, 0, std::move(contents));
    record.portrait = kCratePortrait;
    return record;
}

LootRecord Money(int32_t amount)
{
    return Found("coin_pouch", RarityType::Money, amount);
}

// Each test opens a haul with Open, sends presses and lets time pass with Step. A press alone does
// not advance the clock, so whatever needs an update shows only after the next Step.
class LootMenuTest : public ::testing::Test
{
protected:
    static test::PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
        test::PromptTestEnvironment::ExtraFolders parts;
        for (const char* part : {"Menus/game_menus", "UI/ui", "UI/ui_talk", "Frames/Map", "Frames/Panel",
                                 "Definitions/textsettings.xml", "Textures/InfoPortraits",
                                 "Language/english_crewmenus.csv", "Language/english_talk.csv",
                                 "Language/english_loot.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    void SetUp() override
    {
        m_context.GetCampaign().SetDifficultyName("Regular");
        m_ui.Init(nullptr, nullptr);
    }

    // Runs while the fixture's members are still alive, so load completions that run as the queues
    // are destroyed find the interface and the assets in place. Tests that made no queues skip it.
    void TearDown() override
    {
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    // Can be called again in one test: the new menu replaces the old one, whose callback then
    // raises m_closed.
    void Open(LootList list)
    {
        m_ui.OpenLootMenu(std::make_shared<LootList>(std::move(list)), [this] { ++m_closed; });
        Step();
    }

    LootMenu* Menu() const
    {
        auto* slot = dynamic_cast<WidgetModalMenu*>(m_ui.GetMissionMenu());
        return slot != nullptr ? dynamic_cast<LootMenu*>(&slot->GetMenu()) : nullptr;
    }

    void Step(float seconds = kLootStep)
    {
        m_time += seconds;
        m_ui.Update(FrameTime{seconds, m_time, false});
    }

    // True when the menu took the press.
    bool Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return m_ui.HandleInput(input);
    }

    // Opens the focused box and lets its reveal happen.
    void OpenFocused()
    {
        Press("menu_accept");
        // Each step is 1/60 s, so 90 of them cover 1.5 s, enough for the longest delay tested
        // here, 1.0 s for a rare find.
        for (int i = 0; i < 90 && Menu()->GetOpenDelay() > 0.0f; ++i) {
            Step();
        }
        Step();
    }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < Menu()->GetItemCount(); ++i) {
            names.push_back(Menu()->GetItem(i)->GetEntry()->name);
        }
        return names;
    }

    // The item's centre with the row's scrolling taken out.
    float RowX(size_t index) const
    {
        const LootMenuItem& item = *Menu()->GetItem(index);
        return item.GetAbsoluteRect().x + item.GetAbsoluteRect().w / 2.0f - item.GetTotalScrollOffset().x;
    }

    // Counts the requests still in the context's list. Comparing as string_view compares the
    // characters, where two char pointers would compare addresses.
    size_t CountSounds(const char* name) const
    {
        const auto& requests = m_context.m_soundRequests;
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const SoundRequest& r) {
            return std::string_view(r.m_name.c_str()) == name;
        }));
    }

    std::string ContinueLabel() const { return Menu()->GetIndicatorBar()->GetEntries()[1].labelKey; }

    // The order of the members matters: each is built from those above it, and destruction runs
    // the other way. Moving m_ui above m_engine or m_world would hand it objects that do not exist
    // yet.
    test::ScopedDefinitionTables m_tables;
    bool m_sampleLoaded = (test::LoadTestWorldDefinitions(), true);
    test::PromptTestEnvironment m_prompts{"LootMenuTest",
                                    {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}},
                                    true,
                                    test::PromptTestEnvironment::kDefaultMenus,
                                    Parts()};
    bool m_widgets = (MenuItemFactory::RegisterDefaults(), RegisterGameWidgets(), true);
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    MenuComponents m_engine{&m_prompts.Assets(), &m_prompts.Input(), m_sounds, m_prompts.Components()->m_fontSet,
                            "menu_ok", "menu_cancel"};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    UserInterface m_ui{&m_engine, m_world};
    double m_time = 0.0;
    int m_closed = 0;
};

TEST_F(LootMenuTest, AnEmptyHaulOffersContinueAtOnceAndClosesOnAccept)
{
    Open({});
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetItemCount(), 0u);
    // With no items nothing is closed or unseen, so the menu is done from the first update.
    EXPECT_TRUE(Menu()->IsAllDone());
    EXPECT_EQ(ContinueLabel(), "continue");
    Press("menu_accept");
    Step();
    EXPECT_EQ(m_closed, 1);
}

// The box's first content takes its place, the others follow it directly, and what came
// after the box moves on by two places.
TEST_F(LootMenuTest, ABoxOfThreePutsItsOtherContentsRightAfterItAndMovesLaterItemsTwoPlaces)
{
    Open({Box("crate", {Found("gun_plain", RarityType::Common), Found("padded_vest", RarityType::Common),
                        Found("ration_tin", RarityType::Common)}),
          Found("brass_compass", RarityType::Default), Found("spring_boots", RarityType::Default)});
    ASSERT_NE(Menu(), nullptr);
    const float pitch = RowX(1) - RowX(0);
    EXPECT_FLOAT_EQ(pitch, LootMenu::kItemPitch);
    EXPECT_EQ(ContinueLabel(), "loot_open");

    OpenFocused();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"gun_plain", "padded_vest", "ration_tin", "brass_compass",
                                                    "spring_boots"}));
    for (size_t i = 0; i < Menu()->GetItemCount(); ++i) {
        SCOPED_TRACE(i);
        // Item i stands i pitches from the first, so the vest is one pitch on and the boots are
        // four.
        EXPECT_NEAR(RowX(i) - RowX(0), pitch * static_cast<float>(i), 0.01f);
        EXPECT_TRUE(Menu()->GetItem(i)->IsOpened());
    }
    // The first is seen; the rest wait to be looked at.
    EXPECT_FALSE(Menu()->IsAllDone());
    // Five items with the focus on the first need four moves, each followed by an update, until
    // the last one has been looked at.
    for (int i = 0; i < 4; ++i) {
        Press("menu_right");
        Step();
    }
    EXPECT_TRUE(Menu()->IsAllDone());
    EXPECT_EQ(ContinueLabel(), "continue");
}

// Only the first content's money counts, added in 64 bits and kept within 0..999999.
TEST_F(LootMenuTest, OpeningABoxAddsItsFirstContentsMoneyWithinTheCap)
{
    struct Case
    {
        const char* what;
        int32_t money;
        LootList contents;
        int32_t expected;
    };
    // 999900 + 250 = 1000150 is cut to 999999, and 10 - 50 = -40 becomes 0. INT32_MAX added to
    // 999999 passes the 32-bit range, so a narrower sum could wrap below zero and miss the cap.
    const Case cases[] = {
        {"250 found", 100, {Money(250)}, 350},
        {"money second is not added", 100, {Found("gun_plain", RarityType::Common), Money(250)}, 100},
        {"capped", 999900, {Money(250)}, 999999},
        {"no wrap at the int limit", 999999, {Money(INT32_MAX)}, 999999},
        {"never below 0", 10, {Money(-50)}, 0},
    };
    // Every case opens a new menu on the same interface and sets the money first, so no case
    // depends on the sum the last one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_context.GetCampaign().SetMoney(c.money);
        Open({Box("crate", c.contents)});
        ASSERT_NE(Menu(), nullptr);
        OpenFocused();
        EXPECT_EQ(m_context.GetCampaign().GetMoney(), c.expected);
        // Pressed again, the found thing gives nothing more.
        Press("menu_accept");
        Step();
        EXPECT_EQ(m_context.GetCampaign().GetMoney(), c.expected);
    }
}

TEST_F(LootMenuTest, CancelNamesWhatIsLeftFirstClosedThenUnseenAndClosesOnceAllIsDone)
{
    Open({Box("crate", {Money(5)}), Found("gun_plain", RarityType::Common)});
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "");
    // Refused: the crate is still closed, and that reason comes before the unseen gun.
    Press("menu_cancel");
    Step();
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "There is still something left to open.");
    EXPECT_EQ(m_closed, 0);

    OpenFocused();
    // The reason changes without another cancel once the last box is open.
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "Take a look at everything you found first.");
    Press("menu_cancel");
    Step();
    EXPECT_EQ(m_closed, 0);

    // Moving onto the gun marks it seen and clears the reason.
    Press("menu_right");
    Step();
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "");
    Press("menu_cancel");
    // Several updates, and still a count of exactly one: the callback must not run again on later
    // frames.
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    EXPECT_EQ(m_closed, 1);
}

// A box in a box is opened too; the whole pass plays one sound.
TEST_F(LootMenuTest, SkipOpensEverythingRevealedContentsTooWithOneOpenBag)
{
    m_context.GetCampaign().SetMoney(0);
    // The first item goes through two openings, crate to inner to money, so both first contents
    // count: 40 from the inner box and 2 from the pouch make 42.
    Open({Box("crate", {Box("inner", {Money(40), Found("gun_plain", RarityType::Rare)}),
                        Found("padded_vest", RarityType::Common)}),
          Box("pouch", {Money(2)})});
    ASSERT_NE(Menu(), nullptr);
    // No Step follows: the skip has done all of its work when the call returns.
    EXPECT_TRUE(Press("skip"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"coin_pouch", "gun_plain", "padded_vest", "coin_pouch"}));
    for (size_t i = 0; i < Menu()->GetItemCount(); ++i) {
        EXPECT_TRUE(Menu()->GetItem(i)->IsOpened());
        EXPECT_TRUE(Menu()->GetItem(i)->IsSeen());
    }
    EXPECT_TRUE(Menu()->IsAllDone());
    EXPECT_EQ(m_context.GetCampaign().GetMoney(), 42);
    EXPECT_EQ(CountSounds("open_bag"), 1u);
    EXPECT_EQ(ContinueLabel(), "continue");
}

// A box of plain things waits 0.5 s before the reveal and a rare one 1.0 s; in that
// time the menu takes no input, not even a skip or a move.
TEST_F(LootMenuTest, InputWaitsOutTheOpenDelayOfTheRarityInside)
{
    struct Case
    {
        RarityType inside;
        float delay;
        const char* sound;
    };
    const Case cases[] = {{RarityType::Common, 0.5f, "open_loot"}, {RarityType::Rare, 1.0f, "open_rare_loot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // The pouch stays closed beside the crate, so a skip that slipped through would show on
        // it.
        Open({Box("crate", {Found("gun_plain", c.inside)}), Box("pouch", {Money(1)})});
        ASSERT_NE(Menu(), nullptr);
        Press("menu_accept");
        EXPECT_EQ(CountSounds(c.sound), 1u);
        // Stops 0.05 s short of the reveal. For the common find that is 0.45 s; the next Step
        // brings it to about 0.467 s, still inside the delay, and the 0.1 s after that to about
        // 0.567 s, past the 0.5 s mark.
        Step(c.delay - 0.05f);
        Press("skip");
        Press("menu_right");
        Step();
        EXPECT_FALSE(Menu()->GetItem(0)->IsOpened());
        EXPECT_FALSE(Menu()->GetItem(1)->IsOpened());
        EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(0));
        Step(0.1f);
        EXPECT_TRUE(Menu()->GetItem(0)->IsOpened());
        EXPECT_EQ(Menu()->GetItem(0)->GetEntry()->name, "gun_plain");
        Press("skip");
        EXPECT_TRUE(Menu()->GetItem(1)->IsOpened());
        m_context.m_soundRequests.clear();
    }
}

// An icon still loading when the menu goes must not keep the menu's items, nor reach them.
TEST_F(LootMenuTest, AnIconLoadFinishingAfterTheMenuIsGoneReachesNothing)
{
    // Made before the menu, so the icon's load goes through the queues and can outlast it.
    CreateWorkQueues();
    Open({Box("crate", {Money(1)})});
    ASSERT_NE(Menu(), nullptr);
    // A weak pointer watches the item without keeping it alive; an owner hidden in the pending
    // load would stop it from expiring.
    const std::weak_ptr<MenuItem> item = Menu()->GetItem(0)->weak_from_this();
    EXPECT_EQ(Menu()->GetItem(0)->GetIconName(), kCratePortrait);
    // Another menu takes the slot; the old one is dropped at the end of the update.
    m_ui.OpenLootMenu(std::make_shared<LootList>(), nullptr);
    Step();
    EXPECT_TRUE(item.expired());
    // The completions run now, on the main thread.
    DestroyWorkQueues();
    // The one count comes from the replaced menu; the second was opened without a callback.
    EXPECT_EQ(m_closed, 1);
}

TEST_F(LootMenuTest, AnIconArrivesWhileTheMenuIsOpen)
{
    CreateWorkQueues();
    Open({Box("crate", {Money(1)})});
    ASSERT_NE(Menu(), nullptr);
    // The finished load arrives through the pumping on this thread. The loop leaves as soon as the
    // texture is there and gives up after 2000 waits of at least 1 ms, two seconds or more.
    for (int i = 0; i < 2000 && Menu()->GetItem(0)->GetIconTexture().texture == nullptr; ++i) {
        PumpWorkQueues();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(Menu()->GetItem(0)->GetIconTexture().texture, nullptr);
}

TEST(LootEntryRarity, IsTheHighestInTheSubtreeWithNegativesAsZero)
{
    LootRecord negative = Found("odd", static_cast<RarityType>(-3));
    EXPECT_EQ(GetLootEntryMaxRarity(negative), 0);
    // The rare find lies two levels down and still decides the result: the highest of common and
    // rare gives 2.
    const LootRecord nested = Box("crate", {Found("a", RarityType::Common), Box("inner", {Found("b", RarityType::Rare)})});
    EXPECT_EQ(GetLootEntryMaxRarity(nested), 2);
}

} // namespace
} // namespace zov
