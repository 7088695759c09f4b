#pragma once

#include "ActorActionSimulator.h"
#include "BlockingRequests.h"
#include "LootSimulator.h"
#include "EntityRegistry.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "EntityShakeRecords.h"
#include "Event.h"
#include "MessageQueue.h"
#include "PathTree.h"
#include "PhysicsWorld.h"
#include "ShopOffer.h"
#include "SpawnCounts.h"
#include "TacticsCamera.h"
#include "TipState.h"
#include "TriggerActionSimulator.h"
#include "TurnSimulator.h"
#include "ZoneStatusRecord.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zov {

namespace test {
struct WorldRecordAccess;
}

class Actor;
class CrewMember;
class Door;
class EncounterDefinition;
class GameContext;
class GameObject;
class InputArchive;
struct ObjectiveState;
class OutputArchive;
class PathFinder;
class Pointer;
class Projectile;
class RigidCharacterSimulator;
class TileMap;
class Tileset;
class WorldText;

// Which of the world's mission flags is which (indices into m_missionFlags).
enum MissionFlag : size_t
{
    MissionFlag_Combat = 0,     // enemy alert; cleared when the encounter ends
    MissionFlag_TurnEvac = 1,   // set by the turns, taken by the evacuation
    MissionFlag_Turn = 2,       // set by the turns
    MissionFlag_Evacuation = 3, // the evacuation's own
    MissionFlag_Complete = 4,   // tested by mission completion; stops ship docking
    MissionFlag_Saved = 5,      // set and cleared by the turns; the only one saved
    MissionFlag_Count = 6,
};

// The mission world while it is played: every entity by id and kind, the physics world,
// the queue of scripted steps, the records of the rule simulators (the turns, the alarm,
// the encounter, the collected loot, the mission's roster, the action ids, the tactics
// camera with its view and cursor), the spawn bookkeeping and the signals for entities coming and
// going. Each rule simulator's record is declared in that simulator's header and held here
// by value; the simulator (and the few rules named at the record) writes it, everyone else
// reads it through the const accessors. The tactics camera's record, whose shake the rules
// start through its own calls, and the remaining public members are plain data the
// simulators read and write directly.
//
// Entities enter only through the pending additions and leave only through the pending
// removals, both flushed by the entity simulation at fixed points of the update, so the
// registry never changes while a simulator walks one of its tables. The registry and
// the pending lists do not own their entities: the entity simulation destroys every
// entity before the world goes. One owner (the mission's Game); main thread only, apart
// from construction on the worker thread.
class WorldState
{
public:
    // context must outlive the world. The player faction comes from the "default"
    // constants when they are loaded, else "rangers".
    explicit WorldState(GameContext* context);
    ~WorldState();

    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    GameContext* GetContext() const { return m_context; }

    // Registry lookups: null when the id is absent from that table.
    Entity* FindEntity(uint32_t id) const { return m_registry.Find(id); }
    TileMap* FindTileMap(uint32_t id) const;
    // Game objects, doors, loot and actors.
    GameObject* FindGameObject(uint32_t id) const;
    // Null also when the game object is not a door.
    Door* FindDoor(uint32_t id) const;
    Projectile* FindProjectile(uint32_t id) const;
    Actor* FindActor(uint32_t id) const;
    WorldText* FindWorldText(uint32_t id) const;
    // The first pending addition with that id.
    Entity* FindPendingEntity(uint32_t id) const;

    EntityRegistry& GetRegistry() { return m_registry; }
    const EntityRegistry& GetRegistry() const { return m_registry; }

    // The campaign's crew record of the actor's definition name; null for non-crew.
    // Need the context's campaign.
    CrewMember* GetCrewMember(const Actor& actor) const;
    CrewMember* GetCrewMemberByName(const std::string& name) const;

    // The tile map owning the tile: the first, not scheduled for removal, whose
    // rectangle holds the tile and whose word there is not marked outside.
    TileMap* GetTileMapAtTile(const iVector2& tile) const;
    TileMap* GetTileMapAtPosition(const fpVector2& position) const;
    TileMap* GetTileMapOf(const Entity& entity) const;
    uint32_t GetTileMapIdAt(const Entity& entity) const;
    // How far the tile map under the entity's tile is drawn from where it stands: its
    // reference position less its physics position; (0, 0) without a tile map. An
    // entity is drawn (and heard) at its physics position plus this.
    fpVector2 GetTileMapOffsetAt(const Entity& entity) const;
    // The tile word there, or defaultWord without a tile map.
    uint32_t GetTileFlags(const iVector2& tile, uint32_t defaultWord) const;
    // Whether the tile is still under the fog of war; with neighbours, a tile next to an
    // outside or revealed tile counts as seen. Cells marked outside count as seen even
    // though no tile map owns them; a tile that no map holds at all is hidden.
    bool IsTileHidden(const iVector2& tile, bool withNeighbours) const;
    bool IsTileHiddenUnder(const Entity& entity, bool withNeighbours) const;
    // Crew actors whose current node stands on one of the tiles, each counted once.
    int32_t CountCrewOnTiles(const std::vector<iVector2>& tiles) const;

    void StartActionDelay();
    // The first unfinished queued step is a conversation.
    bool IsConversationActive() const;
    bool MatchesEncounter(mapped_const_string_ref name, bool allowEmpty) const;
    // The world's objectives, then those of the campaign's available quests placed in the
    // current encounter. A list of its own per call, so a caller walking it may ask again
    // (a completion that checks the others, a second world on the worker).
    std::vector<ObjectiveState*> GetCurrentObjectives() const;

    // Queue a sound request in the game context; nothing for a volume not above 0 or
    // an empty name.
    void PlaySound(mapped_const_string_ref name, float volume, float pitch);
    void PlaySoundAt(mapped_const_string_ref name, const fpVector2& position, float volume, float pitch);
    void PlaySoundAtEntity(mapped_const_string_ref name, const Entity& entity, float volume, float pitch);

    // The world-state record of the world save.
    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; members read before a failure keep what was read
    // and the caller abandons the world.
    void Load(InputArchive& archive);

    // The name of the faction whose turn it is, or an empty one.
    const std::string& GetCurrentFaction() const;
    // The selected actor, or null.
    Actor* GetCurrentActor() const;
    const std::string& GetPlayerFaction() const { return m_playerFaction; }

    const TurnRecord& GetTurnRecord() const { return m_turns; }
    const AlarmRecord& GetAlarmRecord() const { return m_alarm; }
    const EncounterRecord& GetEncounterRecord() const { return m_encounterRecord; }
    const CollectedLootRecord& GetLootRecord() const { return m_loot; }
    const TriggerActionRecord& GetTriggerActionRecord() const { return m_triggerActions; }
    const MissionRosterRecord& GetRosterRecord() const { return m_roster; }
    const ActionIdRecord& GetActionIdRecord() const { return m_actionIds; }
    const EntityIdRecord& GetEntityIdRecord() const { return m_entityIds; }
    // What the presentation reads of the camera, the step queue and the blocking: the
    // HUD asks through these and changes the camera only through the record's hand
    // commands.
    const TacticsCameraState& GetTacticsCamera() const { return m_tacticsCamera; }
    const MessageQueue& GetSequenceQueue() const { return m_sequenceQueue; }
    const BlockingRequests& GetBlockingRequests() const { return m_blockingRequests; }
    // The program-wide generator's two words as the loaded save held them (none from a
    // save older than record 6, or one written without a generator). The simulator
    // puts them back once the whole world is read.
    const std::optional<std::pair<uint32_t, uint32_t>>& GetSavedRandom() const { return m_savedRandom; }

    Event<Entity&> EntityAdded;
    Event<Entity&> EntityRemoved;
    Event<> EncounterStarted;
    // A tile map has been placed and its graph built.
    Event<TileMap&> TileMapChanged;
    Event<> MoveRangeChanged;
    Event<> EncounterResetRequested;
    // An encounter is about to be replaced by another (main thread, before the switch job).
    Event<> EncounterSwitching;

private:
    // The first tile map, not scheduled for removal, whose rectangle holds the tile;
    // with ownedOnly one whose word there is not marked outside.
    TileMap* FindTileMapHolding(const iVector2& tile, bool ownedOnly) const;
    // The word the fog of war reads: the owner's, else an outside word of a map
    // holding the tile, else 0.
    uint32_t GetFogWord(const iVector2& tile) const;
    // Appends a sound request to the game context's list; nothing without a name or
    // a volume above 0.
    void QueueSound(mapped_const_string_ref name, const fpVector2& position, float volume, float pitch,
                    bool nonPositional);

    GameContext* m_context;

public:
    PhysicsWorld m_physicsWorld;
    std::unordered_map<std::string, std::shared_ptr<Tileset>> m_tilesets;
    // The camera's view, the tile cursor and the camera's working state.
    TacticsCameraState m_tacticsCamera;
    float m_actionDelay = 0.0f;
    std::optional<iVector2> m_forcedMoveTarget;
    MessageQueue m_sequenceQueue;
    // Actors every alerted enemy learns as known targets at the end of the reveal update.
    std::vector<uint32_t> m_pendingKnownTargets;
    // Made by the tile-map simulator over itself.
    std::shared_ptr<PathFinder> m_pathFinder;
    PathTreePtr m_walkRange;
    std::array<bool, MissionFlag_Count> m_missionFlags{};
    // Action rules: names the scripts suppress.
    std::set<std::string, std::less<>> m_suppressedActions;
    BlockingRequests m_blockingRequests;
    TipState m_tipState;
    // The interaction prompt that the roaming bottom bar offers: written by the
    // interaction rules (InteractionSimulator::SetHintText), read by the HUD. Not saved.
    std::string m_interactionHint;
    SpawnCounts m_spawnCounts;
    // Installed by the Game; told of every entity added and removed.
    std::unique_ptr<RigidCharacterSimulator> m_characterSimulator;
    // Shakes and timers: per-entity hit timers and jitters, not saved.
    std::vector<EntityTimerRecord> m_entityTimers;
    std::vector<EntityShakeRecord> m_entityShakes;
    // Character rules: child objects on their parents' bones (child id to its parent and
    // bone); saved with the world.
    struct ChildObjectLink
    {
        uint32_t m_parentId = 0;
        mapped_const_string_ref m_bone;
    };
    std::unordered_map<uint32_t, ChildObjectLink> m_childObjects;

private:
    // The records' writers: their simulators, and the rules named at each record.
    friend class TurnSimulator;
    friend class EncounterSimulator;
    friend class QuestSimulator;
    friend class TileMapSimulator;
    friend class LootSimulator;
    friend class TriggerActionSimulator;
    friend class EntitySimulator;
    friend class ActorActionSimulator;
    // Tests and benchmarks set worlds up through it; the game never does.
    friend struct test::WorldRecordAccess;

    TurnRecord m_turns;
    EncounterRecord m_encounterRecord;
    AlarmRecord m_alarm;
    CollectedLootRecord m_loot;
    TriggerActionRecord m_triggerActions;
    MissionRosterRecord m_roster;
    EntityIdRecord m_entityIds;
    ActionIdRecord m_actionIds;
    // Carried by the world save in their places; no rule reads or writes them.
    std::unordered_set<mapped_const_string_ref> m_worldFlags;
    ShopOffer m_shopOffer;
    std::unordered_map<uint32_t, ZoneStatusRecord> m_zoneStatuses;
    EntityRegistry m_registry;
    std::optional<std::pair<uint32_t, uint32_t>> m_savedRandom;

public:
    std::vector<Entity*> m_pendingRemovals;
    std::vector<Entity*> m_pendingAdditions;

private:
    std::string m_emptyFaction;
    std::string m_playerFaction;
};

} // namespace zov
