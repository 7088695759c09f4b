#pragma once

#include "OrderCalculator.h"
#include "iVector2.h"

namespace zov {

// One "Flee" order to the reachable tile least exposed to the enemies (then farthest from
// the nearest one), worth more the closer than the optimal distance an enemy is now.
class FleeOrdersCalculator : public OrderCalculator
{
public:
    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;

private:
    size_t m_tileIndex = 0;
    std::vector<iVector2> m_tiles;
    iVector2 m_bestTile{0, 0};
    float m_bestDistance = 0.0f;
    int32_t m_bestLevel = 3;
    bool m_found = false;
};

} // namespace zov
