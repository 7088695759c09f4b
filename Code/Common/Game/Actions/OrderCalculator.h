#pragma once

#include "AIOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class Actor;
class AIDefinition;
class OrderPlanner;

// A resumable work item of the order planner: looks at one family of possibilities for the
// planned actor and appends scored orders. Calculate works in steps and returns false when
// the budget ran out, resuming at its saved step on the next call; when it finishes it
// queues its success or failure follow-up directly behind itself.
class OrderCalculator
{
public:
    virtual ~OrderCalculator() = default;

    // Called only by the planner with the actor being planned; budget is decremented per
    // costly step. True when finished.
    virtual bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) = 0;

    // Set by OrderPlanner::AddCalculator; the planner outlives its queue.
    OrderPlanner* m_planner = nullptr;
    bool m_result = false;
    // When this one has succeeded the planner drops the calculator unrun.
    std::shared_ptr<OrderCalculator> m_skipLink;
    std::shared_ptr<OrderCalculator> m_onFailure;
    std::shared_ptr<OrderCalculator> m_onSuccess;
    uint32_t m_step = 0;

protected:
    OrderCalculator() = default;
    OrderCalculator(const OrderCalculator&) = default;
    OrderCalculator& operator=(const OrderCalculator&) = default;

    // Both queue their follow-up behind the front, set the result and return true.
    bool Succeed();
    bool Fail();
};

// The advanced approach when its base weight is set, else the plain one.
std::shared_ptr<OrderCalculator> MakeApproachCalculator(const AIDefinition& definition);

} // namespace zov
