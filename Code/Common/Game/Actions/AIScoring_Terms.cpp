// Cover, distance, melee and camper terms of AI orders, and the path-step queries.
#include "AIScoring.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "Graph.h"
#include "NavigationFlags.h"
#include "PhysicsSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <algorithm>
#include <climits>

namespace zov {

namespace {

// The same level that GetLineOfFire passes to GetCover, so both judge a tile's cover alike; change
// them together.
constexpr int32_t kScoreTermsCoverLevel = 2;

// Null both when no tile map lies at the tile and when the map has no node there.
GraphNode* ScoreTermsNodeAt(const WorldState& world, const iVector2& tile)
{
    TileMap* tileMap = world.GetTileMapAtTile(tile);
    return tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
}

// Walk and jump links the actor's own movement rules let it take.
bool ScoreTermsIsUsableLink(const PathEdge& edge, uint32_t forbidden)
{
    // The destination is checked for null before its flags are read. A forbidden flag rules the
    // link out whether it sits on the link itself or on the node it leads to.
    return (edge.m_type == 0 || edge.m_type == 2) && edge.m_to != nullptr && (edge.m_flags & forbidden) == 0 &&
           (edge.m_to->m_dynamicFlags & forbidden) == 0;
}

uint32_t ScoreTermsForbiddenFlags(const Actor& actor)
{
    // The enemy flag is taken out, so a tile marked only with it stays usable here;
    // GetStepsToMeleeReach looks up the occupants itself.
    return actor.GetActorDefinition().m_pathBlock & ~NavigationFlags::kEnemy;
}

// The fewest steps that stepsTo (tile -> steps, -1 when unreachable) gives for the tile
// of any targetable game object among the candidates; INT32_MAX when none is reachable.
template <class StepsTo>
int32_t ScoreTermsFewestStepsToTargets(const ActorContext& context, StepsTo stepsTo)
{
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    int32_t best = INT32_MAX;
    for (const Entity* candidate : candidates) {
        if (candidate->GetType() != EntityType::GameObject || !CanTarget(*context.actor, *candidate)) {
            continue;
        }
        const int32_t steps = stepsTo(candidate->GetTile());
        // A result of -1 is dropped here, while INT32_MAX passes but can't lower the minimum, so
        // neither answer for an unreachable tile distorts the result.
        if (steps >= 0) {
            best = std::min(best, steps);
        }
    }
    return best;
}

} // namespace

// Compares the sides on which the tile has cover with the sides the candidates stand on. Cover on
// both sides is good wherever they are, so the candidates are gathered only when one side is open.
CoverQuality GetCoverQuality(const ActorContext& context)
{
    const int32_t flags = context.simulator->GetActorSimulator().GetMovement().GetCover(context.tile, kScoreTermsCoverLevel);
    if (flags == 0) {
        return kCoverNone;
    }
    if (flags == 3) {
        return kCoverGood;
    }
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    // Bit 1 is cover on the right, bit 2 on the left, and each candidate clears the bit of the
    // side that does not face it. With cover flags 1 and an enemy to the right the mask is 1 and
    // the cover good; a second enemy to the left makes the mask 0 and the cover bad. Without
    // candidates, or with all of them in the same column, any cover is good.
    int32_t mask = 3;
    for (const Entity* candidate : candidates) {
        const int32_t dx = candidate->GetTile().x - context.tile.x;
        if (dx > 0) {
            mask &= ~2;
        } else if (dx < 0) {
            mask &= ~1;
        }
    }
    return (flags & mask) != 0 ? kCoverGood : kCoverBad;
}

// Collects the ids standing next to the context tile, then looks for one of them among the covers
// near each valid target. The first match in candidate order is returned, which need not belong to
// the nearest target.
GameObject* FindBlockingCoverObject(const ActorContext& context)
{
    Simulator& simulator = *context.simulator;
    std::vector<uint32_t> adjacent;
    simulator.GetActorSimulator().CollectAdjacentActors(*context.actor, context.tile, false, adjacent);
    if (adjacent.empty()) {
        return nullptr;
    }
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    std::vector<Entity*> covers;
    for (const Entity* candidate : candidates) {
        if (candidate->m_id == context.actor->m_id || !candidate->IsActor() || !IsValidTarget(context, *candidate)) {
            continue;
        }
        // GatherCoversNearTarget appends, so without this the covers of earlier candidates would
        // be searched again.
        covers.clear();
        GatherCoversNearTarget(context, *candidate, covers);
        for (const Entity* cover : covers) {
            if (std::find(adjacent.begin(), adjacent.end(), cover->m_id) != adjacent.end()) {
                return context.world->FindGameObject(cover->m_id);
            }
        }
    }
    return nullptr;
}

void AddCoverTerms(const ActorContext& context, AIOrder& order, const AIWeight* exposedOverride)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    // An override that is given but not set counts as absent, and the definition's own weight
    // applies.
    const AIWeight& exposed =
        exposedOverride != nullptr && exposedOverride->IsSet() ? *exposedOverride : ai.m_exposedWeight;
    // The weight is tested first, which spares the line-of-fire tests when the term is unused.
    // Only a clear line counts as exposed; a covered one adds nothing. The input is 0, so the term
    // contributes just its constant.
    if (exposed.IsSet() && GetExposure(context, ai.m_maxTargetRange) == kLineOfFireClear) {
        order.AddWeight(exposed, 0.0f);
    }
    if (!ai.m_goodCoverWeight.IsSet() && !ai.m_badCoverWeight.IsSet()) {
        return;
    }
    const CoverQuality quality = GetCoverQuality(context);
    // When the good cover weight is not set, good cover goes on to the next branch and takes the
    // bad cover weight if there is one.
    if (quality == kCoverGood && ai.m_goodCoverWeight.IsSet()) {
        order.AddWeight(ai.m_goodCoverWeight, 0.0f);
    } else if (quality != kCoverNone && ai.m_badCoverWeight.IsSet()) {
        order.AddWeight(ai.m_badCoverWeight, 0.0f);
    }
}

// Measures two distances, since each side moves by its own rules: the fewest steps an enemy needs
// to this tile decide too close, and the fewest steps the actor needs to an enemy decide too far.
// One order can receive both terms.
void AddDistanceTerms(const ActorContext& context, AIOrder& order, std::optional<int32_t> knownOwnSteps)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    const AIWeight& tooClose = ai.m_optimalEnemyDistanceTooCloseWeight;
    const AIWeight& tooFar = ai.m_optimalEnemyDistanceTooFarWeight;
    if (!tooClose.IsSet() && !tooFar.IsSet()) {
        return;
    }
    int32_t enemySteps = INT32_MAX;
    int32_t ownSteps = INT32_MAX;
    // This goes through the registry's actors instead of the candidate list, so enemies the actor
    // does not know count as well and a taunt narrows nothing.
    for (const auto& [id, entity] : context.world->GetRegistry().GetActorView()) {
        Actor& enemy = static_cast<Actor&>(*entity);
        if (enemy.GetRemovalState() != 0 || enemy.GetActorDefinition().m_isFlying ||
            !CanTarget(*context.actor, enemy)) {
            continue;
        }
        // The enemy gets its own context, so that the path is searched from its tile and with its
        // movement.
        const ActorContext enemyContext(context.simulator, context.world, enemy);
        const int32_t s = GetPathSteps(enemyContext, context.tile);
        if (s >= 0) {
            enemySteps = std::min(enemySteps, s);
        }
        // A known value stands in for the path to each enemy alike. If it is -1, ownSteps stays at
        // the limit and no too far term is added.
        const int32_t t = knownOwnSteps.has_value() ? *knownOwnSteps : GetPathSteps(context, enemy.GetTile());
        if (t >= 0) {
            ownSteps = std::min(ownSteps, t);
        }
    }
    // In 64 bits: with no reachable enemy the steps stay at the int limit.
    const int64_t optimal = ai.m_optimalEnemyDistance;
    // With an optimum of 5, an enemy 3 steps away gives a too close input of 2, and a nearest own
    // path of 9 gives a too far input of 4 below. An unreachable enemy makes this value negative,
    // so nothing is added.
    const int64_t closeBy = optimal - enemySteps;
    if (closeBy > 0 && tooClose.IsSet()) {
        order.AddWeight(tooClose, static_cast<float>(closeBy));
    }
    const int64_t farBy = static_cast<int64_t>(ownSteps) - optimal;
    // Without the limit check, having no reachable enemy would count as being about two billion
    // steps too far.
    if (ownSteps != INT32_MAX && farBy > 0 && tooFar.IsSet()) {
        order.AddWeight(tooFar, static_cast<float>(farBy));
    }
}

void AddMeleeRangeTerm(const ActorContext& context, AIOrder& order)
{
    const AIWeight& weight = GetAIDefinition(*context.actor).m_meleeRangeWeight;
    if (!weight.IsSet()) {
        return;
    }
    // A cover object that shields a target and stands beside the tile counts as melee range too.
    // That search is the costlier one and runs only when no adjacent actor is found.
    if (context.simulator->GetActorSimulator().HasAdjacentActors(*context.actor, context.tile, true) ||
        FindBlockingCoverObject(context) != nullptr) {
        order.AddWeight(weight, 0.0f);
    }
}

void AddCamperTerm(const ActorContext& context, AIOrder& order)
{
    const AIWeight& weight = GetAIDefinition(*context.actor).m_camperPenaltyWeight;
    if (!weight.IsSet()) {
        return;
    }
    const std::vector<iVector2>& last = context.actor->m_lastPositions;
    const auto count = std::count(last.begin(), last.end(), context.tile);
    if (count > 0) {
        // The input is how often the tile occurs among the last positions: a tile listed three
        // times gives 3, so a linear weight grows with each stay.
        order.AddWeight(weight, static_cast<float>(count));
    }
}

int32_t GetPathSteps(const ActorContext& context, const iVector2& tile)
{
    // Settles the actor's own tile without a path search.
    if (tile == context.tile) {
        return 0;
    }
    return context.simulator->GetActorSimulator().GetMovement().GetPathLength(*context.actor, context.tile, tile);
}

int32_t GetStepsToNearestTarget(const ActorContext& context)
{
    return ScoreTermsFewestStepsToTargets(context, [&](const iVector2& tile) { return GetPathSteps(context, tile); });
}

// Looks at the tiles the target's node links to and takes the cheapest one the actor can stand on.
// The links are followed outward from the target, so a neighbour linked only in the other
// direction is not considered.
int32_t GetStepsToMeleeReach(const ActorContext& context, const iVector2& targetTile)
{
    const GraphNode* node = ScoreTermsNodeAt(*context.world, targetTile);
    if (node == nullptr) {
        return -1;
    }
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    const uint32_t forbidden = ScoreTermsForbiddenFlags(*context.actor);
    int32_t best = INT32_MAX;
    for (const PathEdge& link : node->m_edges) {
        if (!ScoreTermsIsUsableLink(link, forbidden)) {
            continue;
        }
        const iVector2 beside = link.m_to->m_tile;
        const GameObject* occupant = actors.FindActorAtTile(beside, context.actor, false);
        // A free tile needs no detour, so its path length counts as it is.
        if (occupant == nullptr) {
            const int32_t steps = GetPathSteps(context, beside);
            if (steps >= 0) {
                best = std::min(best, steps);
            }
            continue;
        }
        // A shield bearer in the way can be walked around: one step more, from a free
        // tile beside it.
        if ((occupant->GetDefinition().m_collisionType & kCoverCollisionMask) == 0) {
            continue;
        }
        // The tile beyond must be free and must not be the target's own. If it is 3 steps away the
        // detour counts as 4, which beats a free neighbour at 5 but not one at 3.
        for (const PathEdge& next : link.m_to->m_edges) {
            if (!ScoreTermsIsUsableLink(next, forbidden) || next.m_to->m_tile == targetTile ||
                actors.FindActorAtTile(next.m_to->m_tile, context.actor, false) != nullptr) {
                continue;
            }
            const int32_t steps = GetPathSteps(context, next.m_to->m_tile);
            if (steps >= 0) {
                best = std::min(best, steps + 1);
            }
        }
    }
    return best;
}

int32_t GetStepsToNearestMeleeReach(const ActorContext& context)
{
    return ScoreTermsFewestStepsToTargets(context,
                                          [&](const iVector2& tile) { return GetStepsToMeleeReach(context, tile); });
}

} // namespace zov
