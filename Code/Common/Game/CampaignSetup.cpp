/*
 * Builds and updates a campaign's state from the definition tables. ApplyOutset empties the
 * inventory and rebuilds it along with crew, quests, locations and territory, while
 * ApplyAdditiveOutset only adds to what is there; both go through the same three AddOutset
 * helpers. GrantGift uses the additive path and records the gift's name in the campaign so that it
 * isn't granted again. ComputeInventorySize works from the shop entries stored in the locations,
 * so these must be in place before it is called.
 */
#include "CampaignSetup.h"

#include "ActorDefinition.h"
#include "BundleDefinition.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "ExperienceDefinition.h"
#include "GameVersion.h"
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LootDefinition.h"
#include "OutsetDefinition.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "SettingsHandler.h"
#include "TerritoryDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <set>
#include <string>

namespace zov {

namespace {

constexpr const char* kCompletionCertificate = "treasure_completion_certificate";

// A null string and an empty one both count as unnamed. Callers test this before they compare or
// look up optional names.
bool CampaignNamed(const mapped_const_string_ref& name)
{
    return name.c_str() != nullptr && name.c_str()[0] != '\0';
}

// A new item-list entry for a weapon or utility name; 0 (none) for an empty or unknown one.
template <class Definition>
int32_t CampaignAddItem(Persistent& campaign, const mapped_const_string_ref& name)
{
    if (!CampaignNamed(name) || Definition::GetTable().Find(name) == nullptr) {
        return 0;
    }
    return campaign.GetInventory().GetItemList().Add(name.c_str());
}

} // namespace

// The order matters: the lists are emptied before the AddOutset helpers fill them, and all
// locations are reset before the completed encounters write theirs. Received gifts and content
// sets aren't touched.
void CampaignSetup::ApplyOutset(Persistent& campaign, const OutsetDefinition& outset)
{
    Inventory& inventory = campaign.GetInventory();
    // Clearing the item list drops its capacity too.
    const int32_t capacity = inventory.GetItemList().GetCapacity();
    inventory.GetLoadouts().clear();
    inventory.GetCrewList().Clear();
    inventory.GetHatList().Clear();
    inventory.GetItemList().Clear();
    inventory.GetParty().clear();
    inventory.GetPartySlots().clear();

    campaign.SetMoney(Persistent::ClampMoney(outset.m_money));
    // 0 keeps the capacity: the new-world path sets the start size afterwards anyway.
    inventory.GetItemList().SetCapacity(outset.m_inventorySize > 0 ? outset.m_inventorySize : capacity);
    // The members stay in the roster and are only cleared, so AddOutsetCrew can still find them by
    // name and set their upgrade values.
    for (auto& [name, member] : campaign.GetCrewRoster().GetMembers()) {
        member.Clear();
    }
    AddOutsetCrew(campaign, outset);
    AddOutsetItems(campaign, outset);
    AddOutsetHats(campaign, outset);

    QuestState& quests = campaign.GetQuestState();
    const auto& questTable = QuestDefinition::GetTable();
    for (size_t i = 0; i < questTable.GetCount(); ++i) {
        const std::string_view questName = questTable.GetAt(i).GetName().c_str();
        // Quests without an entry in the campaign are passed over; none is created here. An
        // existing entry is overwritten either way, so a quest the outset doesn't list goes back
        // to not completed.
        if (QuestState::StatePtr entry = quests.Find(questName)) {
            const bool completed =
                std::any_of(outset.m_completedQuests.begin(), outset.m_completedQuests.end(),
                            [&](const mapped_const_string_ref& name) { return questName == name.c_str(); });
            entry->m_completed = completed;
            entry->m_presentationState = completed ? 2 : 0;
        }
    }

    // SetValue keeps the header's reputation total the sum of the bests, so it ends at 0.
    for (const auto& [name, location] : campaign.GetLocations()) {
        // The loop variable isn't used for the changes; the state is fetched again by name through
        // GetLocationState.
        LocationState& state = campaign.GetLocationState(name);
        state.m_boughtShopEntries.clear();
        state.m_visited = false;
        state.SetValue(0, campaign);
        (void)location;
    }

    for (const OutsetEncounter& completed : outset.m_completedEncounters) {
        const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(completed.m_encounter);
        // An encounter name missing from the table is skipped, and the rest of the list still
        // applies.
        if (encounter == nullptr) {
            continue;
        }
        LocationState& state = campaign.GetLocationState(encounter->m_sharedLocationName.c_str());
        state.m_visited = true;
        state.SetValue(completed.m_reputation, campaign);
        // The master loot that reputation would have bought, counted from the top.
        const int32_t limit = state.m_attainableReputation;
        int32_t remaining = static_cast<int32_t>(encounter->m_masterLoot.size());
        // With an attainable reputation of 10, 3 pieces of master loot and a reputation of 9, i
        // starts at 7 and the loop inserts 7 and 8. A reputation of 7 or less inserts nothing.
        for (int32_t i = limit - remaining; i < completed.m_reputation && remaining > 0 && i < limit;
             ++i, --remaining) {
            state.m_boughtShopEntries.insert(i);
        }
    }

    // The name test comes first because the comparison reads c_str(). An unset or unknown
    // territory leaves the current one in place.
    if (CampaignNamed(outset.m_territory) && campaign.GetCurrentTerritory() != outset.m_territory.c_str()) {
        if (TerritoryDefinition::GetTable().Find(outset.m_territory) != nullptr) {
            campaign.SetCurrentTerritory(outset.m_territory.c_str());
        }
    }
}

// Money is added to the balance instead of replacing it, and capacity, quests, locations and
// territory stay as they are.
void CampaignSetup::ApplyAdditiveOutset(Persistent& campaign, const OutsetDefinition& outset)
{
    campaign.AddMoney(outset.m_money);
    AddOutsetCrew(campaign, outset);
    AddOutsetItems(campaign, outset);
    AddOutsetHats(campaign, outset);
}

void CampaignSetup::AddOutsetCrew(Persistent& campaign, const OutsetDefinition& outset)
{
    Inventory& inventory = campaign.GetInventory();
    for (const OutsetCrewmate& crewmate : outset.m_crewmates) {
        const std::string name = crewmate.m_name.c_str();
        // A name the roster doesn't know only misses the upgrade values; it still joins the crew
        // list and gets a loadout.
        if (CrewMember* member = campaign.GetCrewRoster().Find(name)) {
            for (const auto& [type, level] : crewmate.m_levels) {
                if (const ExperienceDefinition* experience = ExperienceDefinition::GetTable().Find(type)) {
                    // The level is an index into the amounts, and one outside the list sets 0.
                    // With amounts 0, 100 and 250, level 2 sets 250 and level 3 sets 0.
                    const bool inRange = level >= 0 && static_cast<size_t>(level) < experience->m_amounts.size();
                    member->SetUpgradeValue(type.c_str(),
                                            inRange ? experience->m_amounts[static_cast<size_t>(level)] : 0);
                }
            }
        }
        inventory.GetCrewList().GetOrAddId(name);
        Loadout& loadout = inventory.GetOrAddLoadout(name);
        // A result of 0 means no item was made, so the slot keeps what it had. Otherwise the
        // loadout points at the newly added entry, even if the inventory already held an item of
        // that name.
        if (const int32_t weapon = CampaignAddItem<WeaponDefinition>(campaign, crewmate.m_weapon)) {
            loadout.m_weaponId = weapon;
        }
        if (const int32_t utility = CampaignAddItem<UtilityDefinition>(campaign, crewmate.m_utility1)) {
            loadout.m_utilityId1 = utility;
        }
        if (const int32_t utility = CampaignAddItem<UtilityDefinition>(campaign, crewmate.m_utility2)) {
            loadout.m_utilityId2 = utility;
        }
        // The hat comes from the actor definition of the same name, not from the outset, and only
        // if the hat table knows it.
        const ActorDefinition* actor = ActorDefinition::GetTable().Find(name);
        if (actor != nullptr && CampaignNamed(actor->m_hat) &&
            HatDefinition::GetTable().Find(actor->m_hat) != nullptr) {
            loadout.m_hatId = inventory.GetHatList().GetOrAddId(actor->m_hat.c_str());
        }
    }
}

void CampaignSetup::AddOutsetItems(Persistent& campaign, const OutsetDefinition& outset)
{
    ItemList& items = campaign.GetInventory().GetItemList();
    for (const mapped_const_string_ref& name : outset.m_items) {
        // Duplicates are separate items.
        if (WeaponDefinition::GetTable().Find(name) != nullptr || UtilityDefinition::GetTable().Find(name) != nullptr ||
            TreasureDefinition::GetTable().Find(name) != nullptr) {
            // One add per listed name, whichever of the three tables it was found in; names in
            // none of them are dropped.
            items.Add(name.c_str());
        }
    }
}

void CampaignSetup::AddOutsetHats(Persistent& campaign, const OutsetDefinition& outset)
{
    ItemList& hats = campaign.GetInventory().GetHatList();
    for (const mapped_const_string_ref& name : outset.m_hats) {
        if (HatDefinition::GetTable().Find(name) != nullptr) {
            hats.GetOrAddId(name.c_str());
        }
    }
}

bool CampaignSetup::IsGiftUnlocked(const GiftDefinition& gift, const SettingsHandler* settings)
{
    const mapped_const_string_ref& key = gift.GetRequiredSetting();
    // A gift that requires no setting is unlocked even when settings is null; one that does stays
    // locked without settings.
    if (!CampaignNamed(key)) {
        return true;
    }
    // An unregistered key never unlocks: reading it would only give a default.
    return settings != nullptr && settings->HasKey(key.c_str()) && settings->GetBool(key.c_str());
}

// Returns true only when the gift is newly recorded. An unknown or already received name returns
// false and changes nothing in the campaign. IsGiftUnlocked isn't consulted here.
bool CampaignSetup::GrantGift(Persistent& campaign, std::string_view name)
{
    const GiftDefinition* gift = GiftDefinition::GetTable().Find(name);
    Persistent::NameSet& granted = campaign.GetReceivedGifts();
    const mapped_const_string_ref giftName = InternString(std::string(name));
    if (gift == nullptr || granted.contains(giftName)) {
        return false;
    }
    if (CampaignNamed(gift->GetAdditiveOutset())) {
        ApplyAdditiveOutset(campaign, OutsetDefinition::GetTable().Get(gift->GetAdditiveOutset()));
    }
    // Gifts without an additive outset are recorded too, so they also return true just once.
    granted.insert(giftName);
    return true;
}

// Adds to newCampaign without clearing it, so its own crew, hats and items remain. Of each old
// loadout only the hat is taken over, not the weapon or utilities.
void CampaignSetup::CarryOverNewGamePlus(Persistent& newCampaign, const Persistent& oldCampaign)
{
    Inventory& inventory = newCampaign.GetInventory();
    const Inventory& old = oldCampaign.GetInventory();
    for (const ItemList::Entry& crew : old.GetCrewList().GetEntries()) {
        inventory.GetCrewList().GetOrAddId(crew.m_name);
        const Loadout* oldLoadout = old.FindLoadout(crew.m_name);
        // The id is checked before GetName is asked for it, so a crew member whose hat is no
        // longer in the old list joins without one.
        if (oldLoadout == nullptr || !old.GetHatList().ContainsId(oldLoadout->m_hatId)) {
            continue;
        }
        const std::string& hat = old.GetHatList().GetName(oldLoadout->m_hatId);
        if (!hat.empty()) {
            inventory.GetOrAddLoadout(crew.m_name).m_hatId = inventory.GetHatList().GetOrAddId(hat);
        }
    }
    // Covers the hats nobody was wearing; those handled in the crew loop come by again through
    // GetOrAddId.
    for (const ItemList::Entry& hat : old.GetHatList().GetEntries()) {
        if (!hat.m_name.empty()) {
            inventory.GetHatList().GetOrAddId(hat.m_name);
        }
    }
    newCampaign.SetDifficultyName(oldCampaign.GetDifficultyName());
    if (TreasureDefinition::GetTable().Find(kCompletionCertificate) != nullptr) {
        const int32_t held = old.GetItemList().CountName(kCompletionCertificate);
        // The <= adds one more than the old campaign held: none held adds one, two held add three.
        for (int32_t i = 0; i <= held; ++i) {
            inventory.GetItemList().Add(kCompletionCertificate);
        }
    }
    newCampaign.GetShownPopupNames() = oldCampaign.GetShownPopupNames();
    newCampaign.SetTutorialSkipped(oldCampaign.IsTutorialSkipped());
    newCampaign.SetNewGamePlus(oldCampaign.IsNewGamePlus());
    newCampaign.SetPlayTime(oldCampaign.GetPlayTime());
    newCampaign.SetCampaignTag(InternString("post_ngp"));
}

// The stamp only moves up. A campaign stamped by the same or a higher version keeps its stamp, and
// the result is false.
bool CampaignSetup::StampGameVersion(Persistent& campaign, const GameVersion& running)
{
    if (GameVersion::Unpack(campaign.GetVersionStamp()).CompareKey() >= running.CompareKey()) {
        return false;
    }
    campaign.SetVersionStamp(running.Pack());
    return true;
}

// Counts afresh from the start size instead of adjusting the current capacity, so repeated calls
// give the same result. With a start size of 10 and bought loot worth 1 and 2 slots, it returns
// 13.
int32_t CampaignSetup::ComputeInventorySize(const Persistent& campaign)
{
    int32_t size = Constants::GetDefault().m_inventoryStartSize;
    std::set<std::string> counted;
    const auto& encounters = EncounterDefinition::GetTable();
    for (size_t i = 0; i < encounters.GetCount(); ++i) {
        const EncounterDefinition& encounter = encounters.GetAt(i);
        const std::string location = encounter.m_sharedLocationName.c_str();
        // Encounters can share a location and thus its set of bought entries. Only the first
        // encounter in table order is counted for each, or the same purchases would add their
        // slots again.
        if (!counted.insert(location).second) {
            continue;
        }
        const auto found = campaign.GetLocations().find(location);
        if (found == campaign.GetLocations().end()) {
            continue;
        }
        for (const int32_t index : found->second.m_boughtShopEntries) {
            // Entries outside this encounter's master loot add no slots.
            if (index < 0 || static_cast<size_t>(index) >= encounter.m_masterLoot.size()) {
                continue;
            }
            const LootDefinition* loot =
                LootDefinition::GetTable().Find(encounter.m_masterLoot[static_cast<size_t>(index)]);
            if (loot != nullptr && loot->GetInventorySlots() > 0) {
                size += loot->GetInventorySlots();
            }
        }
    }
    return size;
}

bool CampaignSetup::UpdateContentSets(Persistent& campaign, const std::vector<mapped_const_string_ref>& packNames)
{
    bool added = false;
    for (const mapped_const_string_ref& pack : packNames) {
        // The insert sits on the right of |=, so it runs for each pack; with || it would be
        // skipped once added was true.
        added |= campaign.GetContentPackNames().insert(pack).second;
    }
    const auto& bundles = BundleDefinition::GetTable();
    for (size_t i = 0; i < bundles.GetCount(); ++i) {
        const BundleDefinition& bundle = bundles.GetAt(i);
        // A bundle is recorded only if it has both an intro title and an intro text.
        if (CampaignNamed(bundle.m_introPopupTitle) && CampaignNamed(bundle.m_introPopupText)) {
            added |= campaign.GetBundleNames().insert(bundle.GetName()).second;
        }
    }
    return added;
}

} // namespace zov
