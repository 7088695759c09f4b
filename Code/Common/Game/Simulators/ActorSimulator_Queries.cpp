/*
 * Answers positional questions about the actors of the world and carries out a few commands on
 * them: walking to a tile, paying for movement and taking note of damage. Faction and proximity
 * questions scan the registry's views, while questions about what occupies a spot ask the physics
 * world with a tile-sized box and go from each hit to its owner. Those box queries share
 * m_queryObjects as scratch space, so its contents last only until the next one. MoveActorTo
 * leaves its result in the actor's m_path, which IsSettled, IsActorVisible and GetPathHeadTile
 * then read.
 */
#include "ActorSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "InteractionSimulator.h"
#include "PhysicsObject.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <cstdlib>
#include <limits>

namespace zov {

namespace {

// Physics categories of the entities found at a position.
constexpr uint32_t kQueriesEntitiesMask = 192;
constexpr uint32_t kQueriesFlyingForbidden = 2;
// 130 is 128 + 2: ground actors are refused what flying ones are, plus the bit 128.
constexpr uint32_t kQueriesGroundForbidden = 130;
// Stands in for the actor's remaining movement, which MoveActorTo neither checks nor spends.
constexpr float kQueriesMoveBudget = 100000.0f;
// Below this speed, in world units per second, a loose object counts as at rest.
constexpr float kQueriesRestSpeed = 0.01f;

// Flying is a trait of the definition; an actor in mid-jump, with m_airHeight above 0, does not
// count.
bool QueriesIsFlying(const GameObject& object)
{
    return object.GetDefinition().m_isFlying;
}

} // namespace

bool ActorSimulator::IsSettled() const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::PhysicalObject)) {
        const fpVector2 velocity = entity->m_physics.GetVelocity();
        // Squares are compared, which saves the root. The limit applies to the whole speed: 0.008
        // on both axes gives 0.000128, above 0.0001, so the object still moves.
        if (velocity.x * velocity.x + velocity.y * velocity.y > kQueriesRestSpeed * kQueriesRestSpeed) {
            return false;
        }
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        // Height is tested as well as the path, since an actor can be in the air with no path
        // left.
        if (!actor.m_path.IsEmpty() || actor.m_airHeight > 0.0f) {
            return false;
        }
    }
    return true;
}

namespace {

// The standing, non-flying game object of another faction than actor's, or null.
const GameObject* QueriesAdjacentCandidate(const Actor& actor, const Entity& entity)
{
    // The type test must come before the cast below.
    if (entity.GetRemovalState() != 0 || entity.GetType() != EntityType::GameObject) {
        return nullptr;
    }
    const GameObject& other = static_cast<const GameObject&>(entity);
    // The faction test also drops the actor itself, so callers need no separate check for it.
    if (QueriesIsFlying(other) || other.m_faction == actor.m_faction) {
        return nullptr;
    }
    return &other;
}

} // namespace

// Replaces the contents of out, unlike the other collectors here. For tile (5,5), someone on (4,6)
// or (6,5) is listed, but not on (5,6) or (7,5).
void ActorSimulator::CollectAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable,
                                           std::vector<uint32_t>& out) const
{
    out.clear();
    const EntityRegistry& registry = m_world.GetRegistry();
    const EntityView& view = actorTable ? registry.GetActorView() : registry.GetView(EntityType::GameObject);
    for (const auto& [id, entity] : view) {
        const GameObject* other = QueriesAdjacentCandidate(actor, *entity);
        if (other == nullptr) {
            continue;
        }
        const iVector2 otherTile = other->GetTile();
        // Beside, never straight above or below.
        if (std::abs(otherTile.x - tile.x) == 1 && std::abs(otherTile.y - tile.y) <= 1) {
            out.push_back(id);
        }
    }
}

// The reverse of the test in CollectAdjacentActors, so both must change together. Someone on (5,5)
// yields columns 4 and 6 in rows 4 to 6; another on (7,5) yields column 6 again, hence the
// duplicates.
void ActorSimulator::CollectTilesBesideActors(const Actor& actor, bool actorTable, std::vector<iVector2>& out) const
{
    const EntityRegistry& registry = m_world.GetRegistry();
    const EntityView& view = actorTable ? registry.GetActorView() : registry.GetView(EntityType::GameObject);
    for (const auto& [id, entity] : view) {
        const GameObject* other = QueriesAdjacentCandidate(actor, *entity);
        if (other == nullptr) {
            continue;
        }
        const iVector2 otherTile = other->GetTile();
        for (int32_t dy = -1; dy <= 1; ++dy) {
            out.emplace_back(otherTile.x - 1, otherTile.y + dy);
            out.emplace_back(otherTile.x + 1, otherTile.y + dy);
        }
    }
}

bool ActorSimulator::HasAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable)
{
    // m_adjacentIds is overwritten by each call, which is why this method is not const.
    CollectAdjacentActors(actor, tile, actorTable, m_adjacentIds);
    return !m_adjacentIds.empty();
}

bool ActorSimulator::IsOnSpecialNode(const Actor& /*actor*/) const
{
    // Actors keep no attachment to an object's node yet, so none stands on one.
    return false;
}

void ActorSimulator::CollectEntitiesAtTile(const fpVector2& position, std::vector<uint32_t>& out)
{
    // Position is the centre, so half a tile is taken off to get the box's corner.
    const fpRect box(position.x - kTileWidth / 2.0f, position.y - kTileHeight / 2.0f, kTileWidth, kTileHeight);
    m_queryObjects.clear();
    m_world.m_physicsWorld.GetObjects(box, kQueriesEntitiesMask, m_queryObjects);
    for (const PhysicsObject* object : m_queryObjects) {
        if (object->m_owner != nullptr) {
            out.push_back(object->m_owner->m_id);
        }
    }
}

bool ActorSimulator::IsActorVisible(const Actor& actor) const
{
    if (!m_world.IsTileHidden(actor.GetTile(), false)) {
        return true;
    }
    return !actor.m_path.IsEmpty() && !m_world.IsTileHidden(GetPathHeadTile(actor), false);
}

iVector2 ActorSimulator::GetPathHeadTile(const Actor& actor) const
{
    // The path is stored with its destination first, so the front node is the goal and not the
    // next step.
    if (actor.m_path.IsEmpty() || actor.m_path.m_nodes.front().m_node == nullptr) {
        return actor.GetTile();
    }
    return actor.m_path.m_nodes.front().m_node->m_tile;
}

bool ActorSimulator::MoveActorTo(Actor& actor, const iVector2& tile, bool force)
{
    // The actor itself is excluded, so it cannot block an order to its own tile.
    if (!force && FindActorAtTile(tile, &actor, false) != nullptr) {
        return false;
    }
    GraphNode* start = actor.m_currentNode;
    if (start == nullptr) {
        return false;
    }
    // Comes after the refusals above, so a refused order leaves the present walk alone. A failed
    // search below does not: the old walk has already been stopped.
    m_movement->StopMovement(actor);
    const ActorDefinition& definition = actor.GetActorDefinition();
    PathRequest request;
    request.m_start = start->m_tile;
    request.m_goal = tile;
    request.m_budget = kQueriesMoveBudget;
    request.m_forbidden = QueriesIsFlying(actor) ? kQueriesFlyingForbidden : kQueriesGroundForbidden;
    request.m_jumpHeight = definition.m_jumpHeight;
    m_movement->FindPath(actor, request, actor.m_path);
    if (!actor.m_path.IsEmpty()) {
        actor.m_poseRefresh = true;
        return true;
    }
    // An empty path means either no route or nothing to walk; only the second, with the goal equal
    // to the start node's tile, is a success.
    return tile == start->m_tile;
}

GameObject* ActorSimulator::FindInteractionTarget(const Actor& actor, uint32_t interactionMask)
{
    return FindInteractionTarget(actor.GetTile(), actor.m_id, interactionMask);
}

GameObject* ActorSimulator::FindInteractionTarget(const iVector2& tile, uint32_t actorId, uint32_t interactionMask)
{
    const Actor* actor = m_world.FindActor(actorId);
    if (actor == nullptr) {
        return nullptr;
    }
    // Built from the tile's corner, so no half-tile shift is needed here.
    const fpRect box(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight, kTileWidth,
                     kTileHeight);
    m_queryObjects.clear();
    m_world.m_physicsWorld.GetObjects(box, 0xFFFFFFFFu, m_queryObjects);
    // With priorities 2, 5 and 5 in query order, the third object is returned.
    GameObject* best = nullptr;
    // Nothing called inside the loop may refill m_queryObjects, as that would invalidate the
    // iteration.
    for (const PhysicsObject* object : m_queryObjects) {
        Entity* owner = object->m_owner;
        if (owner == nullptr || owner == actor || owner->GetType() != EntityType::GameObject) {
            continue;
        }
        GameObject& candidate = static_cast<GameObject&>(*owner);
        // The interaction rules' own test, without side effects; without them nothing is usable.
        if (m_simulator == nullptr ||
            !m_simulator->GetInteractionSimulator().RequestInteraction(actorId, candidate.m_id, interactionMask, true)) {
            continue;
        }
        // A later candidate wins a tie.
        if (best == nullptr ||
            candidate.GetDefinition().m_interactable.m_priority >= best->GetDefinition().m_interactable.m_priority) {
            best = &candidate;
        }
    }
    return best;
}

std::vector<Actor*> ActorSimulator::GetActorsOnSameTileMap() const
{
    // The tile map in play is the one the current actor stands in.
    std::vector<Actor*> actors;
    // Without a current actor the list is empty; otherwise the current actor is itself part of it.
    const Actor* current = m_world.GetCurrentActor();
    if (current == nullptr) {
        return actors;
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        if (entity->m_tileMap == current->m_tileMap) {
            actors.push_back(static_cast<Actor*>(entity));
        }
    }
    return actors;
}

Actor* ActorSimulator::FindActorByDefinitionName(std::string_view name) const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (std::string_view(actor.GetActorDefinition().GetName().c_str()) == name) {
            return &actor;
        }
    }
    return nullptr;
}

void ActorSimulator::SpendMovement(Actor& actor, float distance)
{
    // Must run before the movement is zeroed. With 4 left, a sprinter walking 6 loses its actions,
    // while one walking exactly 4 keeps them.
    if (distance > actor.m_movementLeft && actor.GetActorDefinition().m_canSprint && actor.m_actionsLeft > 0) {
        actor.m_actionsLeft = 0;
    }
    actor.m_movementLeft = 0.0f;
}

void ActorSimulator::OnActorDamaged(Actor& actor, int32_t amount)
{
    // m_blockAlert prevents only the waking; the damage below is still counted.
    if (!actor.m_blockAlert) {
        actor.m_activated = true;
    }
    // Counted for the shrug at the actor's next turn start; a hit the damage rules
    // clamped to nothing takes nothing back.
    if (amount > 0) {
        // Saturates instead of overflowing: with 2147483640 pending, only 7 more fit, so a hit of
        // 10 sets the maximum, 2147483647.
        actor.m_pendingShrugDamage = amount > std::numeric_limits<int32_t>::max() - actor.m_pendingShrugDamage
                                         ? std::numeric_limits<int32_t>::max()
                                         : actor.m_pendingShrugDamage + amount;
    }
}

} // namespace zov
