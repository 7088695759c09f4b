/*
 * Turns the actor's position and walking range into a chain of calculators. m_tiles collects the
 * candidates and m_count marks where the preferred ones end: those before it go to the attack
 * calculator, those after it to a second one that backs up the approach. An actor that can't walk
 * gets an attack from its own tile and nothing else.
 */
#include "PrepareAttackOrdersCalculator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AttackOrdersCalculator.h"
#include "Graph.h"
#include "OrderPlanner.h"
#include "Simulator.h"
#include "TileMapSimulator.h"

#include <algorithm>
#include <cstddef>

namespace zov {

bool PrepareAttackOrdersCalculator::CanConsiderAttacks(const AIDefinition& definition)
{
    return definition.m_attackOrderBaseWeight.IsSet() || definition.m_meleeOrderBaseWeight.IsSet() ||
           definition.m_destroyCoverOrderBaseWeight.IsSet() || !definition.m_abilities.empty();
}

bool PrepareAttackOrdersCalculator::Calculate(Actor& actor, std::vector<AIOrder>& /*orders*/, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    if (!CanConsiderAttacks(definition)) {
        return Fail();
    }
    Simulator& simulator = *m_planner->GetSimulator();
    GraphNode* node = simulator.GetTileMapSimulator().GetNodeOf(actor);
    if (node == nullptr) {
        return Fail();
    }
    m_tiles.assign(1, node->m_tile);
    m_count = 1;
    const bool canWalk = m_planner->HasUsableAction(actor, "walk");
    if (canWalk) {
        const ActorDefinition& actorDefinition = actor.GetActorDefinition();
        simulator.GetActorSimulator().GetMovement().GetReachableTiles(actor, node->m_tile, m_tiles, 0.0f,
                                                                      actorDefinition.m_walkDistance);
        // Each pass over the tiles costs one unit, so a call takes three at most.
        --budget;
        m_count = m_tiles.size();
        if (actorDefinition.m_isFlying && actorDefinition.m_walkDistance > 0.0f) {
            m_planner->SelectFlyingTiles(actor, m_tiles, m_count);
            --budget;
        }
        if (definition.m_onlyConsiderClosestTiles) {
            m_planner->SelectClosestTile(actor, m_tiles, m_count);
            --budget;
        }
    }
    // With 12 tiles and m_count at 5, attack takes the first 5 and rest the other 7. The min keeps
    // the iterators inside the list.
    const size_t count = std::min(m_count, m_tiles.size());
    auto attack = std::make_shared<AttackOrdersCalculator>(
        std::vector<iVector2>(m_tiles.begin(), m_tiles.begin() + static_cast<std::ptrdiff_t>(count)));
    if (canWalk) {
        std::shared_ptr<AttackOrdersCalculator> rest;
        if (count < m_tiles.size()) {
            rest = std::make_shared<AttackOrdersCalculator>(
                std::vector<iVector2>(m_tiles.begin() + static_cast<std::ptrdiff_t>(count), m_tiles.end()));
        }
        std::shared_ptr<OrderCalculator> approach = MakeApproachCalculator(definition);
        // rest is null when attack already covers the whole list; a failed approach then has no
        // fallback.
        approach->m_onFailure = rest;
        if (definition.m_alwaysConsiderApproach) {
            if (rest != nullptr) {
                rest->m_skipLink = attack;
            }
            m_planner->AddCalculator(std::move(approach), true);
        } else {
            // The chain is attack, then approach, then rest, each standing in for the failure of
            // the one before.
            attack->m_onFailure = std::move(approach);
        }
    }
    // Behind the front as well, and after the approach, so the attack runs first.
    m_planner->AddCalculator(std::move(attack), true);
    return Succeed();
}

} // namespace zov
