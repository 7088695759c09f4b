/*
 * Collects from the campaign what an InventoryMenu needs and builds it. The member's loadout is
 * looked up first, then the mode picks the list, the layout, the current entry and the equip
 * verdicts, and a last pass over the chosen list adds the usage marks. Verdicts and marks share
 * one map of states by id but fill different fields, so an entry can carry both a refusal and a
 * mark. The finished map is moved into the menu.
 */
#include "InventoryMenu.h"

#include "ActorDefinition.h"
#include "ActorOverrides.h"
#include "FrontEndLayout.h"
#include "GameContext.h"
#include "Label.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "WeaponDefinition.h"

#include <algorithm>

namespace zov {
namespace {

// The crew grid's width 3 widens to 4 for a crew of more than nine.
constexpr int32_t kSmallCrewWidth = 3;
constexpr size_t kSmallCrewCount = 9;
const fpVector2 kItemCellSize(240.0f, 150.0f);
const fpVector2 kCrewCellSize(180.0f, 180.0f);
constexpr int32_t kPlainCellStyle = 0;
constexpr int32_t kDefaultCellStyle = 1;
constexpr int32_t kPortraitCellStyle = 2;

// Looks through the loadouts of the mission crew only; a member without a loadout is passed over.
// The id must not be 0, as an unfilled slot holds 0 and would match; the caller skips that id.
bool InUse(const Inventory& inventory, const std::vector<std::string>& mission, int32_t id)
{
    for (const std::string& name : mission) {
        const Loadout* loadout = inventory.FindLoadout(name);
        if (loadout != nullptr && (loadout->m_crewId == id || loadout->m_hatId == id || loadout->m_utilityId1 == id ||
                                   loadout->m_utilityId2 == id || loadout->m_weaponId == id)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Turns the kind of access into flags, then fits them to the mode. Equip access gives equip, sell
// and sort in a weapon grid but equip alone in a crew or hat grid, where the mask strips selling
// and sorting is not added. An access value without a case gives sort alone for the item modes and
// 0 for crew and hats.
uint32_t InventoryFlagsFor(int32_t access, InventoryMode mode)
{
    uint32_t flags = 0;
    switch (access) {
    case InventoryAccessSell:
        flags = InventoryAllowSell;
        break;
    case InventoryAccessEquip:
        flags = InventoryAllowEquip | InventoryAllowSell;
        break;
    case InventoryAccessCapacity:
        flags = InventoryCheckCapacity | InventoryAllowSell;
        break;
    default:
        break;
    }
    if (mode == InventoryMode::Crew || mode == InventoryMode::Hat) {
        return flags & (InventoryAllowEquip | InventoryCheckCapacity);
    }
    return flags | InventoryAllowSort;
}

std::shared_ptr<InventoryMenu> OpenInventoryMenu(MenuComponents* components, GameContext* context,
                                                 std::shared_ptr<InfoScreen> infoScreen, InventoryMode mode,
                                                 int32_t access, int32_t crewId)
{
    Persistent& campaign = context->GetCampaign();
    Inventory& inventory = campaign.GetInventory();
    const MenuDefinitionValues& menus = GetDefaultMenuDefinition();

    std::string crewName;
    std::shared_ptr<ActorDefinition> member;
    const Loadout* loadout = nullptr;
    // With crewId 0 or an unknown id, member and loadout stay null; the weapon and utility grids
    // then carry no equip verdicts and have 0 as the current entry.
    if (crewId != 0 && inventory.GetCrewList().ContainsId(crewId)) {
        crewName = inventory.GetCrewList().GetName(crewId);
        std::vector<ModifierSource> sources;
        member = MakeActorDefinitionWithOverrides(crewName, inventory, campaign.GetDifficultyName(),
                                                  campaign.GetCrewRoster(), sources, nullptr, false, true);
        loadout = inventory.FindLoadout(crewName);
    }

    int32_t selectedId = 0;
    InventoryMenu::ItemStates states;
    std::string compareName;
    int32_t columns = menus.m_defaultInventoryGridWidth;
    int32_t cellStyle = kPlainCellStyle;
    int32_t centerMode = 0;
    fpVector2 cellSize = kItemCellSize;
    const uint32_t flags = InventoryFlagsFor(access, mode);
    ItemList* list = &inventory.GetItemList();

    switch (mode) {
    case InventoryMode::Crew:
        list = &inventory.GetCrewList();
        selectedId = crewId;
        columns = menus.m_crewInventoryGridWidth;
        // Only a configured width of 3 adapts to the crew: 9 entries keep 3 columns, 10 get 4.
        // Another width is used as it is.
        if (columns == kSmallCrewWidth) {
            columns = list->GetEntries().size() <= kSmallCrewCount ? kSmallCrewWidth : kSmallCrewWidth + 1;
        }
        cellStyle = kPortraitCellStyle;
        centerMode = 1 + (menus.m_topCenterAdjustCrewMenu ? 1 : 0);
        cellSize = kCrewCellSize;
        break;
    case InventoryMode::Weapon:
        if (loadout != nullptr && member != nullptr) {
            selectedId = loadout->m_weaponId;
            // An empty weapon slot means the member uses the weapon of the definition, so that one
            // is compared against.
            compareName = loadout->m_weaponId != 0 ? inventory.GetItemList().GetName(loadout->m_weaponId)
                                                   : std::string(member->m_weapon.c_str());
            // Gives id 0 the member's own weapon as its name, so that focusing it shows that
            // weapon instead of an empty info screen.
            InventoryItemState fallback;
            fallback.displayName = member->m_weapon.c_str();
            fallback.cellStyle = kDefaultCellStyle;
            fallback.sellable = false;
            states[0] = fallback;
            const auto& classes = member->m_weaponClasses;
            for (const ItemList::Entry& entry : inventory.GetItemList().GetEntries()) {
                // Skipping id 0 keeps the fallback state free of an error key.
                if (entry.m_id == 0) {
                    continue;
                }
                if (!inventory.IsWeapon(entry)) {
                    // Indexing the map creates the state on first use; entries that pass the
                    // checks get none here.
                    states[entry.m_id].errorKey = "info_error_not_a_weapon";
                    continue;
                }
                const WeaponDefinition* weapon = WeaponDefinition::GetTable().Find(entry.m_name);
                // A weapon without a class suits every member, and a name absent from the table is
                // not refused. A member with no weapon classes is refused each weapon that has
                // one.
                if (weapon != nullptr && !weapon->m_weaponClass.empty() &&
                    std::find(classes.begin(), classes.end(), weapon->m_weaponClass) == classes.end()) {
                    states[entry.m_id].errorKey = "info_error_wrong_weapon_class";
                }
            }
        }
        break;
    case InventoryMode::Utility1:
    case InventoryMode::Utility2:
        if (loadout != nullptr) {
            // The two utility modes differ only in which slot supplies the current entry.
            selectedId = mode == InventoryMode::Utility1 ? loadout->m_utilityId1 : loadout->m_utilityId2;
            for (const ItemList::Entry& entry : inventory.GetItemList().GetEntries()) {
                if (entry.m_id != 0 && !inventory.IsUtility(entry)) {
                    states[entry.m_id].errorKey = "info_error_not_a_utility";
                }
            }
        }
        break;
    case InventoryMode::Hat:
        list = &inventory.GetHatList();
        selectedId = loadout != nullptr ? loadout->m_hatId : 0;
        break;
    case InventoryMode::AllItems:
        break;
    }

    const std::vector<std::string>& mission = campaign.GetMissionCrew();
    for (const ItemList::Entry& entry : list->GetEntries()) {
        // Tested before the other cases for two reasons: the current entry is often in a mission
        // loadout too and must be marked as current rather than in use, and entry 0 can be the
        // current one when the slot is empty.
        if (entry.m_id == selectedId) {
            states[entry.m_id].usage = InventoryItemState::kUsageCurrent;
            continue;
        }
        // Apart from the current one, hats get no usage mark.
        if (entry.m_id == 0 || mode == InventoryMode::Hat) {
            continue;
        }
        // Crew entries are matched by name against the mission crew, items by id against that
        // crew's loadouts.
        const bool used = mode == InventoryMode::Crew
                              ? std::find(mission.begin(), mission.end(), entry.m_name) != mission.end()
                              : InUse(inventory, mission, entry.m_id);
        if (used) {
            states[entry.m_id].usage = InventoryItemState::kUsageInUse;
        }
    }

    auto menu = std::make_shared<InventoryMenu>(components, context, std::move(infoScreen), *list, selectedId,
                                                std::move(states), std::move(compareName), flags, cellStyle, centerMode,
                                                columns, cellSize);
    // The item modes leave the header text as the layout set it.
    if (mode == InventoryMode::Crew || mode == InventoryMode::Hat) {
        if (Label* header = menu->FindChild<Label>("label_header")) {
            header->SetText(mode == InventoryMode::Crew ? "menu_items_character" : "menu_items_hats");
        }
    }
    return menu;
}

} // namespace zov
