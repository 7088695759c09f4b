// The haul's prompts say what Enter does at each step: "Open" on a closed box, "Next" on
// an opened item while others still wait, then "Continue"; and Enter does it, with the
// pointer resting off the row too.

#include "LootMenu.h"

#include "IndicatorBar.h"
#include "LootMenuEnvironment.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::Box;
using test::Found;
using test::Money;

class LootMenuPromptTest : public ::testing::Test, protected test::LootMenuEnvironment
{
protected:
    LootMenuPromptTest() : LootMenuEnvironment("LootMenuPromptTest") {}
};

TEST_F(LootMenuPromptTest, EnterOpensThenGoesOnToTheNextItemAsItsPromptSays)
{
    Open({Box("crate", {Money(5), Found("gun_plain", RarityType::Common)}), Box("box", {Money(7)})});
    ASSERT_NE(Menu(), nullptr);
    const auto entry = [this] { return Menu()->GetIndicatorBar()->GetEntries()[1]; };
    EXPECT_EQ(entry().labelKey, "loot_open");
    EXPECT_FALSE(entry().hidden);

    OpenFocused();
    ASSERT_TRUE(Menu()->GetItem(0)->IsOpened());
    EXPECT_EQ(entry().labelKey, "loot_next") << "an opened item offers the next one";
    EXPECT_FALSE(entry().hidden);

    // Each Enter walks on: the gun found beside the money, then the second box, which
    // the next Enter opens.
    OpenFocused();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(1));
    OpenFocused();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(2));
    EXPECT_EQ(entry().labelKey, "loot_open");
    OpenFocused();
    EXPECT_TRUE(Menu()->GetItem(2)->IsOpened());
    EXPECT_EQ(m_context.GetCampaign().GetMoney(), 12);
    EXPECT_TRUE(Menu()->IsAllDone());
    EXPECT_EQ(entry().labelKey, "continue");
    Press("menu_accept");
    Step();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(LootMenuPromptTest, EnterWithNothingFocusedTakesUpTheFirstItemStillWaiting)
{
    Open({Found("gun_plain", RarityType::Common), Box("crate", {Money(5)})});
    ASSERT_NE(Menu(), nullptr);
    Step();
    // The pointer moved off the row: no item holds the focus.
    Menu()->GetRow()->GetNavigator().ClearFocus();
    ASSERT_EQ(Menu()->GetFocusedItem(), nullptr);
    Press("menu_accept");
    Step();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(1)) << "the gun was seen; the crate waits";
    OpenFocused();
    EXPECT_TRUE(Menu()->GetItem(1)->IsOpened());
}

} // namespace
} // namespace zov
