/*
 * Builds the stay-put order from the weights in the actor's AI definition and the cover terms of
 * the tile it stands on, and finishes in a single call that leaves the budget alone.
 */
#include "IdleOrderCalculator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Action.h"
#include "OrderPlanner.h"

#include <algorithm>

namespace zov {

bool IdleOrderCalculator::Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& /*budget*/)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    AIOrder order;
    order.kind = kAIOrderIdle;
    if (definition.m_idleOrderBaseWeight.IsSet()) {
        order.AddWeight(definition.m_idleOrderBaseWeight, 0.0f);
    }
    // Walking orders do not count: staying put is then weighed against doing something.
    const bool anyAction = std::any_of(orders.begin(), orders.end(), [](const AIOrder& other) {
        // The scan sees only the orders appended so far, so this calculator has to run after the
        // ones whose orders it weighs against.
        return other.kind != kAIOrderMove && other.kind != kAIOrderApproach;
    });
    if (definition.m_idlePreferAttackWeight.IsSet() && anyAction) {
        order.AddWeight(definition.m_idlePreferAttackWeight, 0.0f);
    }
    const ActorContext context(m_planner->GetSimulator(), m_planner->GetWorld(), actor);
    AddCoverTerms(context, order);
    orders.push_back(std::move(order));
    return Succeed();
}

} // namespace zov
