#include "ActorSimulator.h"

#include "Actor.h"
#include "Graph.h"
#include "PhysicsObject.h"
#include "TileSize.h"
#include "WorldState.h"

namespace zov {

namespace {

// Physics categories of the objects that can stand on a tile.
constexpr uint32_t kActorAtTileMask = 193;

bool ActorQueryBoxesOverlap(const fpRect& a, const fpRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

ActorSimulator::ActorSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator)
    , m_world(world)
    , m_movement(simulator, world)
    , m_ai(simulator, world)
    , m_alert(simulator, world)
{
    (void)m_simulator;
}

bool ActorSimulator::IsPlayerActor(const Actor& actor) const
{
    return m_world.GetPlayerFaction() == actor.m_faction.c_str();
}

GameObject* ActorSimulator::FindActorAtTile(const iVector2& tile, const Actor* exclude, bool overlap)
{
    const fpRect box(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight, kTileWidth,
                     kTileHeight);
    m_queryResults.clear();
    m_world.m_physicsWorld.GetObjects(box, kActorAtTileMask, m_queryResults);
    for (PhysicsObject* object : m_queryResults) {
        Entity* entity = object->m_owner;
        if (entity == nullptr || entity->GetType() != EntityType::GameObject || entity->GetRemovalState() != 0) {
            continue;
        }
        GameObject& gameObject = static_cast<GameObject&>(*entity);
        if (gameObject.m_state > 1) {
            continue;
        }
        if (entity->IsActor()) {
            const Actor& actor = static_cast<const Actor&>(*entity);
            if (&actor != exclude && actor.m_path.IsEmpty() && actor.GetTile() == tile) {
                return &gameObject;
            }
            continue;
        }
        if (entity->GetTile() == tile) {
            return &gameObject;
        }
        if (overlap) {
            const fpVector2 position = object->GetPosition();
            const fpRect bounds(position.x + object->m_bounds.x, position.y + object->m_bounds.y, object->m_bounds.w,
                                object->m_bounds.h);
            if (ActorQueryBoxesOverlap(bounds, box)) {
                return &gameObject;
            }
        }
    }
    // An actor on its way counts on the tile it walks to.
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (&actor == exclude || actor.GetRemovalState() != 0 || actor.m_path.IsEmpty()) {
            continue;
        }
        const GraphNode* destination = actor.m_path.m_nodes.front().m_node;
        if (destination != nullptr && destination->m_tile == tile) {
            return &actor;
        }
    }
    return nullptr;
}

void ActorSimulator::Update(const FrameTime& /*time*/) {}

void ActorSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
