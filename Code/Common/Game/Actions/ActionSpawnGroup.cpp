#include "ActionSpawnGroup.h"

#include "ActionDefinition.h"

namespace zov {

ActionSpawnGroup::ActionSpawnGroup(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
}

ActionSpawnGroup::~ActionSpawnGroup() = default;

// Unfinished.
bool ActionSpawnGroup::CanUse(ActorContext& context)
{
    return Action::CanUse(context);
}

void ActionSpawnGroup::Perform(const FrameTime& time, ActionContext& context)
{
    Action::Perform(time, context);
}

void ActionSpawnGroup::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    AddAbilityOrder(context, abilityIndex, orders, true, true);
}

} // namespace zov
