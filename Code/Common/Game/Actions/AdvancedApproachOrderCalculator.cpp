/*
 * Proposes approach orders for the reachable tiles from which the nearest chosen target is fewer
 * steps away than from where the actor stands. Calculate is a resumable state machine: m_step and
 * m_tileIndex keep its place, so a call that runs out of budget is continued by the next one.
 * Start must come first, because it fixes the target set and the starting distance that
 * EvaluateTile compares against. A flyer's tiles are divided in between, and the less suitable
 * part is handed to a copy linked as the follow-up on failure.
 */
#include "AdvancedApproachOrderCalculator.h"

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
#include "WorldState.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zov {

namespace {

} // namespace

AdvancedApproachOrderCalculator::AdvancedApproachOrderCalculator() : m_targets(0, 0.9f) {}

// One pass of the loop does one step or judges one tile. The budget is tested only between passes,
// so a pass may take it below zero; false at the end then means the work is unfinished, with the
// state kept in the members.
bool AdvancedApproachOrderCalculator::Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    Simulator& simulator = *m_planner->GetSimulator();
    const ActorDefinition& actorDefinition = actor.GetActorDefinition();
    while (budget >= 1) {
        switch (m_step) {
        case 0:
            if (!Start(actor, budget)) {
                return Fail();
            }
            m_step = 1;
            break;
        case 1:
            simulator.GetActorSimulator().GetMovement().GetReachableTiles(
                actor, m_node->m_tile, m_tiles, 0.0f, actorDefinition.m_walkDistance + actorDefinition.m_runDistance);
            --budget;
            m_step = 2;
            break;
        case 2:
            if (actorDefinition.m_isFlying) {
                size_t count = 0;
                m_planner->SelectFlyingTiles(actor, m_tiles, count);
                --budget;
                // With 10 tiles and a count of 4, this object keeps the first 4 and the copy gets
                // the last 6. A count of 0 or of all tiles leaves nothing to split, and the whole
                // list is judged here. The copy is made before m_onFailure is replaced, so it
                // inherits the former link and the chain goes on behind it. It also carries the
                // targets and m_best, which lets it begin at step 3 without Start.
                if (count > 0 && count < m_tiles.size()) {
                    // The tiles it cannot hover on wait in a copy that runs only when
                    // these give nothing.
                    auto rest = std::make_shared<AdvancedApproachOrderCalculator>(*this);
                    rest->m_tiles.assign(m_tiles.begin() + static_cast<std::ptrdiff_t>(count), m_tiles.end());
                    rest->m_tileIndex = 0;
                    rest->m_step = 3;
                    m_onFailure = std::move(rest);
                    m_tiles.resize(count);
                }
            }
            if (m_tiles.empty()) {
                return Fail();
            }
            m_step = 3;
            break;
        default:
            if (m_tileIndex >= m_tiles.size()) {
                return m_found ? Succeed() : Fail();
            }
            EvaluateTile(actor, orders, budget);
            ++m_tileIndex;
            break;
        }
    }
    return false;
}

bool AdvancedApproachOrderCalculator::Start(Actor& actor, int32_t& budget)
{
    WorldState& world = *m_planner->GetWorld();
    if (!m_planner->HasUsableAction(actor, "walk")) {
        return false;
    }
    m_node = m_planner->GetSimulator()->GetTileMapSimulator().GetNodeOf(actor);
    if (m_node == nullptr) {
        return false;
    }
    ActorContext context(m_planner->GetSimulator(), m_planner->GetWorld(), actor);
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    if (candidates.empty()) {
        return false;
    }
    std::vector<uint32_t> ids;
    ids.reserve(candidates.size());
    for (const Entity* entity : candidates) {
        ids.push_back(entity->m_id);
    }
    // Squared distances are enough for ranking. An id that no longer resolves counts as farthest,
    // and the stable sort keeps equally distant ones in their gathered order.
    if (ids.size() > kMaxTargets) {
        const fpVector2 centre = actor.m_physics.GetBoundsCentre();
        const auto distance = [&](uint32_t id) {
            const Entity* entity = world.FindEntity(id);
            if (entity == nullptr) {
                return std::numeric_limits<float>::max();
            }
            const fpVector2 d = entity->m_physics.GetBoundsCentre() - centre;
            return d.x * d.x + d.y * d.y;
        };
        std::stable_sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
        ids.resize(kMaxTargets);
        --budget;
    }
    m_targets.clear();
    for (uint32_t id : ids) {
        m_targets.insert(id);
    }
    // The step searches are limited to the chosen targets. The context only points at the member
    // set, so the set must not be refilled while a context uses it.
    context.knownTargets = &m_targets;
    // A flyer's distance to a melee reach says little; it goes by path to the target.
    if (!actor.GetActorDefinition().m_isFlying) {
        m_best = GetStepsToNearestMeleeReach(context);
    }
    // Reached by flyers, whose m_best is still the maximum, and by walkers with no melee reach
    // found. The flag makes EvaluateTile measure the same way; numbers from the two measures can't
    // be compared.
    if (m_best == std::numeric_limits<int32_t>::max()) {
        m_best = GetStepsToNearestTarget(context);
        m_usePathDistance = true;
    }
    --budget;
    return m_best != std::numeric_limits<int32_t>::max();
}

void AdvancedApproachOrderCalculator::EvaluateTile(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    const iVector2& tile = m_tiles[m_tileIndex];
    ActorSimulator& actors = m_planner->GetSimulator()->GetActorSimulator();
    const ActorDefinition& actorDefinition = actor.GetActorDefinition();
    if (m_planner->IsTileExcluded(tile) || actors.FindActorAtTile(tile, nullptr, false) != nullptr) {
        return;
    }
    if (actorDefinition.m_isFlying && actors.FindActorAtTile(tile, nullptr, true) != nullptr) {
        return;
    }
    ActorContext context =
        ActorContext::AtTile(ActorContext(m_planner->GetSimulator(), m_planner->GetWorld(), actor), tile);
    context.knownTargets = &m_targets;
    const int32_t d = m_usePathDistance ? GetStepsToNearestTarget(context) : GetStepsToNearestMeleeReach(context);
    // Charged per target, and only for tiles that passed the checks above; excluded or occupied
    // tiles cost nothing.
    budget -= static_cast<int32_t>(m_targets.size());
    // A tile without a way to the targets gains nothing.
    if (d < 0 || d >= m_best) {
        return;
    }
    const AIDefinition& definition = GetAIDefinition(actor);
    // With m_best 9, d 5 and a walk distance of 6, the gain is 4, plus 1 because the remaining
    // steps fit into one walk, so 5. With d 7 it stays 2. m_best is not lowered, so each closer
    // tile gets its own order.
    float gained = static_cast<float>(m_best - d);
    if (actorDefinition.m_walkDistance >= static_cast<float>(d)) {
        gained += 1.0f;
    }
    AIOrder order;
    order.kind = kAIOrderApproach;
    order.tile = tile;
    order.AddWeight(definition.m_advancedApproachOrderBaseWeight, gained);
    AddCoverTerms(context, order, &definition.m_approachExposedWeight);
    orders.push_back(std::move(order));
    m_found = true;
}

} // namespace zov
