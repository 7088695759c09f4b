/*
 * Edits the slots of the loadout menu, redraws them and turns the result into the crew of the
 * mission. The rows hold only crew ids, while weapons, utilities and hats live in the campaign's
 * loadouts, found by crew name. Gear changes therefore reach the campaign at once, but the choice
 * of crew is written there only on confirmation. ApplyInventoryChoice and RemoveFromSlot make the
 * edits and then refresh the rows and the info. Confirm asks BuildWarning for a gap worth
 * mentioning and opens a popup, whose answer reaches OnPopupAnswer, which saves the selection and
 * closes the menu.
 */
#include "LoadoutMenu.h"

#include "ActorDefinition.h"
#include "BasicPopup.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "LoadoutButton.h"
#include "LoadoutRow.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuDefinition.h"
#include "FrontEndLayout.h"
#include "PersonaDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <set>

namespace zov {
namespace {

// The icons stand in for the item name when a slot is empty, so a button receives either a name or
// one of these paths as its content.
constexpr const char* kWeaponIcon = "Icons/Symbols/icon_weapon";
constexpr const char* kUtilityIcon = "Icons/Symbols/icon_utility";
constexpr const char* kHatIcon = "Icons/Symbols/icon_hat";

// The name's weapon definition when the entry is one; null otherwise.
const WeaponDefinition* WeaponOf(const std::string& name)
{
    return name.empty() ? nullptr : WeaponDefinition::GetTable().Find(name);
}

bool IsUtilityName(const std::string& name)
{
    return !name.empty() && UtilityDefinition::GetTable().Find(name) != nullptr;
}

// A classed weapon the member may carry; a weapon without a class does not count here.
bool CanUseWeaponClass(const ActorDefinition& member, const WeaponDefinition& weapon)
{
    const auto& classes = member.m_weaponClasses;
    // The empty class is ruled out before the search, so it could not match even if the member's
    // list held an empty entry.
    return !weapon.m_weaponClass.empty() &&
           std::find(classes.begin(), classes.end(), weapon.m_weaponClass) != classes.end();
}

} // namespace

// Puts the picked id into one cell and keeps the rest consistent: a crew member stands in one row,
// and an item sits in one slot across all loadouts. A column out of range, or a gear column in a
// row without crew, changes nothing but still closes the inventory.
void LoadoutMenu::ApplyInventoryChoice(int32_t row, int32_t column, int32_t id)
{
    // With an invalid row even the inventory stays as it is, because the return comes before
    // CloseInventory.
    if (!IsRow(row)) {
        return;
    }
    Inventory& inventory = m_context->GetCampaign().GetInventory();
    LoadoutRow& target = *m_rows[static_cast<size_t>(row)];
    if (column == ColumnCrew) {
        // An empty cell (-1) or an id that names nobody leaves the place empty.
        const int32_t crewId = inventory.GetCrewList().ContainsId(id) ? id : 0;
        // Read before the overwrite, since the swap below hands this id to the other row.
        const int32_t previous = target.GetCrewId();
        target.SetCrewId(crewId);
        if (crewId != 0) {
            // Picking someone who already stands elsewhere swaps the two places. With rows 4, 2,
            // 3, choosing 3 for the first row gives 3, 2, 4; if the first row was empty, the third
            // becomes empty instead.
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (static_cast<int32_t>(i) != row && m_rows[i]->GetCrewId() == crewId) {
                    m_rows[i]->SetCrewId(previous);
                    break;
                }
            }
        }
    } else if (target.HasCrew() && column > ColumnCrew && column < kColumnCount) {
        const std::string crewName = CrewName(target.GetCrewId());
        Loadout& loadout = inventory.GetOrAddLoadout(crewName);
        if (column == ColumnHat) {
            // Hats may be shared; an empty cell clears the slot, an id must be a hat.
            loadout.m_hatId = inventory.GetHatList().ContainsId(id) ? id : 0;
        } else {
            // Ids missing from the item list become 0, the empty slot, so a cell without an item
            // clears the slot.
            const int32_t item = inventory.GetItemList().ContainsId(id) ? id : 0;
            if (column == ColumnWeapon) {
                loadout.m_weaponId = item;
            } else if (column == ColumnUtility1) {
                loadout.m_utilityId1 = item;
            } else {
                loadout.m_utilityId2 = item;
            }
            if (item != 0) {
                // Takes the item away from whoever had it. Loadouts are told apart by address,
                // which works because the loadout being edited is an element of this same list.
                for (Loadout& other : inventory.GetLoadouts()) {
                    if (column == ColumnWeapon) {
                        if (&other != &loadout && other.m_weaponId == item) {
                            other.m_weaponId = 0;
                        }
                        // A weapon is looked for only in weapon slots, so the utility checks below
                        // are skipped.
                        continue;
                    }
                    // Only the slot just written is spared, not the member's whole loadout. Moving
                    // utility 7 from slot 1 to slot 2 of the same member leaves 0 and 7 rather
                    // than 7 twice.
                    if (other.m_utilityId1 == item && !(&other == &loadout && column == ColumnUtility1)) {
                        other.m_utilityId1 = 0;
                    }
                    if (other.m_utilityId2 == item && !(&other == &loadout && column == ColumnUtility2)) {
                        other.m_utilityId2 = 0;
                    }
                }
            }
        }
    }
    CloseInventory();
    RefreshRows();
    RefreshInfo();
}

// Empties the selected cell. Removing a crew member only clears the row's id; the loadout stays
// stored under the name and shows again when that member returns.
void LoadoutMenu::RemoveFromSlot()
{
    if (!IsRow(m_selectedRow)) {
        return;
    }
    LoadoutRow& row = *m_rows[static_cast<size_t>(m_selectedRow)];
    if (!row.HasCrew()) {
        return;
    }
    bool changed = false;
    if (m_selectedColumn == ColumnCrew) {
        row.SetCrewId(0);
        changed = true;
    } else {
        Loadout& loadout = m_context->GetCampaign().GetInventory().GetOrAddLoadout(CrewName(row.GetCrewId()));
        int32_t* slots[] = {&loadout.m_weaponId, &loadout.m_utilityId1, &loadout.m_utilityId2, &loadout.m_hatId};
        // Column 0 was handled above, so columns 1 to 4 map to indexes 0 to 3: column 3 gives
        // index 2, the second utility. The clamp keeps the index inside the array, and the order
        // of the array must follow the columns.
        int32_t& slot = *slots[static_cast<size_t>(std::clamp(m_selectedColumn, 1, 4) - 1)];
        // The old value has to be compared before it is zeroed; a slot that was already empty
        // triggers no refresh.
        changed = slot != 0;
        slot = 0;
    }
    if (changed) {
        RefreshRows();
        RefreshInfo();
    }
}

// Decides whether a slot gets its new marker. Weapons count only if the member's classes allow
// them, whereas a new utility counts for everybody.
bool LoadoutMenu::HasNewItemFor(const ActorDefinition& member, bool weapons) const
{
    const ItemList& items = m_context->GetCampaign().GetInventory().GetItemList();
    for (const int32_t id : items.GetNewIds()) {
        const std::string& name = items.GetName(id);
        if (weapons) {
            const WeaponDefinition* weapon = WeaponOf(name);
            if (weapon != nullptr && CanUseWeaponClass(member, *weapon)) {
                return true;
            }
        } else if (IsUtilityName(name)) {
            return true;
        }
    }
    return false;
}

void LoadoutMenu::RefreshRows()
{
    Inventory& inventory = m_context->GetCampaign().GetInventory();
    ItemList& crew = inventory.GetCrewList();
    const ItemList& items = inventory.GetItemList();
    const ItemList& hats = inventory.GetHatList();
    // This is a separate pass because every row's crew marker depends on the whole list of new
    // ids. In a single loop an early row could still be marked for somebody standing in a later
    // one.
    for (const auto& row : m_rows) {
        if (row->HasCrew()) {
            crew.MarkSeen(row->GetCrewId());
        }
    }
    const auto nameOr = [](const std::string& name, const char* icon) {
        return name.empty() ? std::string(icon) : name;
    };
    for (const auto& row : m_rows) {
        if (!row->HasCrew()) {
            // Cleared buttons keep no name or marker from the member who stood here before.
            for (size_t i = 0; i < LoadoutRow::kColumnCount; ++i) {
                row->GetButton(i).SetContent(std::string(), false, false, false);
            }
            continue;
        }
        const std::string& name = CrewName(row->GetCrewId());
        const std::shared_ptr<ActorDefinition> member = EffectiveDefinition(name);
        if (member == nullptr) {
            continue;
        }
        row->GetButton(ColumnCrew).SetContent(name, false, false, !crew.GetNewIds().empty());
        const Loadout* loadout = inventory.FindLoadout(name);
        if (loadout == nullptr) {
            continue;
        }
        const bool newUtility = HasNewItemFor(*member, false);
        row->GetButton(ColumnWeapon)
            .SetContent(nameOr(items.GetName(loadout->m_weaponId), kWeaponIcon), false, false,
                        HasNewItemFor(*member, true));
        row->GetButton(ColumnUtility1)
            .SetContent(nameOr(items.GetName(loadout->m_utilityId1), kUtilityIcon), false, false, newUtility);
        row->GetButton(ColumnUtility2)
            .SetContent(nameOr(items.GetName(loadout->m_utilityId2), kUtilityIcon), false, false, newUtility);
        row->GetButton(ColumnHat).SetContent(nameOr(hats.GetName(loadout->m_hatId), kHatIcon), false, false,
                                             !hats.GetNewIds().empty());
    }
}

// Writes the mission crew in row order and moves the same members to the front of the party, which
// keeps its other members behind them.
void LoadoutMenu::SaveSelection()
{
    Persistent& campaign = m_context->GetCampaign();
    Inventory& inventory = campaign.GetInventory();
    std::vector<std::string>& mission = campaign.GetMissionCrew();
    mission.clear();
    std::vector<int32_t> preferences;
    for (const auto& row : m_rows) {
        // Only members of the crew list: a place never stands for nobody.
        const std::string& name = CrewName(row->GetCrewId());
        if (row->HasCrew() && !name.empty()) {
            mission.push_back(name);
            preferences.push_back(row->GetCrewId());
        }
    }
    std::vector<int32_t>& kept = inventory.GetParty();
    // The old party must be copied before it is cleared, as kept refers to the campaign's own
    // vector. Rows 4 and 2 with a party of 2, 3, 4 give 4, 2, 2, 3, 4, which the loop below
    // reduces to 4, 2, 3.
    preferences.insert(preferences.end(), kept.begin(), kept.end());
    std::set<int32_t> seen;
    kept.clear();
    for (const int32_t id : preferences) {
        // The insert reports true only for the first occurrence, so the earliest position wins;
        // ids of 0 or less are dropped.
        if (id > 0 && seen.insert(id).second) {
            kept.push_back(id);
        }
    }
}

// Tells whether a missing weapon could be filled from the inventory. Only members standing in the
// rows block a weapon, so one held by somebody staying behind counts as free.
bool LoadoutMenu::HasFreeUsableWeapon(const ActorDefinition& member) const
{
    const Inventory& inventory = m_context->GetCampaign().GetInventory();
    for (const ItemList::Entry& entry : inventory.GetItemList().GetEntries()) {
        const WeaponDefinition* weapon = WeaponOf(entry.m_name);
        if (weapon == nullptr || !CanUseWeaponClass(member, *weapon)) {
            continue;
        }
        const bool carried = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& row) {
            const Loadout* loadout = row->HasCrew() ? inventory.FindLoadout(CrewName(row->GetCrewId())) : nullptr;
            return loadout != nullptr && loadout->m_weaponId == entry.m_id;
        });
        if (!carried) {
            return true;
        }
    }
    return false;
}

bool LoadoutMenu::HasFreeUtility() const
{
    const Inventory& inventory = m_context->GetCampaign().GetInventory();
    for (const ItemList::Entry& entry : inventory.GetItemList().GetEntries()) {
        if (!IsUtilityName(entry.m_name)) {
            continue;
        }
        // Either utility slot of a member in the rows makes the item taken. No class is checked,
        // which is why this method needs no member.
        const bool carried = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& row) {
            const Loadout* loadout = row->HasCrew() ? inventory.FindLoadout(CrewName(row->GetCrewId())) : nullptr;
            return loadout != nullptr && (loadout->m_utilityId1 == entry.m_id || loadout->m_utilityId2 == entry.m_id);
        });
        if (!carried) {
            return true;
        }
    }
    return false;
}

// Returns the first gap that matters, or an empty string when there is none. Empty places come
// first, then members in row order, with a weapon reported before a utility.
std::string LoadoutMenu::BuildWarning() const
{
    const Inventory& inventory = m_context->GetCampaign().GetInventory();
    // With 3 crew members for 4 rows a place has to stay empty, so the text differs from the one
    // for a place that could be filled.
    const bool shortOfCrew = inventory.GetCrewList().GetEntries().size() < m_rows.size();
    for (const auto& row : m_rows) {
        if (!row->HasCrew()) {
            return LocalizationHandler::GetTextOrKey(shortOfCrew ? "popup_confirm_loadout_missing_crew_max"
                                                                 : "popup_confirm_loadout_missing_crew");
        }
    }
    for (const auto& row : m_rows) {
        const std::string& name = CrewName(row->GetCrewId());
        const std::shared_ptr<ActorDefinition> member = EffectiveDefinition(name);
        const Loadout* loadout = inventory.FindLoadout(name);
        if (member == nullptr || loadout == nullptr) {
            continue;
        }
        const char* key = nullptr;
        // An empty slot is mentioned only if something free would fit it; otherwise the player
        // could do nothing about it.
        if (loadout->m_weaponId == 0 && HasFreeUsableWeapon(*member)) {
            key = "popup_confirm_loadout_missing_weapon";
        } else if ((loadout->m_utilityId1 == 0 || loadout->m_utilityId2 == 0) && HasFreeUtility()) {
            key = "popup_confirm_loadout_missing_utility";
        }
        if (key != nullptr) {
            const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(name);
            const std::string shown =
                persona != nullptr ? LocalizationHandler::GetTextOrKey(persona->m_localizedNameId) : name;
            return (LocalizedFormat(InternString(key)) % shown).Str();
        }
    }
    return std::string();
}

// Opens the confirmation popup and returns at once; nothing is saved until OnPopupAnswer receives
// the answer.
void LoadoutMenu::Confirm()
{
    UpdateFocus();
    std::string warning = BuildWarning();
    if (!warning.empty()) {
        warning = LocalizationHandler::GetTextOrKey("popup_confirm_loadout_missing_prefix") + warning;
    }
    std::string text = LocalizationHandler::GetTextOrKey("popup_confirm_loadout_text");
    if (!warning.empty() && GetDefaultMenuDefinition().m_loadoutConfirmTextSeparated) {
        text += "\n";
    }
    text += warning;
    const bool shortOfCrew = m_context->GetCampaign().GetInventory().GetCrewList().GetEntries().size() < m_rows.size();
    // The connections belonging to an earlier popup are dropped before m_popup is replaced.
    m_popupConnections.clear();
    m_popup = ShowTwoButtonPopup(LocalizationHandler::GetTextOrKey("popup_confirm_loadout_title"), text,
                                 "loadout_confirm", "loadout_cancel", 0, shortOfCrew ? kShortCrewConfirmDelay : 0.0f);
    m_popupConnections.push_back(m_popup->closedEvent.Connect([this](int answer) { OnPopupAnswer(answer); }));
}

void LoadoutMenu::OnPopupAnswer(int answer)
{
    // Only the confirm button: a popup closed by code answers -1.
    if (answer > 0 && AnyRowHasCrew()) {
        if (m_popup != nullptr) {
            m_popup->removeInstantly = true;
        }
        m_confirmed = true;
        // The mission crew is written before the equipment is requested and the menu closes.
        SaveSelection();
        RequestCrewEquipment();
        Close();
    }
    m_popup.reset();
}

} // namespace zov
