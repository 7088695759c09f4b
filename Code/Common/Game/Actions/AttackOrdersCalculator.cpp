/*
 * Builds the attacking orders an actor could carry out from each tile of a given list. For each
 * tile the state machine goes from picking the tile (step 1) through the abilities (step 2) to a
 * shot or a strike (step 3), then back to step 1 until the tiles run out and step 4 decides the
 * result. Each candidate is scored through a context that places the actor on the tile, so nothing
 * is really moved. The tile and ability indices live in members, which lets a call stop on an
 * empty budget and resume later.
 */
#include "AttackOrdersCalculator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "DifficultyDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "Graph.h"
#include "OrderPlanner.h"
#include "PrepareAttackOrdersCalculator.h"
#include "Random.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

#include <string>
#include <string_view>
#include <utility>

namespace zov {

bool AttackOrdersCalculator::Calculate(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    while (budget >= 1) {
        switch (m_step) {
        case 0:
            if (!PrepareAttackOrdersCalculator::CanConsiderAttacks(GetAIDefinition(actor))) {
                return Fail();
            }
            m_node = m_planner->GetSimulator()->GetTileMapSimulator().GetNodeOf(actor);
            if (m_node == nullptr) {
                return Fail();
            }
            m_canWalk = m_planner->HasUsableAction(actor, "walk");
            // The list may already hold orders from elsewhere, so success is judged by growth: 7
            // orders now and 9 at the end means two were added here. The list must not shrink
            // between calls.
            m_ordersAtStart = orders.size();
            m_step = 1;
            break;
        case 1:
            // Without walking only the actor's own tile is a place to act from.
            while (m_tileIndex < m_tiles.size() && (!(m_canWalk || m_tiles[m_tileIndex] == m_node->m_tile) ||
                                                    m_planner->IsTileExcluded(m_tiles[m_tileIndex]))) {
                ++m_tileIndex;
            }
            if (m_tileIndex < m_tiles.size()) {
                // Each tile starts again from the first ability; without the reset, only the first
                // tile would get ability orders.
                m_abilityIndex = 0;
                m_step = 2;
            } else {
                m_step = 4;
            }
            break;
        case 2:
            AddAbilityOrders(actor, orders, budget);
            break;
        case 3:
            AddShotOrStrike(actor, orders, budget);
            ++m_tileIndex;
            m_step = 1;
            break;
        default:
            return orders.size() > m_ordersAtStart ? Succeed() : Fail();
        }
    }
    return false;
}

// Handles at most one owned ability per call and returns, so the caller can test the budget in
// between. Abilities the actor has no action for are skipped within the same call. Once the list
// is exhausted it moves on to step 3.
void AttackOrdersCalculator::AddAbilityOrders(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    ActorContext context = ActorContext::AtTile(ActorContext(m_planner->GetSimulator(), m_planner->GetWorld(), actor),
                                                m_tiles[m_tileIndex]);
    while (m_abilityIndex >= 0 && static_cast<size_t>(m_abilityIndex) < definition.m_abilities.size()) {
        const std::string& name = definition.m_abilities[static_cast<size_t>(m_abilityIndex)].m_action;
        ActionHandle action;
        for (const ActionHandle& entry : actor.m_actions) {
            if (entry != nullptr && std::string_view(entry->GetDefinition().GetName().c_str()) == name) {
                action = entry;
                break;
            }
        }
        // Advanced before the checks so that every way out has moved on; otherwise an unusable
        // ability would be tried forever. The index of the ability at hand is therefore
        // m_abilityIndex - 1, which is what AddAIOrders gets.
        ++m_abilityIndex;
        if (action == nullptr) {
            continue;
        }
        if (action->CanUse(context)) {
            action->AddAIOrders(context, m_abilityIndex - 1, orders);
            --budget;
        }
        return;
    }
    m_step = 3;
}

// A shot is preferred: a strike is tried only when the shot has no weight, the attack is unusable
// from this tile, or no target and aim are found.
void AttackOrdersCalculator::AddShotOrStrike(Actor& actor, std::vector<AIOrder>& orders, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    const iVector2& tile = m_tiles[m_tileIndex];
    const bool moved = tile != m_node->m_tile;
    ActorContext context =
        ActorContext::AtTile(ActorContext(m_planner->GetSimulator(), m_planner->GetWorld(), actor), tile);
    --budget;

    Entity* target = nullptr;
    float angle = 0.0f;
    bool throughCover = false;
    if (definition.m_attackOrderBaseWeight.IsSet() && m_planner->HasUsableAction(actor, "attack", context) &&
        ChooseTargetAndAim(context, target, angle, throughCover, definition.m_maxTargetRange) && target != nullptr) {
        --budget;
        float spread = definition.m_aimRandomness;
        if (const GameContext* game = m_planner->GetWorld()->GetContext()) {
            spread += game->GetDifficulty().m_enemyAimRandomness;
        }
        float aim = angle;
        Random* random = GetGlobalRandom();
        // The spread is the AI's own randomness plus the difficulty's: 2 and 1 give offsets
        // between -3 and 3 around the chosen angle. Up to three random angles are tried and the
        // first with a clear muzzle is taken. If all three are blocked, or there is no generator,
        // the exact angle stays.
        if (spread > 0.0f && random != nullptr) {
            const ActorAimingSimulator& aiming = m_planner->GetSimulator()->GetActorSimulator().GetAiming();
            for (int32_t attempt = 0; attempt < 3; ++attempt) {
                const float tried = angle + random->NextFloatRange(-spread, spread);
                if (aiming.IsMuzzleClear(actor, context.position, tried)) {
                    aim = tried;
                    break;
                }
            }
        }
        AIOrder order;
        order.kind = kAIOrderFire;
        order.tile = tile;
        order.aimAngle = aim;
        order.targetId = target->m_id;
        order.AddWeight(definition.m_attackOrderBaseWeight, 0.0f);
        if (throughCover && definition.m_coverBlockingWeight.IsSet()) {
            order.AddWeight(definition.m_coverBlockingWeight, 0.0f);
        }
        // Distances count for a tile the actor would have to move to; for its present tile they
        // count only if the definition asks for it.
        if (definition.m_checkProximityAtCurrent || moved) {
            AddDistanceTerms(context, order);
        }
        if (definition.m_sameTargetPenaltyWeight.IsSet() && target->m_id == actor.m_aiCurrentTarget) {
            order.AddWeight(definition.m_sameTargetPenaltyWeight, 0.0f);
        }
        AddCoverTerms(context, order);
        AddCamperTerm(context, order);
        orders.push_back(std::move(order));
        return;
    }
    if (m_planner->HasUsableAction(actor, "melee", context)) {
        AddMeleeOrders(actor, context, moved, orders, budget);
    }
}

// Adds one strike order for each adjacent actor that is a known and valid target, and apart from
// those possibly one against an object blocking the way as cover. Adjacency is taken from the
// context's tile, not from where the actor stands.
void AttackOrdersCalculator::AddMeleeOrders(Actor& actor, const ActorContext& context, bool moved,
                                            std::vector<AIOrder>& orders, int32_t& budget)
{
    const AIDefinition& definition = GetAIDefinition(actor);
    WorldState& world = *m_planner->GetWorld();
    if (definition.m_meleeOrderBaseWeight.IsSet()) {
        --budget;
        std::vector<uint32_t> ids;
        m_planner->GetSimulator()->GetActorSimulator().CollectAdjacentActors(actor, context.tile, true, ids);
        // Shuffles the ids by swapping from the last slot downward, so the orders are not added in
        // the same sequence each time. Without a generator the collected sequence stays.
        if (Random* random = GetGlobalRandom()) {
            for (size_t i = ids.size(); i > 1; --i) {
                std::swap(ids[i - 1], ids[static_cast<size_t>(random->NextInt(static_cast<int32_t>(i)))]);
            }
        }
        for (uint32_t id : ids) {
            if (actor.m_knownTargets.find(id) == actor.m_knownTargets.end()) {
                continue;
            }
            GameObject* object = world.FindGameObject(id);
            if (object == nullptr || !IsValidTarget(context, *object)) {
                continue;
            }
            AIOrder order;
            order.kind = kAIOrderMelee;
            order.tile = context.tile;
            order.targetId = id;
            order.AddWeight(definition.m_meleeOrderBaseWeight, 0.0f);
            // An actor staying on its tile, with the proximity check off, gets the weight for
            // continuing a melee in place of the distance terms. Having moved, or having the check
            // on, brings the distance terms instead.
            if (!definition.m_checkProximityAtCurrent && !moved) {
                if (definition.m_continueMeleeWeight.IsSet()) {
                    order.AddWeight(definition.m_continueMeleeWeight, 0.0f);
                }
            } else {
                AddDistanceTerms(context, order);
            }
            AddCamperTerm(context, order);
            orders.push_back(std::move(order));
        }
    }
    // Independent of the strikes above: both kinds may be added for the same tile, and their
    // weights decide between them. The order is an ordinary melee order whose target id is the
    // cover object's.
    if (definition.m_destroyCoverOrderBaseWeight.IsSet()) {
        if (GameObject* cover = FindBlockingCoverObject(context)) {
            AIOrder order;
            order.kind = kAIOrderMelee;
            order.tile = context.tile;
            order.targetId = cover->m_id;
            order.AddWeight(definition.m_destroyCoverOrderBaseWeight, 0.0f);
            orders.push_back(std::move(order));
        }
    }
}

} // namespace zov
