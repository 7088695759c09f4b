/*
 * Spawns the child objects listed in a game object's definition and pins them to bones of the
 * parent's character. Each spawn records a link from the child's id to its parent and bone in the
 * world's map, which Update walks to place children and prune links. Start children come from the
 * entity-added signal, while a request for the full list waits for Update, which spawns before it
 * places.
 */
#include "ChildObjectSimulator.h"

#include "Entity.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Matrix4x3.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cmath>

namespace zov {

namespace {

constexpr float kChildHalfPi = 1.5707964f;

} // namespace

ChildObjectSimulator::ChildObjectSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    m_connections.push_back(m_world.EntityAdded.Connect(this, &ChildObjectSimulator::OnEntityAdded));
}

ChildObjectSimulator::~ChildObjectSimulator() = default;

void ChildObjectSimulator::OnEntityAdded(Entity& entity)
{
    // Children of an object read from a save come back from the save themselves.
    if (entity.GetType() == EntityType::GameObject && entity.m_lifecycle == Entity::Lifecycle::Created) {
        SpawnChildObjects(static_cast<GameObject&>(entity), true);
    }
}

// Without atStartOnly the start entries are spawned too. Children already present are not looked
// for, so every call adds a new set.
void ChildObjectSimulator::SpawnChildObjects(GameObject& parent, bool atStartOnly)
{
    // Copied: spawning may reach code that keeps the parent's definition alive only
    // through the parent.
    const std::shared_ptr<const GameObjectDefinition> definition = parent.GetDefinitionShared();
    for (const GameObjectDefinition::ChildObject& entry : definition->m_childObjects) {
        if (atStartOnly && !entry.m_spawnAtStart) {
            continue;
        }
        // The parent's position is only a starting place; Update moves the child to its bone.
        GameObject* child = m_simulator.GetEntitySimulator().SpawnGameObject(parent.m_physics.GetPosition(),
                                                                             entry.m_definition.c_str(), true);
        if (child == nullptr) {
            continue;
        }
        child->m_faction = parent.m_faction;
        RegisterChild(*child, parent.m_id, entry.m_bone);
    }
}

// Links are keyed by child, so a child has one parent and registering it again replaces the link.
void ChildObjectSimulator::RegisterChild(Entity& child, uint32_t parentId, mapped_const_string_ref bone)
{
    m_world.m_childObjects[child.m_id] = WorldState::ChildObjectLink{parentId, bone};
    if (m_world.m_characterSimulator != nullptr) {
        if (CharacterState* state = m_world.m_characterSimulator->FindCharacterState(child.m_id)) {
            state->childObject = true;
        }
    }
}

// A link counts until Update drops it, even while its child still waits to be added.
bool ChildObjectSimulator::HasChildObjects(const Entity& entity) const
{
    for (const auto& [child, link] : m_world.m_childObjects) {
        if (link.m_parentId == entity.m_id) {
            return true;
        }
    }
    return false;
}

// Only the id is kept, as the parent may be gone by the next Update, which then skips the request.
void ChildObjectSimulator::RequestChildObjects(uint32_t parentId)
{
    m_pending.push_back(parentId);
}

void ChildObjectSimulator::Update()
{
    // Swapped out first: a spawn may request more, which wait for the next update.
    std::vector<uint32_t> pending;
    pending.swap(m_pending);
    for (const uint32_t id : pending) {
        if (GameObject* parent = m_world.FindGameObject(id)) {
            SpawnChildObjects(*parent, false);
        }
    }

    // Ids are collected here and handled after the loop, because erasing a link during the walk
    // would invalidate the iterator in use.
    std::vector<uint32_t> dropped;
    std::vector<uint32_t> removed;
    const RigidCharacterSimulator* characters = m_world.m_characterSimulator.get();
    for (const auto& [childId, link] : m_world.m_childObjects) {
        Entity* child = m_world.FindEntity(childId);
        if (child == nullptr) {
            // A child spawned this update waits, deferred, for the next flush of adds.
            if (m_world.FindPendingEntity(childId) == nullptr) {
                dropped.push_back(childId);
            }
            continue;
        }
        Matrix4x3 bone;
        if (characters == nullptr || !characters->FindPoint(link.m_parentId, link.m_bone.c_str(), bone, -1)) {
            // The parent's character or its bone is gone: so is the child.
            removed.push_back(childId);
            continue;
        }
        // Rows: X axis, Y axis, Z axis, position.
        const float yx = bone.At(1, 0);
        const float yy = bone.At(1, 1);
        // A bone whose Y axis is (1, 0) gives atan2 0 and an angle of about 1.57, so a rotating
        // child faces (0, 1). The sum is not wrapped and can reach about 4.71.
        const float angle = std::atan2(yy, yx) + kChildHalfPi;
        child->m_physics.SetPosition(fpVector2(bone.At(3, 0), bone.At(3, 1)));
        child->m_physics.SetAngle(angle);
        if (child->GetType() == EntityType::GameObject) {
            auto& object = static_cast<GameObject&>(*child);
            if (object.GetDefinition().m_directionMode == DirectionMode::Rotate) {
                object.m_facing = fpVector2(std::cos(angle), std::sin(angle));
            }
        }
    }
    for (const uint32_t id : removed) {
        m_simulator.GetEntitySimulator().RemoveEntityById(id, 0);
    }
    for (const uint32_t id : dropped) {
        m_world.m_childObjects.erase(id);
    }
    // With the link gone, HasChildObjects stops counting the child and no later update asks for
    // its removal again.
    for (const uint32_t id : removed) {
        m_world.m_childObjects.erase(id);
    }
}

} // namespace zov
