#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "Inventory.h"
#include "LootDefinition.h"
#include "OutsetDefinition.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;

// A saved capacity is bounded by what the definitions can give: the inventory menus
// lay out one slot per unit, so a damaged capacity of thousands held them for a minute.
class InventoryCapacityTest : public ::testing::Test
{
protected:
    // Start sizes 8 and 20, an outset of 12, a loot that adds 3 slots sold by two shop
    // entries and one that takes 2 away: capacities from -2 to 20 + 3 * 3 = 29.
    static void SetUpTestSuite()
    {
        test::LoadCampaignTables();
        test::LoadCampaignTable(Constants::GetTable(), R"(<Root><Settings><Name>default</Name>
            <InventoryStartSize>8</InventoryStartSize><NewCampaign Capacity="20"/></Settings></Root>)");
        test::LoadCampaignTable(OutsetDefinition::GetTable(),
                                "<Root><Outset><Name>start</Name><InventorySize>12</InventorySize></Outset></Root>");
        test::LoadCampaignTable(LootDefinition::GetTable(), R"(<Root>
            <Loot><Name>pocket</Name><InventorySlots>3</InventorySlots></Loot>
            <Loot><Name>hole</Name><InventorySlots>-2</InventorySlots></Loot>
            <Loot><Name>coins</Name></Loot></Root>)");
        test::LoadCampaignTable(EncounterDefinition::GetTable(), R"(<Root>
            <Encounter><Name>market</Name><MasterLoot><Loot>pocket</Loot><Loot>coins</Loot></MasterLoot></Encounter>
            <Encounter><Name>bazaar</Name><MasterLoot><Loot>pocket</Loot><Loot>gone</Loot></MasterLoot></Encounter>
            </Root>)");
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    static Bytes SavedWithCapacity(int32_t capacity)
    {
        Inventory inventory;
        inventory.GetItemList().Add("pistol");
        inventory.GetItemList().SetCapacity(capacity);
        return test::SavedBytes(inventory);
    }
};

TEST_F(InventoryCapacityTest, TheRangeSpansWhatTheDefinitionsCanGive)
{
    const ItemList::CapacityRange range = Inventory::GetCapacityRange();
    EXPECT_EQ(range.lowest, -2);
    EXPECT_EQ(range.highest, 29);
}

TEST_F(InventoryCapacityTest, CapacitiesOutsideTheRangeAreRefusedOnLoad)
{
    const struct
    {
        int32_t capacity;
        bool loads;
    } cases[] = {
        {0, true},   {8, true},      {29, true},      {-2, true},
        {30, false}, {-3, false},    {10752, false},  {std::numeric_limits<int32_t>::min(), false},
    };
    for (const auto& c : cases) {
        const Bytes bytes = SavedWithCapacity(c.capacity);
        const std::string text = CorruptDataText(bytes, [](InputArchive& archive) { Inventory().Load(archive); });
        if (c.loads) {
            EXPECT_EQ(text, "") << c.capacity;
            InputArchive archive = ArchiveOver(bytes);
            Inventory loaded;
            loaded.Load(archive);
            EXPECT_EQ(loaded.GetItemList().GetCapacity(), c.capacity);
        } else {
            EXPECT_EQ(text, "Size invalid or out of range") << c.capacity;
        }
    }

    // A refused load leaves the inventory as it was.
    Inventory kept;
    kept.GetItemList().SetCapacity(12);
    const Bytes huge = SavedWithCapacity(10752);
    InputArchive archive = ArchiveOver(huge);
    EXPECT_THROW(kept.Load(archive), InputArchive::CorruptData);
    EXPECT_EQ(kept.GetItemList().GetCapacity(), 12);
}

} // namespace
} // namespace zov
