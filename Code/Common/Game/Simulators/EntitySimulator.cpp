/*
 * Brings the entities of a world into being, numbers them and takes them out again, with the
 * world's two pending lists between the steps. On the way in, a spawn method looks up a
 * definition, builds and places the object, calls AssignId and hands it to AddEntity, which
 * registers it at once or parks it for FlushAdds. On the way out, RemoveEntity only marks and
 * queues, and FlushRemovals calls Destroy to undo the registration, mend the roster and the walk
 * graph, and free the memory. Placing comes before AssignId, because that call also records the
 * tile map under the entity. Lists, id counter and roster live in the WorldState.
 */
#include "EntitySimulator.h"
#include "DebugToggles.h"

#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Door.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "Assert.h"
#include "DifficultyDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HatDefinition.h"
#include "Ladder.h"
#include "LogHandler.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "PropertyMap.h"
#include "Persistent.h"
#include "Random.h"
#include "RareHatDefinition.h"
#include "RigidCharacterSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

namespace zov {

namespace {

constexpr int kEntityLogChannel = 0;
constexpr int kEntityLogLevelError = 4;

void LogEntityError(const std::ostringstream& message)
{
    // The file and line macros expand here, so each entry carries the place of this helper and not
    // of its caller. The message text itself has to say what went wrong.
    LogMessage(kEntityLogChannel, LogHandler::LevelType(kEntityLogLevelError), message, __FILE__, __LINE__, "",
               "Entities");
}

// The program-wide "alwaysRareHat" debug toggle ("game debug"): every rare-hat roll
// succeeds.
std::atomic<bool>& AlwaysRareHatToggle()
{
    // The lookup by name runs on the first call only; later calls reuse the reference.
    static std::atomic<bool>& flag = DeclareDebugToggle("alwaysRareHat");
    return flag;
}

// The campaign's difficulty as an index into the difficulty table; 0 without a campaign
// or for a name the table lacks (a campaign not started yet has none).
size_t GetDifficultyIndex(const WorldState& world)
{
    const GameContext* context = world.GetContext();
    if (context == nullptr || context->GetCampaignPointer() == nullptr) {
        return 0;
    }
    const int32_t index = DifficultyDefinition::GetTable().FindIndex(context->GetCampaign().GetDifficultyName());
    // The sign is tested before the cast. A -1 cast to size_t would be a huge index, which
    // SpawnGameObject would clamp to the last hit point entry instead of the first.
    return index < 0 ? 0 : static_cast<size_t>(index);
}

} // namespace

EntitySimulator::EntitySimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_templateEntity(std::make_unique<Projectile>())
{
    // The result is dropped on purpose: the call declares the toggle now, so it is known before
    // the first rare-hat roll.
    AlwaysRareHatToggle();
}

EntitySimulator::~EntitySimulator()
{
    // Clear works through m_simulator and m_world, so both must still be usable when this
    // destructor runs. The preview projectile is in no list, so Clear does not reach it and it is
    // freed separately.
    Clear();
    m_templateEntity.reset();
}

void EntitySimulator::SetCaptain(uint32_t id)
{
    m_world.m_roster.m_captainId = id;
}

void EntitySimulator::SetPlayerShip(uint32_t id)
{
    m_world.m_roster.m_playerShipId = id;
}

void EntitySimulator::SetEvacuationShip(uint32_t id)
{
    m_world.m_roster.m_evacuationShipId = id;
}

void EntitySimulator::SetCrew(std::vector<uint32_t> crew)
{
    // The list is taken as given, without the duplicate check AddCrewMember makes.
    m_world.m_roster.m_crew = std::move(crew);
}

void EntitySimulator::AddCrewMember(uint32_t id)
{
    std::vector<uint32_t>& crew = m_world.m_roster.m_crew;
    if (std::find(crew.begin(), crew.end(), id) == crew.end()) {
        crew.push_back(id);
    }
}

void EntitySimulator::ResetLosses()
{
    m_world.m_roster.m_lostCrew.clear();
    m_world.m_roster.m_casualties = 0;
}

uint32_t EntitySimulator::AssignId(Entity& entity)
{
    // The counter holds the last id given, so the search starts one above it: with 41 stored, the
    // entity gets 42 and 42 is stored.
    uint32_t id = m_world.m_entityIds.m_nextEntityId;
    // Until the counter wraps every live id is below it (a loaded stream raises it past
    // the ids it read); after a wrap it walks over ids that may still be live: skip
    // those. There are never 2^32 entities, so this ends.
    for (;;) {
        ++id;
        // Unsigned overflow lands here: 4294967295 plus one is 0, which becomes 1. From then on
        // the flag makes each candidate go through both lookups, a cost the normal case avoids.
        if (id == 0) {
            id = 1; // 0 means "none" everywhere
            m_idsWrapped = true;
        }
        if (!m_idsWrapped || (m_world.FindEntity(id) == nullptr && m_world.FindPendingEntity(id) == nullptr)) {
            break;
        }
    }
    m_world.m_entityIds.m_nextEntityId = id;
    entity.m_id = id;
    // Reads the position, so the caller must have placed the entity already. A tile map is itself
    // what others stand on and gets no owner; a position that fits no tile is turned away before
    // GetTile is asked.
    if (entity.GetType() == EntityType::TileMap || !entity.IsTileable(entity.m_physics.GetPosition())) {
        return 0;
    }
    const TileMap* tileMap = m_world.GetTileMapAtTile(entity.GetTile());
    if (tileMap == nullptr) {
        return 0;
    }
    entity.m_tileMap = tileMap->m_id;
    return tileMap->m_id;
}

bool EntitySimulator::RestoreId(Entity& entity, uint32_t id)
{
    // An entity whose id equals the counter is the last one numbered, and only then can its number
    // be taken back by stepping down one. Example: the counter and the entity are at 57 and the
    // saved id is 12; the counter returns to 56, the entity becomes 12, and the next AssignId
    // tries 57 again.
    if (id == 0 || entity.m_id != m_world.m_entityIds.m_nextEntityId || m_world.FindEntity(id) != nullptr ||
        m_world.FindPendingEntity(id) != nullptr) {
        return false;
    }
    m_world.m_entityIds.m_nextEntityId = entity.m_id - 1;
    entity.m_id = id;
    return true;
}

Entity& EntitySimulator::AddEntity(std::unique_ptr<Entity> entity, bool deferred)
{
    // From here the world owns the entity through a plain pointer, and the delete at the end of
    // Destroy is the counterpart of this release. The returned reference is good until that
    // removal flush.
    Entity& added = *entity.release();
    if (deferred || m_flushingRemovals) {
        m_world.m_pendingAdditions.push_back(&added);
    } else {
        AddEntityNow(added);
    }
    return added;
}

void EntitySimulator::AddEntityNow(Entity& entity)
{
    if (m_world.m_characterSimulator != nullptr) {
        m_world.m_characterSimulator->AddEntity(entity);
    }
    m_simulator.GetPhysicsSimulator().CreatePhysics(entity);
    m_world.GetRegistry().Insert(entity);
    // Emitted last, so a listener can already find the entity in the registry and use its body.
    m_world.EntityAdded.Emit(entity);
}

void EntitySimulator::FlushAdds()
{
    // Listeners may spawn deferred while a round runs: those land in the world's fresh
    // list and are added by the next round.
    for (int32_t round = 0; !m_world.m_pendingAdditions.empty(); ++round) {
        // Rounds 0 to 31 run in full. Reaching 32 with entities still waiting means each round
        // spawned more, so the rest is given up instead of looping on.
        if (round == kMaxSpawnDepth) {
            AbandonPendingAdds();
            break;
        }
        m_addScratch.clear();
        // The swap leaves the world an empty list to push to, so a listener that spawns cannot
        // invalidate the walk over m_addScratch.
        m_addScratch.swap(m_world.m_pendingAdditions);
        for (Entity* entity : m_addScratch) {
            AddEntityNow(*entity);
            // Set after AddEntityNow returns, so listeners of EntityAdded still see the earlier
            // state.
            entity->m_lifecycle = Entity::Lifecycle::Added;
        }
    }
    m_addScratch.clear();
}

void EntitySimulator::AbandonPendingAdds()
{
    std::map<std::string, int32_t> names; // sorted, so the log line is stable
    for (Entity* entity : m_world.m_pendingAdditions) {
        if (entity->GetType() == EntityType::GameObject) {
            ++names[static_cast<const GameObject*>(entity)->GetDefinition().GetName().c_str()];
        } else {
            ++names["entity type " + std::to_string(static_cast<int32_t>(entity->GetType()))];
        }
        // Still pending, so the removal flush only takes it out of the list.
        RemoveEntity(*entity, kRemoveSilent);
    }
    // Three waiting objects named Crate, for example, end the line with "dropped: Crate x3".
    // Entities other than game objects are listed by their type number.
    std::ostringstream message;
    message << "Spawn chain deeper than " << kMaxSpawnDepth << " rounds stopped; dropped:";
    for (const auto& [name, count] : names) {
        message << " " << name << " x" << count;
    }
    LogEntityError(message);
}

void EntitySimulator::ReportUnknownName(const char* kind, std::string_view name)
{
    // Inserting tests and records in one step. The kind is part of the key, so one name missing
    // both as an actor and as a projectile is reported once for each.
    if (!m_reportedNames.emplace(std::string(kind) + ":" + std::string(name)).second) {
        return;
    }
    std::ostringstream message;
    message << "Unknown " << kind << " definition '" << name << "': nothing spawned";
    LogEntityError(message);
}

void EntitySimulator::RemoveEntity(Entity& entity, int32_t mode)
{
    // This guard keeps an entity from being queued twice, which would make FlushRemovals delete it
    // twice.
    if (entity.GetRemovalState() != 0) {
        return; // the first scheduled mode wins
    }
    // Marked and queued before the owners are told, so a request for the same entity coming back
    // from their reaction stops at the guard above.
    entity.RequestRemoval(mode);
    m_world.m_pendingRemovals.push_back(&entity);
    // Their owners react now, while the entity is still in the world.
    if (entity.GetType() == EntityType::Projectile) {
        m_simulator.GetProjectileSimulator().OnProjectileRemoved(static_cast<Projectile&>(entity), mode);
    } else if (entity.GetType() == EntityType::GameObject) {
        m_simulator.GetGameObjectSimulator().OnObjectRemoved(static_cast<GameObject&>(entity), mode);
    }
}

void EntitySimulator::RemoveEntityById(uint32_t id, int32_t mode)
{
    Entity* entity = m_world.FindEntity(id);
    if (entity == nullptr) {
        entity = m_world.FindPendingEntity(id);
    }
    if (entity != nullptr) {
        RemoveEntity(*entity, mode);
    }
}

void EntitySimulator::FlushRemovals()
{
    // Each round takes the whole list out, so entities scheduled while it runs (those
    // on a destroyed tile map) go to a fresh list and never to the one being walked.
    const bool outer = m_flushingRemovals;
    // While this is set AddEntity parks everything, so the registry does not grow under the loops
    // in Destroy that walk it.
    m_flushingRemovals = true;
    // Example: a ship with three crates is scheduled. Round one destroys the ship, whose Destroy
    // queues the crates, and round two destroys those.
    while (!m_world.m_pendingRemovals.empty()) {
        m_removeScratch.clear();
        m_removeScratch.swap(m_world.m_pendingRemovals);
        for (Entity* entity : m_removeScratch) {
            Destroy(*entity);
        }
    }
    m_removeScratch.clear();
    m_flushingRemovals = outer;
}

void EntitySimulator::Destroy(Entity& entity)
{
    std::vector<Entity*>& pending = m_world.m_pendingAdditions;
    const auto pendingEntry = std::find(pending.begin(), pending.end(), &entity);
    // Spawned deferred and never added: no body, no registry entry, no event.
    const bool registered = pendingEntry == pending.end();
    if (registered) {
        // Listeners are told while the entity is still registered and whole, so they can look it
        // up by id. It leaves the registry before the searches further down begin.
        m_world.EntityRemoved.Emit(entity);
        m_world.GetRegistry().Erase(entity);
    } else {
        // Without this the list would keep a pointer to freed memory, and the next FlushAdds would
        // register it.
        pending.erase(pendingEntry);
    }

    // The roster is mended for entities that were never added as well, since an id can be entered
    // there as soon as AssignId has given it.
    MissionRosterRecord& roster = m_world.m_roster;
    if (entity.IsActor()) {
        std::vector<uint32_t>& crew = roster.m_crew;
        const auto member = std::find(crew.begin(), crew.end(), entity.m_id);
        if (member != crew.end()) {
            crew.erase(member);
            // The set keeps names, the counter keeps heads: two lost members with the same
            // definition leave one name but two casualties. Outside an encounter the name is still
            // noted and the counter stays.
            roster.m_lostCrew.insert(static_cast<const Actor&>(entity).GetActorDefinition().GetName().c_str());
            // A crew member lost on a mission costs that mission's score.
            if (m_world.GetEncounterRecord().m_encounter != nullptr) {
                ++roster.m_casualties;
            }
        }
    }

    // The role goes back to 0, meaning none. A stale id could be given out again after the counter
    // wraps, and a stranger would then hold the role.
    if (entity.m_id == roster.m_playerShipId) {
        roster.m_playerShipId = 0;
    } else if (entity.m_id == roster.m_captainId) {
        roster.m_captainId = 0;
    } else if (entity.m_id == roster.m_evacuationShipId) {
        roster.m_evacuationShipId = 0;
    }

    if (registered && entity.GetType() == EntityType::TileMap) {
        // Whatever stands on the ship goes with it, in a later round of this flush. A crew
        // member in the docking overlap stands on the docked ship's tiles too: it stays,
        // handed over to the map that holds its tile now (the player's ship pulling away
        // from the crew it has just put aboard).
        for (const auto& [id, other] : m_world.GetRegistry().GetAll()) {
            // Passes over other maps, entities already on their way out, and those whose recorded
            // map is a different one. RemoveEntity only queues and leaves the registry alone, so
            // the walk may call it.
            if (other->GetType() == EntityType::TileMap || other->GetRemovalState() != 0 ||
                other->m_tileMap != entity.m_id) {
                continue;
            }
            const std::vector<uint32_t>& crew = m_world.GetRosterRecord().m_crew;
            if (other->IsActor() && std::find(crew.begin(), crew.end(), other->m_id) != crew.end() &&
                m_world.GetTileMapAtTile(other->GetTile()) != nullptr) {
                Actor& actor = static_cast<Actor&>(*other);
                ActorSimulator& actors = m_simulator.GetActorSimulator();
                // Paths and plans hold the old ship's nodes.
                actor.m_path.Clear();
                actors.GetActions().EndCurrentAction(actor);
                actors.GetMovement().PlaceActor(actor, actor.m_physics.GetPosition());
                // PlaceActor may find no node, or settle on the old ship again. The actor is
                // spared only when it has a node and its map has changed; otherwise it falls
                // through to the removal below like any other occupant.
                if (actor.m_currentNode != nullptr && actor.m_tileMap != entity.m_id) {
                    continue;
                }
            }
            RemoveEntity(*other, kRemoveSilent);
        }
        // The move range may run over the ship's nodes.
        m_world.m_walkRange.reset();
        m_simulator.GetActorSimulator().GetMovement().Invalidate();
        m_simulator.GetTileMapSimulator().RemoveTileMap(static_cast<TileMap&>(entity));
        // An actor of another map may still hold one of the ship's nodes (it stood on the
        // docking seam, or the ship's node is the one it just left): its nodes die with the
        // ship, so it stands anew on whatever map now holds its tile, or on none.
        const Graph* graph = &static_cast<TileMap&>(entity).GetGraph();
        // The graph pointer serves as an identity to compare nodes against. It is still valid here
        // because the ship is freed only at the end of Destroy.
        for (const auto& [id, other] : m_world.GetRegistry().GetActorView()) {
            Actor& actor = static_cast<Actor&>(*other);
            if (!ActorMovementSimulator::HoldsNodeOf(actor, *graph)) {
                continue;
            }
            ActorSimulator& actors = m_simulator.GetActorSimulator();
            actor.m_path.Clear();
            actors.GetActions().EndCurrentAction(actor);
            // Detached first, so that an actor which is not placed again holds no node of the
            // dying graph.
            actors.GetMovement().DetachFromGraph(actor);
            // An actor already scheduled is not given a new place; detaching is enough until its
            // own round comes.
            if (other->GetRemovalState() == 0) {
                actors.GetMovement().PlaceActor(actor, actor.m_physics.GetPosition());
            }
        }
        if (GameContext* context = m_world.GetContext()) {
            context->m_tileMapRemoved = true;
        }
    }

    if (registered) {
        m_simulator.GetPhysicsSimulator().DestroyPhysics(entity);
        if (m_world.m_characterSimulator != nullptr) {
            m_world.m_characterSimulator->RemoveEntity(entity);
        }
    }
    delete &entity;
}

void EntitySimulator::Clear()
{
    // Pending entities are registered first, so that the walk over the registry meets them too.
    FlushAdds();
    for (const auto& [id, entity] : m_world.GetRegistry().GetAll()) {
        RemoveEntity(*entity, kRemoveSilent);
    }
    // Everything is marked before the first ship is destroyed. The occupants are therefore skipped
    // in Destroy, and no crew is handed over to a docked ship while the world is being emptied.
    FlushRemovals();
    // Spawned by the removals: never added, only deleted.
    while (!m_world.m_pendingAdditions.empty()) {
        // Works on a copy, since the list itself may change while removals are requested.
        const std::vector<Entity*> spawned = m_world.m_pendingAdditions;
        for (Entity* entity : spawned) {
            RemoveEntity(*entity, kRemoveSilent);
        }
        FlushRemovals();
    }
}

Actor* EntitySimulator::SpawnActor(std::string_view name, const fpVector2& position, bool deferred)
{
    return SpawnActor(name, position, deferred, {}, 0);
}

Actor* EntitySimulator::SpawnActor(std::string_view name, const fpVector2& position, bool deferred,
                                   Entity::LevelKey origin, int32_t generatorTag)
{
    std::shared_ptr<const ActorDefinition> definition = ActorDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        ReportUnknownName("actor", name);
        return nullptr;
    }
    auto actor = std::make_unique<Actor>(definition);
    actor->m_levelKey = origin;
    actor->m_generatorTag = generatorTag;

    if (!definition->m_rareHatGroup.empty()) {
        const RareHatDefinition* group = RareHatDefinition::GetTable().Find(definition->m_rareHatGroup);
        if (group != nullptr && !group->GetHats().empty()) {
            // Drawn also when the toggle is on, so the toggle does not shift later draws.
            Random* random = GetGlobalRandom();
            // Without a random source the roll is 1, which fails against a probability of 1 or
            // less. With a probability of 0.05, a roll of 0.03 wins and one of 0.05 does not, as
            // the comparison is strict.
            const float roll = random != nullptr ? random->NextFloat() : 1.0f;
            if (AlwaysRareHatToggle().load() || roll < group->GetProbability()) {
                // Names without a hat definition are dropped before the pick. If one of three hats
                // is undefined, the draw is between the other two, so a won roll is not wasted on
                // a hat that could not be shown.
                std::vector<mapped_const_string_ref> hats;
                for (const mapped_const_string_ref& hat : group->GetHats()) {
                    if (HatDefinition::GetTable().Find(hat) != nullptr) {
                        hats.push_back(hat);
                    }
                }
                if (!hats.empty()) {
                    const int32_t pick = random != nullptr ? random->NextInt(static_cast<int32_t>(hats.size())) : 0;
                    actor->m_hat = hats[static_cast<size_t>(pick)];
                }
            }
        }
    }

    // On the walk graph from the start: an actor without a node never wakes, plans or
    // moves (the raiders a ship's layout puts aboard).
    m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, position);
    // PlaceActor has to come first, because AssignId derives the tile map from the position.
    AssignId(*actor);
    // Reads the hat chosen above, and runs before AddEntity so that listeners of an immediate add
    // meet a fully equipped actor.
    EquipWeaponAndHat(*actor);
    return &static_cast<Actor&>(AddEntity(std::move(actor), deferred));
}

void EntitySimulator::EquipWeaponAndHat(Actor& actor)
{
    // Both slots are emptied before they are filled, so the method can be called again after a
    // change without stacking attachments. An empty name leaves its slot bare.
    actor.RemoveAttachment("Weapon");
    const mapped_const_string_ref weaponName = actor.GetShownWeapon();
    if (!weaponName.empty()) {
        const WeaponDefinition& weapon = WeaponDefinition::GetTable().Get(weaponName);
        GameObject::Attachment attachment;
        attachment.name = InternString("Weapon");
        attachment.bone = InternString("Gun");
        attachment.kind = GameObject::Attachment::kWeapon;
        attachment.appearance.m_rigidCharacter = weapon.GetCharacter();
        attachment.appearance.m_scale = fpVector2(weapon.GetCharacterScale(), weapon.GetCharacterScale());
        actor.AddAttachment(std::move(attachment));
    }

    actor.RemoveAttachment("Hat");
    if (!actor.m_hat.empty()) {
        // A hat name that has no definition leaves the slot empty.
        if (const HatDefinition* hat = HatDefinition::GetTable().Find(actor.m_hat)) {
            GameObject::Attachment attachment;
            attachment.name = InternString("Hat");
            attachment.bone = InternString("Hat");
            attachment.kind = GameObject::Attachment::kHat;
            attachment.appearance.m_rigidCharacter = hat->GetCharacter();
            attachment.appearance.m_scale = fpVector2(hat->GetCharacterScale(), hat->GetCharacterScale());
            actor.AddAttachment(std::move(attachment));
        }
    }
}

void EntitySimulator::ApplyAttachment(GameObject& object, const GameObject::Attachment& attachment)
{
    // Removal comes before the copy is made, so the argument must not refer to one of the object's
    // own attachments.
    object.RemoveAttachment(attachment.name.c_str());
    object.AddAttachment(attachment);
}

void EntitySimulator::ConvertToGameObject(PhysicalObject& object)
{
    // Spawned deferred so that the angle and scale set below are in place before AddEntityNow
    // creates the body and announces the object.
    GameObject* replacement =
        SpawnGameObject(object.m_physics.GetPosition(), object.GetDefinition().m_replacementWhenStill, true);
    if (replacement != nullptr) {
        replacement->m_physics.SetAngle(object.m_physics.GetAngle());
        replacement->GetMutableAppearance().m_scale = object.m_scale;
        std::vector<uint32_t>& replaced = m_world.m_entityIds.m_replacedObjects;
        // Inserting at the upper bound keeps the list ascending: 11 goes into 5, 9, 14 just before
        // the 14.
        replaced.insert(std::upper_bound(replaced.begin(), replaced.end(), replacement->m_id), replacement->m_id);
        // The new object may block tiles the actors could walk before.
        m_simulator.GetActorSimulator().GetMovement().Invalidate();
    }
    RemoveEntity(object, kRemoveSilent);
}

GameObject* EntitySimulator::SpawnGameObject(const fpVector2& position, std::string_view name, bool deferred)
{
    std::shared_ptr<const GameObjectDefinition> definition = GameObjectDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        ReportUnknownName("game object", name);
        return nullptr;
    }
    const std::vector<int32_t>& perDifficulty = definition->m_hitPointsPerDifficulty;
    if (!perDifficulty.empty()) {
        // A list shorter than the difficulty table repeats its last entry: with hit points 30 and
        // 20 and difficulty index 3, the smaller of 3 and 1 is 1, which gives 20. The list is not
        // empty here, so size minus one cannot wrap.
        const size_t index = std::min(GetDifficultyIndex(m_world), perDifficulty.size() - 1);
        // The definition from the table is shared with other objects of that name. Changing a copy
        // keeps this difficulty's hit points out of the table.
        auto variant = std::make_shared<GameObjectDefinition>(*definition);
        variant->m_hitPoints = perDifficulty[index];
        definition = std::move(variant);
    }
    std::unique_ptr<GameObject> object = CreateGameObject(std::move(definition));
    object->m_physics.SetPosition(position);
    AssignId(*object);
    return &static_cast<GameObject&>(AddEntity(std::move(object), deferred));
}

PhysicalObject* EntitySimulator::SpawnPhysicalObject(const fpVector2& position, std::string_view name, bool deferred,
                                                     Entity::LevelKey origin)
{
    std::shared_ptr<const PhysicalObjectDefinition> definition = PhysicalObjectDefinition::GetTable().FindShared(name);
    // Not logged, unlike an unknown actor, game object or projectile: the null result is the only
    // sign. Effects and world texts do the same.
    if (definition == nullptr) {
        return nullptr;
    }
    auto object = std::make_unique<PhysicalObject>(std::move(definition));
    object->m_levelKey = origin;
    object->m_physics.SetPosition(position);
    AssignId(*object);
    return &static_cast<PhysicalObject&>(AddEntity(std::move(object), deferred));
}

Projectile* EntitySimulator::SpawnProjectile(std::string_view name, const fpVector2& position,
                                             const fpVector2& direction, bool deferred)
{
    std::shared_ptr<const ProjectileDefinition> definition = ProjectileDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        ReportUnknownName("projectile", name);
        return nullptr;
    }
    auto projectile = std::make_unique<Projectile>(std::move(definition));
    projectile->m_physics.SetPosition(position);
    // Launched before it is added, so an immediate add creates the body and notifies listeners for
    // a projectile already on its course.
    projectile->Launch(direction);
    AssignId(*projectile);
    return &static_cast<Projectile&>(AddEntity(std::move(projectile), deferred));
}

WorldText* EntitySimulator::SpawnWorldText(const fpVector2& position, std::string_view name, bool deferred)
{
    if (name.empty()) {
        return nullptr;
    }
    std::shared_ptr<const WorldTextDefinition> definition = WorldTextDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        return nullptr;
    }
    // Copied out first, because the move on the next line leaves definition empty.
    const fpVector2 offset = definition->m_offset;
    auto text = std::make_unique<WorldText>(std::move(definition));
    text->m_physics.SetPosition(position + offset);
    AssignId(*text);
    return &static_cast<WorldText&>(AddEntity(std::move(text), deferred));
}

Ladder* EntitySimulator::SpawnLadder(const fpVector2& position, uint32_t lengthInTiles, bool deferred)
{
    auto ladder = std::make_unique<Ladder>();
    ladder->m_height = lengthInTiles;
    ladder->m_physics.SetPosition(position);
    AssignId(*ladder);
    return &static_cast<Ladder&>(AddEntity(std::move(ladder), deferred));
}

ShapeObject* EntitySimulator::SpawnPointShape(Entity::LevelKey origin, const fpVector2& position, bool deferred)
{
    // A point still gets an extent of 1 by 1; only the shape type tells it from a rectangle of
    // that size.
    return SpawnRectShape(origin, position, fpVector2(1.0f, 1.0f), deferred, ShapeObject::kPoint);
}

ShapeObject* EntitySimulator::SpawnRectShape(Entity::LevelKey origin, const fpVector2& position, const fpVector2& size,
                                             bool deferred)
{
    return SpawnRectShape(origin, position, size, deferred, ShapeObject::kRectangle);
}

ShapeObject* EntitySimulator::SpawnRectShape(Entity::LevelKey origin, const fpVector2& position, const fpVector2& size,
                                             bool deferred, int32_t shapeType)
{
    auto shape = std::make_unique<ShapeObject>(shapeType);
    shape->m_levelKey = origin;
    shape->m_size = size;
    // The bounds start at the origin because the position is kept separately: a 4 by 2 shape at
    // (10, 5) has bounds 0, 0, 4, 2.
    shape->m_physics.m_bounds = fpRect(0.0f, 0.0f, size.x, size.y);
    shape->m_physics.SetPosition(position);
    AssignId(*shape);
    return &static_cast<ShapeObject&>(AddEntity(std::move(shape), deferred));
}

Projectile& EntitySimulator::PrepareProjectilePreview(std::string_view name, const fpVector2& position,
                                                      const fpVector2& direction)
{
    std::shared_ptr<const ProjectileDefinition> definition = ProjectileDefinition::GetTable().FindShared(name);
    ASSERT_RELEASE(definition != nullptr, "Missing definition '" << name << "' in projectiles");
    // The cast holds because the constructor fills m_templateEntity with a Projectile. The same
    // object serves each preview, so the returned reference shows the latest shot and the next
    // call overwrites it.
    auto& preview = static_cast<Projectile&>(*m_templateEntity);
    preview.Initialize(std::move(definition));
    preview.m_physics.SetPosition(position);
    preview.Launch(direction);
    // Uses up a number like any spawn: with the counter at 80 the preview becomes 81 and the next
    // entity 82. The registry does not hold the preview, so it cannot be found there by this id.
    AssignId(preview);
    return preview;
}

Effect* EntitySimulator::SpawnEffect(const fpVector2& position, std::string_view name, bool deferred, float rotation,
                                     float depth)
{
    std::shared_ptr<const EffectDefinition> definition = EffectDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        return nullptr;
    }
    auto effect = std::make_unique<Effect>(std::move(definition));
    effect->m_physics.SetPosition(position);
    effect->m_angle = rotation;
    effect->m_depth = depth;
    AssignId(*effect);
    return &static_cast<Effect&>(AddEntity(std::move(effect), deferred));
}

void EntitySimulator::SetUpDoor(Door& door, const PropertyMap& properties, bool alarmLocked)
{
    door.m_opensOnAlarm = properties.GetBool("OpenOnAlarm", false);
    // The docking case wins over the alarm lock. For a record with both, m_opensOnAlarm keeps what
    // the property said.
    if (properties.GetBool("DockingDoor", false)) {
        door.m_dockingDoor = true;
        door.m_activation.enabled = false;
    } else if (alarmLocked) {
        door.m_opensOnAlarm = true;
        door.m_activation.enabled = false;
    }
    // The door may have been spawned deferred, and it has to be in the world before its tiles are
    // changed. Everything else that is pending enters with it.
    FlushAdds();
    m_simulator.GetTileMapSimulator().ApplyObjectToTiles(door);
}

void EntitySimulator::SetUpLevelEffect(Effect& effect, const PropertyMap& properties)
{
    effect.SetLevelEvents(properties.GetString("Event", ""), properties.GetString("OffEvent", ""),
                          properties.GetString("ToggleEvent", ""));
}

TileMap& EntitySimulator::AddLevelTileMap(std::unique_ptr<TileMap> tileMap)
{
    AssignId(*tileMap);
    // EntityAdded fires inside this call, before the walk graph exists.
    TileMap& added = static_cast<TileMap&>(AddEntity(std::move(tileMap), false));
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    tileMaps.BuildGraph(added);
    tileMaps.LinkPlayerShipCollision(added);
    tileMaps.RebuildGraphs();
    // Comes last, so listeners that need the finished graph and collision links should wait for
    // this event and not for EntityAdded.
    m_world.TileMapChanged.Emit(added);
    return added;
}

} // namespace zov
