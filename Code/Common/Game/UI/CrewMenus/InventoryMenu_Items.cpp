/*
 * Orders the grid's entries, shows the focused one on the info screen and carries out sales. A
 * sale takes two steps: SellFocused checks the cell and opens a yes/no prompt, and the prompt's
 * closed event leads to ConfirmSell, which reads the focused cell afresh, pays, removes the item
 * and picks the entry to select next. Sorting and selling both change the inventory's own list and
 * then call Refresh, since the cells are built from that list. Throughout, id -1 marks an empty
 * slot and id 0 an entry that cannot be sold.
 */
#include "InventoryMenu.h"

#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "FocusNavigator.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HatDefinition.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "InventoryScrollArea.h"
#include "ItemDefinition.h"
#include "LoadoutButton.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "LootTableEntry.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Simulator.h"
#include "ISoundPlayer.h"
#include "MenuComponents.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <sstream>

namespace zov {
namespace {

constexpr const char* kSellSound = "sell_item";
constexpr int kInventoryLogChannel = 0;
constexpr int kInventoryLogLevelError = 4;

// The crew member whose weapon or utility slot holds the id; hats are not searched.
int32_t FindCarrier(const Inventory& inventory, int32_t id)
{
    for (const Loadout& loadout : inventory.GetLoadouts()) {
        if (loadout.m_weaponId == id || loadout.m_utilityId1 == id || loadout.m_utilityId2 == id) {
            return loadout.m_crewId;
        }
    }
    // No carrier is reported as 0, the same value OpenInventoryMenu takes for "no member".
    return 0;
}

// Sort kind and tier of an item name: weapons 3 (with their sort tier), utilities 2,
// treasure 1, anything else 0.
struct SortKey
{
    int32_t kind = 0;
    int32_t tier = 0;
    int32_t rarity = 0;
};

// Tries the weapon, utility and treasure tables in that order and stops at the first hit. Only
// weapons set a tier, so the other kinds tie at 0 there and are ordered by rarity. A name found in
// no table keeps an all-zero key and goes last.
SortKey SortKeyOf(const std::string& name)
{
    SortKey key;
    const ItemDefinition* item = nullptr;
    if (const WeaponDefinition* weapon = WeaponDefinition::GetTable().Find(name)) {
        key.kind = 3;
        key.tier = weapon->m_sortTier;
        item = weapon;
    } else if ((item = UtilityDefinition::GetTable().Find(name)) != nullptr) {
        key.kind = 2;
    } else if ((item = TreasureDefinition::GetTable().Find(name)) != nullptr) {
        key.kind = 1;
    }
    if (item != nullptr) {
        // The rarity tier outweighs the type as long as the type stays within 0 to 3: tier 2 with
        // type 1 gives 9, tier 1 with type 3 gives 7.
        key.rarity = item->GetRarity().m_tier * 4 + static_cast<int32_t>(item->GetRarity().m_type);
    }
    return key;
}

} // namespace

bool CompareInventoryEntries(const ItemList::Entry& a, const ItemList::Entry& b)
{
    const SortKey ka = SortKeyOf(a.m_name);
    const SortKey kb = SortKeyOf(b.m_name);
    // Kind runs from high to low, while the later keys run from low to high. A weapon of sort tier
    // 1 and rarity 9 goes before one of sort tier 2 and rarity 0, because rarity is read only on
    // equal tiers.
    if (ka.kind != kb.kind) {
        return ka.kind > kb.kind;
    }
    if (ka.tier != kb.tier) {
        return ka.tier < kb.tier;
    }
    if (ka.rarity != kb.rarity) {
        return ka.rarity < kb.rarity;
    }
    // Two entries of the same name compare false both ways, which keeps this a strict ordering as
    // sorting requires.
    return a.m_name < b.m_name;
}

void InventoryMenu::OnFocusChanged(int32_t id)
{
    const Inventory& inventory = m_context->GetCampaign().GetInventory();
    // With the capacity check on, the status text is not touched here, so focusing another cell
    // does not wipe a text set elsewhere.
    const bool checking = (m_flags & InventoryCheckCapacity) != 0;
    if (!m_continueMode && m_indicatorBar != nullptr) {
        // The abilities entry is only offered on crew cells.
        const bool crew = inventory.GetCrewList().ContainsId(id);
        // Crew ids keep the entry in any grid; other ids keep it only where InventoryAllowSort is
        // set.
        m_indicatorBar->SetEntryExcluded(EntryInfo, !crew && (m_flags & InventoryAllowSort) == 0);
    }
    if (id == -1) {
        if (!checking) {
            SetStatusText(std::string());
        }
        m_infoScreen->ShowPlaceholderEmptySlot();
        return;
    }
    const int32_t carrier = FindCarrier(inventory, id);
    std::string message;
    bool shown = false;
    if (const InventoryItemState* state = FindState(id)) {
        message = state->errorKey;
        // A display name in the state wins over the list lookups. The weapon grid relies on this
        // for id 0, which stands for the member's own weapon.
        if (!state->displayName.empty()) {
            m_infoScreen->SetItem(state->displayName, std::string(), false);
            shown = true;
        }
    }
    if (!shown) {
        if (id == 0) {
            m_infoScreen->SetItem(std::string(), std::string(), false);
            return;
        }
        if (inventory.GetItemList().ContainsId(id)) {
            // A refused item is shown without the comparison; only an entry with no error key is
            // set against m_compareName.
            m_infoScreen->SetItem(inventory.GetItemList().GetName(id), message.empty() ? m_compareName : std::string(),
                                  false);
            m_infoScreen->SetPersonaIcon(inventory.GetCrewList().GetName(carrier));
        } else {
            // The id is in no item list, so it is tried as a hat and then as a crew member.
            const std::string& hat = inventory.GetHatList().GetName(id);
            const std::string& name = hat.empty() ? inventory.GetCrewList().GetName(id) : hat;
            if (name.empty()) {
                return;
            }
            m_infoScreen->SetItem(name, std::string(), false);
        }
    }
    if (!checking) {
        SetStatusText(message.empty() ? std::string() : LocalizationHandler::GetTextOrKey(message.c_str()));
    }
}

void InventoryMenu::SellFocused()
{
    if ((m_flags & InventoryAllowSell) == 0) {
        return;
    }
    const LoadoutButton* cell = GetFocusedCell();
    if (cell == nullptr || cell->GetItemId() == -1 || cell->GetItemId() == 0) {
        return;
    }
    const InventoryItemState* state = FindState(cell->GetItemId());
    // An entry without a state counts as sellable; only a state that says otherwise blocks the
    // sale.
    if (state != nullptr && !state->sellable) {
        return;
    }
    const std::string& name = m_itemList.GetName(cell->GetItemId());
    const ItemDefinition& item = LootTableLookup::Get().FindLootObject(name).GetItemDefinition();
    const std::string title = LocalizationHandler::GetTextOrKey("inventory_confirm_sell_title");
    const std::string message = (LocalizedFormat(InternString("inventory_confirm_sell_message")) %
                                 LocalizationHandler::GetTextOrKey(item.GetLocalizedNameId()) % GetItemSellValue(item))
                                    .Str();
    // Dropping the earlier connection first keeps m_sellConnections to the current prompt's one.
    m_sellConnections.clear();
    m_sellPopup = ShowYesNoPopup(title, message, 0, -1.0f);
    m_sellConnections.push_back(m_sellPopup->closedEvent.Connect([this](int answer) { ConfirmSell(answer); }));
}

void InventoryMenu::ConfirmSell(int answer)
{
    m_sellPopup.reset();
    const LoadoutButton* cell = GetFocusedCell();
    // Only "yes": a popup closed by code answers -1.
    if (answer <= 0 || cell == nullptr) {
        return;
    }
    const int32_t id = cell->GetItemId();
    if (id == -1 || id == 0) {
        return;
    }
    const std::string name = m_itemList.GetName(id);
    const LootTableEntry& loot = LootTableLookup::Get().FindLootObject(name);
    if (!loot.IsValid()) {
        // Nothing to price it by: keep the item rather than take it for nothing.
        std::ostringstream text;
        text << "Refused to sell \"" << name << "\": no loot object of that name";
        LogMessage(kInventoryLogChannel, LogHandler::LevelType(kInventoryLogLevelError), text, __FILE__, __LINE__, "",
                   "Inventory");
        return;
    }

    // The selection moves to the following cell if it is occupied, otherwise to the last occupied
    // cell other than the sold one. With cells 5, 7, 9, -1, selling 7 selects 9 and selling 9
    // selects 7; selling the sole item leaves 0. This has to run while the old cells still exist.
    int32_t next = 0;
    const auto at = std::find_if(m_cells.begin(), m_cells.end(), [cell](const auto& c) { return c.get() == cell; });
    if (at != m_cells.end() && at + 1 != m_cells.end() && (*(at + 1))->GetItemId() != -1) {
        next = (*(at + 1))->GetItemId();
    } else {
        for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) {
            const int32_t other = (*it)->GetItemId();
            if (other != -1 && other != id) {
                next = other;
                break;
            }
        }
    }
    m_selectedId = next;

    Persistent& campaign = m_context->GetCampaign();
    // Added in 64 bits, then kept within the purse's range.
    campaign.AddMoney(int64_t{GetItemSellValue(loot.GetItemDefinition())});
    campaign.GetInventory().RemoveId(id);
    const GameUIComponents* game = GameUIComponents::Of(GetComponents());
    // The sold item may have been in a crew member's loadout, so a running simulator is asked to
    // bring the equipment up to date.
    if (game != nullptr && game->m_simulator != nullptr) {
        game->m_simulator->GetActorSimulator().RequestCrewEquipment();
    }
    if (const std::shared_ptr<ISoundPlayer> player = GetComponents()->m_soundPlayer.lock()) {
        player->Play(kSellSound, 0, nullptr, 1.0f, 1.0f);
    }
    // Rebuilds m_cells, so cell and at must not be used past this call.
    Refresh();
    m_soldItem = true;
}

void InventoryMenu::Sort()
{
    // m_itemList is a reference into the campaign's inventory, so the new order outlasts the menu.
    m_itemList.SortEntries(CompareInventoryEntries);
    Refresh();
}

} // namespace zov
