#pragma once

#include "Entity.h"
#include "HashMapRH.h"

#include <array>
#include <cstdint>

namespace zov {

class EntityRegistry;

using EntityMap = HashMapRH<uint32_t, Entity*>;

// One kind of entity as a walkable range, without knowing where its table lies.
struct EntityView
{
    const EntityMap* m_map = nullptr;
    const EntityRegistry* m_registry = nullptr;

    EntityMap::const_iterator begin() const { return m_map->begin(); }
    EntityMap::const_iterator end() const { return m_map->end(); }
    uint64_t size() const { return m_map->size(); }
    bool empty() const { return m_map->empty(); }
};

// The entity tables of a world: all entities, one table per type code and the actors,
// each keyed by id. It never owns an entity. Invariants: an entity is in the all-
// entities table and in its type's table together or in neither; an actor is also in
// the actor table; ids are unique. The views point into this object, so it is neither
// copied nor moved.
class EntityRegistry
{
public:
    static constexpr int TypeCount = 8;

    EntityRegistry();
    EntityRegistry(const EntityRegistry&) = delete;
    EntityRegistry& operator=(const EntityRegistry&) = delete;

    // Enters the entity in its tables; an id already present keeps its old entry (the
    // entity stream refuses a repeated id before it gets here).
    void Insert(Entity& entity);
    // Takes the entity's id out of its tables. The entity must be registered.
    void Erase(Entity& entity);

    // Inline: the lookup by id is the world's most frequent call.
    Entity* Find(uint32_t id) const
    {
        const auto found = m_all.find(id);
        return found != m_all.end() ? found->second : nullptr;
    }
    Entity* Find(EntityType type, uint32_t id) const;
    Entity* FindActor(uint32_t id) const;

    const EntityMap& GetAll() const { return m_all; }
    const EntityView& GetView(EntityType type) const { return m_views[static_cast<size_t>(type)]; }
    const EntityView& GetActorView() const { return m_actorView; }

private:
    static Entity* FindIn(const EntityMap& map, uint32_t id);

    EntityMap m_all;
    std::array<EntityMap, TypeCount> m_byType;
    std::array<EntityView, TypeCount> m_views;
    EntityMap m_actors;
    EntityView m_actorView;
};

} // namespace zov
