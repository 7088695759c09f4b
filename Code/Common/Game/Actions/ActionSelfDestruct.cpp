#include "ActionSelfDestruct.h"

#include "Actor.h"
#include "AIScoring.h"
#include "Constants.h"
#include "EntitySimulator.h"
#include "Graph.h"
#include "PhysicsSimulator.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "WorldState.h"

namespace zov {

namespace {

// The square around the actor's node that the blast is meant for: a tile either side,
// a tile above and two below the node's row.
constexpr float kBlastBoxWidth = 240.0f;
constexpr float kBlastBoxHeight = 180.0f;

} // namespace

ActionSelfDestruct::ActionSelfDestruct(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSelfDestruct::~ActionSelfDestruct() = default;

void ActionSelfDestruct::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
    // Mode 0: the removal carries the consequences of the actor's destruction.
    context.simulator->GetEntitySimulator().RemoveEntity(*context.actor, 0);
    // Play holds on the spot while the blast is seen.
    if (SequenceProjectile* step = context.simulator->GetSequenceSimulator().PushProjectile()) {
        step->m_linger = Constants::GetDefault().m_cameraLingerTimeHurt;
    }
}

void ActionSelfDestruct::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    const GraphNode* node = context.simulator->GetTileMapSimulator().GetNode(context.tile);
    if (node == nullptr) {
        return;
    }
    // The blast box starts half a tile left of the tile and one tile above it.
    const fpVector2 corner = TileCorner(node->m_tile);
    const fpRect box(corner.x - kTileWidth / 2.0f, corner.y - kTileHeight, kBlastBoxWidth, kBlastBoxHeight);
    m_nearby.clear();
    context.simulator->GetPhysicsSimulator().GetEntitiesInRect(box, 1u, m_nearby);
    for (const Entity* entity : m_nearby) {
        if (!entity->IsActor()) {
            continue;
        }
        const fpVector2 position = entity->m_physics.GetPosition();
        const fpRect& bounds = entity->m_physics.m_bounds;
        const float left = position.x + bounds.x;
        const float top = position.y + bounds.y;
        const bool overlaps =
            left < box.x + box.w && left + bounds.w > box.x && top < box.y + box.h && top + bounds.h > box.y;
        if (overlaps && IsValidTarget(context, *entity)) {
            AddAbilityOrder(context, abilityIndex, orders, false, false);
            break;
        }
    }
    m_nearby.clear();
}

} // namespace zov
