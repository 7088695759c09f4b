/*
 * Turns the world state into one flat archive record and rebuilds it from such a record. Save and
 * Load walk the same fields in the same order. Nothing in the stream names a field, so a change to
 * one method must be mirrored in the other, and a field added later has to sit behind a higher
 * version number. Id-keyed maps and sets go out as a count followed by sorted entries. Load fills
 * the members directly and leaves its value checks to the end, so when a check fails the object
 * has already been overwritten and no longer holds the previous world.
 */
#include "WorldState.h"

#include "ArchiveIO.h"
#include "EncounterDefinition.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// 3: the casualty counter, so a mission saved after a loss still scores it.
// 4: the child objects on their parents' bones.
// 5: the inline effects still waiting for their delay.
// 6: the program-wide generator's state, so a loaded mission draws what the saved one
//    would have drawn next.
constexpr uint8_t kWorldRecordVersion = 6;

// The ids are unsigned in memory while the archive's vector holds signed 32-bit values, so each
// one wraps modulo 2^32: 4294967295 goes out as -1.
std::vector<int32_t> WorldRecordIds(const std::vector<uint32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

void WorldRecordReadIds(InputArchive& archive, std::vector<uint32_t>& ids)
{
    std::vector<int32_t> values;
    ArchiveReadIntVector(archive, values);
    // Replaces whatever the vector held. Converting back to unsigned undoes the wrap made when
    // saving, so -1 becomes 4294967295 again.
    ids.assign(values.begin(), values.end());
}

// Sets are written in sorted order so that one world always saves the same bytes.
template <typename Set>
void WorldRecordWriteTexts(OutputArchive& archive, const Set& set)
{
    std::vector<std::string> texts;
    texts.reserve(set.size());
    for (const auto& text : set) {
        // Going through c_str() lets the one template serve sets of std::string and of interned
        // names. The copies are what gets sorted; the set itself is untouched.
        texts.emplace_back(text.c_str());
    }
    std::sort(texts.begin(), texts.end());
    // The count comes first because nothing marks the end of the list.
    ArchiveWriteVarint(archive, texts.size());
    for (const std::string& text : texts) {
        ArchiveWriteString(archive, text);
    }
}

} // namespace

// The fields that came with later versions are mostly appended at the end, but the version is
// written once for the whole record, and the current layout is the only one written.
void WorldState::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kWorldRecordVersion);
    ArchiveWriteU32(archive, m_roster.m_captainId);
    ArchiveWriteU32(archive, m_roster.m_playerShipId);
    ArchiveWriteU32(archive, m_roster.m_evacuationShipId);
    ArchiveWriteIntVector(archive, WorldRecordIds(m_roster.m_crew));
    WorldRecordWriteTexts(archive, m_roster.m_lostCrew);
    ArchiveWriteInt32(archive, m_turns.m_round);
    m_sequenceQueue.Write(archive);
    ArchiveWriteStringVector(archive, m_turns.m_turnOrder);
    ArchiveWriteInt32(archive, m_turns.m_currentFactionIndex);
    ArchiveWriteIntVector(archive, WorldRecordIds(m_turns.m_activeActors));
    ArchiveWriteInt32(archive, m_turns.m_currentActorIndex);
    WorldRecordWriteTexts(archive, m_worldFlags);
    ArchiveWriteString(archive, m_encounterRecord.m_encounterText);
    SaveObjectiveList(m_encounterRecord.m_objectives, archive);
    ArchiveWriteU32(archive, m_encounterRecord.m_encounterShipId);
    m_shopOffer.Save(archive);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_encounterRecord.m_encounterState));
    ArchiveWriteBool(archive, m_encounterRecord.m_encounterFlag);
    ArchiveWriteBool(archive, m_alarm.m_alarmRaised);
    ArchiveWriteInt32(archive, m_alarm.m_alarmStage);
    ArchiveWriteInt32(archive, m_alarm.m_alarmCountdown);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_alarm.m_turretState));
    ArchiveWriteInt32(archive, m_alarm.m_threatLevel);
    ArchiveWriteInt32(archive, m_alarm.m_roundsToReinforcement);
    ArchiveWriteFloat(archive, m_alarm.m_threat);
    ArchiveWriteInt32(archive, m_alarm.m_threatLimit);
    ArchiveWriteBool(archive, m_missionFlags[MissionFlag_Saved]);
    ArchiveWriteInt32(archive, m_actionIds.m_nextActionId);
    // The flag tells Load whether two coordinates follow. Without a target the flag is all that is
    // written.
    ArchiveWriteBool(archive, m_forcedMoveTarget.has_value());
    if (m_forcedMoveTarget.has_value()) {
        ArchiveWriteInt32(archive, m_forcedMoveTarget->x);
        ArchiveWriteInt32(archive, m_forcedMoveTarget->y);
    }
    // The map's own iteration order must not reach the file. Ids met as 9, 2, 5 are collected,
    // sorted and written as 2, 5, 9, each followed by its status.
    std::vector<uint32_t> zoneIds;
    zoneIds.reserve(m_zoneStatuses.size());
    for (const auto& [id, status] : m_zoneStatuses) {
        zoneIds.push_back(id);
    }
    std::sort(zoneIds.begin(), zoneIds.end());
    ArchiveWriteVarint(archive, zoneIds.size());
    for (uint32_t id : zoneIds) {
        ArchiveWriteU32(archive, id);
        m_zoneStatuses.at(id).Save(archive);
    }
    m_spawnCounts.Save(archive);
    ArchiveWriteFixed64(archive, m_encounterRecord.m_encounterStamp);
    // The encounter is saved by name and looked up again on loading, so the record holds no copy
    // of the definition. An empty name stands for no encounter.
    ArchiveWriteString(archive, m_encounterRecord.m_encounter != nullptr
                                    ? std::string_view(m_encounterRecord.m_encounter->GetName().c_str())
                                    : "");
    ArchiveWriteVector(archive, m_loot.m_collectedLoot, [](OutputArchive& out, const CollectedLoot& loot) {
        ArchiveWriteString(out, loot.m_name);
        ArchiveWriteInt32(out, loot.m_masterLootIndex);
    });
    ArchiveWriteFloat(archive, m_loot.m_lootTier);
    ArchiveWriteInt32(archive, m_roster.m_casualties);
    // Written in id order like the zone statuses. The parent is stored as a plain id, so a child
    // may come before or after its parent in the list.
    std::vector<uint32_t> childIds;
    childIds.reserve(m_childObjects.size());
    for (const auto& [id, link] : m_childObjects) {
        childIds.push_back(id);
    }
    std::sort(childIds.begin(), childIds.end());
    ArchiveWriteVarint(archive, childIds.size());
    for (uint32_t id : childIds) {
        const ChildObjectLink& link = m_childObjects.at(id);
        ArchiveWriteU32(archive, id);
        ArchiveWriteU32(archive, link.m_parentId);
        ArchiveWriteCString(archive, link.m_bone);
    }
    // A vector has an order of its own, which is kept here, so no sorting is needed.
    ArchiveWriteVector(archive, m_triggerActions.m_delayedEffects, [](OutputArchive& out, const DelayedEffect& effect) {
        ArchiveWriteCString(out, effect.m_name);
        ArchiveWriteFloat(out, effect.m_position.x);
        ArchiveWriteFloat(out, effect.m_position.y);
        ArchiveWriteFloat(out, effect.m_delay);
    });
    const Random* random = GetGlobalRandom();
    uint32_t z = 0;
    uint32_t w = 0;
    // Without a generator both words stay 0 and are still written after a false flag, so this tail
    // has the same three fields either way.
    if (random != nullptr) {
        random->GetState(z, w);
    }
    ArchiveWriteBool(archive, random != nullptr);
    ArchiveWriteU32(archive, z);
    ArchiveWriteU32(archive, w);
}

// Reads any record layout up to the current version. Fields that an older record lacks are skipped
// by the version tests, because reading them would consume bytes that belong to something else.
void WorldState::Load(InputArchive& archive)
{
    const uint32_t version = ArchiveReadVersion(archive, kWorldRecordVersion);
    ArchiveReadU32(archive, m_roster.m_captainId);
    ArchiveReadU32(archive, m_roster.m_playerShipId);
    ArchiveReadU32(archive, m_roster.m_evacuationShipId);
    WorldRecordReadIds(archive, m_roster.m_crew);
    m_roster.m_lostCrew.clear();
    ArchiveReadSet(archive, m_roster.m_lostCrew,
                   [](InputArchive& in, std::string& text) { ArchiveReadStdString(in, text); });
    ArchiveReadInt32(archive, m_turns.m_round);
    // The queue reads its own part and the next field starts wherever it stops, so Read must
    // consume exactly what Write produced. The same holds for the objectives, shop offer, zone
    // statuses and spawn counts.
    m_sequenceQueue.Read(archive);
    ArchiveReadStringVector(archive, m_turns.m_turnOrder);
    ArchiveReadInt32(archive, m_turns.m_currentFactionIndex);
    WorldRecordReadIds(archive, m_turns.m_activeActors);
    ArchiveReadInt32(archive, m_turns.m_currentActorIndex);
    m_worldFlags.clear();
    ArchiveReadSet(archive, m_worldFlags,
                   [](InputArchive& in, mapped_const_string_ref& name) { ArchiveReadString(in, name); });
    ArchiveReadStdString(archive, m_encounterRecord.m_encounterText);
    LoadObjectiveList(m_encounterRecord.m_objectives, archive);
    ArchiveReadU32(archive, m_encounterRecord.m_encounterShipId);
    m_shopOffer.Load(archive);
    // The raw byte is kept in a local because the range check at the end of the method tests it,
    // after the cast value has already been stored.
    uint8_t encounterState = 0;
    ArchiveReadByte(archive, encounterState);
    m_encounterRecord.m_encounterState = static_cast<EncounterState>(encounterState);
    ArchiveReadBool(archive, m_encounterRecord.m_encounterFlag);
    ArchiveReadBool(archive, m_alarm.m_alarmRaised);
    ArchiveReadInt32(archive, m_alarm.m_alarmStage);
    ArchiveReadInt32(archive, m_alarm.m_alarmCountdown);
    uint8_t turretState = 0;
    ArchiveReadByte(archive, turretState);
    m_alarm.m_turretState = static_cast<TurretState>(turretState);
    ArchiveReadInt32(archive, m_alarm.m_threatLevel);
    ArchiveReadInt32(archive, m_alarm.m_roundsToReinforcement);
    ArchiveReadFloat(archive, m_alarm.m_threat);
    ArchiveReadInt32(archive, m_alarm.m_threatLimit);
    // A version 0 record has no flag at this position. Reading one anyway would eat into the
    // action id and shift the fields after it.
    if (version >= 1) {
        ArchiveReadBool(archive, m_missionFlags[MissionFlag_Saved]);
    }
    ArchiveReadInt32(archive, m_actionIds.m_nextActionId);
    bool hasTarget = false;
    ArchiveReadBool(archive, hasTarget);
    if (hasTarget) {
        iVector2 target;
        ArchiveReadInt32(archive, target.x);
        ArchiveReadInt32(archive, target.y);
        m_forcedMoveTarget = target;
    } else {
        // Loading over a world that had a target must not leave the old one behind.
        m_forcedMoveTarget.reset();
    }
    m_zoneStatuses.clear();
    ArchiveReadMap(
        archive, m_zoneStatuses, [](InputArchive& in, uint32_t& id) { ArchiveReadU32(in, id); },
        [](InputArchive& in, ZoneStatusRecord& status) { status.Load(in); });
    m_spawnCounts.Load(archive);
    ArchiveReadFixed64(archive, m_encounterRecord.m_encounterStamp);
    // Held as text until the whole record has been read; the definition is looked up afterwards.
    std::string encounterName;
    ArchiveReadStdString(archive, encounterName);
    // These defaults are what a record older than version 2 ends up with, as it carries no loot.
    m_loot.m_collectedLoot.clear();
    m_loot.m_lootTier = 0.0f;
    if (version >= 2) {
        ArchiveReadVector(archive, m_loot.m_collectedLoot, [](InputArchive& in, CollectedLoot& loot) {
            ArchiveReadStdString(in, loot.m_name);
            ArchiveReadInt32(in, loot.m_masterLootIndex);
        });
        ArchiveReadFloat(archive, m_loot.m_lootTier);
    }
    m_roster.m_casualties = 0;
    if (version >= 3) {
        ArchiveReadInt32(archive, m_roster.m_casualties);
    }
    // Ids and bones are only looked up: a child whose parent, bone or self is missing
    // is dropped by the child-object rules at their next update.
    m_childObjects.clear();
    // A version 3 record ends after the casualty count, for example, so this block and the two
    // version blocks below are skipped, leaving no child objects, no delayed effects and no saved
    // generator state.
    if (version >= 4) {
        ArchiveReadMap(
            archive, m_childObjects, [](InputArchive& in, uint32_t& id) { ArchiveReadU32(in, id); },
            [](InputArchive& in, ChildObjectLink& link) {
                ArchiveReadU32(in, link.m_parentId);
                ArchiveReadString(in, link.m_bone);
            });
    }
    // The effect's name is looked up when it spawns: an unknown one spawns nothing then.
    m_triggerActions.m_delayedEffects.clear();
    if (version >= 5) {
        ArchiveReadVector(archive, m_triggerActions.m_delayedEffects, [](InputArchive& in, DelayedEffect& effect) {
            ArchiveReadString(in, effect.m_name);
            ArchiveReadFloat(in, effect.m_position.x);
            ArchiveReadFloat(in, effect.m_position.y);
            ArchiveReadFloat(in, effect.m_delay);
        });
    }
    // The state is only parked in m_savedRandom; the program-wide generator is not changed here.
    // Resetting first keeps the state of an earlier load from surviving a record that has none.
    m_savedRandom.reset();
    if (version >= 6) {
        bool hasRandom = false;
        uint32_t z = 0;
        uint32_t w = 0;
        // The two words are read even when the flag is false, since Save writes them regardless.
        // Skipping them would leave the archive 8 bytes short of the record's end.
        ArchiveReadBool(archive, hasRandom);
        ArchiveReadU32(archive, z);
        ArchiveReadU32(archive, w);
        if (hasRandom) {
            m_savedRandom.emplace(z, w);
        }
    }
    // Raw floats can hold NaN or infinity, and a NaN delay would make every ordered comparison
    // with it false. The result is only noted here and checked with the others below; an empty
    // list counts as finite.
    const bool effectsFinite = std::all_of(m_triggerActions.m_delayedEffects.begin(),
                                           m_triggerActions.m_delayedEffects.end(), [](const DelayedEffect& effect) {
                                               return std::isfinite(effect.m_position.x) &&
                                                      std::isfinite(effect.m_position.y) &&
                                                      std::isfinite(effect.m_delay);
                                           });

    // The enumerations are checked only once the whole record has been read.
    m_encounterRecord.m_encounter.reset();
    // An empty name skips the lookup and leaves the pointer null, which is valid. A name the table
    // does not know also gives null, and the check below tells the two apart by the name.
    if (!encounterName.empty()) {
        m_encounterRecord.m_encounter = EncounterDefinition::GetTable().FindShared(encounterName);
    }
    ArchiveCheck(archive, encounterName.empty() || m_encounterRecord.m_encounter != nullptr,
                 "Invalid encounter definition");
    // The byte is unsigned, so an upper bound is enough: 0 to 3 pass, 4 to 255 fail.
    ArchiveCheck(archive, encounterState < 4, "Invalid EncounterState");
    ArchiveCheck(archive, turretState < 3, "Invalid TurretState");
    // The score subtracts it: a negative count from a damaged save would overflow it.
    ArchiveCheck(archive, m_roster.m_casualties >= 0, "Invalid casualty count");
    ArchiveCheck(archive, effectsFinite, "Invalid delayed effect");
}

} // namespace zov
