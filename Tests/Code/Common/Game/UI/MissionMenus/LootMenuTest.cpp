// The loot menu opened through the in-game interface on the sample game menus: boxes
// opened one by one, their contents laid out after them, money credited, leaving
// refused with a reason until everything was opened and seen, skipping, and the open
// delay that holds the input.

#include "LootMenu.h"

#include "IndicatorBar.h"
#include "LootMenuEnvironment.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"
#include "StatusBar.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using test::Box;
using test::Found;
using test::kCratePortrait;
using test::Money;

class LootMenuTest : public ::testing::Test, protected test::LootMenuEnvironment
{
protected:
    LootMenuTest() : LootMenuEnvironment("LootMenuTest") {}
};

TEST_F(LootMenuTest, AnEmptyHaulOffersContinueAtOnceAndClosesOnAccept)
{
    Open({});
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetItemCount(), 0u);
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
        EXPECT_NEAR(RowX(i) - RowX(0), pitch * static_cast<float>(i), 0.01f);
        EXPECT_TRUE(Menu()->GetItem(i)->IsOpened());
    }
    // The first is seen; the rest wait to be looked at.
    EXPECT_FALSE(Menu()->IsAllDone());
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
    const Case cases[] = {
        {"250 found", 100, {Money(250)}, 350},
        {"money second is not added", 100, {Found("gun_plain", RarityType::Common), Money(250)}, 100},
        {"capped", 999900, {Money(250)}, 999999},
        {"no wrap at the int limit", 999999, {Money(INT32_MAX)}, 999999},
        {"never below 0", 10, {Money(-50)}, 0},
    };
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
    Press("menu_cancel");
    Step();
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "There is still something left to open.");
    EXPECT_EQ(m_closed, 0);

    OpenFocused();
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "Take a look at everything you found first.");
    Press("menu_cancel");
    Step();
    EXPECT_EQ(m_closed, 0);

    Press("menu_right");
    Step();
    EXPECT_EQ(Menu()->GetStatusBar()->GetInfoText(), "");
    Press("menu_cancel");
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    EXPECT_EQ(m_closed, 1);
}

// A box in a box is opened too; the whole pass plays one sound.
TEST_F(LootMenuTest, SkipOpensEverythingRevealedContentsTooWithOneOpenBag)
{
    m_context.GetCampaign().SetMoney(0);
    Open({Box("crate", {Box("inner", {Money(40), Found("gun_plain", RarityType::Rare)}),
                        Found("padded_vest", RarityType::Common)}),
          Box("pouch", {Money(2)})});
    ASSERT_NE(Menu(), nullptr);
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
        Open({Box("crate", {Found("gun_plain", c.inside)}), Box("pouch", {Money(1)})});
        ASSERT_NE(Menu(), nullptr);
        Press("menu_accept");
        EXPECT_EQ(CountSounds(c.sound), 1u);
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
    CreateWorkQueues();
    Open({Box("crate", {Money(1)})});
    ASSERT_NE(Menu(), nullptr);
    const std::weak_ptr<MenuItem> item = Menu()->GetItem(0)->weak_from_this();
    EXPECT_EQ(Menu()->GetItem(0)->GetIconName(), kCratePortrait);
    // Another menu takes the slot; the old one is dropped at the end of the update.
    m_ui.OpenLootMenu(std::make_shared<LootList>(), nullptr);
    Step();
    EXPECT_TRUE(item.expired());
    // The completions run now, on the main thread.
    DestroyWorkQueues();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(LootMenuTest, AnIconArrivesWhileTheMenuIsOpen)
{
    CreateWorkQueues();
    Open({Box("crate", {Money(1)})});
    ASSERT_NE(Menu(), nullptr);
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
    const LootRecord nested = Box("crate", {Found("a", RarityType::Common), Box("inner", {Found("b", RarityType::Rare)})});
    EXPECT_EQ(GetLootEntryMaxRarity(nested), 2);
}

} // namespace
} // namespace zov
