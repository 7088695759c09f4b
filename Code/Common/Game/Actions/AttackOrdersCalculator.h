#pragma once

#include "OrderCalculator.h"
#include "iVector2.h"

namespace zov {

struct ActorContext;
struct GraphNode;

// "Fire", "Melee" and "Ability" orders from each of its tiles in turn: first the AI's
// abilities (one per pass), then a shot, else a strike. Succeeds when it added any order.
class AttackOrdersCalculator : public OrderCalculator
{
public:
    explicit AttackOrdersCalculator(std::vector<iVector2> tiles) : m_tiles(std::move(tiles)) {}

    bool Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget) override;

    const std::vector<iVector2>& GetTiles() const { return m_tiles; }

private:
    void AddAbilityOrders(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget);
    void AddShotOrStrike(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget);
    void AddMeleeOrders(Actor& actor, const ActorContext& context, bool moved, std::vector<AIOrder>& orders,
                        int32_t& budget);

    std::vector<iVector2> m_tiles;
    size_t m_tileIndex = 0;
    size_t m_ordersAtStart = 0;
    int32_t m_abilityIndex = 0;
    GraphNode* m_node = nullptr;
    bool m_canWalk = false;
};

} // namespace zov
