/*
 * Proposes approach orders along a single path to the closest target. Calculate first finds the
 * target's node, then requests the path, then judges one path node per pass, starting from the far
 * end. The node, the path and the cursor are members, so the work can stop when the budget is
 * spent and go on in a later call. It succeeds if at least one tile gave an order.
 */
#include "ApproachOrderCalculator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "Graph.h"
#include "OrderPlanner.h"
#include "Simulator.h"
#include "TileMapSimulator.h"

namespace zov {

namespace {
// The navigation flag of tiles held by an enemy, which must not stop the path search.
constexpr uint32_t kApproachAllowedFlags = 16;
} // namespace

bool ApproachOrderCalculator::Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    Simulator& simulator = *m_planner->GetSimulator();
    while (budget >= 1) {
        switch (m_step) {
        case 0: {
            // An unset base weight switches this kind of order off for the AI, before any search
            // is paid for.
            if (!definition.m_approachOrderBaseWeight.IsSet() || !m_planner->HasUsableAction(actor, "walk")) {
                return Fail();
            }
            --budget;
            const ActorContext context(m_planner->GetSimulator(), m_planner->GetWorld(), actor);
            Entity* target = FindClosestTarget(context);
            if (target == nullptr) {
                return Fail();
            }
            m_targetNode = simulator.GetTileMapSimulator().GetNodeOf(*target);
            if (m_targetNode == nullptr) {
                return Fail();
            }
            m_step = 1;
            break;
        }
        case 1:
            --budget;
            // The finder keeps only what the actor can reach this turn, far end first.
            simulator.GetActorSimulator().GetMovement().RequestPath(actor, m_targetNode->m_tile, kApproachAllowedFlags,
                                                                    m_path);
            m_cursor = 0;
            m_step = 2;
            break;
        default: {
            if (m_cursor >= m_path.m_nodes.size()) {
                return m_found ? Succeed() : Fail();
            }
            // Each node costs one, even if it is null or its tile is refused below; a refusal just
            // moves on to the next node, nearer to the actor.
            --budget;
            const GraphNode* node = m_path.m_nodes[m_cursor].m_node;
            if (node != nullptr) {
                // The checks, the scoring and the order all use the raised tile, not the node's
                // own, since that is where the actor would end up.
                const iVector2 tile =
                    simulator.GetTileMapSimulator().RaiseTileForActor(actor.GetActorDefinition(), node->m_tile);
                if (!m_planner->IsTileExcluded(tile) &&
                    simulator.GetActorSimulator().FindActorAtTile(tile, nullptr, false) == nullptr &&
                    m_planner->IsFlightTileValid(actor, tile)) {
                    const ActorContext context = ActorContext::AtTile(
                        ActorContext(m_planner->GetSimulator(), m_planner->GetWorld(), actor), tile);
                    AIOrder order;
                    order.kind = kAIOrderApproach;
                    order.tile = tile;
                    // The steps from the actor to this tile along the path.
                    order.AddWeight(definition.m_approachOrderBaseWeight,
                                    static_cast<float>(m_path.m_nodes.size() - m_cursor));
                    AddDistanceTerms(context, order);
                    AddCoverTerms(context, order, &definition.m_approachExposedWeight);
                    AddCamperTerm(context, order);
                    orders.push_back(std::move(order));
                    m_found = true;
                    // Nodes come farthest first, so the first accepted tile is the farthest usable
                    // one and the rest need no look.
                    if (definition.m_onlyApproachEnd) {
                        return Succeed();
                    }
                }
            }
            ++m_cursor;
            break;
        }
        }
    }
    return false;
}

} // namespace zov
