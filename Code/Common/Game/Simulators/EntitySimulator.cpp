#include "EntitySimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Door.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "PropertyMap.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

EntitySimulator::EntitySimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

EntitySimulator::~EntitySimulator()
{
    Clear();
}

uint32_t EntitySimulator::AssignId(Entity& entity)
{
    uint32_t id = m_world.m_nextEntityId + 1;
    if (id == 0) {
        id = 1; // 0 means "none" everywhere
    }
    m_world.m_nextEntityId = id;
    entity.m_id = id;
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

Entity& EntitySimulator::AddEntity(std::unique_ptr<Entity> entity, bool deferred)
{
    Entity& added = *entity.release();
    if (deferred) {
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
    m_world.EntityAdded.Emit(entity);
}

void EntitySimulator::FlushAdds()
{
    // Listeners may spawn deferred while a round runs: those land in the world's fresh
    // list and are added by the next round.
    while (!m_world.m_pendingAdditions.empty()) {
        m_addScratch.clear();
        m_addScratch.swap(m_world.m_pendingAdditions);
        for (Entity* entity : m_addScratch) {
            AddEntityNow(*entity);
            entity->m_lifecycle = Entity::Lifecycle::Added;
        }
    }
    m_addScratch.clear();
}

void EntitySimulator::RemoveEntity(Entity& entity, int32_t mode)
{
    if (entity.GetRemovalState() != 0) {
        return; // the first scheduled mode wins
    }
    entity.RequestRemoval(mode);
    m_world.m_pendingRemovals.push_back(&entity);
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
    while (!m_world.m_pendingRemovals.empty()) {
        m_removeScratch.clear();
        m_removeScratch.swap(m_world.m_pendingRemovals);
        for (Entity* entity : m_removeScratch) {
            Destroy(*entity);
        }
    }
    m_removeScratch.clear();
}

void EntitySimulator::Destroy(Entity& entity)
{
    std::vector<Entity*>& pending = m_world.m_pendingAdditions;
    const auto pendingEntry = std::find(pending.begin(), pending.end(), &entity);
    // Spawned deferred and never added: no body, no registry entry, no event.
    const bool registered = pendingEntry == pending.end();
    if (registered) {
        m_world.EntityRemoved.Emit(entity);
        m_world.GetRegistry().Erase(entity);
    } else {
        pending.erase(pendingEntry);
    }

    if (entity.IsActor()) {
        std::vector<uint32_t>& crew = m_world.m_crew;
        const auto member = std::find(crew.begin(), crew.end(), entity.m_id);
        if (member != crew.end()) {
            crew.erase(member);
            m_world.m_lostCrew.insert(static_cast<const Actor&>(entity).GetActorDefinition().GetName().c_str());
        }
    }

    if (entity.m_id == m_world.m_playerShipId) {
        m_world.m_playerShipId = 0;
    } else if (entity.m_id == m_world.m_captainId) {
        m_world.m_captainId = 0;
    } else if (entity.m_id == m_world.m_evacuationShipId) {
        m_world.m_evacuationShipId = 0;
    }

    if (registered && entity.GetType() == EntityType::TileMap) {
        // Whatever stands on the ship goes with it, in a later round of this flush.
        for (const auto& [id, other] : m_world.GetRegistry().GetAll()) {
            if (other->GetType() != EntityType::TileMap && other->GetRemovalState() == 0 &&
                other->m_tileMap == entity.m_id) {
                RemoveEntity(*other, kRemoveSilent);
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
    FlushAdds();
    for (const auto& [id, entity] : m_world.GetRegistry().GetAll()) {
        RemoveEntity(*entity, kRemoveSilent);
    }
    FlushRemovals();
}

GameObject* EntitySimulator::SpawnGameObject(const fpVector2& position, std::string_view name, bool deferred)
{
    std::shared_ptr<const GameObjectDefinition> definition = GameObjectDefinition::GetTable().FindShared(name);
    if (definition == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GameObject> object = CreateGameObject(std::move(definition));
    object->m_physics.SetPosition(position);
    AssignId(*object);
    return &static_cast<GameObject&>(AddEntity(std::move(object), deferred));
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
    effect->m_value = depth;
    AssignId(*effect);
    return &static_cast<Effect&>(AddEntity(std::move(effect), deferred));
}

void EntitySimulator::SetUpDoor(Door& door, const PropertyMap& properties, bool alarmLocked)
{
    door.m_opensOnAlarm = properties.GetBool("OpenOnAlarm", false);
    if (properties.GetBool("DockingDoor", false)) {
        door.m_dockingDoor = true;
        door.m_activation.enabled = false;
    } else if (alarmLocked) {
        door.m_opensOnAlarm = true;
        door.m_activation.enabled = false;
    }
    FlushAdds();
}

void EntitySimulator::SetUpLevelEffect(Effect& effect, const PropertyMap& properties)
{
    effect.SetLevelEvents(properties.GetString("Event", ""), properties.GetString("OffEvent", ""),
                          properties.GetString("ToggleEvent", ""));
}

TileMap& EntitySimulator::AddLevelTileMap(std::unique_ptr<TileMap> tileMap)
{
    AssignId(*tileMap);
    TileMap& added = static_cast<TileMap&>(AddEntity(std::move(tileMap), false));
    m_world.TileMapChanged.Emit(added);
    return added;
}

} // namespace zov
