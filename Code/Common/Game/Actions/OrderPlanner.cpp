/*
 * Plans one actor's order across several updates. The first ChooseOrder call fills the calculator
 * queue; this and later calls run the front calculator until the budget is spent, while scored
 * orders pile up in m_orders. Once the queue is empty the orders are sorted and one index is
 * drawn, which ApplyChosenOrder copies into the actor before it resets the planner. Calls must
 * keep passing the same actor until that reset, because queue and orders carry over.
 */
#include "OrderPlanner.h"

#include "AIScoring.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorSimulator.h"
#include "AIDefinition.h"
#include "FleeOrdersCalculator.h"
#include "IdleOrderCalculator.h"
#include "PrepareAttackOrdersCalculator.h"
#include "Random.h"
#include "Simulator.h"
#include "UserInput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zov {

OrderPlanner::OrderPlanner(Simulator* simulator, WorldState* world) : m_simulator(simulator), m_world(world) {}

OrderPlanner::~OrderPlanner() = default;

void OrderPlanner::Reset()
{
    m_orders.clear();
    m_chosen = -1;
    m_actorId = 0;
    m_calculators.clear();
    m_started = false;
}

void OrderPlanner::ChooseOrder(Actor& actor)
{
    m_actorId = actor.m_id;
    const AIDefinition& definition = GetAIDefinition(actor);
    // False means calculators are still waiting, so m_chosen stays -1 and the next call resumes.
    // After planning has finished, a further call would sort and draw again.
    if (!RunCalculators(actor)) {
        return;
    }
    m_chosen = PickWeightedOrder(m_orders, definition.m_orderVariance);
    m_reviewCursor = m_chosen;
}

std::vector<float> OrderPlanner::GetChoiceWeights(const std::vector<AIOrder>& orders, float variance)
{
    std::vector<float> weights;
    // A width of 0 would make every weight 0/0; the narrowest spread means the best order.
    if (orders.empty() || !(variance > 0.0f)) {
        return weights;
    }
    weights.reserve(orders.size());
    for (const AIOrder& order : orders) {
        // The front order must hold the best score, as the distance is measured from it. With
        // variance 0.5 and scores 2.0 and 1.5, the distances 0 and 0.5 give 1 and exp(-0.5), about
        // 0.61, each times its order's factor.
        const float d = std::max(orders.front().score - order.score, 0.0f);
        weights.push_back(order.factor * std::exp(-(d * d) / (2.0f * variance * variance)));
    }
    return weights;
}

int32_t OrderPlanner::PickWeightedOrder(const std::vector<AIOrder>& orders, float variance)
{
    const std::vector<float> weights = GetChoiceWeights(orders, variance);
    if (weights.empty()) {
        return 0;
    }
    float total = 0.0f;
    for (float w : weights) {
        total += w;
    }
    Random* random = GetGlobalRandom();
    const float r = random != nullptr ? random->NextFloatRange(0.0f, total) : 0.0f;
    float sum = 0.0f;
    // Walks the running sum until it reaches the drawn value. With weights 1 and 0.61 the draw
    // lies between 0 and 1.61: 0.8 stops at index 0, 1.2 at index 1. Without a generator r is 0
    // and the best order wins.
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum >= r) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

bool OrderPlanner::ApplyChosenOrder(Actor& actor)
{
    // The draw yields index 0 even for an empty list, so a chosen index alone does not prove that
    // an order exists.
    if (m_orders.empty() || m_chosen < 0 || static_cast<size_t>(m_chosen) >= m_orders.size()) {
        return false;
    }
    if (m_reviewMode && !m_reviewConfirmed) {
        return false;
    }
    m_reviewConfirmed = false;
    // The order is copied before the bark, which is handed the actor, and before Reset, which
    // clears the list it comes from.
    actor.m_aiOrder = m_orders[static_cast<size_t>(m_chosen)];
    if (m_simulator != nullptr) {
        m_simulator->GetActorSimulator().GetBarks().BarkOrder(actor);
    }
    Reset();
    return true;
}

bool OrderPlanner::HandleDebugInput(UserInput& input)
{
    if (!m_reviewMode || m_orders.empty() || m_chosen < 0) {
        return false;
    }
    const int32_t last = static_cast<int32_t>(m_orders.size()) - 1;
    if (input.IsRepeat("move_up")) {
        m_reviewCursor = std::max(m_reviewCursor - 1, 0);
    }
    if (input.IsRepeat("move_down")) {
        m_reviewCursor = std::min(m_reviewCursor + 1, last);
    }
    if (input.WasPressed("activate")) {
        // Activating takes two steps when the cursor has moved: with order 0 chosen and the cursor
        // on 2, the first press chooses 2 and the second confirms it.
        if (m_reviewCursor != m_chosen) {
            m_chosen = m_reviewCursor;
        } else {
            m_reviewConfirmed = true;
        }
    }
    if (input.WasPressed("cancel")) {
        Reset();
        return true;
    }
    return false;
}

void OrderPlanner::AddCalculator(std::shared_ptr<OrderCalculator> calc, bool behindFront)
{
    calc->m_planner = this;
    // Position 1 keeps the running calculator at the front and puts the new one ahead of those
    // already waiting. Two calls in a row therefore run in reverse order of being added.
    if (behindFront && !m_calculators.empty()) {
        m_calculators.insert(m_calculators.begin() + 1, std::move(calc));
    } else if (behindFront) {
        m_calculators.insert(m_calculators.begin(), std::move(calc));
    } else {
        m_calculators.push_back(std::move(calc));
    }
}

bool OrderPlanner::HasUsableAction(Actor& actor, std::string_view name, ActorContext& context) const
{
    for (const ActionHandle& entry : actor.m_actions) {
        if (entry == nullptr || std::string_view(entry->GetDefinition().GetName().c_str()) != name) {
            continue;
        }
        // CanUse may change the actor's action list; the extra handle keeps this one alive.
        const ActionHandle action = entry;
        // Returning at once matters, since the loop's iterators may be invalid after CanUse. Only
        // the first action of that name is asked.
        return action->CanUse(context);
    }
    return false;
}

bool OrderPlanner::HasUsableAction(Actor& actor, std::string_view name) const
{
    ActorContext context(m_simulator, m_world, actor);
    return HasUsableAction(actor, name, context);
}

bool OrderPlanner::RunCalculators(Actor& actor)
{
    if (!m_started) {
        CreateCalculators(actor);
        m_started = true;
    }
    int32_t budget = kBudgetPerUpdate;
    while (!m_calculators.empty()) {
        // Held here: a finishing calculator may queue follow-ups that shift the queue.
        const std::shared_ptr<OrderCalculator> front = m_calculators.front();
        // A skipped calculator never reaches Succeed or Fail, so its own follow-ups are not queued
        // either.
        if (front->m_skipLink != nullptr && front->m_skipLink->m_result) {
            m_calculators.erase(m_calculators.begin());
            continue;
        }
        if (front->Calculate(actor, m_orders, budget)) {
            const auto it = std::find(m_calculators.begin(), m_calculators.end(), front);
            if (it != m_calculators.end()) {
                m_calculators.erase(it);
            }
        }
        // Checked after the call, so a calculator may overdraw the budget, and cheap ones that
        // spend nothing all run in the same update. An unfinished calculator stays at the front
        // and is called again.
        if (budget <= 0) {
            break;
        }
    }
    if (!m_calculators.empty()) {
        return false;
    }
    // Stable, so equal scores keep the order the calculators built them in.
    std::stable_sort(m_orders.begin(), m_orders.end(),
                     [](const AIOrder& a, const AIOrder& b) { return a.score > b.score; });
    return true;
}

void OrderPlanner::CreateCalculators(Actor& actor)
{
    // The charged shot leaves the queue empty, so planning finishes in this same update with that
    // shot as its only order.
    if (actor.m_charging && TryChargedShotOrder(actor)) {
        return;
    }
    ActorContext context(m_simulator, m_world, actor);
    const bool canWalk = HasUsableAction(actor, "walk", context);
    if (actor.m_activated) {
        auto prepare = std::make_shared<PrepareAttackOrdersCalculator>();
        if (canWalk) {
            // The approach is planned only if preparing an attack fails. It then goes directly
            // behind that calculator, ahead of fleeing and idling.
            prepare->m_onFailure = MakeApproachCalculator(GetAIDefinition(actor));
        }
        AddCalculator(std::move(prepare), false);
    }
    if (canWalk) {
        AddCalculator(std::make_shared<FleeOrdersCalculator>(), false);
    }
    // Queued last because idling looks at the orders the others have built; follow-ups enter
    // behind the running calculator and so still come before it.
    AddCalculator(std::make_shared<IdleOrderCalculator>(), false);
}

bool OrderPlanner::TryChargedShotOrder(Actor& actor)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    ActorContext context(m_simulator, m_world, actor);
    // Returning false here sends the actor through the normal calculators although it is charging.
    if (!definition.m_attackOrderBaseWeight.IsSet() || !HasUsableAction(actor, "attack", context)) {
        return false;
    }
    AIOrder order;
    order.kind = kAIOrderFire;
    order.tile = context.tile;
    order.aimAngle = actor.m_aim.m_chargedAimAngle;
    order.AddWeight(definition.m_attackOrderBaseWeight, 0.0f);
    m_orders.push_back(std::move(order));
    return true;
}

} // namespace zov
