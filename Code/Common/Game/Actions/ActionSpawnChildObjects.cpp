#include "ActionSpawnChildObjects.h"

#include "ActionDefinition.h"

namespace zov {

ActionSpawnChildObjects::ActionSpawnChildObjects(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSpawnChildObjects::~ActionSpawnChildObjects() = default;

// Unfinished.
bool ActionSpawnChildObjects::CanUse(ActorContext& context)
{
    return Action::CanUse(context);
}

void ActionSpawnChildObjects::Perform(const FrameTime& time, ActionContext& context)
{
    Action::Perform(time, context);
}

void ActionSpawnChildObjects::OnTurnStart(ActionContext&) {}

void ActionSpawnChildObjects::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    AddAbilityOrder(context, abilityIndex, orders, true, true);
}

} // namespace zov
