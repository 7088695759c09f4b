/*
 * Chooses a landing tile and queues a teleport step, then keeps the action running until that step
 * has left the head of the queue. Confirm does the choosing and the queuing; Perform just watches
 * the queue afterwards, using the flags that OnSelect has cleared. Both tile picks work alike: a
 * path tree gives the tiles in reach, the free ones are scored as if the actor stood there, and
 * PickAmongBest draws one from the top scores.
 */
#include "ActionTeleport.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "GameContext.h"
#include "Graph.h"
#include "LocalizationHandler.h"
#include "Path.h"
#include "PathFinder.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCursor.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zov {

namespace {

// Jumping next to a target: a short reach over most ground, no jumps.
constexpr float kSafeTreeBudget = 8.0f;
constexpr uint32_t kSafeTreeForbidden = 207;
// Retreating: the actor's own long reach.
constexpr float kFarTreeBudget = 40.0f;
constexpr uint32_t kFarTreeForbidden = 143;
constexpr int32_t kFarTreeJumpHeight = 20;
// A tile this far from the start (between tile centres) counts as a real retreat.
constexpr float kFarRetreatDistance = 600.0f;

// The free tiles of the tree from the start tile, in the tree's order.
void CollectFreeTiles(Simulator& simulator, WorldState& world, const iVector2& start, float budget,
                      uint32_t forbidden, int32_t jumpHeight, std::vector<iVector2>& tiles)
{
    // Without a path finder or a tree the list stays empty; the pick then has no candidates and
    // the teleport fails.
    if (world.m_pathFinder == nullptr) {
        return;
    }
    PathRequest request;
    request.m_start = start;
    // No destination is wanted, just what the budget reaches, so the goal repeats the start.
    request.m_goal = start;
    request.m_budget = budget;
    request.m_forbidden = forbidden;
    request.m_jumpHeight = jumpHeight;
    const PathTreePtr tree = world.m_pathFinder->BuildPathTree(request);
    if (tree == nullptr) {
        return;
    }
    ActorSimulator& actors = simulator.GetActorSimulator();
    for (const PathTree::Entry& entry : tree->GetEntries()) {
        if (entry.m_node != nullptr && actors.FindActorAtTile(entry.m_node->m_tile, nullptr, false) == nullptr) {
            tiles.push_back(entry.m_node->m_tile);
        }
    }
}

// One draw among the candidates scoring at most slack below the best; nothing when there
// are none. Best first, and a stable sort keeps the tree's order among equals, so the
// draw's index names the same tile on every run.
std::optional<iVector2> PickAmongBest(std::vector<ActionTeleport::Candidate>& candidates, int32_t slack)
{
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ActionTeleport::Candidate& a, const ActionTeleport::Candidate& b) {
                         return a.score > b.score;
                     });
    // Scores 7, 6, 6 and 4 with slack 1 give a floor of 6 and a count of 3; with slack 0 the 7
    // stands alone. The best candidate meets the floor for a slack of 0 or more, so the count is
    // then at least 1.
    const int32_t lowest = candidates.front().score - slack;
    int32_t count = 0;
    while (count < static_cast<int32_t>(candidates.size()) && candidates[static_cast<size_t>(count)].score >= lowest) {
        ++count;
    }
    Random* random = GetGlobalRandom();
    // Without a generator the first of the best is taken; the min keeps a draw equal to count
    // inside the list.
    const int32_t index = random != nullptr ? std::min(random->NextInt(count), count - 1) : 0;
    return candidates[static_cast<size_t>(index)].tile;
}

} // namespace

ActionTeleport::ActionTeleport(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionTeleport::~ActionTeleport() = default;

// The base CanUse is not called, so a rule added there does not reach this action. Cooldown is
// tested first so that its own message wins over the generic one.
bool ActionTeleport::CanUse(ActorContext& context)
{
    // Replaces the common rules: the move is an escape, also open to an actor whose
    // actions are spent.
    const Actor& actor = *context.actor;
    const ActionDefinition& definition = GetDefinition();
    if (IsOnCooldown(actor)) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_cooldown_feedback");
        return false;
    }
    const bool ready =
        context.simulator == nullptr || context.simulator->GetActorSimulator().GetActions().IsActorReady(actor);
    int32_t mode = 0;
    if (context.world != nullptr && context.world->GetContext() != nullptr) {
        mode = static_cast<int32_t>(context.world->GetContext()->GetState());
    }
    // m_gameState holds one bit per mode: mode 3 tests the value 8. The range check keeps the
    // shift defined for an int. Without a context the mode stays 0 and bit 0 decides.
    const bool modeAllowed = mode >= 0 && mode < 31 && (definition.m_gameState & (1 << mode)) != 0;
    if (!ready || m_suppressed || !modeAllowed) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_generic_feedback");
        return false;
    }
    const std::string_view type = definition.m_type.c_str();
    // An empty type or an empty filter lets the action through; the filter restricts only when
    // both are set.
    const bool typeAllowed = type.empty() || actor.m_actionTypeFilter.empty() ||
                             actor.m_actionTypeFilter.find(type) != actor.m_actionTypeFilter.end();
    if (!typeAllowed) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_generic_feedback");
        return false;
    }
    m_feedbackText.clear();
    return true;
}

// The flags outlive one use. A leftover m_started would let Perform end while the new step still
// waits behind others.
void ActionTeleport::OnSelect(ActionContext&)
{
    m_failed = false;
    m_started = false;
}

void ActionTeleport::Confirm(ActionContext& context)
{
    // Set on failure too; Perform then ends the action through m_failed.
    m_selectionFinished = true;
    m_failed = !TryTeleport(context);
}

void ActionTeleport::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
    if (m_failed || context.world == nullptr) {
        return;
    }
    const MessageQueue& queue = context.world->m_sequenceQueue;
    // Another actor's teleport at the head also holds the action, but does not set m_started. Once
    // this actor's step has been seen and no teleport is at the head, done stays true even with
    // further steps queued.
    if (const SequenceTeleport* step = CurrentSequence<SequenceTeleport>(queue)) {
        if (step->m_actorId == static_cast<int32_t>(context.actor->m_id)) {
            m_started = true;
        }
        context.done = false;
        return;
    }
    // Still behind other queued steps until the teleport has been seen at the head.
    if (!m_started && HasUnfinishedSequence(queue)) {
        context.done = false;
    }
}

bool ActionTeleport::TryTeleport(ActionContext& context)
{
    if (context.simulator == nullptr || context.world == nullptr) {
        return false;
    }
    const PropertyMap& properties = GetDefinition().m_properties;
    const bool far = properties.GetString("TeleportMode", "") == "max_distance";
    const std::optional<iVector2> tile = far ? PickFarTile(context) : PickSafeTile(context);
    // Returns before the actor is touched, so a failed attempt does not activate it.
    if (!tile.has_value()) {
        return false;
    }
    Actor& actor = *context.actor;
    // Whoever teleports has noticed the crew.
    actor.m_activated = true;
    context.simulator->GetSequenceSimulator().PushTeleport(actor, *tile, properties.GetString("VanishEffect", ""),
                                                           properties.GetString("AppearEffect", ""), "");
    return true;
}

std::optional<iVector2> ActionTeleport::PickSafeTile(ActionContext& context) const
{
    Simulator& simulator = *context.simulator;
    WorldState& world = *context.world;
    Actor& actor = *context.actor;
    const ActorContext start(&simulator, &world, actor);
    const Entity* target = PickRandomTarget(start);
    if (target == nullptr) {
        return std::nullopt;
    }
    // The tree grows from the target's tile, not the actor's, so the candidates lie around the
    // target.
    const GraphNode* node = simulator.GetTileMapSimulator().GetNodeOf(*target);
    if (node == nullptr) {
        return std::nullopt;
    }
    std::vector<iVector2> tiles;
    CollectFreeTiles(simulator, world, node->m_tile, kSafeTreeBudget, kSafeTreeForbidden, 0, tiles);
    const float range = GetAIDefinition(actor).m_maxTargetRange;
    std::vector<Candidate> candidates;
    for (const iVector2& tile : tiles) {
        const ActorContext there = ActorContext::AtTile(start, tile);
        int32_t score = static_cast<int32_t>(GetCoverQuality(there));
        // A clear line of fire costs 1 and a target in the box 2: a tile with cover value 2 and
        // both drawbacks ends at -1, behind a tile with cover value 0 and neither.
        if (GetExposure(there, range) == kLineOfFireClear) {
            score -= 1;
        }
        if (IsTargetInBox(there, fpVector2(240.0f, 120.0f))) {
            score -= 2;
        }
        candidates.push_back({tile, score});
    }
    return PickAmongBest(candidates, 0);
}

std::optional<iVector2> ActionTeleport::PickFarTile(ActionContext& context) const
{
    Simulator& simulator = *context.simulator;
    WorldState& world = *context.world;
    Actor& actor = *context.actor;
    const GraphNode* node = simulator.GetTileMapSimulator().GetNodeOf(actor);
    if (node == nullptr) {
        return std::nullopt;
    }
    const iVector2 startTile = node->m_tile;
    std::vector<iVector2> tiles;
    CollectFreeTiles(simulator, world, startTile, kFarTreeBudget, kFarTreeForbidden, kFarTreeJumpHeight, tiles);
    const ActorContext start(&simulator, &world, actor);
    const float range = GetAIDefinition(actor).m_maxTargetRange;
    const fpVector2 startCentre = TacticsCursor::GetTileCentre(startTile);
    std::vector<Candidate> candidates;
    for (const iVector2& tile : tiles) {
        const ActorContext there = ActorContext::AtTile(start, tile);
        const LineOfFire exposure = GetExposure(there, range);
        const int32_t cover = static_cast<int32_t>(GetCoverQuality(there));
        const float nearest = GetNearestTargetDistance(there, range);
        const float distance = (TacticsCursor::GetTileCentre(tile) - startCentre).Length();
        // The cast drops fractions: a nearest target 1500 units away adds 2, one at 599 adds
        // nothing. With cover value 1, that 1500, a clear line of fire and a move of 500 units,
        // the score is 3 + 2 - 2 - 2 = 1.
        int32_t score = 3 * cover + static_cast<int32_t>(nearest / 600.0f);
        if (exposure == kLineOfFireClear) {
            score -= 2;
        }
        // A short move is penalised, not excluded, so an actor with no distant tile in reach can
        // still teleport. The distance is a straight line, not the length of the path.
        if (distance < kFarRetreatDistance) {
            score -= 2;
        }
        candidates.push_back({tile, score});
    }
    return PickAmongBest(candidates, 1);
}

} // namespace zov
