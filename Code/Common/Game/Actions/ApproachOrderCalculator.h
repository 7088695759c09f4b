#pragma once

#include "OrderCalculator.h"
#include "Path.h"

namespace zov {

struct GraphNode;

// "Approach" orders on the tiles of the path toward the nearest target, as far along as
// the actor may walk and run this turn, farthest first.
class ApproachOrderCalculator : public OrderCalculator
{
public:
    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;

private:
    GraphNode* m_targetNode = nullptr;
    Path m_path;
    size_t m_cursor = 0;
    bool m_found = false;
};

} // namespace zov
