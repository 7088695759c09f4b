#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "ItemMenuEnvironment.h"
#include "IndicatorBar.h"
#include "InventoryMenu.h"
#include "LoadoutButton.h"
#include "LoadoutMenu.h"
#include "LoadoutRow.h"
#include "LocalizationHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zov {
namespace {

using test::ItemMenuEnvironment;

// A campaign of three: marlow with a pistol and a vest, the robot with a scatter gun,
// the drifter with nothing; a cap and a bowler in the hold, a spare vest and a compass.
class LoadoutMenuTest : public ::testing::Test
{
protected:
    LoadoutMenuTest()
    {
        Inventory& inventory = m_env.GetInventory();
        m_marlow = m_env.AddCrew("marlow");
        m_robot = m_env.AddCrew("crew_robot");
        m_drifter = m_env.AddCrew("drifter");
        ItemList& items = inventory.GetItemList();
        m_pistol = items.Add("gun_plain");
        m_scatter = items.Add("gun_scatter");
        m_vest = items.Add("padded_vest");
        m_spareVest = items.Add("padded_vest");
        items.Add("brass_compass");
        m_cap = inventory.GetHatList().Add("Crew_Cap");
        m_bowler = inventory.GetHatList().Add("Bar_Bowler");
        inventory.GetOrAddLoadout("marlow") = {m_marlow, m_pistol, m_vest, 0, 0};
        inventory.GetOrAddLoadout("crew_robot") = {m_robot, m_scatter, 0, 0, 0};
    }

    // The menu over the mission crew given, with rowCount places.
    std::unique_ptr<LoadoutMenu> Open(std::vector<std::string> missionCrew, int32_t rowCount)
    {
        m_env.Campaign().GetMissionCrew() = std::move(missionCrew);
        auto menu = std::make_unique<LoadoutMenu>(m_env.Components(), &m_env.Context(), rowCount);
        menu->m_onConfirm = [this] { ++m_confirmed; };
        menu->m_onCancel = [this] { ++m_cancelled; };
        return menu;
    }

    static std::vector<int32_t> RowCrew(const LoadoutMenu& menu)
    {
        std::vector<int32_t> crew;
        for (const auto& row : menu.GetRows()) {
            crew.push_back(row->GetCrewId());
        }
        return crew;
    }

    const Loadout& LoadoutOf(const char* name) { return *m_env.GetInventory().FindLoadout(name); }

    ItemMenuEnvironment m_env{"LoadoutMenuTest"};
    int32_t m_marlow = 0;
    int32_t m_robot = 0;
    int32_t m_drifter = 0;
    int32_t m_pistol = 0;
    int32_t m_scatter = 0;
    int32_t m_vest = 0;
    int32_t m_spareVest = 0;
    int32_t m_cap = 0;
    int32_t m_bowler = 0;
    int m_confirmed = 0;
    int m_cancelled = 0;
};

// The rows stand for the mission crew in order; a slot picked twice opens the inventory in
// its mode for that member, and the slot's choice is written into the loadouts at once.
TEST_F(LoadoutMenuTest, ASecondPressOnASlotOpensItsInventory)
{
    const auto menu = Open({"marlow", "crew_robot"}, 3);
    EXPECT_EQ(RowCrew(*menu), (std::vector<int32_t>{m_marlow, m_robot, 0}));
    EXPECT_EQ(menu->GetRows()[0]->GetButton(LoadoutMenu::ColumnWeapon).GetCharacterName(), "");
    EXPECT_EQ(menu->GetRows()[2]->GetButton(LoadoutMenu::ColumnHat).GetTextureName(), "");
    EXPECT_EQ(menu->GetRows()[1]->GetButton(LoadoutMenu::ColumnHat).GetTextureName(), "Icons/Symbols/icon_hat");

    menu->SelectSlot(1, LoadoutMenu::ColumnWeapon);
    EXPECT_EQ(menu->GetInventoryMenu(), nullptr);
    EXPECT_EQ(menu->GetSelectedRow(), 1);
    menu->SelectSlot(1, LoadoutMenu::ColumnWeapon);
    ASSERT_NE(menu->GetInventoryMenu(), nullptr);
    EXPECT_EQ(menu->GetInventoryMenu()->GetSelectedId(), m_scatter);
    // Opening the inventory saves the lists first.
    EXPECT_EQ(m_env.GetInventory().GetParty(), (std::vector<int32_t>{m_marlow, m_robot}));

    menu->GetInventoryMenu()->onChoose(m_pistol);
    EXPECT_EQ(LoadoutOf("crew_robot").m_weaponId, m_pistol);
    EXPECT_EQ(LoadoutOf("marlow").m_weaponId, 0) << "taken from the other member";
    // The inventory closes and is dropped at the next update.
    for (int i = 0; i < 120 && menu->GetInventoryMenu() != nullptr; ++i) {
        menu->Update(ItemMenuEnvironment::Step());
    }
    EXPECT_EQ(menu->GetInventoryMenu(), nullptr);

    // An item column of an empty place opens nothing.
    menu->SelectSlot(2, LoadoutMenu::ColumnUtility1);
    menu->SelectSlot(2, LoadoutMenu::ColumnUtility1);
    EXPECT_EQ(menu->GetInventoryMenu(), nullptr);
}

// What a slot's choice does to the other places: a member from another row swaps the two
// rows, a utility in the member's other slot moves over, hats may be shared.
TEST_F(LoadoutMenuTest, ChoicesSwapCrewMoveUtilitiesAndShareHats)
{
    const auto menu = Open({"marlow", "crew_robot", "drifter"}, 3);
    menu->ApplyInventoryChoice(0, LoadoutMenu::ColumnCrew, m_drifter);
    EXPECT_EQ(RowCrew(*menu), (std::vector<int32_t>{m_drifter, m_robot, m_marlow}));

    menu->ApplyInventoryChoice(2, LoadoutMenu::ColumnUtility2, m_vest);
    EXPECT_EQ(LoadoutOf("marlow").m_utilityId2, m_vest);
    EXPECT_EQ(LoadoutOf("marlow").m_utilityId1, 0);
    menu->ApplyInventoryChoice(1, LoadoutMenu::ColumnUtility1, m_vest);
    EXPECT_EQ(LoadoutOf("crew_robot").m_utilityId1, m_vest);
    EXPECT_EQ(LoadoutOf("marlow").m_utilityId2, 0);

    menu->ApplyInventoryChoice(1, LoadoutMenu::ColumnHat, m_cap);
    menu->ApplyInventoryChoice(2, LoadoutMenu::ColumnHat, m_cap);
    EXPECT_EQ(LoadoutOf("crew_robot").m_hatId, m_cap);
    EXPECT_EQ(LoadoutOf("marlow").m_hatId, m_cap);

    // Out of range rows and ids that are no items change nothing or store nothing.
    menu->ApplyInventoryChoice(7, LoadoutMenu::ColumnWeapon, m_pistol);
    menu->ApplyInventoryChoice(1, LoadoutMenu::ColumnWeapon, m_cap);
    EXPECT_EQ(LoadoutOf("crew_robot").m_weaponId, 0);
}

// An empty cell of the inventory comes back as -1: the place stays empty rather than
// holding a nobody, the lists written on closing name only real members, and a hat slot
// is cleared by it; a hat id must be a hat.
TEST_F(LoadoutMenuTest, AnEmptyCellChosenStoresNobody)
{
    const auto menu = Open({"marlow", "crew_robot"}, 2);
    m_env.GetInventory().GetParty() = {m_robot};
    menu->ApplyInventoryChoice(1, LoadoutMenu::ColumnCrew, -1);
    EXPECT_EQ(RowCrew(*menu), (std::vector<int32_t>{m_marlow, 0}));
    menu->SaveSelection();
    EXPECT_EQ(m_env.Campaign().GetMissionCrew(), std::vector<std::string>{"marlow"});
    EXPECT_EQ(m_env.GetInventory().GetParty(), (std::vector<int32_t>{m_marlow, m_robot}));

    menu->ApplyInventoryChoice(0, LoadoutMenu::ColumnHat, m_bowler);
    EXPECT_EQ(LoadoutOf("marlow").m_hatId, m_bowler);
    menu->ApplyInventoryChoice(0, LoadoutMenu::ColumnHat, -1);
    EXPECT_EQ(LoadoutOf("marlow").m_hatId, 0);
    menu->ApplyInventoryChoice(0, LoadoutMenu::ColumnHat, m_pistol);
    EXPECT_EQ(LoadoutOf("marlow").m_hatId, 0);
}

// The chosen rows go in front of the earlier preferences, each member once.
TEST_F(LoadoutMenuTest, SavingPutsTheRowsInFrontOfThePreferences)
{
    const auto menu = Open({"drifter", "marlow"}, 2);
    // X marlow, Z robot, Y drifter.
    m_env.GetInventory().GetParty() = {m_marlow, m_robot, m_drifter};
    menu->SaveSelection();
    EXPECT_EQ(m_env.GetInventory().GetParty(), (std::vector<int32_t>{m_drifter, m_marlow, m_robot}));
    EXPECT_EQ(m_env.Campaign().GetMissionCrew(), (std::vector<std::string>{"drifter", "marlow"}));
}

// Backing out still writes the lists and has the crew re-equip, then runs the cancel
// callback, once, with one cancel sound.
TEST_F(LoadoutMenuTest, CancelSavesTheListsAndReequips)
{
    const auto menu = Open({"crew_robot"}, 2);
    menu->ApplyInventoryChoice(1, LoadoutMenu::ColumnCrew, m_drifter);
    UserInput cancel = ItemMenuEnvironment::Press("menu_cancel");
    EXPECT_TRUE(menu->HandleInput(cancel));
    for (int i = 0; i < 120 && !menu->IsClosed(); ++i) {
        menu->Update(ItemMenuEnvironment::Step());
    }
    EXPECT_TRUE(menu->IsClosed());
    EXPECT_EQ(m_cancelled, 1);
    EXPECT_EQ(m_confirmed, 0);
    EXPECT_EQ(m_env.Campaign().GetMissionCrew(), (std::vector<std::string>{"crew_robot", "drifter"}));
    EXPECT_TRUE(m_env.GetSimulator().GetActorSimulator().IsCrewEquipmentRequested());
    EXPECT_EQ(m_env.Played(), std::vector<std::string>{"menu_cancel"});
}

// The confirmation warns of an empty place (the campaign being short of hands makes its
// confirm button wait 2 s), of a member without a weapon while one lies free, and closes
// the menu on "confirm" only while some place has crew.
TEST_F(LoadoutMenuTest, ConfirmationWarnsAndClosesOnlyWithCrew)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> mission;
        int32_t rows;
        const char* warningKey; // nullptr: no warning
        float delay;
    };
    const Case cases[] = {
        {"fewer members than places", {"marlow"}, 4, "popup_confirm_loadout_missing_crew_max", 2.0f},
        {"an empty place", {"marlow"}, 2, "popup_confirm_loadout_missing_crew", 0.0f},
        {"a member without a weapon", {"drifter"}, 1, "popup_confirm_loadout_missing_weapon", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetPopupQueue().clear();
        const auto menu = Open(c.mission, c.rows);
        menu->Confirm();
        const std::shared_ptr<BasicPopup> popup = menu->GetPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title, LocalizationHandler::GetTextOrKey("popup_confirm_loadout_title"));
        EXPECT_EQ(popup->confirmDelay, c.delay);
        const std::string warning = LocalizationHandler::GetTextOrKey(c.warningKey);
        EXPECT_NE(popup->text.find(warning.substr(0, warning.find('%'))), std::string::npos) << popup->text;
        EXPECT_NE(popup->text.find('\n'), std::string::npos);
    }

    // All places emptied: "confirm" keeps the menu open.
    const auto menu = Open({"marlow"}, 1);
    menu->RemoveFromSlot();
    EXPECT_EQ(RowCrew(*menu), std::vector<int32_t>{0});
    EXPECT_TRUE(menu->GetIndicatorBar()->GetEntries()[3].disabled);
    menu->Confirm();
    menu->GetPopup()->chosenIndex = 1;
    menu->GetPopup()->Close();
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_EQ(menu->GetPopup(), nullptr);

    // With crew: confirmed, the popup goes at once and the confirm callback runs.
    menu->ApplyInventoryChoice(0, LoadoutMenu::ColumnCrew, m_marlow);
    menu->Confirm();
    const std::shared_ptr<BasicPopup> popup = menu->GetPopup();
    popup->chosenIndex = 1;
    popup->Close();
    EXPECT_TRUE(popup->removeInstantly);
    EXPECT_TRUE(menu->IsConfirmed());
    for (int i = 0; i < 120 && !menu->IsClosed(); ++i) {
        menu->Update(ItemMenuEnvironment::Step());
    }
    EXPECT_EQ(m_confirmed, 1);
    EXPECT_EQ(m_cancelled, 0);
}

// The selection walks the grid of slots with wrap-around, and removing empties the slot.
TEST_F(LoadoutMenuTest, DirectionsWrapAndRemoveEmptiesTheSlot)
{
    const auto menu = Open({"marlow", "crew_robot"}, 2);
    for (const auto& [action, row, column] : {std::tuple{"menu_left", 0, 4}, std::tuple{"menu_up", 1, 4},
                                              std::tuple{"menu_right", 1, 0}, std::tuple{"menu_down", 0, 0}}) {
        SCOPED_TRACE(action);
        UserInput input = ItemMenuEnvironment::Press(action);
        EXPECT_TRUE(menu->HandleInput(input));
        EXPECT_EQ(menu->GetSelectedRow(), row);
        EXPECT_EQ(menu->GetSelectedColumn(), column);
    }
    menu->SelectSlot(0, LoadoutMenu::ColumnUtility1);
    EXPECT_TRUE(menu->IsRemovable());
    menu->RemoveFromSlot();
    EXPECT_EQ(LoadoutOf("marlow").m_utilityId1, 0);
    EXPECT_FALSE(menu->IsRemovable());
    EXPECT_TRUE(menu->GetIndicatorBar()->GetEntries()[2].disabled);
}

} // namespace
} // namespace zov
