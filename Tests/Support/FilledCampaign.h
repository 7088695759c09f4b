#pragma once

// A campaign with every set and list filled, and a field-by-field comparison of two
// campaigns, for the campaign's tests, fuzz seeds and benchmark. Header-only: the
// program links GameCommon itself. The definitions the campaign names (the sample
// content's difficulties, personas, quests, pickups, loot and territories) must be
// loaded first.

#include "DefinitionLoader.h"
#include "GameDefinitions.h"
#include "GameDefinitionsReset.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace zov::test {

// Loads definition groups 2 and 3 of the mounted bundle again, with the loot-table
// lookup: what tests added to those tables is gone, so the load-once helpers load
// again (DefinitionTablesGeneration moves on).
inline void LoadLateDefinitionGroups()
{
    RegisterGameDefinitions();
    LootTableLookup::Get().Clear();
    ClearAnimationMachines();
    LoadDefinitionGroup(2);
    LoadDefinitionGroup(3);
    LootTableLookup::Get().Build();
    ++DefinitionTablesGeneration();
}

// Mounts the sample content of the source tree (with a fresh user folder named after
// the caller) and loads its groups 2 and 3 with the loot-table lookup: the tables a
// campaign names. Whoever loads them empties them again when done
// (ClearGameDefinitions).
inline void LoadSampleCampaignDefinitions(const std::string& callerName)
{
    TempBundle::MountFolder(SourceDir() / "Resources", FreshTempDir(callerName) / "User");
    LoadLateDefinitionGroups();
}

// Fills every field of campaign; scale sets how many entries each set, map and list
// gets, deckCards how many cards the pickup deck of "encounter_first" holds (besides
// whatever the decks were reset to).
inline void FillCampaign(Persistent& campaign, int scale, int deckCards)
{
    campaign.SetPlayTime(3725.5);
    campaign.SetSecondTime(3800.25);
    campaign.SetDifficultyName("Regular");
    campaign.NoteTerritoryEntered(2);
    campaign.NoteDifficultyChosen(1);
    campaign.AddFailedMission();
    campaign.SetNewCampaign(false);
    campaign.SetCompleted(true);
    campaign.SetVersionStamp(10020304);
    for (int i = 0; i < 40; ++i) {
        campaign.AddRound();
    }

    for (auto& entry : campaign.GetCrewRoster().GetMembers()) {
        entry.second.SetUpgradeValue("upgrades", 120);
    }
    campaign.GetQuestState().CompleteQuest("quest_hauler");

    Inventory& inventory = campaign.GetInventory();
    inventory.GetCrewList().Add("marlow");
    inventory.GetCrewList().Add("crew_robot");
    inventory.GetHatList().Add("hat_plain");
    inventory.GetOrAddLoadout("marlow");
    inventory.GetParty().push_back(1);

    for (int i = 0; i < scale; ++i) {
        const std::string n = std::to_string(i);
        campaign.GetContentPackNames().insert(InternString("pack_" + n));
        campaign.GetBundleNames().insert(InternString("bundle_" + n));
        LocationState& location = campaign.GetLocationState("location_" + n);
        location.m_boughtShopEntries = {i, i + 1, i + 7};
        location.m_visited = i % 2 == 0;
        location.m_conversationsSeen = i % 3 == 0;
        location.m_attainableReputation = 10 + i;
        location.SetValue(i % 10 + 1, campaign);
        campaign.GetQuestLoot().push_back(i % 2 == 0 ? "supply_crate" : "coin_pouch");
        inventory.GetItemList().Add("gun_plain");
        campaign.GetTipNames().insert("tip_" + n);
        campaign.GetShownPopupNames().insert("popup_" + n);
        campaign.GetPlayedStartCutscenes().insert(InternString("cutscene_" + n));
        campaign.GetPlayedPersonaConversations().insert(InternString("conversation_" + n));
        campaign.GetReceivedGifts().insert(InternString("gift_" + n));
        campaign.GetUnlockedNodes()["territory_" + n] = {i, i + 3, i + 5};
    }
    campaign.SetMoney(123456);

    campaign.GetPickupDecks().Reset();
    campaign.GetLootDecks().Reset();
    std::vector<std::string> cards;
    for (int i = 0; i < deckCards; ++i) {
        cards.push_back("gun_plain_" + std::to_string(i));
    }
    auto& pickupDecks = campaign.GetPickupDecks().GetDecks()["encounter_first"];
    if (pickupDecks.empty()) {
        pickupDecks.emplace_back("encounter_first", "main");
    }
    pickupDecks.front().SetCards(std::move(cards));

    campaign.SetCurrentTerritory("sector_one");
    campaign.SetCurrentNode(4);
    campaign.SetCurrentLocationName(InternString("outpost"));
    campaign.GetRandom().SetState(77, 99);
    campaign.SetCampaignComplete(true);
    campaign.SetNewGamePlus(true);
    campaign.SetTutorialSkipped(true);
    campaign.SetTutorialSkipNoted(true);
    campaign.SetCampaignTag(InternString("post_ngp"));
    campaign.GetMissionCrew() = {"marlow", "brine"};
    campaign.GetMissionCrewActorIds() = {12, 0};
    campaign.GetPlayedEndConversations() = {InternString("conversation_end_a"), InternString("conversation_end_b")};
    campaign.SetPendingConversation(InternString("conversation_pending"));
    campaign.SetTutorialResetRequested(true);
}

// The first field in which two campaigns differ; "" when they are the same.
inline std::string CampaignDifference(const Persistent& a, const Persistent& b)
{
    using PickupCanonical =
        std::map<std::string, std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>>;
    using LootCanonical =
        std::map<std::string, std::map<int32_t, std::tuple<std::string, int32_t, std::vector<std::string>>>>;
    auto pickups = [](const Persistent& campaign) {
        PickupCanonical canonical;
        for (const auto& [name, decks] : campaign.GetPickupDecks().GetDecks()) {
            auto& list = canonical[name];
            for (const PickupDeck& deck : decks) {
                list.emplace_back(deck.m_pickupName, deck.m_deckName, deck.GetCards());
            }
        }
        return canonical;
    };
    auto loot = [](const Persistent& campaign) {
        LootCanonical canonical;
        for (const auto& [table, tiers] : campaign.GetLootDecks().GetDecks()) {
            for (const auto& [tier, deck] : tiers) {
                canonical[table][tier] = {deck.m_tableName, deck.m_tier, deck.GetCards()};
            }
        }
        return canonical;
    };
    auto random = [](const Persistent& campaign) {
        uint32_t first = 0;
        uint32_t second = 0;
        campaign.GetRandom().GetState(first, second);
        return std::pair(first, second);
    };
    if (!(static_cast<const PersistentHeader&>(a) == static_cast<const PersistentHeader&>(b))) {
        return "header";
    }
    if (!(a.GetCrewRoster() == b.GetCrewRoster())) {
        return "crew roster";
    }
    if (!(a.GetQuestState() == b.GetQuestState())) {
        return "quest state";
    }
    if (a.GetLocations() != b.GetLocations()) {
        return "locations";
    }
    if (a.GetMoney() != b.GetMoney() || a.GetQuestLoot() != b.GetQuestLoot()) {
        return "purse";
    }
    if (!(a.GetInventory() == b.GetInventory())) {
        return "inventory";
    }
    if (a.GetTipNames() != b.GetTipNames() || a.GetShownPopupNames() != b.GetShownPopupNames()) {
        return "tips or popups";
    }
    if (pickups(a) != pickups(b)) {
        return "pickup decks";
    }
    if (loot(a) != loot(b)) {
        return "loot decks";
    }
    if (a.GetCurrentTerritory() != b.GetCurrentTerritory() || a.GetCurrentNode() != b.GetCurrentNode() ||
        !(a.GetCurrentLocationName() == b.GetCurrentLocationName())) {
        return "position";
    }
    if (a.GetPlayedStartCutscenes() != b.GetPlayedStartCutscenes() ||
        a.GetPlayedPersonaConversations() != b.GetPlayedPersonaConversations() ||
        a.GetReceivedGifts() != b.GetReceivedGifts()) {
        return "played sets";
    }
    if (a.GetUnlockedNodes() != b.GetUnlockedNodes()) {
        return "unlocked nodes";
    }
    if (random(a) != random(b)) {
        return "generator";
    }
    if (a.IsCampaignComplete() != b.IsCampaignComplete()) {
        return "popups-off flag";
    }
    if (a.IsTutorialSkipped() != b.IsTutorialSkipped() || a.IsTutorialSkipNoted() != b.IsTutorialSkipNoted() ||
        !(a.GetCampaignTag() == b.GetCampaignTag())) {
        return "tutorial skip or tag";
    }
    if (a.GetPlayedEndConversations() != b.GetPlayedEndConversations() ||
        !(a.GetPendingConversation() == b.GetPendingConversation()) ||
        a.IsTutorialResetRequested() != b.IsTutorialResetRequested()) {
        return "end conversations, pending conversation or tutorial reset";
    }
    return "";
}

} // namespace zov::test
