/*
 * Chooses one tile to flee to and adds a single order for it. Calculate collects the reachable
 * tiles, compares them one per pass while remembering the best so far in members, and finally
 * weighs the order by how close the nearest enemy is. The search may be spread over several calls
 * as the budget allows.
 */
#include "FleeOrdersCalculator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "Graph.h"
#include "OrderPlanner.h"
#include "Simulator.h"
#include "TileMapSimulator.h"

#include <algorithm>

namespace zov {

bool FleeOrdersCalculator::Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    Simulator& simulator = *m_planner->GetSimulator();
    while (budget >= 1) {
        switch (m_step) {
        case 0: {
            if (!definition.m_fleeOrderBaseWeight.IsSet() || !m_planner->HasUsableAction(actor, "walk")) {
                return Fail();
            }
            GraphNode* node = simulator.GetTileMapSimulator().GetNodeOf(actor);
            if (node == nullptr) {
                return Fail();
            }
            const ActorDefinition& actorDefinition = actor.GetActorDefinition();
            simulator.GetActorSimulator().GetMovement().GetReachableTiles(
                actor, node->m_tile, m_tiles, 0.0f, actorDefinition.m_walkDistance + actorDefinition.m_runDistance);
            --budget;
            m_step = 1;
            break;
        }
        case 1: {
            if (m_tileIndex >= m_tiles.size()) {
                m_step = 2;
                break;
            }
            // The index moves on before the exclusion test, because that break leaves only the
            // switch; the loop then takes the next tile at no cost.
            const iVector2 tile = m_tiles[m_tileIndex++];
            if (m_planner->IsTileExcluded(tile)) {
                break;
            }
            const ActorContext context =
                ActorContext::AtTile(ActorContext(m_planner->GetSimulator(), m_planner->GetWorld(), actor), tile);
            const int32_t level = GetExposure(context, definition.m_maxTargetRange);
            const float distance = GetNearestTargetDistance(context, definition.m_maxTargetRange);
            // Less exposure wins first, and distance to the nearest target only settles ties. A
            // tile at level 1 and distance 3 gives way to one at level 1 and distance 5, but not
            // to one at level 2 and distance 9. On a full tie the later tile is taken.
            if (level < m_bestLevel || (level == m_bestLevel && distance >= m_bestDistance)) {
                m_bestTile = tile;
                m_bestLevel = level;
                m_bestDistance = distance;
                m_found = true;
            }
            --budget;
            break;
        }
        default: {
            if (!m_found) {
                return Fail();
            }
            --budget;
            const ActorContext context(m_planner->GetSimulator(), m_planner->GetWorld(), actor);
            // Measured from where the actor stands now, not from the chosen tile. With an optimal
            // distance of 6, an enemy 4 steps away gives 2 and one 8 steps away gives 0. At 0 the
            // order is still added.
            float pressure = 0.0f;
            if (const Entity* nearest = FindClosestTarget(context)) {
                // An enemy with no way to the actor is not pressing it.
                const int32_t steps = GetPathSteps(context, nearest->GetTile());
                if (steps >= 0) {
                    pressure = static_cast<float>(std::max(definition.m_optimalEnemyDistance - steps, 0));
                }
            }
            AIOrder order;
            order.kind = kAIOrderFlee;
            order.tile = m_bestTile;
            order.AddWeight(definition.m_fleeOrderBaseWeight, pressure);
            orders.push_back(std::move(order));
            return Succeed();
        }
        }
    }
    return false;
}

} // namespace zov
