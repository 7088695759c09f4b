/*
 * Keeps the player's crew, hats and items in three lists and ties them together by id in the
 * loadouts. The lists draw ids through pointers to this object's counter, so copying has to point
 * them back at the new owner. Removing an id therefore needs no hint about its kind: it is cleared
 * from the loadouts and then tried in one list after another. Loading fills a scratch inventory
 * first and checks the saved capacities against a range worked out from the definition tables.
 */
#include "Inventory.h"

#include "AchievementTracker.h"
#include "ArchiveIO.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "OutsetDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <limits>
#include <map>

namespace zov {

// The lists receive the counter's address before the counter itself is initialized, since it is
// declared last. That works because the ItemList constructor only stores the pointer and does not
// read through it.
Inventory::Inventory()
    : m_crewList(&m_idCounter, "crew list"), m_hatList(&m_idCounter, "hat list"), m_itemList(&m_idCounter, "item list")
{
}

Inventory::Inventory(const Inventory& other)
    : m_loadouts(other.m_loadouts)
    , m_party(other.m_party)
    , m_partySlots(other.m_partySlots)
    , m_crewList(other.m_crewList)
    , m_hatList(other.m_hatList)
    , m_itemList(other.m_itemList)
    , m_idCounter(other.m_idCounter)
{
    // The copied lists still point at the other inventory's counter. Without the rebinding, an add
    // here would advance that counter, and the pointer would dangle once the other object is gone.
    m_crewList.SetIdCounter(&m_idCounter);
    m_hatList.SetIdCounter(&m_idCounter);
    m_itemList.SetIdCounter(&m_idCounter);
}

Inventory& Inventory::operator=(const Inventory& other)
{
    if (this != &other) {
        m_loadouts = other.m_loadouts;
        m_party = other.m_party;
        m_partySlots = other.m_partySlots;
        m_crewList = other.m_crewList;
        m_hatList = other.m_hatList;
        m_itemList = other.m_itemList;
        m_idCounter = other.m_idCounter;
        // List assignment copies the counter pointer too, so it is rebound just as in the copy
        // constructor. A list member added later needs the same line in both places.
        m_crewList.SetIdCounter(&m_idCounter);
        m_hatList.SetIdCounter(&m_idCounter);
        m_itemList.SetIdCounter(&m_idCounter);
    }
    return *this;
}

Loadout& Inventory::GetOrAddLoadout(const std::string& crewName)
{
    if (Loadout* loadout = FindLoadout(crewName)) {
        return *loadout;
    }
    Loadout& added = m_loadouts.emplace_back();
    // The loadout refers to its crew member by id, not by name; with several entries of the same
    // name, FindId gives the first.
    added.m_crewId = m_crewList.FindId(crewName);
    return added;
}

Loadout* Inventory::FindLoadout(const std::string& crewName)
{
    // The const overload does the search. Casting const away is allowed because this object is not
    // const here.
    return const_cast<Loadout*>(static_cast<const Inventory&>(*this).FindLoadout(crewName));
}

const Loadout* Inventory::FindLoadout(const std::string& crewName) const
{
    // An id no longer in the crew list names nobody, not even the empty name.
    for (const Loadout& loadout : m_loadouts) {
        // GetName gives the empty text for a missing id, so after crew id 7 is erased its loadout
        // would match an empty crewName; ContainsId rules that out.
        if (loadout.m_crewId != 0 && m_crewList.GetName(loadout.m_crewId) == crewName &&
            m_crewList.ContainsId(loadout.m_crewId)) {
            return &loadout;
        }
    }
    return nullptr;
}

void Inventory::RemoveId(int32_t id)
{
    // 0 marks an empty slot, so it is no id to look for.
    if (id == 0) {
        return;
    }
    for (Loadout& loadout : m_loadouts) {
        // Ids are unique across the three lists, so one pass over all five slots serves a weapon,
        // utility, hat or crew member alike. The party vectors are not touched here.
        for (int32_t* slot :
             {&loadout.m_weaponId, &loadout.m_utilityId1, &loadout.m_utilityId2, &loadout.m_hatId, &loadout.m_crewId}) {
            if (*slot == id) {
                *slot = 0;
                // Leaves only the slot loop; the remaining loadouts are still searched.
                break;
            }
        }
    }
    // EraseId reports whether it found the id, so the chain stops at the first list that held it.
    // An id in none of the lists changes nothing here.
    if (!m_itemList.EraseId(id) && !m_hatList.EraseId(id)) {
        m_crewList.EraseId(id);
    }
}

bool Inventory::IsWeapon(const ItemList::Entry& entry) const
{
    // Both tests are needed: the id must still be in the item list, and the name must be in the
    // weapon table. A copy of an entry that has since been erased gives false.
    return m_itemList.ContainsId(entry.m_id) && WeaponDefinition::GetTable().Find(entry.m_name) != nullptr;
}

bool Inventory::IsUtility(const ItemList::Entry& entry) const
{
    return m_itemList.ContainsId(entry.m_id) && UtilityDefinition::GetTable().Find(entry.m_name) != nullptr;
}

bool Inventory::IsTreasure(const ItemList::Entry& entry) const
{
    return m_itemList.ContainsId(entry.m_id) && TreasureDefinition::GetTable().Find(entry.m_name) != nullptr;
}

bool Inventory::HasHatId(int32_t id) const
{
    return m_hatList.ContainsId(id);
}

bool Inventory::HasCrewId(int32_t id) const
{
    return m_crewList.ContainsId(id);
}

void Inventory::UpdateHatCounters() const
{
    const std::vector<ItemList::Entry>& hats = m_hatList.GetEntries();
    // Counts every hat entry, duplicates and hats without a definition included.
    AchievementTracker::UpdateCounter("cntr_hat_collect_1", static_cast<int32_t>(hats.size()), true, true);
    // The keys only borrow the definitions' text, which must stay in place until the loop below is
    // done.
    std::map<std::string_view, int32_t> counts;
    for (const ItemList::Entry& hat : hats) {
        if (const HatDefinition* definition = HatDefinition::GetTable().Find(hat.m_name)) {
            for (const mapped_const_string_ref counter : definition->GetAchievementGetCounters()) {
                // Two owned hats that name the same counter give it 2. A counter that no owned hat
                // names gets no entry and so no update.
                ++counts[counter.c_str()];
            }
        }
    }
    for (const auto& [counter, count] : counts) {
        AchievementTracker::UpdateCounter(counter, count, true, true);
    }
}

void Inventory::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    // Saved with the lists so that ids go on from here after a load and none is issued again.
    // LoadFields must read in this same order.
    ArchiveWriteInt32(archive, m_idCounter);
    ArchiveWriteVector(archive, m_loadouts, [](OutputArchive& out, const Loadout& loadout) { loadout.Save(out); });
    ArchiveWriteVector(archive, m_party, [](OutputArchive& out, int32_t id) { ArchiveWriteInt32(out, id); });
    ArchiveWriteVector(archive, m_partySlots, [](OutputArchive& out, int32_t id) { ArchiveWriteInt32(out, id); });
    m_crewList.Save(archive);
    m_hatList.Save(archive);
    m_itemList.Save(archive);
}

ItemList::CapacityRange Inventory::GetCapacityRange()
{
    // Tools and tests may run without the constants file: its defaults hold then.
    static const ConstantsValues kDefaults;
    const Constants* found = Constants::GetTable().Find("default");
    const ConstantsValues& constants = found != nullptr ? *found : kDefaults;
    // The 0 lets a list pass whose capacity was never set, as ItemList starts at 0 and the same
    // range is applied to all three lists. The sums run in 64 bits so that adding many slots
    // cannot overflow.
    int64_t lowest = std::min({int64_t{0}, int64_t{constants.m_inventoryStartSize},
                               int64_t{constants.m_newCampaignCapacity}});
    int64_t highest = std::max(int64_t{constants.m_inventoryStartSize}, int64_t{constants.m_newCampaignCapacity});
    const auto& outsets = OutsetDefinition::GetTable();
    for (size_t i = 0; i < outsets.GetCount(); ++i) {
        lowest = std::min<int64_t>(lowest, outsets.GetAt(i).m_inventorySize);
        highest = std::max<int64_t>(highest, outsets.GetAt(i).m_inventorySize);
    }
    // Negative slots push the lower end down, others push the upper end up. With starting sizes 10
    // and 20, an outset of 30, loots of +5 and -2, and one shop entry selling the +5, the range is
    // -2 to 30 + 5 + 5 = 40.
    const auto addSlots = [&](int32_t slots) {
        (slots < 0 ? lowest : highest) += slots;
    };
    const auto& loots = LootDefinition::GetTable();
    for (size_t i = 0; i < loots.GetCount(); ++i) {
        addSlots(loots.GetAt(i).GetInventorySlots());
    }
    const auto& encounters = EncounterDefinition::GetTable();
    for (size_t i = 0; i < encounters.GetCount(); ++i) {
        for (const mapped_const_string_ref& name : encounters.GetAt(i).m_masterLoot) {
            // Names that are not in the loot table are skipped.
            if (const LootDefinition* loot = loots.Find(name)) {
                addSlots(loot->GetInventorySlots());
            }
        }
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Clamped before the cast, because a 64-bit sum may lie outside int32.
    return {static_cast<int32_t>(std::clamp(lowest, kMin, kMax)), static_cast<int32_t>(std::clamp(highest, kMin, kMax))};
}

void Inventory::Load(InputArchive& archive)
{
    // A damaged record leaves the inventory as it was.
    Inventory loaded;
    // If this throws, only the scratch object is half filled. The assignment after it also binds
    // the lists to this object's own counter.
    loaded.LoadFields(archive);
    *this = loaded;
}

void Inventory::LoadFields(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    // The lists already point at this member, so reading it in place is enough for them to see the
    // new value.
    ArchiveReadInt32(archive, m_idCounter);
    ArchiveReadVector(archive, m_loadouts, [](InputArchive& in, Loadout& loadout) { loadout.Load(in); });
    ArchiveReadVector(archive, m_party, [](InputArchive& in, int32_t& id) { ArchiveReadInt32(in, id); });
    ArchiveReadVector(archive, m_partySlots, [](InputArchive& in, int32_t& id) { ArchiveReadInt32(in, id); });
    // Taken from the definition tables as they are now, so they must be loaded before a save is
    // read; otherwise the range may be too narrow for a sound record.
    const ItemList::CapacityRange capacities = GetCapacityRange();
    m_crewList.Load(archive, capacities);
    m_hatList.Load(archive, capacities);
    m_itemList.Load(archive, capacities);
}

bool Inventory::operator==(const Inventory& other) const
{
    // The order of entries, loadouts and party members counts, and so does the counter: equal
    // contents with different next ids are not equal.
    return m_loadouts == other.m_loadouts && m_party == other.m_party && m_partySlots == other.m_partySlots &&
           m_crewList == other.m_crewList && m_hatList == other.m_hatList && m_itemList == other.m_itemList &&
           m_idCounter == other.m_idCounter;
}

} // namespace zov
