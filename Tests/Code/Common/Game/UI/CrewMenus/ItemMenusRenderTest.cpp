// The loadout of the sample crew and the inventory grid with its info card, drawn with
// GL over the sample art against kept images (under xvfb-run).

#include "FrameTime.h"
#include "GameUIComponents.h"
#include "../InGameMenuRenderTest.h"
#include "InventoryMenu.h"
#include "LoadoutMenu.h"
#include "Persistent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

class ItemMenusRenderTest : public test::InGameMenuRenderTest
{
protected:
    void SetUp() override
    {
        SetUpInGame("ItemMenusRenderTest", [](Persistent& campaign) {
            FillSampleCrew(campaign.GetInventory());
            campaign.GetMissionCrew() = {"marlow", "crew_robot", "drifter"};
        });
    }

    // The sample crew of three with their gear, a spare pistol and vest, a compass and
    // two hats; the crew and the hats already seen, the spare items new.
    static void FillSampleCrew(Inventory& inventory)
    {
        ItemList& items = inventory.GetItemList();
        ItemList& hats = inventory.GetHatList();
        const int32_t pistol = items.Add("gun_plain");
        const int32_t scatter = items.Add("gun_scatter");
        const int32_t vest = items.Add("padded_vest");
        const int32_t cap = hats.Add("Crew_Cap");
        hats.Add("Bar_Bowler");
        for (const char* spare : {"gun_plain", "padded_vest", "brass_compass", "ration_tin"}) {
            items.Add(spare);
        }
        items.SetCapacity(12);
        const int32_t seen[] = {pistol, scatter, vest};
        for (const int32_t id : seen) {
            items.MarkSeen(id);
        }
        for (const char* name : {"marlow", "crew_robot", "drifter"}) {
            const int32_t id = inventory.GetCrewList().Add(name);
            inventory.GetCrewList().MarkSeen(id);
            inventory.GetOrAddLoadout(name).m_crewId = id;
        }
        hats.MarkSeen(cap);
        inventory.GetOrAddLoadout("marlow") = {inventory.GetCrewList().FindId("marlow"), pistol, vest, 0, cap};
        inventory.GetOrAddLoadout("crew_robot") = {inventory.GetCrewList().FindId("crew_robot"), scatter, 0, 0, 0};
    }

    // The menu after its intro and the card's fade, drawn and compared with the kept image.
    ::testing::AssertionResult MatchesKept(Menu& menu, const char* golden)
    {
        for (int i = 0; i < 60; ++i) {
            menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        return GameMenuRenderTest::MatchesKept(DrawHalved(menu), "CrewMenus", golden, kTolerance);
    }

};

// Four places, the last empty; the robot's weapon slot selected.
TEST_F(ItemMenusRenderTest, TheLoadoutOfTheSampleCrewMatchesTheKeptImage)
{
    LoadoutMenu menu(m_ui->GetGameComponents(), m_context.get(), 4);
    menu.SelectSlot(1, LoadoutMenu::ColumnWeapon);
    EXPECT_TRUE(MatchesKept(menu, "loadout"));
}

// The whole hold, room for twelve, the spare pistol focused: the card shows it.
TEST_F(ItemMenusRenderTest, TheInventoryGridWithItsCardMatchesTheKeptImage)
{
    const std::shared_ptr<InventoryMenu> menu = OpenInventoryMenu(m_ui->GetGameComponents(), m_context.get(), nullptr,
                                                                  InventoryMode::AllItems, InventoryAccessSell, 0);
    menu->FocusIndex(3);
    EXPECT_TRUE(MatchesKept(*menu, "inventory"));
}

} // namespace
} // namespace zov
