#pragma once

#include "HashSetRH.h"
#include "OrderCalculator.h"
#include "iVector2.h"

#include <limits>

namespace zov {

struct GraphNode;

// "Approach" orders on the reachable tiles that come closer (by path) to the nearest of
// at most four targets than the actor stands now. A flyer's tiles that it cannot hover on
// are split off into a copy that runs only when this one fails.
class AdvancedApproachOrderCalculator : public OrderCalculator
{
public:
    AdvancedApproachOrderCalculator();
    // Copies every field, the links included.
    AdvancedApproachOrderCalculator(const AdvancedApproachOrderCalculator& other) = default;

    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;

    // The targets judged; more than this keeps the nearest ones.
    static constexpr size_t kMaxTargets = 4;

private:
    bool Start(Actor& actor, int32_t& budget);
    void EvaluateTile(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget);

    GraphNode* m_node = nullptr;
    int32_t m_best = std::numeric_limits<int32_t>::max();
    bool m_usePathDistance = false;
    bool m_found = false;
    std::vector<iVector2> m_tiles;
    size_t m_tileIndex = 0;
    HashSetRH<uint32_t> m_targets;
};

} // namespace zov
