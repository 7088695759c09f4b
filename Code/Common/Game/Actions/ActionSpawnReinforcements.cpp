#include "ActionSpawnReinforcements.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "AIScoring.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "FrameTime.h"
#include "Simulator.h"
#include "TurnSimulator.h"

#include <string_view>

namespace zov {

ActionSpawnReinforcements::ActionSpawnReinforcements(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
    m_counterName = std::string(kCounterPrefix) + GetDefinition().GetName().c_str();
}

ActionSpawnReinforcements::~ActionSpawnReinforcements() = default;

void ActionSpawnReinforcements::Perform(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    if (m_animTimer <= 0.0f) {
        if (context.simulator != nullptr) {
            ActorSimulator& actors = context.simulator->GetActorSimulator();
            if (!actors.IsPlayerActor(actor)) {
                actors.GetAI().FaceNearestTarget(actor);
            }
        }
        if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
            machine->Signal("specialActivate");
        }
        m_animTimer = 1.0f;
        context.done = false;
        return;
    }
    m_animTimer -= time.m_step;
    if (m_animTimer > 0.0f) {
        context.done = false;
        return;
    }
    m_animTimer = 0.0f;
    context.done = true;
    actor.m_properties.GetOrAdd(m_counterName).SetValue(int32_t{0});
    if (context.simulator != nullptr) {
        context.simulator->GetTurnSimulator().SpawnReinforcements(true, false);
    }
}

void ActionSpawnReinforcements::OnTurnStart(ActionContext& context)
{
    Actor& actor = *context.actor;
    if (actor.m_disabledActions.find(std::string_view(GetDefinition().GetName().c_str())) !=
        actor.m_disabledActions.end()) {
        return;
    }
    const int32_t turns = GetTurnsSinceUse(actor);
    actor.m_properties.GetOrAdd(m_counterName).SetValue(turns + 1);
}

void ActionSpawnReinforcements::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    // at() throws for an entry or weight the data lacks, as every ability order does.
    const AIAbility& ability = ai.m_abilities.at(static_cast<size_t>(abilityIndex));
    AIOrder order;
    order.kind = kAIOrderAbility;
    order.tile = context.tile;
    order.abilityIndex = abilityIndex;
    order.AddWeight(ability.m_weights.at("BaseWeight"), static_cast<float>(GetTurnsSinceUse(*context.actor)));
    AddDistanceTerms(context, order);
    AddCoverTerms(context, order);
    AddMeleeRangeTerm(context, order);
    orders.push_back(std::move(order));
}

int32_t ActionSpawnReinforcements::GetTurnsSinceUse(const Actor& actor) const
{
    return actor.m_properties.GetInt(m_counterName, 0);
}

} // namespace zov
