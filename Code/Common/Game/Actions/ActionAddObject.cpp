/*
 * Spawns one entity, named by the action's properties, at the tile of the actor's current node and
 * ends in the same update. The position is worked out once and serves both kinds of entity.
 */
#include "ActionAddObject.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "EntitySimulator.h"
#include "Graph.h"
#include "Simulator.h"
#include "TileSize.h"

#include <string>

namespace zov {

ActionAddObject::ActionAddObject(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition))
{
}

ActionAddObject::~ActionAddObject() = default;

void ActionAddObject::Perform(const FrameTime&, ActionContext& context)
{
    // Set before the early returns, so the action also ends when there is no node or neither
    // property names anything.
    context.done = true;
    const GraphNode* node = context.actor->m_currentNode;
    if (node == nullptr) {
        return;
    }
    const fpVector2 position = TileCorner(node->m_tile);
    const PropertyMap& properties = GetDefinition().m_properties;
    EntitySimulator& entities = context.simulator->GetEntitySimulator();
    // The game object wins when both are named.
    const std::string objectName = properties.GetString("GameObject", "");
    if (!objectName.empty()) {
        entities.SpawnGameObject(position, objectName, true);
        return;
    }
    const std::string actorName = properties.GetString("Actor", "");
    if (!actorName.empty()) {
        entities.SpawnActor(actorName, position, true);
    }
}

} // namespace zov
