#pragma once

#include "CrewRoster.h"
#include "Inventory.h"
#include "LocationState.h"
#include "LootDecks.h"
#include "PersistentHeader.h"
#include "PickupDeckSet.h"
#include "QuestState.h"
#include "Random.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// The campaign of one profile: everything that outlives a mission. The header part
// (PersistentHeader) is what the save slots keep; the body holds the crew, the quests,
// the location records, the purse and inventory, the loot and pickup decks whose cards
// carry over between missions, the space-map position and the campaign's own generator.
//
// The decks keep a pointer to the campaign generator, so a campaign is neither copied
// nor moved: it lives behind the game context's shared pointer and is replaced whole.
// Used on the main thread, or on the worker while no one else holds it.
class Persistent : public PersistentHeader
{
public:
    using LocationMap = std::unordered_map<std::string, LocationState>;
    using TextSet = std::unordered_set<std::string>;
    using UnlockedNodeMap = std::unordered_map<std::string, std::vector<int32_t>>;

    static constexpr uint32_t kBodyVersion = 5;
    // The campaign generator's words before the game seeds it.
    static constexpr uint32_t kRandomFirstWord = 521288629;
    static constexpr uint32_t kRandomSecondWord = 362436069;

    // A new campaign: the roster has an entry per persona and the quest state one per
    // quest of the current definitions.
    Persistent();
    Persistent(const Persistent&) = delete;
    Persistent& operator=(const Persistent&) = delete;

    // The header record, then the body record.
    void Save(OutputArchive& archive) const;
    // Reads both records; afterwards the roster and the quest state hold entries for
    // personas and quests added since the save. Throws InputArchive::CorruptData (or
    // the run-time errors of the records inside); the caller then drops the campaign.
    void Load(InputArchive& archive);

    // The record of that location, made empty when there is none; the reference stays
    // valid until the location map is cleared.
    LocationState& GetLocationState(std::string_view locationName);
    const LocationMap& GetLocations() const { return m_locations; }

    CrewRoster& GetCrewRoster() { return m_crewRoster; }
    const CrewRoster& GetCrewRoster() const { return m_crewRoster; }
    QuestState& GetQuestState() { return m_questState; }
    const QuestState& GetQuestState() const { return m_questState; }
    Inventory& GetInventory() { return m_inventory; }
    const Inventory& GetInventory() const { return m_inventory; }

    // The purse. Every gain and payment keeps it within 0 to kMaxMoney.
    static constexpr int32_t kMaxMoney = 999999;
    int32_t GetMoney() const { return m_money; }
    void SetMoney(int32_t money) { m_money = money; }
    // Adds amount (negative to pay), summed wide so that no data amount wraps before the clamp.
    void AddMoney(int64_t amount) { m_money = ClampMoney(int64_t{m_money} + amount); }
    static int32_t ClampMoney(int64_t money) { return static_cast<int32_t>(std::clamp<int64_t>(money, 0, kMaxMoney)); }
    // Names of picked-up loot that belongs to a quest, in pick-up order.
    std::vector<std::string>& GetQuestLoot() { return m_questLoot; }
    const std::vector<std::string>& GetQuestLoot() const { return m_questLoot; }

    TextSet& GetTipNames() { return m_tipNames; }
    const TextSet& GetTipNames() const { return m_tipNames; }
    // Tutorial popups already shown.
    TextSet& GetShownPopupNames() { return m_shownPopupNames; }
    const TextSet& GetShownPopupNames() const { return m_shownPopupNames; }

    PickupDeckSet& GetPickupDecks() { return m_pickupDecks; }
    const PickupDeckSet& GetPickupDecks() const { return m_pickupDecks; }
    LootDecks& GetLootDecks() { return m_lootDecks; }
    const LootDecks& GetLootDecks() const { return m_lootDecks; }

    const std::string& GetCurrentTerritory() const { return m_currentTerritory; }
    void SetCurrentTerritory(std::string territory) { m_currentTerritory = std::move(territory); }
    // The space-map node the ship is at; -1 for none.
    int32_t GetCurrentNode() const { return m_currentNode; }
    void SetCurrentNode(int32_t node) { m_currentNode = node; }

    NameSet& GetPlayedStartCutscenes() { return m_playedStartCutscenes; }
    const NameSet& GetPlayedStartCutscenes() const { return m_playedStartCutscenes; }
    NameSet& GetPlayedPersonaConversations() { return m_playedPersonaConversations; }
    const NameSet& GetPlayedPersonaConversations() const { return m_playedPersonaConversations; }
    NameSet& GetReceivedGifts() { return m_receivedGifts; }
    const NameSet& GetReceivedGifts() const { return m_receivedGifts; }
    // End conversations already played after an evacuation, so none plays twice.
    NameSet& GetPlayedEndConversations() { return m_playedEndConversations; }
    const NameSet& GetPlayedEndConversations() const { return m_playedEndConversations; }

    // Unlocked space-map node ids per territory name.
    UnlockedNodeMap& GetUnlockedNodes() { return m_unlockedNodes; }
    const UnlockedNodeMap& GetUnlockedNodes() const { return m_unlockedNodes; }
    mapped_const_string_ref GetCurrentLocationName() const { return m_currentLocationName; }
    void SetCurrentLocationName(mapped_const_string_ref name) { m_currentLocationName = name; }

    // Draws of the decks and of loot rolls; the game reseeds it when a campaign starts.
    Random& GetRandom() { return m_random; }
    const Random& GetRandom() const { return m_random; }

    // Set when the campaign ends; while set, no tutorial popup is shown (a tutorial
    // reset clears it).
    bool IsCampaignComplete() const { return m_campaignComplete; }
    void SetCampaignComplete(bool value) { m_campaignComplete = value; }
    // A request to show the tutorial popups again: the next new world switches them back
    // on, forgets the shown ones and clears the request.
    bool IsTutorialResetRequested() const { return m_tutorialResetRequested; }
    void SetTutorialResetRequested(bool value) { m_tutorialResetRequested = value; }

    // A conversation the space map asks to play; the mission's conversation rules start it
    // and empty the name. Empty when none.
    mapped_const_string_ref GetPendingConversation() const { return m_pendingConversation; }
    void SetPendingConversation(mapped_const_string_ref name) { m_pendingConversation = name; }

    // Set when the player skipped the tutorial: a new campaign starts from the
    // constants' "SkipTutorial" outset, and the tutorial ends at mission start.
    bool IsTutorialSkipped() const { return m_tutorialSkipped; }
    void SetTutorialSkipped(bool value) { m_tutorialSkipped = value; }
    // The tutorial's own record that it was skipped; raised together with the flag above.
    bool IsTutorialSkipNoted() const { return m_tutorialSkipNoted; }
    void SetTutorialSkipNoted(bool value) { m_tutorialSkipNoted = value; }
    // "post_ngp" in a new-game-plus campaign, else empty.
    mapped_const_string_ref GetCampaignTag() const { return m_campaignTag; }
    void SetCampaignTag(mapped_const_string_ref tag) { m_campaignTag = tag; }

    // The crew members going on the current mission (crew names, in order), filled when
    // an encounter is prepared, and their actors' entity ids (0 for none), which the
    // encounter rules keep as long as the name list.
    std::vector<std::string>& GetMissionCrew() { return m_missionCrew; }
    const std::vector<std::string>& GetMissionCrew() const { return m_missionCrew; }
    std::vector<uint32_t>& GetMissionCrewActorIds() { return m_missionCrewActorIds; }
    const std::vector<uint32_t>& GetMissionCrewActorIds() const { return m_missionCrewActorIds; }

private:
    void SaveBody(OutputArchive& archive) const;
    void LoadBody(InputArchive& archive);

    // First: the decks below keep its address.
    Random m_random{kRandomFirstWord, kRandomSecondWord};
    CrewRoster m_crewRoster;
    QuestState m_questState;
    LocationMap m_locations;
    std::vector<std::string> m_questLoot;
    int32_t m_money = 0;
    Inventory m_inventory;
    TextSet m_tipNames;
    TextSet m_shownPopupNames;
    PickupDeckSet m_pickupDecks{m_random};
    LootDecks m_lootDecks{m_random};
    std::string m_currentTerritory;
    int32_t m_currentNode = -1;
    NameSet m_playedStartCutscenes;
    NameSet m_playedPersonaConversations;
    NameSet m_receivedGifts;
    NameSet m_playedEndConversations;
    UnlockedNodeMap m_unlockedNodes;
    mapped_const_string_ref m_currentLocationName;
    bool m_campaignComplete = false;
    bool m_tutorialSkipped = false;
    bool m_tutorialSkipNoted = false;
    mapped_const_string_ref m_campaignTag;
    std::vector<std::string> m_missionCrew;
    std::vector<uint32_t> m_missionCrewActorIds;
    bool m_tutorialResetRequested = false;
    mapped_const_string_ref m_pendingConversation;
};

} // namespace zov
