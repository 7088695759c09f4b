#include "ActionSpawnReinforcements.h"

#include "ActionDefinition.h"

namespace zov {

ActionSpawnReinforcements::ActionSpawnReinforcements(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
    m_counterName = std::string(kCounterPrefix) + GetDefinition().GetName().c_str();
}

ActionSpawnReinforcements::~ActionSpawnReinforcements() = default;

// Unfinished.
void ActionSpawnReinforcements::Perform(const FrameTime& time, ActionContext& context)
{
    Action::Perform(time, context);
}

void ActionSpawnReinforcements::OnTurnStart(ActionContext&) {}

void ActionSpawnReinforcements::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    Action::AddAIOrders(context, abilityIndex, orders);
}

int32_t ActionSpawnReinforcements::GetTurnsSinceUse(const Actor&) const
{
    return 0;
}

} // namespace zov
