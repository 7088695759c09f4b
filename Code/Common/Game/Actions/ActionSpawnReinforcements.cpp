/*
 * Forces a reinforcement wave after an activation animation, and keeps a count of turns in the
 * actor's own properties. OnTurnStart raises the count, a completed Perform sets it back to 0, and
 * AddAIOrders passes it on as the order's weight.
 */
#include "ActionSpawnReinforcements.h"

#include "AIOrder.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorSimulator.h"
#include "FrameTime.h"
#include "Simulator.h"
#include "TurnSimulator.h"

#include <string_view>

namespace zov {

ActionSpawnReinforcements::ActionSpawnReinforcements(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
    // Built once from the definition's name, so two actions of this class with different names
    // count separately on one actor.
    m_counterName = std::string(kCounterPrefix) + GetDefinition().GetName().c_str();
}

ActionSpawnReinforcements::~ActionSpawnReinforcements() = default;

void ActionSpawnReinforcements::Perform(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    // The timer is 0 only before the activation starts, so the actor turns to its target once and
    // not on every frame.
    if (m_animTimer <= 0.0f && context.simulator != nullptr) {
        ActorSimulator& actors = context.simulator->GetActorSimulator();
        if (!actors.IsPlayerActor(actor)) {
            actors.GetAI().FaceNearestTarget(actor);
        }
    }
    if (!PlayActivation(time, context, m_animTimer)) {
        return;
    }
    // Reached only after a full activation: a use cut short keeps the turns gathered so far.
    actor.m_properties.GetOrAdd(m_counterName).SetValue(int32_t{0});
    if (context.simulator != nullptr) {
        context.simulator->GetTurnSimulator().SpawnReinforcements(true, false);
    }
}

void ActionSpawnReinforcements::OnEnd(ActionContext& context)
{
    m_animTimer = 0.0f;
    Action::OnEnd(context);
}

void ActionSpawnReinforcements::OnTurnStart(ActionContext& context)
{
    Actor& actor = *context.actor;
    if (actor.m_disabledActions.find(std::string_view(GetDefinition().GetName().c_str())) !=
        actor.m_disabledActions.end()) {
        // While the action is disabled the count stands still, neither growing nor being cleared.
        return;
    }
    const int32_t turns = GetTurnsSinceUse(actor);
    // After a use the next turn start stores 1 and the one after it 2, so a call unused for three
    // turn starts weighs 3.
    actor.m_properties.GetOrAdd(m_counterName).SetValue(turns + 1);
}

void ActionSpawnReinforcements::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    // The longer it has waited, the more it weighs.
    AddAbilityOrder(context, abilityIndex, orders, true, true, static_cast<float>(GetTurnsSinceUse(*context.actor)));
}

int32_t ActionSpawnReinforcements::GetTurnsSinceUse(const Actor& actor) const
{
    return actor.m_properties.GetInt(m_counterName, 0);
}

} // namespace zov
