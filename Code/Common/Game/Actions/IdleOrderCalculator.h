#pragma once

#include "OrderCalculator.h"

namespace zov {

// The one order every planning has: stay put ("Idle"), scored by the cover where the
// actor stands. Finishes in one call.
class IdleOrderCalculator : public OrderCalculator
{
public:
    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;
};

} // namespace zov
