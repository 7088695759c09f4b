/*
 * Exercises the Inventory: its crew, hat and item lists, the loadouts that refer to their entries
 * by id, and the record that saves them. One counter numbers the entries of all three lists, so an
 * id stands for one entry in the whole inventory, and 0 stands for an empty slot. Most tests start
 * from Filled, whose ids follow from the order of its adds, then change, save or damage it and
 * compare. The last two follow the ids not yet seen and the hat counts passed to the static
 * AchievementTracker.
 */
#include "AchievementCounterDefinition.h"
#include "AchievementTracker.h"
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "Inventory.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

class InventoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadCampaignTables(); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    // A filled inventory: two crew members, a hat and three items, with loadouts.
    static Inventory Filled()
    {
        // The adds number marlow 1, robot 2, cap 3, pistol 4, vest 5 and idol 6, so the next id is
        // 7. Tests below count on that order, and on two calls giving equal inventories.
        Inventory inventory;
        const int32_t marlow = inventory.GetCrewList().Add("marlow");
        const int32_t robot = inventory.GetCrewList().Add("robot");
        const int32_t cap = inventory.GetHatList().Add("cap");
        const int32_t pistol = inventory.GetItemList().Add("pistol");
        const int32_t vest = inventory.GetItemList().Add("vest");
        inventory.GetItemList().Add("idol");
        inventory.GetItemList().SetCapacity(12);
        // Crew, weapon, two utilities and hat, with 0 for an empty slot. Both loadouts carry the
        // same pistol id, so its removal has to reach more than one.
        inventory.GetOrAddLoadout("marlow") = {marlow, pistol, vest, 0, cap};
        inventory.GetOrAddLoadout("robot") = {robot, pistol, 0, 0, 0};
        inventory.GetParty() = {marlow, robot};
        // A party slot can be empty too: the 0 keeps robot in the third place.
        inventory.GetPartySlots() = {marlow, 0, robot};
        return inventory;
    }
};

TEST_F(InventoryTest, IdsAreSharedAcrossTheListsAndSkipZero)
{
    Inventory inventory;
    EXPECT_EQ(inventory.GetCrewList().Add("marlow"), 1);
    EXPECT_EQ(inventory.GetCrewList().Add("robot"), 2);
    EXPECT_EQ(inventory.GetHatList().Add("cap"), 3);

    Inventory wrapped;
    // One up from -1 is 0, which is skipped because it would read as an empty slot.
    wrapped.SetIdCounter(-1);
    EXPECT_EQ(wrapped.GetItemList().Add("pistol"), 1);
}

TEST_F(InventoryTest, AnAddAtTheIdLimitAddsNothingAndIsLogged)
{
    test::LogCapture log;
    Inventory inventory;
    // Leaves room for one id: the pistol takes the maximum, and another step would overflow.
    inventory.SetIdCounter(std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(inventory.GetItemList().Add("pistol"), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(log.m_lines.empty());

    // A refused add returns 0 and leaves entries, name history and counter as they were.
    // GetOrAddId has no entry to find here, so it meets the same limit.
    EXPECT_EQ(inventory.GetHatList().Add("cap"), 0);
    EXPECT_EQ(inventory.GetHatList().GetOrAddId("cap"), 0);
    EXPECT_TRUE(inventory.GetHatList().GetEntries().empty());
    EXPECT_TRUE(inventory.GetHatList().GetNameHistory().empty());
    EXPECT_EQ(inventory.GetIdCounter(), std::numeric_limits<int32_t>::max());
    ASSERT_FALSE(log.m_lines.empty());
    // The logged line names the list that refused the add.
    EXPECT_NE(log.m_lines.back().find("hat list"), std::string::npos) << log.m_lines.back();
}

TEST_F(InventoryTest, RemoveIdClearsEveryLoadoutSlotAndKeepsTheHistory)
{
    Inventory inventory = Filled();
    // Fetched before the removal, as the name is gone from the list afterwards.
    const int32_t pistol = inventory.GetItemList().FindId("pistol");
    inventory.RemoveId(pistol);

    for (const Loadout& loadout : inventory.GetLoadouts()) {
        EXPECT_EQ(loadout.m_weaponId, 0);
    }
    EXPECT_FALSE(inventory.GetItemList().ContainsName("pistol"));
    EXPECT_EQ(inventory.GetItemList().GetNameHistory().count("pistol"), 1u);
    EXPECT_EQ(inventory.GetItemList().GetIdHistory().count(pistol), 1u);

    const Inventory before = inventory;
    // The weapon slots have just become 0, so 0 must not be treated as an id to remove.
    inventory.RemoveId(0);
    EXPECT_EQ(inventory, before);
}

TEST_F(InventoryTest, LoadoutsAreFoundByCrewNameAndAddedWithCrewIdZeroForStrangers)
{
    Inventory inventory = Filled();
    ASSERT_NE(inventory.FindLoadout("marlow"), nullptr);
    EXPECT_EQ(inventory.FindLoadout("marlow")->m_hatId, inventory.GetHatList().FindId("cap"));
    EXPECT_EQ(inventory.FindLoadout("stranger"), nullptr);

    const size_t count = inventory.GetLoadouts().size();
    // A name outside the crew list still gets a loadout, with all its ids 0, and it is added to
    // the list.
    EXPECT_EQ(inventory.GetOrAddLoadout("stranger"), Loadout{});
    EXPECT_EQ(inventory.GetLoadouts().size(), count + 1);
}

TEST_F(InventoryTest, EntriesAreClassifiedByTheirItemDefinitions)
{
    Inventory inventory = Filled();
    const ItemList& items = inventory.GetItemList();
    // An entry pairs an id with a name. The id must be in the item list and the name's definition
    // decides the kind, so both matter to the checks below.
    const ItemList::Entry pistol{items.FindId("pistol"), "pistol"};
    const ItemList::Entry vest{items.FindId("vest"), "vest"};
    const ItemList::Entry idol{items.FindId("idol"), "idol"};
    EXPECT_TRUE(inventory.IsWeapon(pistol));
    EXPECT_FALSE(inventory.IsWeapon(vest));
    EXPECT_TRUE(inventory.IsUtility(vest));
    EXPECT_TRUE(inventory.IsTreasure(idol));
    // A hat's id is not in the item list, whatever its name.
    EXPECT_FALSE(inventory.IsWeapon({inventory.GetHatList().FindId("cap"), "pistol"}));
    EXPECT_TRUE(inventory.HasHatId(inventory.GetHatList().FindId("cap")));
    EXPECT_TRUE(inventory.HasCrewId(inventory.GetCrewList().FindId("robot")));
    // The pistol's id is 4, and the crew holds 1 and 2; the shared counter keeps the lists from
    // overlapping.
    EXPECT_FALSE(inventory.HasCrewId(pistol.m_id));
}

TEST_F(InventoryTest, ClearKeepsTheCounter)
{
    Inventory inventory = Filled();
    inventory.GetItemList().Clear();
    EXPECT_TRUE(inventory.GetItemList().GetIdHistory().empty());
    EXPECT_EQ(inventory.GetItemList().GetCapacity(), 0);
    // Filled used six ids. Starting again at 1 would give the new pistol marlow's id, as the crew
    // list was not cleared.
    EXPECT_EQ(inventory.GetItemList().Add("pistol"), 7);
}

TEST_F(InventoryTest, SavesAndLoadsEveryField)
{
    const Inventory saved = Filled();
    const Bytes bytes = test::SavedBytes(saved);
    InputArchive archive = ArchiveOver(bytes);
    Inventory loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(archive.Remaining(), 0u);

    // The lists of a loaded (and of a copied) inventory draw on its own counter.
    EXPECT_EQ(loaded.GetHatList().Add("cap"), 7);
    // The copy's lists must count on the copy's counter. If they still used the original's, this
    // add would move loaded from 7 to 8.
    Inventory copy = loaded;
    EXPECT_EQ(copy.GetCrewList().Add("robot"), 8);
    EXPECT_EQ(loaded.GetIdCounter(), 7);
}

TEST_F(InventoryTest, DamagedRecordsFailWithTheirTexts)
{
    const Bytes bytes = test::SavedBytes(Filled());
    // Each prefix, from no bytes to one short of the whole, must be refused with a text.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::string text = CorruptDataText(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)),
                                                 [](InputArchive& archive) { Inventory().Load(archive); });
        EXPECT_FALSE(text.empty()) << "truncated to " << size;
    }

    // A failed load leaves what was there.
    Inventory kept = Filled();
    // Only the last byte is missing, so nearly everything has been read when the load fails, and
    // still none of it may reach kept.
    InputArchive truncated = ArchiveOver(Bytes(bytes.begin(), bytes.end() - 1));
    EXPECT_THROW(kept.Load(truncated), InputArchive::CorruptData);
    EXPECT_EQ(kept, Filled());

    Bytes version = bytes;
    // The first byte is the inventory's version; 1 is not known to Load.
    version[0] = 1;
    EXPECT_EQ(CorruptDataText(version, [](InputArchive& archive) { Inventory().Load(archive); }), "Invalid version");

    // An item list whose name history holds one name twice.
    Bytes list = {0, 0, 2, 1, 'a', 1, 'a'};
    EXPECT_EQ(CorruptDataText(list,
                              [](InputArchive& archive) { ItemList(nullptr, "item list").Load(archive, {0, 0}); }),
              "Duplicate value in set");
    // A huge loadout count cannot reserve more than the bytes left.
    Bytes loadouts = {0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f};
    EXPECT_EQ(CorruptDataText(loadouts, [](InputArchive& archive) { Inventory().Load(archive); }),
              "Unexpected end of stream");
}

// Added ids are new until a menu has shown them, and an erased entry leaves the new set;
// the set is saved with its list, and a list saved before it existed loads with none new.
TEST_F(InventoryTest, NewIdsStayUntilSeenAndAreSavedWithTheList)
{
    Inventory inventory = Filled();
    ItemList& items = inventory.GetItemList();
    const int32_t pistol = items.FindId("pistol");
    const int32_t vest = items.FindId("vest");
    const int32_t idol = items.FindId("idol");
    // All three adds are new at first: 4, 5 and 6. Seeing the pistol takes out 4 and removing the
    // vest takes out 5, which leaves the idol's 6.
    EXPECT_EQ(items.GetNewIds(), (std::set<int32_t>{pistol, vest, idol}));
    items.MarkSeen(pistol);
    inventory.RemoveId(vest);
    EXPECT_EQ(items.GetNewIds(), std::set<int32_t>{idol});

    const Bytes bytes = test::SavedBytes(items);
    InputArchive archive = ArchiveOver(bytes);
    // Built with a null first argument and outside an inventory, the list can still load and be
    // compared with one that lives inside.
    ItemList loaded(nullptr, "item list");
    loaded.Load(archive, Inventory::GetCapacityRange());
    EXPECT_EQ(loaded, items);
    EXPECT_TRUE(loaded.IsNew(idol));

    // The older record: version 0, without the set (here empty: one count byte at the end).
    items.MarkSeen(idol);
    // Built from a current record by setting the version back to 0 and cutting the set off the
    // end. That works only because the idol was marked seen first: an empty set is one byte, while
    // a filled one would leave its ids behind.
    Bytes older = test::SavedBytes(items);
    older[0] = 0;
    older.pop_back();
    InputArchive olderArchive = ArchiveOver(older);
    ItemList fromOlder(nullptr, "item list");
    fromOlder.Load(olderArchive, Inventory::GetCapacityRange());
    EXPECT_EQ(fromOlder, items);
    // Nothing may be left over: reading on for a set that version 0 lacks would run past the end.
    EXPECT_EQ(olderArchive.Remaining(), 0u);
}

TEST_F(InventoryTest, HatCountersCountTheHatsAndTheirCounters)
{
    test::LoadCampaignTable(AchievementCounterDefinition::GetTable(), R"(<Root>
        <Counter><Name>cntr_hat_collect_1</Name><TrackSpan>global</TrackSpan></Counter>
        <Counter><Name>cntr_caps</Name><TrackSpan>global</TrackSpan></Counter>
      </Root>)");
    // Build comes after the table load, so that the tracker can pick up the two counters defined
    // above.
    AchievementTracker::Build();
    Inventory inventory;
    // The same hat twice makes two entries. The first counter takes in every hat, retired_hat too,
    // and reaches 3; cntr_caps counts only the two caps.
    inventory.GetHatList().Add("cap");
    inventory.GetHatList().Add("cap");
    inventory.GetHatList().Add("retired_hat");
    inventory.UpdateHatCounters();
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_hat_collect_1"), 3);
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_caps"), 2);
}

} // namespace
} // namespace zov
