#pragma once

#include "OrderCalculator.h"
#include "iVector2.h"

namespace zov {

// Gathers the tiles the actor may attack from this turn and queues the attack calculator
// over them, with the approach as its alternative (or, when the AI always considers it,
// after it). Adds no order itself; finishes in one call.
class PrepareAttackOrdersCalculator : public OrderCalculator
{
public:
    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;

    // Whether the AI has anything to attack with: an attack, melee or cover-breaking
    // weight, or an ability.
    static bool CanConsiderAttacks(const AIDefinition& definition);

private:
    std::vector<iVector2> m_tiles;
    size_t m_count = 0;
};

} // namespace zov
