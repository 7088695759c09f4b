#pragma once

#include "ItemList.h"
#include "Loadout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// The crew members, hats and items the player owns, and each crew member's
// loadout. The three lists draw their ids from the one counter held here, so
// an id names one thing across all of them and is never reused.
class Inventory
{
public:
    Inventory();
    Inventory(const Inventory& other);
    Inventory& operator=(const Inventory& other);
    // The lists point at this object's counter: moves copy, so they rebind too.
    Inventory(Inventory&& other) : Inventory(static_cast<const Inventory&>(other)) {}
    Inventory& operator=(Inventory&& other) { return *this = static_cast<const Inventory&>(other); }

    // The loadout of the crew member (by crew list name); appended with all
    // slots 0 (crew id 0 when the name is not in the crew list) when none.
    // The reference is valid until the next loadout is added.
    Loadout& GetOrAddLoadout(const std::string& crewName);
    // Null when none.
    Loadout* FindLoadout(const std::string& crewName);
    const Loadout* FindLoadout(const std::string& crewName) const;

    // For an item, hat or crew member leaving the inventory: clears the first
    // slot holding the id in every loadout, then erases the first entry with
    // the id from the item, else hat, else crew list. Id 0 does nothing.
    void RemoveId(int32_t id);

    bool IsWeapon(const ItemList::Entry& entry) const;
    bool IsUtility(const ItemList::Entry& entry) const;
    bool IsTreasure(const ItemList::Entry& entry) const;
    bool HasHatId(int32_t id) const;
    bool HasCrewId(int32_t id) const;

    // Sets the hat progress counters of the achievement tracker.
    void UpdateHatCounters() const;

    std::vector<Loadout>& GetLoadouts() { return m_loadouts; }
    const std::vector<Loadout>& GetLoadouts() const { return m_loadouts; }
    std::vector<int32_t>& GetParty() { return m_party; }
    const std::vector<int32_t>& GetParty() const { return m_party; }
    std::vector<int32_t>& GetPartySlots() { return m_partySlots; }
    const std::vector<int32_t>& GetPartySlots() const { return m_partySlots; }
    ItemList& GetCrewList() { return m_crewList; }
    const ItemList& GetCrewList() const { return m_crewList; }
    ItemList& GetHatList() { return m_hatList; }
    const ItemList& GetHatList() const { return m_hatList; }
    ItemList& GetItemList() { return m_itemList; }
    const ItemList& GetItemList() const { return m_itemList; }
    int32_t GetIdCounter() const { return m_idCounter; }
    void SetIdCounter(int32_t value) { m_idCounter = value; }

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData, leaving the inventory unchanged.
    void Load(InputArchive& archive);

    // The item capacities the loaded definitions can give a campaign: from the
    // smallest to the largest starting size (the constants' start size and
    // new-campaign capacity, every outset's size), widened by the InventorySlots of
    // every loot, counted once for the loot and once more for each shop entry that
    // sells it. A saved capacity outside it is damage.
    static ItemList::CapacityRange GetCapacityRange();

    bool operator==(const Inventory& other) const;

private:
    void LoadFields(InputArchive& archive);

    std::vector<Loadout> m_loadouts;
    std::vector<int32_t> m_party;
    std::vector<int32_t> m_partySlots;
    ItemList m_crewList;
    ItemList m_hatList;
    ItemList m_itemList;
    int32_t m_idCounter = 0;
};

} // namespace zov
