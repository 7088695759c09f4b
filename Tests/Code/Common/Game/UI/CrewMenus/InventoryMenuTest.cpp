#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "ItemMenuEnvironment.h"
#include "DefinitionText.h"
#include "IndicatorBar.h"
#include "InventoryMenu.h"
#include "LoadoutButton.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogCapture.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ItemMenuEnvironment;

class InventoryMenuTest : public ::testing::Test
{
protected:
    std::shared_ptr<InventoryMenu> Open(InventoryMode mode, int32_t access, int32_t crewId = 0)
    {
        return OpenInventoryMenu(m_env.Components(), &m_env.Context(), nullptr, mode, access, crewId);
    }

    ItemList& Items() { return m_env.GetInventory().GetItemList(); }

    // The ids of the cells in grid order (-1 an empty slot).
    static std::vector<int32_t> CellIds(const InventoryMenu& menu)
    {
        std::vector<int32_t> ids;
        for (const auto& cell : menu.GetCells()) {
            ids.push_back(cell->GetItemId());
        }
        return ids;
    }

    static int32_t FocusedId(const InventoryMenu& menu)
    {
        const LoadoutButton* cell = menu.GetFocusedCell();
        return cell != nullptr ? cell->GetItemId() : 0;
    }

    // Sells the focused item, answering the popup with yes.
    static void SellFocused(InventoryMenu& menu)
    {
        menu.SellFocused();
        ASSERT_NE(menu.GetSellPopup(), nullptr);
        menu.GetSellPopup()->chosenIndex = 1;
        menu.GetSellPopup()->Close();
    }

    ItemMenuEnvironment m_env{"InventoryMenuTest"};
};

// The crew grid is "CrewInventoryGridWidth" wide, a width of 3 widening to 4 past nine
// members; an item list with room shows empty slots up to its capacity.
TEST_F(InventoryMenuTest, GridShapeFollowsTheCrewCountAndTheCapacity)
{
    for (int i = 0; i < 9; ++i) {
        m_env.AddCrew("member" + std::to_string(i));
    }
    EXPECT_EQ(Open(InventoryMode::Crew, InventoryAccessBrowse)->GetColumns(), 3);
    m_env.AddCrew("member9");
    EXPECT_EQ(Open(InventoryMode::Crew, InventoryAccessBrowse)->GetColumns(), 4);

    for (int i = 0; i < 7; ++i) {
        Items().Add(i % 2 == 0 ? "gun_plain" : "brass_compass");
    }
    struct Case
    {
        int32_t capacity;
        size_t cells;
    };
    for (const Case c : {Case{10, 10}, Case{5, 7}, Case{0, 7}}) {
        SCOPED_TRACE(c.capacity);
        Items().SetCapacity(c.capacity);
        const auto menu = Open(InventoryMode::AllItems, InventoryAccessBrowse);
        const std::vector<int32_t> ids = CellIds(*menu);
        ASSERT_EQ(ids.size(), c.cells);
        EXPECT_EQ(ids[6], Items().GetEntries()[6].m_id);
        for (size_t i = 7; i < ids.size(); ++i) {
            EXPECT_EQ(ids[i], -1);
        }
    }
}

// The cursor wraps through the grid: right past the last cell to the first, left from
// the first to the last, and a move into the gap after a short last row stays put.
TEST_F(InventoryMenuTest, CursorWrapsAroundTheGridAndAvoidsTheGap)
{
    struct Case
    {
        const char* what;
        int32_t cells;
        int32_t column;
        int32_t row;
        int32_t dx;
        int32_t dy; // +1 up, -1 down
        int32_t index;
    };
    const Case cases[] = {
        {"right on the last cell", 7, 2 + 1, 1, 1, 0, 0},  {"right at a full row's end", 8, 3 + 1, 1, 1, 0, 0},
        {"left on the first cell", 7, 0 - 1, 0, -1, 0, 6}, {"down into the gap", 7, 3, 0 + 1, 0, -1, 3},
        {"up into the gap", 7, 3, 0 - 1, 0, 1, 3},         {"down over the bottom", 7, 1, 1 + 1, 0, -1, 1},
        {"a single cell", 1, 0 + 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t column = c.column;
        int32_t row = c.row;
        EXPECT_EQ(InventoryMenu::MoveCursor(c.cells, 4, column, row, c.dx, c.dy), c.index);
        EXPECT_EQ(column + 4 * row, c.index);
    }

    // Through the menu's own input, on seven items in four columns.
    for (int i = 0; i < 7; ++i) {
        Items().Add("gun_plain");
    }
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessBrowse);
    const auto& entries = Items().GetEntries();
    EXPECT_EQ(FocusedId(*menu), entries[0].m_id);
    UserInput left = ItemMenuEnvironment::Press("menu_left");
    EXPECT_TRUE(menu->HandleInput(left));
    EXPECT_EQ(FocusedId(*menu), entries[6].m_id);
    UserInput right = ItemMenuEnvironment::Press("menu_right");
    menu->HandleInput(right);
    EXPECT_EQ(FocusedId(*menu), entries[0].m_id);
}

// A grid width of 0 from the menus' definition still makes a grid of one column, and an
// empty grid has no cursor to move.
TEST_F(InventoryMenuTest, AZeroWidthIsOneColumnAndAnEmptyGridHasNoCursor)
{
    auto menu = std::make_shared<InventoryMenu>(m_env.Components(), &m_env.Context(), nullptr, Items(), 0,
                                                InventoryMenu::ItemStates{}, std::string(), 0u, 0, 0, 0,
                                                fpVector2(240.0f, 150.0f));
    EXPECT_EQ(menu->GetColumns(), 1);
    int32_t column = 0;
    int32_t row = 0;
    EXPECT_EQ(InventoryMenu::MoveCursor(0, 4, column, row, 1, 0), -1);
    UserInput down = ItemMenuEnvironment::Press("menu_down");
    EXPECT_TRUE(menu->HandleInput(down));
    EXPECT_EQ(menu->GetFocusedCell(), nullptr);

    Items().Add("gun_plain");
    Items().Add("padded_vest");
    menu->Refresh();
    int32_t index = 0;
    column = 0;
    row = 1;
    index = InventoryMenu::MoveCursor(2, menu->GetColumns(), column, row, 0, -1);
    EXPECT_EQ(index, 1);
}

// The capacity check: over the capacity the menu asks for sales (cancel refused), and
// once the items fit it offers only the highlighted "continue".
TEST_F(InventoryMenuTest, CapacityCheckAsksForSalesUntilTheItemsFit)
{
    for (int i = 0; i < 7; ++i) {
        Items().Add("gun_plain");
    }
    Items().SetCapacity(5);
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessCapacity);
    EXPECT_EQ(menu->GetStatusText(), (LocalizedFormat(InternString("inventory_overload_n")) % 2).Str());
    EXPECT_EQ(menu->GetStatusText(), "The hold is full: sell 2 items to go on.");
    const IndicatorBar* bar = menu->GetIndicatorBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetEntries()[InventoryMenu::EntryCancel].excluded);
    EXPECT_TRUE(bar->GetEntries()[InventoryMenu::EntrySell].highlighted);
    UserInput cancel = ItemMenuEnvironment::Press("menu_cancel");
    EXPECT_TRUE(menu->HandleInput(cancel));
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_EQ(m_env.Played(), std::vector<std::string>{"menu_cancel"});

    SellFocused(*menu);
    EXPECT_FALSE(menu->IsContinueMode());
    EXPECT_EQ(menu->GetStatusText(), "The hold is full: sell one item to go on.");
    SellFocused(*menu);
    EXPECT_TRUE(menu->IsContinueMode());
    EXPECT_EQ(menu->GetStatusText(), "");
    std::vector<std::string> shown;
    for (const IndicatorBarEntry& entry : bar->GetEntries()) {
        if (!entry.excluded) {
            shown.push_back(entry.labelKey + (entry.highlighted ? "*" : ""));
        }
    }
    EXPECT_EQ(shown, std::vector<std::string>{"continue*"});
    EXPECT_EQ(Items().GetEntries().size(), 5u);
    EXPECT_TRUE(menu->HasSold());
}

// A sale pays the item's price (money added in 64 bits and kept within the purse), takes
// it out of every loadout slot, asks the crew to re-equip and moves the focus to the
// following item, or to the previous one after the last.
TEST_F(InventoryMenuTest, SellingPaysTakesTheItemAndMovesTheFocus)
{
    m_env.AddCrew("marlow");
    std::vector<int32_t> ids;
    for (const char* name : {"gun_plain", "gun_scatter", "padded_vest", "brass_compass"}) {
        ids.push_back(Items().Add(name));
    }
    m_env.GetInventory().GetOrAddLoadout("marlow").m_utilityId1 = ids[2];
    m_env.Campaign().SetMoney(999990);
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessSell);

    menu->FocusIndex(2);
    SellFocused(*menu);
    EXPECT_EQ(m_env.Campaign().GetMoney(), Persistent::kMaxMoney);
    EXPECT_EQ(m_env.GetInventory().FindLoadout("marlow")->m_utilityId1, 0);
    EXPECT_FALSE(Items().ContainsId(ids[2]));
    EXPECT_TRUE(m_env.GetSimulator().GetActorSimulator().IsCrewEquipmentRequested());
    EXPECT_EQ(FocusedId(*menu), ids[3]) << "the following item";
    EXPECT_EQ(m_env.Played().back(), "sell_item");

    menu->FocusIndex(2);
    SellFocused(*menu);
    EXPECT_EQ(FocusedId(*menu), ids[1]) << "the previous item after the last";

    // "no" and a popup closed by code sell nothing.
    for (const int answer : {0, -1}) {
        menu->SellFocused();
        menu->GetSellPopup()->chosenIndex = answer;
        menu->GetSellPopup()->Close();
        EXPECT_EQ(Items().GetEntries().size(), 2u);
    }
}

// An item without a valid loot object has no price: the sale is refused and logged, the
// item stays and nothing is paid.
TEST_F(InventoryMenuTest, AnItemWithoutALootObjectIsNotSold)
{
    const int32_t unknown = Items().Add("no_such_item");
    m_env.Campaign().SetMoney(10);
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessSell);
    test::LogCapture log;
    SellFocused(*menu);
    EXPECT_TRUE(Items().ContainsId(unknown));
    EXPECT_EQ(m_env.Campaign().GetMoney(), 10);
    EXPECT_FALSE(menu->HasSold());
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("no_such_item"), std::string::npos);
}

// The weapon slot's check: a weapon without a class fits anyone, a member whose
// definition names no class takes no classed weapon, and no item that is not a weapon.
TEST_F(InventoryMenuTest, TheWeaponCheckRefusesByClassAndKind)
{
    test::LoadDefinitionText(WeaponDefinition::GetTable(), "unclassed.xml", R"(<WeaponDefinitions>
  <Weapon><Name>test_unclassed</Name><Projectile>bullet_plain</Projectile></Weapon>
</WeaponDefinitions>)");
    const int32_t pistol = Items().Add("gun_plain");
    const int32_t scatter = Items().Add("gun_scatter");
    const int32_t unclassed = Items().Add("test_unclassed");
    const int32_t vest = Items().Add("padded_vest");
    struct Case
    {
        const char* crew;
        std::vector<std::string> errors; // pistol, scatter, unclassed, vest
    };
    const Case cases[] = {
        {"marlow", {"", "info_error_wrong_weapon_class", "", "info_error_not_a_weapon"}},
        {"enemy_gunner",
         {"info_error_wrong_weapon_class", "info_error_wrong_weapon_class", "", "info_error_not_a_weapon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crew);
        const int32_t crewId = m_env.AddCrew(c.crew);
        const auto menu = Open(InventoryMode::Weapon, InventoryAccessEquip, crewId);
        std::vector<std::string> errors;
        for (const int32_t id : {pistol, scatter, unclassed, vest}) {
            const auto found = menu->GetItemStates().find(id);
            errors.push_back(found != menu->GetItemStates().end() ? found->second.errorKey : "");
        }
        EXPECT_EQ(errors, c.errors);
        // A refused cell is frozen and choosing it does nothing.
        int chosen = 0;
        menu->onChoose = [&](int32_t) { ++chosen; };
        menu->FocusIndex(3);
        menu->ChooseFocused();
        EXPECT_EQ(chosen, 0);
        EXPECT_TRUE(menu->GetCells()[3]->IsDisabled());
        EXPECT_EQ(menu->GetCells()[3]->GetErrorText(), "info_error_not_a_weapon");
    }
}

// Focusing a new entry shows it: its marker goes and it leaves the list's new set.
TEST_F(InventoryMenuTest, FocusingANewItemMarksItSeen)
{
    const int32_t first = Items().Add("gun_plain");
    const int32_t second = Items().Add("padded_vest");
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessBrowse);
    EXPECT_TRUE(menu->GetCells()[1]->IsNew());
    menu->Update(ItemMenuEnvironment::Step());
    EXPECT_FALSE(Items().IsNew(first));
    EXPECT_TRUE(Items().IsNew(second));
    menu->FocusIndex(1);
    menu->Update(ItemMenuEnvironment::Step());
    EXPECT_FALSE(menu->GetCells()[1]->IsNew());
    EXPECT_GT(menu->GetCells()[1]->GetNewAlpha(), 0.0f) << "fading out";
    EXPECT_FALSE(Items().IsNew(second));
}

// Sorting orders the campaign's list itself: weapons, utilities, treasure, then the rest;
// equal weapons by sort tier and rarity, then by name.
TEST_F(InventoryMenuTest, SortingPutsWeaponsUtilitiesAndTreasureInOrder)
{
    for (const char* name : {"brass_compass", "padded_vest", "zzz_unknown", "gun_scatter", "gun_rapid", "gun_plain"}) {
        Items().Add(name);
    }
    const auto menu = Open(InventoryMode::AllItems, InventoryAccessBrowse);
    menu->Sort();
    std::vector<std::string> names;
    for (const ItemList::Entry& entry : Items().GetEntries()) {
        names.push_back(entry.m_name);
    }
    // gun_rapid and gun_scatter share tier and rarity: by name.
    EXPECT_EQ(names, (std::vector<std::string>{"gun_plain", "gun_rapid", "gun_scatter", "padded_vest", "brass_compass",
                                               "zzz_unknown"}));
    EXPECT_EQ(CellIds(*menu).front(), Items().GetEntries().front().m_id);
}

} // namespace
} // namespace zov
