#pragma once

#include "Entity.h"
#include "GameObject.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zov {

class Actor;
class Door;
class Effect;
class GeneratorDefinition;
struct MissionSpawnRequests;
struct SpawnEntity;
class Ladder;
class PhysicalObject;
class Projectile;
class ShapeObject;
class WorldText;
class InputArchive;
class OutputArchive;
class PropertyMap;
class Simulator;
class TileMap;
class WorldState;

// Who is who in the mission: the captain, the player's ship, the evacuation ship (ids,
// 0 none), the crew's actors, and the crew lost on this mission by definition name with
// their count (the casualties that lower the mission's score). Saved with the world.
// Written by the EntitySimulator, which keeps it in step as entities go; read by everyone
// through the world.
struct MissionRosterRecord
{
    uint32_t m_captainId = 0;
    uint32_t m_playerShipId = 0;
    uint32_t m_evacuationShipId = 0;
    std::vector<uint32_t> m_crew;
    std::unordered_set<std::string> m_lostCrew;
    int32_t m_casualties = 0;
};

// The entity ids: the last one given (the next is one more, never 0 nor a live id) and,
// ascending, the game objects that replaced a physical object at rest. The counter is
// saved with the entity stream. Written by the EntitySimulator.
struct EntityIdRecord
{
    uint32_t m_nextEntityId = 0;
    std::vector<uint32_t> m_replacedObjects;
};

// The one place where the entities of a mission are born and die. It hands out ids,
// puts new entities into the world at once or at the next flush, schedules removals
// and performs them at a flush, keeps the world's special ids and crew list in step when
// entities go, and writes and reads the entity stream of the world save.
//
// Ownership: an entity handed to AddEntity belongs to the world until a removal flush
// deletes it; the registry and the pending lists hold plain pointers. Flushes are not
// re-entrant; an entity spawned or removed by a listener during a flush joins the next
// round of the same flush. Main thread only.
class EntitySimulator
{
public:
    // Removal modes: destroyed with all consequences, or silently (clean-up, replacement).
    static constexpr int32_t kRemoveDestroy = 0;
    static constexpr int32_t kRemoveSilent = 1;
    // Rounds of one add flush: an entity whose addition spawns its like (a definition
    // listing itself among its children) would otherwise never let the flush end.
    static constexpr int32_t kMaxSpawnDepth = 32;

    EntitySimulator(Simulator& simulator, WorldState& world);
    // Empties the world (Clear).
    ~EntitySimulator();

    EntitySimulator(const EntitySimulator&) = delete;
    EntitySimulator& operator=(const EntitySimulator&) = delete;

    // Gives the entity the next id (never 0, never one a registered or pending entity
    // holds, so a wrapped counter cannot hand out a live id) and, unless it is a tile map, the id of the
    // tile map at its tile; returns that tile map id, 0 when none (the entity's field is
    // then left as it is).
    uint32_t AssignId(Entity& entity);
    // Gives an entity that AssignId has just numbered, still waiting to be added, the id
    // a saved game knew it by, and takes its new id back: for what a save leaves out and
    // the load makes again, so that the entities made after it are numbered as they
    // would have been. False, with nothing changed, when the id is 0 or held.
    bool RestoreId(Entity& entity, uint32_t id);

    // Takes the entity into the world: now, or at the next FlushAdds when deferred. While
    // a removal flush runs every addition is deferred: a death trigger spawning then
    // must not change the tables the flush is emptying.
    Entity& AddEntity(std::unique_ptr<Entity> entity, bool deferred);
    // Character, body, registry, then EntityAdded; the lifecycle state is left alone.
    void AddEntityNow(Entity& entity);
    // Adds every pending entity, including those spawned while it runs, for at most
    // kMaxSpawnDepth rounds; what is still pending then is logged by definition and
    // removed silently at the next removal flush, never added.
    void FlushAdds();

    // Schedules the removal once; a second request keeps the first mode. The entity
    // stays in the world until the next FlushRemovals.
    void RemoveEntity(Entity& entity, int32_t mode);
    // The same for the entity with that id, registered or pending; nothing when none.
    void RemoveEntityById(uint32_t id, int32_t mode);
    // Destroys every scheduled entity, including those a destroyed tile map schedules.
    void FlushRemovals();
    // Empties the world: pending adds flushed, every entity removed silently, and what
    // the removals spawned dropped.
    void Clear();

    // The roster's special ids; 0 names none.
    void SetCaptain(uint32_t id);
    void SetPlayerShip(uint32_t id);
    void SetEvacuationShip(uint32_t id);
    // The crew list: replaced whole, or one actor added unless it is on it already.
    void SetCrew(std::vector<uint32_t> crew);
    void AddCrewMember(uint32_t id);
    // A new mission: nobody lost yet, nothing to count against its score.
    void ResetLosses();

    // Spawning from a definition name: the entity is placed, gets its id and is added.
    // Null for a name that no definition has. Actor, game-object and projectile names
    // often come from content (event actions, spawn points), so an unknown one is logged
    // once per name instead of ending the mission; callers passing a name written in
    // code assert on the result.
    Actor* SpawnActor(std::string_view name, const fpVector2& position, bool deferred);
    Actor* SpawnActor(std::string_view name, const fpVector2& position, bool deferred, Entity::LevelKey origin,
                      int32_t generatorTag);
    // A definition with per-difficulty "HitPoints" gives the object a private copy
    // holding the entry of the campaign's difficulty (the last one past the end).
    GameObject* SpawnGameObject(const fpVector2& position, std::string_view name, bool deferred);
    Effect* SpawnEffect(const fpVector2& position, std::string_view name, bool deferred, float rotation, float depth);
    PhysicalObject* SpawnPhysicalObject(const fpVector2& position, std::string_view name, bool deferred,
                                        Entity::LevelKey origin = {});
    // Launched along direction at the definition's muzzle speed.
    Projectile* SpawnProjectile(std::string_view name, const fpVector2& position, const fpVector2& direction,
                                bool deferred);
    // Placed at position plus the definition's "Offset"; null for an empty name too.
    WorldText* SpawnWorldText(const fpVector2& position, std::string_view name, bool deferred);
    // position is the ladder's bottom end.
    Ladder* SpawnLadder(const fpVector2& position, uint32_t lengthInTiles, bool deferred);
    ShapeObject* SpawnPointShape(Entity::LevelKey origin, const fpVector2& position, bool deferred);
    ShapeObject* SpawnRectShape(Entity::LevelKey origin, const fpVector2& position, const fpVector2& size,
                                bool deferred);

    // The world's one preview projectile, set up for the shot and given a fresh id (each
    // preview uses one); never added to the world. The name must exist.
    Projectile& PrepareProjectilePreview(std::string_view name, const fpVector2& position, const fpVector2& direction);
    // Rebuilds the actor's "Weapon" and "Hat" attachments from its names.
    void EquipWeaponAndHat(Actor& actor);
    // Replaces the object's attachments of the description's slot by a copy of it.
    void ApplyAttachment(GameObject& object, const GameObject::Attachment& attachment);
    // Replaces a physical object come to rest by its "ReplacementWhenStill" game object
    // (spawned deferred, looking the same, its id noted in the world's sorted list of
    // replaced objects); without one the physical object is only removed.
    void ConvertToGameObject(PhysicalObject& object);

    // Level population, as far as the placed doors, effects and ships need it.
    // A placed door: opens on alarm from "OpenOnAlarm"; "DockingDoor" makes a docking
    // door that is locked until the ship docks; else an alarm-locked record makes it
    // open on alarm, locked. Then applies it to the tiles it covers.
    void SetUpDoor(Door& door, const PropertyMap& properties, bool alarmLocked);
    // A placed effect: takes "Event", "OffEvent" and "ToggleEvent" and is saved.
    void SetUpLevelEffect(Effect& effect, const PropertyMap& properties);
    // A ship built for the mission: gets its id, enters the world at once, gets its walk
    // graph as after loading, and is announced (TileMapChanged).
    TileMap& AddLevelTileMap(std::unique_ptr<TileMap> tileMap);

    // Builds one ship of the mission from the generator: its tile map enters the world at
    // once, ladder tiles become Ladder entities, and the generator's records are
    // populated in two passes around the entity generator (doors and zones first, so the
    // walk graph knows them). The player's ship is placed with its entry tile on world
    // tile (0, 0) and becomes the world's player ship; any other ship docks beside it,
    // entry tile on (1, 0). A dock time of 0 docks at once. Main thread only.
    TileMap& BuildShip(const GeneratorDefinition& generator, const MissionSpawnRequests& requests, bool playerShip,
                       float dockTime);
    // The map tile of the first live "exit" marker, (0, 0) without one.
    static iVector2 FindEntryTile(const std::vector<SpawnEntity>& records);
    // Markers of the first pass: start position, crew positions, objective zones, doors
    // and zones. Removed records are skipped.
    void PopulateFirstPass(TileMap& tileMap, const std::vector<SpawnEntity>& records);
    // Everything else: game objects, actors, physical objects, effects, recruits.
    void PopulateSecondPass(TileMap& tileMap, const std::vector<SpawnEntity>& records);

    // The entity stream of the world save.
    void WriteEntityStream(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData and then leaves the world as it was: the whole
    // stream is read and checked into staging before any entity enters the world. Two
    // entities with one id ("Duplicate entity id"), an id already in the world, and a
    // next id at or below a loaded one ("Invalid next entity id") are refused.
    void ReadEntityStream(InputArchive& archive);

private:
    void Destroy(Entity& entity);
    ShapeObject* SpawnRectShape(Entity::LevelKey origin, const fpVector2& position, const fpVector2& size,
                                bool deferred, int32_t shapeType);
    // Logs an unknown definition name the first time it is asked for.
    void ReportUnknownName(const char* kind, std::string_view name);
    // Drops what an overlong spawn chain left pending (see FlushAdds).
    void AbandonPendingAdds();
    GameObject* SpawnMarkerObject(TileMap& tileMap, const SpawnEntity& record, bool firstPass);
    // The shape entities of the ship's patches, as shape objects in the world.
    void SpawnShipShapes(TileMap& tileMap);
    void SetUpShop(TileMap& tileMap, GameObject& object);
    void BuildShipLadders(TileMap& tileMap);

    Simulator& m_simulator;
    WorldState& m_world;
    // The projectile previews are made with, never in the registry.
    std::unique_ptr<Entity> m_templateEntity;
    // One per kind of flush, reused so a flush allocates nothing in the steady state.
    std::vector<Entity*> m_addScratch;
    std::vector<Entity*> m_removeScratch;
    // True while FlushRemovals runs.
    bool m_flushingRemovals = false;
    std::unordered_set<std::string> m_reportedNames;
    // Set once the id counter has passed its largest value in this world.
    bool m_idsWrapped = false;
};

} // namespace zov
