/*
 * Keeps several id tables of the same entities in step, so lookups and walks by type or actor need
 * no filtering. Insert and Erase touch the same set of tables, chosen by the entity's type and
 * IsActor. Id, type and actor status must therefore stay unchanged while an entity is registered.
 */
#include "EntityRegistry.h"

#include "Assert.h"

namespace zov {

namespace {

constexpr uint64_t kRegistryInitialBuckets = 16;
constexpr float kRegistryMaxLoadFactor = 1.0f;

size_t RegistryTypeIndex(EntityType type)
{
    const auto index = static_cast<size_t>(type);
    // Falls back to index 0 when execution continues after the assertion, which keeps the array
    // access in bounds.
    if (!ASSERT_PROGRAMMER(index < size_t(EntityRegistry::TypeCount), "EntityRegistry: unknown entity type " << index)) {
        return 0;
    }
    return index;
}

} // namespace

EntityRegistry::EntityRegistry()
    : m_all(kRegistryInitialBuckets, kRegistryMaxLoadFactor), m_actors(kRegistryInitialBuckets, kRegistryMaxLoadFactor)
{
    for (size_t i = 0; i < m_byType.size(); ++i) {
        m_byType[i] = EntityMap(kRegistryInitialBuckets, kRegistryMaxLoadFactor);
        // The view holds the address of the array element, so later inserts into that table show
        // up in it.
        m_views[i] = EntityView{&m_byType[i], this};
    }
    m_actorView = EntityView{&m_actors, this};
}

void EntityRegistry::Insert(Entity& entity)
{
    const uint32_t id = entity.m_id;
    m_all.insert({id, &entity});
    m_byType[RegistryTypeIndex(entity.GetType())].insert({id, &entity});
    if (entity.IsActor()) {
        m_actors.insert({id, &entity});
    }
}

void EntityRegistry::Erase(Entity& entity)
{
    const uint32_t id = entity.m_id;
    const auto found = m_all.find(id);
    // The pointer is compared as well as the id: an entity whose insert lost to an earlier one
    // with the same id must not remove that one.
    if (!ASSERT_PROGRAMMER(found != m_all.end() && found->second == &entity,
                           "EntityRegistry::Erase: entity " << id << " is not registered")) {
        return;
    }
    m_all.erase(found);
    EntityMap& typed = m_byType[RegistryTypeIndex(entity.GetType())];
    const auto typedFound = typed.find(id);
    if (typedFound != typed.end()) {
        typed.erase(typedFound);
    }
    if (entity.IsActor()) {
        const auto actorFound = m_actors.find(id);
        if (actorFound != m_actors.end()) {
            m_actors.erase(actorFound);
        }
    }
}

Entity* EntityRegistry::FindIn(const EntityMap& map, uint32_t id)
{
    const auto found = map.find(id);
    // An unknown id gives null, not an assertion.
    return found != map.end() ? found->second : nullptr;
}

Entity* EntityRegistry::Find(EntityType type, uint32_t id) const
{
    return FindIn(m_byType[RegistryTypeIndex(type)], id);
}

Entity* EntityRegistry::FindActor(uint32_t id) const
{
    return FindIn(m_actors, id);
}

} // namespace zov
