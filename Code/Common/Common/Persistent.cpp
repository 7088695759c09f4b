/*
 * Saves and loads a whole campaign as a header record followed by a body record with its own
 * version. The roster, quests, inventory and decks write their own parts between the plain fields,
 * so the order of calls in SaveBody is the format and LoadBody must follow it step by step. For
 * bodies of older versions, LoadBody first gives the later fields their defaults and then reads
 * them only if the version has them. Loading works in place, so a throw leaves a mix of old and
 * new values.
 */
#include "Persistent.h"

#include "ArchiveDefinitionCheck.h"
#include "ArchiveIO.h"
#include "LootDefinition.h"
#include "TerritoryDefinition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zov {

namespace {

// Sub-records of the body that carry their own version byte.
constexpr uint32_t kLocationMapVersion = 0;
constexpr uint32_t kPurseVersion = 0;
constexpr uint32_t kTipNamesVersion = 0;
constexpr uint32_t kShownPopupsVersion = 0;

void WriteCampaignTextSet(OutputArchive& archive, const Persistent::TextSet& texts)
{
    ArchiveWriteSet(archive, texts, [](OutputArchive& out, const std::string& text) { ArchiveWriteString(out, text); });
}

void ReadCampaignTextSet(InputArchive& archive, Persistent::TextSet& texts)
{
    // Emptied first, so that loading over a used campaign does not keep its former entries.
    texts.clear();
    ArchiveReadSet(archive, texts, [](InputArchive& in, std::string& text) { ArchiveReadStdString(in, text); });
}

void WriteCampaignNameSet(OutputArchive& archive, const Persistent::NameSet& names)
{
    ArchiveWriteSet(archive, names,
                    [](OutputArchive& out, const mapped_const_string_ref& name) { ArchiveWriteCString(out, name); });
}

void ReadCampaignNameSet(InputArchive& archive, Persistent::NameSet& names)
{
    names.clear();
    ArchiveReadSet(archive, names,
                   [](InputArchive& in, mapped_const_string_ref& name) { ArchiveReadString(in, name); });
}

} // namespace

Persistent::Persistent() = default;

void Persistent::Save(OutputArchive& archive) const
{
    PersistentHeader::Save(archive);
    SaveBody(archive);
}

void Persistent::Load(InputArchive& archive)
{
    // The body starts where the header ends, so the header has to be read in full first, even by a
    // caller that wants only the body.
    PersistentHeader::Load(archive);
    LoadBody(archive);
}

LocationState& Persistent::GetLocationState(std::string_view locationName)
{
    // Indexing inserts a default record for a name not seen before, and that record is saved from
    // then on. To look without adding, search GetLocations instead. The key is copied into a
    // string because the map is keyed by std::string.
    return m_locations[std::string(locationName)];
}

// A new field needs a higher kBodyVersion, a write here, and in LoadBody a default plus a read
// behind a version test at the same place in the sequence. Without the test, an older body would
// have its next bytes taken for the new field.
void Persistent::SaveBody(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kBodyVersion);
    m_crewRoster.Save(archive);
    m_questState.Save(archive);

    ArchiveWriteVersion(archive, kLocationMapVersion);
    // In name order: the hash map's order depends on how the entries came, and a slot
    // loaded and saved again must keep its bytes.
    std::vector<const LocationMap::value_type*> locations;
    locations.reserve(m_locations.size());
    // Pointers are sorted rather than copies of the records; they stay valid because the map is
    // not changed while saving.
    for (const LocationMap::value_type& entry : m_locations) {
        locations.push_back(&entry);
    }
    std::sort(locations.begin(), locations.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    // LoadBody reads this vector back with ArchiveReadMap, so each element must be the name
    // followed by its record, as a map entry is.
    ArchiveWriteVector(archive, locations, [](OutputArchive& out, const LocationMap::value_type* entry) {
        ArchiveWriteString(out, entry->first);
        entry->second.Save(out);
    });

    ArchiveWriteVersion(archive, kPurseVersion);
    ArchiveWriteInt32(archive, m_money);
    ArchiveWriteStringVector(archive, m_questLoot);

    m_inventory.Save(archive);
    ArchiveWriteVersion(archive, kTipNamesVersion);
    WriteCampaignTextSet(archive, m_tipNames);
    ArchiveWriteVersion(archive, kShownPopupsVersion);
    WriteCampaignTextSet(archive, m_shownPopupNames);
    m_pickupDecks.Save(archive);
    m_lootDecks.Save(archive);

    ArchiveWriteString(archive, m_currentTerritory);
    ArchiveWriteInt32(archive, m_currentNode);
    WriteCampaignNameSet(archive, m_playedStartCutscenes);
    WriteCampaignNameSet(archive, m_playedPersonaConversations);
    WriteCampaignNameSet(archive, m_receivedGifts);
    ArchiveWriteMap(
        archive, m_unlockedNodes, [](OutputArchive& out, const std::string& name) { ArchiveWriteString(out, name); },
        [](OutputArchive& out, const std::vector<int32_t>& nodes) { ArchiveWriteIntVector(out, nodes); });
    ArchiveWriteCString(archive, m_currentLocationName);

    uint32_t first = 0;
    uint32_t second = 0;
    // Both words are needed to resume the generator where it stood, so that the draws after a load
    // continue the saved sequence.
    m_random.GetState(first, second);
    ArchiveWriteU32(archive, first);
    ArchiveWriteU32(archive, second);
    ArchiveWriteBool(archive, m_campaignComplete);
    ArchiveWriteBool(archive, m_tutorialSkipped);
    ArchiveWriteBool(archive, m_tutorialSkipNoted);
    ArchiveWriteCString(archive, m_campaignTag);
    ArchiveWriteStringVector(archive, m_missionCrew);
    ArchiveWriteVector(archive, m_missionCrewActorIds, [](OutputArchive& out, uint32_t id) { ArchiveWriteU32(out, id); });
    WriteCampaignNameSet(archive, m_playedEndConversations);
    ArchiveWriteCString(archive, m_pendingConversation);
    ArchiveWriteBool(archive, m_tutorialResetRequested);
}

void Persistent::LoadBody(InputArchive& archive)
{
    // Kept for the tests below, which tell the fields this body has from those added later. The
    // versions of the sub-records are read separately and do not affect them.
    const uint32_t version = ArchiveReadVersion(archive, kBodyVersion);
    m_crewRoster.Load(archive);
    m_questState.Load(archive);

    ArchiveReadVersion(archive, kLocationMapVersion);
    m_locations.clear();
    ArchiveReadMap(
        archive, m_locations, [](InputArchive& in, std::string& name) { ArchiveReadStdString(in, name); },
        [](InputArchive& in, LocationState& location) { location.Load(in); });

    ArchiveReadVersion(archive, kPurseVersion);
    ArchiveReadInt32(archive, m_money);
    ArchiveReadStringVector(archive, m_questLoot);
    // The quest rules look each one up to complete its quest.
    for (const std::string& loot : m_questLoot) {
        // One name without a loot definition rejects the whole campaign here, before the quest
        // rules could meet it.
        ArchiveCheckDefinition(LootDefinition::GetTable(), loot);
    }

    m_inventory.Load(archive);
    ArchiveReadVersion(archive, kTipNamesVersion);
    ReadCampaignTextSet(archive, m_tipNames);
    ArchiveReadVersion(archive, kShownPopupsVersion);
    ReadCampaignTextSet(archive, m_shownPopupNames);
    m_pickupDecks.Load(archive);
    m_lootDecks.Load(archive);

    ArchiveReadStdString(archive, m_currentTerritory);
    // Empty until a new campaign is given its first territory.
    ArchiveCheckOptionalDefinition(TerritoryDefinition::GetTable(), m_currentTerritory);
    ArchiveReadInt32(archive, m_currentNode);
    ReadCampaignNameSet(archive, m_playedStartCutscenes);
    ReadCampaignNameSet(archive, m_playedPersonaConversations);
    // Cleared outside the version test, so a version 0 body leaves no gifts behind from a campaign
    // loaded earlier into this object.
    m_receivedGifts.clear();
    if (version >= 1) {
        ReadCampaignNameSet(archive, m_receivedGifts);
    }
    m_unlockedNodes.clear();
    ArchiveReadMap(
        archive, m_unlockedNodes, [](InputArchive& in, std::string& name) { ArchiveReadStdString(in, name); },
        [](InputArchive& in, std::vector<int32_t>& nodes) { ArchiveReadIntVector(in, nodes); });
    ArchiveReadString(archive, m_currentLocationName);

    if (version < 2) {
        // The old generator record: 8 bytes of its own, then its two seeds.
        uint64_t unused = 0;
        // The value is dropped, but it must be read: otherwise the two seeds below would be taken
        // from the wrong bytes.
        ArchiveReadFixed64(archive, unused);
    }
    uint32_t first = 0;
    uint32_t second = 0;
    ArchiveReadU32(archive, first);
    ArchiveReadU32(archive, second);
    // Set after the decks have loaded, so the saved state stands whatever they may have drawn from
    // this shared generator meanwhile.
    m_random.SetState(first, second);
    ArchiveReadBool(archive, m_campaignComplete);
    // Older bodies end here: their campaigns never skipped the tutorial or finished one.
    m_tutorialSkipped = false;
    m_tutorialSkipNoted = false;
    m_campaignTag = mapped_const_string_ref();
    if (version >= 3) {
        ArchiveReadBool(archive, m_tutorialSkipped);
        ArchiveReadBool(archive, m_tutorialSkipNoted);
        ArchiveReadString(archive, m_campaignTag);
    }
    // Both lists are emptied together because the ids belong to the names by position. A version 3
    // body has the tutorial flags above but neither list, so it loads with no mission crew.
    m_missionCrew.clear();
    m_missionCrewActorIds.clear();
    if (version >= 4) {
        ArchiveReadStringVector(archive, m_missionCrew);
        ArchiveReadVector(archive, m_missionCrewActorIds, [](InputArchive& in, uint32_t& id) { ArchiveReadU32(in, id); });
    }
    // Before version 5 the played end conversations lived for the session only: an older
    // campaign may play one again, once.
    m_playedEndConversations.clear();
    // These defaults stand for bodies of versions 0 to 4: no conversation waits to be played and
    // no tutorial reset is pending.
    m_pendingConversation = mapped_const_string_ref();
    m_tutorialResetRequested = false;
    if (version >= 5) {
        ReadCampaignNameSet(archive, m_playedEndConversations);
        ArchiveReadString(archive, m_pendingConversation);
        ArchiveReadBool(archive, m_tutorialResetRequested);
    }
}

} // namespace zov
