/*
 * Drives the menus shown around a mission, some directly and some through the user interface, and
 * checks what they do to the campaign's money, items and objectives. Input arrives as single named
 * presses, time as explicit frame updates, and results come back through callbacks that count or
 * record their calls. The first fixture builds a menu on its own inventory or campaign. The second
 * opens menus through the interface, which passes a press to the open menu and reports whether it
 * was taken. Menus may open one another from their callbacks, so the order of presses in a test is
 * also the order of the menus.
 */
#include "ChoiceMenu.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "InventoryOverLimitMenu.h"
#include "LocationState.h"
#include "LootCardMenu.h"
#include "ObjectiveRows.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Builds an input holding one pressed action. Every press in these tests gets a new one, so no
// result depends on what an earlier menu left in it.
UserInput MissionMenuPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

// Records nest: the contents are records themselves, so a crate is a record whose own amount is 0
// around the amounts that opening it may credit.
LootRecord MissionMenuRecord(const std::string& name, int32_t amount, LootList contents = {})
{
    LootRecord record;
    record.name = name;
    record.amount = amount;
    record.contents = std::move(contents);
    return record;
}

class CampaignMenuTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the tests share the loaded definitions and
    // must not change them.
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }
};

// Opening an item credits its first content record's amount and nothing else; the
// money stays within 0..999999, also for amounts near the int limit.
TEST_F(CampaignMenuTest, OpeningAnItemCreditsOnlyItsFirstContentAmountWithinTheMoneyRange)
{
    struct Case
    {
        const char* what;
        int32_t money;
        LootList contents;
        int32_t expected;
    };
    // The sums behind the limits: 999990 + 50 = 1000040 is held at 999999, and 10 - 50 = -40 at 0.
    // 999999 + INT32_MAX does not fit in 32 bits; a plain int sum could turn negative and end at 0
    // instead of the cap. In the second case the first content has amount 0, so the 500 behind it
    // must not count.
    const Case cases[] = {
        {"first of two money records", 100, {MissionMenuRecord("m", 40), MissionMenuRecord("n", 500)}, 140},
        {"money second: nothing", 100, {MissionMenuRecord("gun", 0), MissionMenuRecord("m", 500)}, 100},
        {"no contents", 100, {}, 100},
        {"capped above", 999990, {MissionMenuRecord("m", 50)}, 999999},
        {"kept at 0 below", 10, {MissionMenuRecord("m", -50)}, 0},
        {"no wrap at the int limit", 999999, {MissionMenuRecord("m", INT32_MAX)}, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new campaign for each case, so money from one cannot carry into the next.
        Persistent campaign;
        campaign.SetMoney(c.money);
        auto list = std::make_shared<LootList>(LootList{MissionMenuRecord("crate", 0, c.contents)});
        LootCardMenu menu(list, &campaign, nullptr);
        // OpenItem answers true only for the opening that takes effect, which tells a first
        // opening from a repeated one.
        EXPECT_TRUE(menu.OpenItem(0));
        EXPECT_EQ(campaign.GetMoney(), c.expected);
        // A second opening changes nothing.
        EXPECT_FALSE(menu.OpenItem(0));
        EXPECT_EQ(campaign.GetMoney(), c.expected);
    }
}

TEST_F(CampaignMenuTest, AcceptOpensTheItemsInOrderThenClosesOnce)
{
    Persistent campaign;
    // The middle record has an amount but no contents: it still takes one accept to open, yet adds
    // nothing, so the total is 10 + 0 + 20 = 30.
    auto list = std::make_shared<LootList>(LootList{
        MissionMenuRecord("crate_a", 0, {MissionMenuRecord("m", 10)}),
        MissionMenuRecord("loose_money", 999),
        MissionMenuRecord("crate_b", 0, {MissionMenuRecord("m", 20)}),
    });
    int closed = 0;
    LootCardMenu menu(list, &campaign, [&] { ++closed; });
    // Counts from 1, so opened - 1 is the item just opened and opened the one after it. In the
    // last round that is index 3, past the end of the list, which must read as not opened.
    for (size_t opened = 1; opened <= 3; ++opened) {
        UserInput accept = MissionMenuPress("menu_accept");
        EXPECT_TRUE(menu.HandleInput(accept));
        EXPECT_TRUE(menu.IsOpened(opened - 1));
        EXPECT_FALSE(menu.IsOpened(opened));
    }
    // The top-level record's own amount is not credited by opening it.
    EXPECT_EQ(campaign.GetMoney(), 30);
    EXPECT_EQ(closed, 0);
    // Cancel does not close the menu, even with all items opened.
    UserInput cancel = MissionMenuPress("menu_cancel");
    menu.HandleInput(cancel);
    EXPECT_EQ(closed, 0);
    // The first accept closes the menu; the second meets a closed one and must not run the
    // callback again.
    for (int i = 0; i < 2; ++i) {
        UserInput accept = MissionMenuPress("menu_accept");
        menu.HandleInput(accept);
    }
    EXPECT_TRUE(menu.IsClosed());
    EXPECT_EQ(closed, 1);
}

// The interface's own list, kept before the status panel exists: entries only.
TEST(ObjectiveRows, EntriesMatchByIdOrNameAndLeaveOnceAfterRemoval)
{
    ObjectiveRows rows;
    rows.AddOrUpdate(0, "kill_any", "desc", "icon", 0, 3);
    rows.AddOrUpdate(1, "evacuate", "", "", 2, 0);
    // Same id: updated in place.
    rows.AddOrUpdate(0, "kill_any", "desc", "icon", 2, 3);
    // Same name under another id: updated, not added.
    rows.AddOrUpdate(5, "evacuate", "", "", 1, 0);
    // Four calls leave two entries, because the last two matched by id and by name.
    ASSERT_EQ(rows.GetEntries().size(), 2u);
    EXPECT_EQ(rows.Find("kill_any")->current, 2);
    EXPECT_EQ(rows.Find("evacuate")->current, 1);

    // An effect needs an entry to play on; for an unknown name it is refused and nothing is
    // stored.
    EXPECT_FALSE(rows.PlayEffect("objective_cleared", "absent"));
    EXPECT_TRUE(rows.GetEffects().empty());
    EXPECT_TRUE(rows.PlayEffect("objective_cleared", "kill_any"));
    ASSERT_EQ(rows.GetEffects().size(), 1u);

    // Remove only marks the entry, which stays findable until its time has run out. An unknown
    // name is ignored.
    rows.Remove("kill_any");
    rows.Remove("absent");
    // The time is split in two: the first update ends the effect while the row is still leaving,
    // the second brings the total to just over kRemoveSeconds.
    rows.Update(ObjectiveRows::kEffectLife);
    EXPECT_TRUE(rows.GetEffects().empty());
    EXPECT_TRUE(rows.Find("kill_any")->removing);
    rows.Update(ObjectiveRows::kRemoveSeconds - ObjectiveRows::kEffectLife + 0.01f);
    EXPECT_EQ(rows.Find("kill_any"), nullptr);
    // The remaining row was added second and moves up to index 0 once the row before it is gone.
    EXPECT_EQ(rows.Find("evacuate")->index, 0);
}

TEST_F(CampaignMenuTest, OverLimitAcceptRemovesTheChosenItemUntilTheItemsFit)
{
    Inventory inventory;
    ItemList& items = inventory.GetItemList();
    // The list takes items beyond its capacity: all four are stored with room for two, which is
    // the state this menu exists to resolve.
    items.SetCapacity(2);
    for (const char* name : {"a", "b", "c", "d"}) {
        items.Add(name);
    }
    inventory.GetCrewList().Add("marlow");
    // The loadout refers to the weapon by its id, so removing the item must also clear that
    // reference.
    const int32_t equipped = items.FindId("c");
    inventory.GetOrAddLoadout("marlow").m_weaponId = equipped;
    int closed = 0;
    InventoryOverLimitMenu menu(inventory, [&] { ++closed; });

    // Cancel must not let the player leave with too many items: nothing is removed and the menu
    // stays.
    UserInput cancel = MissionMenuPress("menu_cancel");
    menu.HandleInput(cancel);
    EXPECT_EQ(items.GetEntries().size(), 4u);

    // The choice starts at index 0, so two steps down reach index 2, "c".
    for (int i = 0; i < 2; ++i) {
        UserInput down = MissionMenuPress("menu_down");
        menu.HandleInput(down);
    }
    UserInput accept = MissionMenuPress("menu_accept");
    menu.HandleInput(accept); // removes "c", the equipped one
    EXPECT_EQ(menu.GetSelected(), 2u);
    EXPECT_FALSE(items.ContainsName("c"));
    // Id 0 stands for no weapon; keeping the old id would leave the loadout pointing at an item
    // that no longer exists.
    EXPECT_EQ(inventory.FindLoadout("marlow")->m_weaponId, 0);
    // Three items are left for a capacity of two, so the menu stays open for another choice.
    EXPECT_EQ(closed, 0);
    // The choice stays on the last entry: "d" goes next.
    UserInput again = MissionMenuPress("menu_accept");
    menu.HandleInput(again);
    EXPECT_FALSE(items.ContainsName("d"));
    EXPECT_TRUE(menu.IsClosed());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(items.GetEntries().size(), 2u);
}

class MissionMenusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }
    // The popup queue is global and outlives the fixture, so it is emptied on both sides of a test
    // to keep popups from leaking between tests.
    void SetUp() override { GetPopupQueue().clear(); }
    void TearDown() override { GetPopupQueue().clear(); }

    // Returns whether the interface took the press; false means it is left for the mission.
    bool Press(const char* action)
    {
        UserInput input = MissionMenuPress(action);
        return m_ui.HandleInput(input);
    }

    // The order of these members matters: the world points to the context and the interface is
    // built on the world, so each must be constructed after, and destroyed before, the one it
    // uses.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

// Each menu answers accept and cancel through its own callback, once, and takes the
// input only while open.
TEST_F(MissionMenusTest, EachMenuRoutesAcceptAndCancel)
{
    // Answers are appended, so a callback that ran twice would show as "acceptaccept" and fail the
    // comparison.
    std::string answered;
    auto note = [&](const char* what) { return [&answered, what] { answered += what; }; };
    LocationState location;
    struct Case
    {
        const char* what;
        std::function<void()> open;
        const char* afterAccept;
        const char* afterCancel; // nullptr: cancel leaves the menu open
    };
    const Case cases[] = {
        {"objectives", [&] { m_ui.ShowMissionObjectivesMenu(note("accept"), note("decline")); }, "accept", "decline"},
        {"loadout", [&] { m_ui.ShowLoadoutMenu(2, note("confirm"), note("back")); }, "confirm", "back"},
        {"buy",
         [&] {
             // This menu has one callback for both answers, told apart by its bool, so the lambda
             // turns it into the two words compared below.
             m_ui.OpenBuyMenu("persona", "popup_confirm_recruit_generic_title", "title", "confirm", "status",
                              [&](bool yes) { answered += yes ? "yes" : "no"; });
         },
         "yes", "no"},
        {"summary", [&] { m_ui.ShowMissionSummary(location, nullptr, 1, 2, 3, 1, 1, 2, 0, note("closed")); }, "closed",
         nullptr},
        {"experience", [&] { m_ui.ShowExperienceScreen(nullptr, 100, 10, 2, 5, note("closed")); }, "closed", nullptr},
        {"loot", [&] { m_ui.OpenLootMenu(std::make_shared<LootList>(), note("closed")); }, "closed", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu is opened anew for each press, so cancel and accept are both tried on a fresh
        // one.
        for (const char* press : {"menu_cancel", "menu_accept"}) {
            answered.clear();
            c.open();
            // Only the pause menu, an info card and popups pause the mission.
            EXPECT_FALSE(m_ui.IsPausing());
            EXPECT_NE(m_ui.GetMissionMenu(), nullptr);
            EXPECT_TRUE(Press(press));
            // The std::string makes this compare the text; two const char* would compare
            // addresses.
            const char* expected = press == std::string("menu_accept") ? c.afterAccept : c.afterCancel;
            // A menu without a cancel answer still takes the press, but stays open and silent.
            // Accept then closes it, and the checks below expect that answer.
            if (expected == nullptr) {
                EXPECT_EQ(answered, "");
                EXPECT_NE(m_ui.GetMissionMenu(), nullptr);
                EXPECT_TRUE(Press("menu_accept"));
                expected = c.afterAccept;
            }
            EXPECT_EQ(answered, expected);
            EXPECT_EQ(m_ui.GetMissionMenu(), nullptr);
            EXPECT_FALSE(m_ui.IsPausing());
            // Closed: the next press reaches the mission again and answers nothing.
            EXPECT_FALSE(Press("menu_accept"));
            EXPECT_EQ(answered, expected);
        }
    }
}

// The encounter's flow: accepting the objectives opens the loadout from the callback,
// backing out of it shows the objectives again. The answer opens the next menu under
// the closing one's own call.
TEST_F(MissionMenusTest, AnAnswerOpensTheNextMenuInItsPlace)
{
    int objectivesShown = 0;
    int confirmed = 0;
    // Declared before it is assigned because the lambda captures it by reference to call itself
    // again from the loadout's back callback.
    std::function<void()> showObjectives;
    showObjectives = [&] {
        ++objectivesShown;
        m_ui.ShowMissionObjectivesMenu(
            [&] {
                m_ui.ShowLoadoutMenu(
                    2, [&] { ++confirmed; }, [&] { showObjectives(); });
            },
            nullptr);
    };
    showObjectives();
    EXPECT_TRUE(Press("menu_accept"));
    // Exactly one menu is left: the answered one is gone and the one opened from its callback
    // remains, not removed along with it.
    ASSERT_EQ(m_ui.GetMissionMenuCount(), 1u);
    EXPECT_TRUE(Press("menu_cancel"));
    EXPECT_EQ(objectivesShown, 2);
    // The second round goes forward: one accept for the objectives, one for the loadout.
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(m_ui.GetMissionMenu(), nullptr);
}

TEST_F(MissionMenusTest, LoadoutListsTheMissionCrewUpToTheLimitWithTheirWeapons)
{
    Inventory& inventory = m_context.GetCampaign().GetInventory();
    // Three crew members for a limit of two, so "tully" has to be missing from the lines.
    for (const char* crew : {"marlow", "brine", "tully"}) {
        inventory.GetParty().push_back(inventory.GetCrewList().Add(crew));
    }
    inventory.GetOrAddLoadout("marlow").m_weaponId = inventory.GetItemList().Add("gun_plain");
    m_ui.ShowLoadoutMenu(2, nullptr, nullptr);
    const auto* menu = dynamic_cast<const ChoiceMenu*>(m_ui.GetMissionMenu());
    ASSERT_NE(menu, nullptr);
    // Only "marlow" has a weapon. A member without one is listed by name alone, with no trailing
    // spaces.
    EXPECT_EQ(menu->GetLines(), (std::vector<std::string>{"marlow  gun_plain", "brine"}));
}

TEST_F(MissionMenusTest, LootMenuCreditsTheCampaignAndOverLimitRunsAfterIt)
{
    Persistent& campaign = m_context.GetCampaign();
    campaign.SetMoney(5);
    ItemList& items = campaign.GetInventory().GetItemList();
    // Two items for a capacity of one, so the over-limit menu opened from the loot callback has
    // something to remove.
    items.SetCapacity(1);
    items.Add("a");
    items.Add("b");
    std::vector<std::string> order;
    auto list = std::make_shared<LootList>(LootList{MissionMenuRecord("crate", 0, {MissionMenuRecord("m", 70)})});
    m_ui.OpenLootMenu(list, [&] {
        order.push_back("loot");
        m_ui.OpenInventoryOverLimit([&] { order.push_back("room"); });
    });
    // Three accepts, three steps: open the crate (5 + 70 = 75), close the loot menu, whose
    // callback opens the over-limit menu, then remove one item, after which the rest fit and that
    // menu closes.
    Press("menu_accept");
    EXPECT_EQ(campaign.GetMoney(), 75);
    Press("menu_accept");
    EXPECT_EQ(order, std::vector<std::string>{"loot"});
    Press("menu_accept");
    EXPECT_EQ(order, (std::vector<std::string>{"loot", "room"}));
    EXPECT_EQ(items.GetEntries().size(), 1u);
}

TEST_F(MissionMenusTest, OverLimitMenuWithRoomAlreadyClosesAtTheNextUpdate)
{
    int closed = 0;
    // No items were added, so nothing is over the limit and the menu closes without a press.
    m_ui.OpenInventoryOverLimit([&] { ++closed; });
    m_ui.Update(FrameTime{0.016f, 0.016, false});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m_ui.GetMissionMenu(), nullptr);
}

TEST_F(MissionMenusTest, StatusBarFadesInWhileAskedAndOutOtherwise)
{
    // A tenth of a second moves the alpha by 0.5, so a full fade takes 0.2 s. A request lasts for
    // one update only and is repeated before each; the extra update at either end checks that the
    // alpha stops at 1 and at 0.
    const FrameTime tenth{0.1f, 0.1, false};
    m_ui.RequestStatusBar();
    m_ui.Update(tenth);
    EXPECT_NEAR(m_ui.GetStatusBarAlpha(), 0.5f, 1e-5f);
    m_ui.RequestStatusBar();
    m_ui.Update(tenth);
    m_ui.RequestStatusBar();
    m_ui.Update(tenth);
    EXPECT_FLOAT_EQ(m_ui.GetStatusBarAlpha(), 1.0f);
    // Not asked this update: fading out.
    m_ui.Update(tenth);
    EXPECT_NEAR(m_ui.GetStatusBarAlpha(), 0.5f, 1e-5f);
    m_ui.Update(tenth);
    m_ui.Update(tenth);
    EXPECT_FLOAT_EQ(m_ui.GetStatusBarAlpha(), 0.0f);
}

TEST_F(MissionMenusTest, ObjectiveRowsLeaveWithTheEncounter)
{
    m_ui.SetObjective(0, "kill_any", "", "", 0, 2);
    m_ui.SetObjective(1, "evacuate", "", "", 0, 3);
    m_ui.PlayObjectiveEffect("objective_cleared", "kill_any");
    m_ui.MarkObjectiveCompleted("kill_any");
    EXPECT_EQ(m_ui.GetObjectiveRows().GetEffects().size(), 1u);
    // Starts the removal of the rows without dropping them, so both are still listed until time
    // passes.
    m_ui.ResetTurnDisplay();
    EXPECT_EQ(m_ui.GetObjectiveRows().GetEntries().size(), 2u);
    // The ended encounter's rows fade out within a quarter second; the completed one
    // keeps its own longer time.
    m_ui.Update(FrameTime{ObjectiveRows::kRemoveAllSeconds + 0.01f, 0.3, false});
    ASSERT_EQ(m_ui.GetObjectiveRows().GetEntries().size(), 1u);
    EXPECT_EQ(m_ui.GetObjectiveRows().GetEntries().front().name, "kill_any");
    // Another second is enough for the completed row as well.
    m_ui.Update(FrameTime{1.0f, 1.3, false});
    EXPECT_TRUE(m_ui.GetObjectiveRows().GetEntries().empty());
}

} // namespace
} // namespace zov
