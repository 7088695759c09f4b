#include "ActionWalk.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ArchiveIO.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "InteractionSimulator.h"
#include "LocalizationHandler.h"
#include "PathTree.h"
#include "PhysicsSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TacticsCursor.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zov {

namespace {

// Blocking-request levels at which the move range still follows the world.
constexpr int32_t kWalkRangeBlockLimit = 1;
// The cursor's stand-tile mask for planning, the same as its snapped area uses.
constexpr uint32_t kWalkStandMask = 1;

// How far a box must reach into a tile to stand in it. The physics query also reports
// boxes that only touch the tile within the contact slop (about 2.4 units), so a door
// exactly one tile wide would count for the tiles on both sides of it.
constexpr float kWalkTileEdgeSlop = 4.0f;

// Whether the object's box reaches into the tile by more than the slop on both axes (a
// box thinner than twice the slop needs to reach half its size).
bool StandsInTile(const GameObject& object, const iVector2& tile)
{
    const fpVector2 position = object.m_physics.GetPosition();
    const fpRect& box = object.m_physics.m_bounds;
    const auto reaches = [](float low, float size, float tileLow, float tileSize) {
        const float overlap = std::min(low + size, tileLow + tileSize) - std::max(low, tileLow);
        return overlap > 0.0f && overlap >= std::min(kWalkTileEdgeSlop, size * 0.5f);
    };
    const fpVector2 corner = TileCorner(tile);
    return reaches(position.x + box.x, box.w, corner.x, kTileWidth) &&
           reaches(position.y + box.y, box.h, corner.y, kTileHeight);
}

std::string WalkRefusalText()
{
    return LocalizationHandler::GetTextOrKey("action_disabled_generic_feedback");
}

bool WalkIsRunSuppressed(const WorldState& world)
{
    return world.m_suppressedActions.find(std::string_view("run")) != world.m_suppressedActions.end();
}

// The destination: the path's first node entry.
const GraphNode* WalkDestination(const Path& path)
{
    return path.m_nodes.empty() ? nullptr : path.m_nodes.front().m_node;
}

} // namespace

ActionWalk::ActionWalk(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionWalk::~ActionWalk() = default;

bool ActionWalk::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    const Actor& actor = *context.actor;
    bool usable = false;
    if (actor.m_aim.m_chargeHeld) {
        usable = false;
    } else if (actor.m_movementLeft > 0.0f) {
        usable = true;
    } else if (actor.m_actionsLeft > 0 && context.world != nullptr && !WalkIsRunSuppressed(*context.world)) {
        // No movement left but an action: a player actor may still run.
        usable = std::string_view(actor.m_faction.c_str()) == context.world->GetPlayerFaction();
    }
    if (!usable) {
        m_feedbackText = WalkRefusalText();
        m_usable = false;
    }
    return usable;
}

void ActionWalk::OnSelect(ActionContext& context)
{
    context.simulator->GetActorSimulator().GetMovement().UpdateMoveRange(*context.actor);
}

void ActionWalk::UpdateSelected(const FrameTime& /*time*/, ActionContext& context)
{
    if (context.world->m_blockingRequests.m_current <= kWalkRangeBlockLimit) {
        context.simulator->GetActorSimulator().GetMovement().UpdateMoveRange(*context.actor);
    }
}

bool ActionWalk::IsFreeTile(ActionContext& context, const iVector2& tile)
{
    return context.simulator->GetTileMapSimulator().GetNode(tile) != nullptr &&
           context.simulator->GetActorSimulator().FindStandingActor(tile, nullptr) == nullptr;
}

bool ActionWalk::PlanPathToObject(ActionContext& context, const iVector2& tile)
{
    Simulator& simulator = *context.simulator;
    const PathTree* range = context.world->m_walkRange.get();
    Actor& actor = *context.actor;
    ActorSimulator& actors = simulator.GetActorSimulator();
    ActorMovementSimulator& movement = actors.GetMovement();
    InteractionSimulator& interactions = simulator.GetInteractionSimulator();
    if (range == nullptr) {
        return false;
    }
    std::vector<GameObject*> objects;
    simulator.GetPhysicsSimulator().GetGameObjectsInTile(tile, objects);
    for (const GameObject* object : objects) {
        // A click on the floor beside a door or crate walks there; it does not use them.
        if (!StandsInTile(*object, tile)) {
            continue;
        }
        const uint32_t objectId = object->m_id;
        if (!interactions.RequestInteraction(actor.m_id, objectId, InteractionType::kUse, true)) {
            continue;
        }
        const iVector2 objectTile = object->GetTile();
        if (object->GetDefinition().m_specialType == GameObjectType::Door) {
            // Doors are planned from the range's own door entries: which side to use the
            // door from was settled when the range was marked.
            PathTree::Entry route;
            if (!range->GetPathToTile(objectTile, route)) {
                continue;
            }
            const GraphNode* standing = actor.m_currentNode;
            const bool beside =
                standing != nullptr && (route.m_node == standing ||
                                        (route.m_backLink.IsValid() && route.m_backLink.GetEdge().m_from == standing));
            if (beside) {
                m_path.Clear();
                m_interactTargetId = objectId;
                return true;
            }
            for (const PathTree::Interaction& use : route.m_interactions) {
                if (use.m_objectId != objectId) {
                    continue;
                }
                m_path.Clear();
                movement.GetPathFromRange(use.m_tile, m_path);
                if (!m_path.IsEmpty()) {
                    m_interactTargetId = objectId;
                    return true;
                }
                break;
            }
            continue;
        }
        if (!range->IsReached(tile)) {
            continue;
        }
        m_path.Clear();
        Path candidate;
        for (const iVector2& useTile : movement.GetUseTiles(*object)) {
            const Actor* occupant = actors.FindStandingActor(useTile, nullptr);
            if (occupant == &actor) {
                // Already standing where it is used from.
                m_path.Clear();
                m_interactTargetId = objectId;
                return true;
            }
            if (occupant != nullptr) {
                continue;
            }
            candidate.Clear();
            movement.GetPathFromRange(useTile, candidate);
            // A way that crosses the object's own tile would walk past it to use it.
            if (candidate.IsEmpty() || ActorMovementSimulator::IsTileOnPath(candidate, objectTile)) {
                continue;
            }
            if (m_path.IsEmpty() || candidate.m_cost < m_path.m_cost) {
                m_path = candidate;
            }
        }
        if (!m_path.IsEmpty()) {
            m_interactTargetId = objectId;
            return true;
        }
    }
    return false;
}

bool ActionWalk::PlanPath(ActionContext& context, const iVector2& tile)
{
    if (PlanPathToObject(context, tile)) {
        return true;
    }
    m_interactTargetId = 0;
    const GraphNode* stand = context.world->m_tacticsCamera.m_cursor.FindStandTile(tile, kWalkStandMask);
    if (stand != nullptr &&
        context.simulator->GetActorSimulator().FindStandingActor(stand->m_tile, nullptr) == nullptr) {
        m_path.Clear();
        // The stand tile is often the tile itself, whose objects were just tried.
        if (stand->m_tile != tile && PlanPathToObject(context, stand->m_tile)) {
            return true;
        }
        m_path.Clear();
        context.simulator->GetActorSimulator().GetMovement().GetPathFromRange(stand->m_tile, m_path);
        return !m_path.IsEmpty();
    }
    m_path.Clear();
    return false;
}

void ActionWalk::UseTarget(ActionContext& context)
{
    Actor& actor = *context.actor;
    const uint32_t target = m_interactTargetId;
    m_interactTargetId = 0;
    context.world->m_pendingKnownTargets.push_back(actor.m_id);
    context.simulator->GetInteractionSimulator().InteractWith(actor, target, InteractionType::kUse, true);
}

bool ActionWalk::HandleInput(UserInput& /*input*/, ActionContext& context)
{
    const bool confirm = m_confirmRequested;
    m_confirmRequested = false;
    WorldState& world = *context.world;
    if (world.m_walkRange == nullptr) {
        return false;
    }
    TacticsCursor& cursor = world.m_tacticsCamera.m_cursor;
    cursor.Activate(TacticsCursor::kModeWalk);
    std::vector<iVector2> reachable;
    reachable.reserve(world.m_walkRange->GetEntries().size());
    for (const PathTree::Entry& entry : world.m_walkRange->GetEntries()) {
        reachable.push_back(entry.m_node->m_tile);
    }
    cursor.SetHighlightTiles(reachable);

    if (cursor.m_currentTile != m_lastCursorTile) {
        m_lastCursorTile = cursor.m_currentTile;
        if (IsFreeTile(context, m_lastCursorTile)) {
            PlanPath(context, m_lastCursorTile);
        } else {
            m_path.Clear();
            m_interactTargetId = 0;
        }
        m_coverClick = false;
        // A forced move tile from the scripts accepts only a plan that ends there.
        bool valid = true;
        if (world.m_forcedMoveTarget.has_value()) {
            if (m_interactTargetId != 0) {
                const Entity* target = world.FindEntity(m_interactTargetId);
                valid = target != nullptr && target->GetTile() == *world.m_forcedMoveTarget;
            } else {
                const GraphNode* destination = WalkDestination(m_path);
                valid = destination != nullptr && destination->m_tile == *world.m_forcedMoveTarget;
            }
        }
        cursor.m_atTarget = valid;
    }

    const iRect snapped = cursor.GetSnappedTile();
    const iVector2 snap[2] = {{snapped.x, snapped.y}, {snapped.w, snapped.h}};
    const bool snapChanged = snap[0] != m_lastSnap[0] || snap[1] != m_lastSnap[1];
    m_lastSnap[0] = snap[0];
    m_lastSnap[1] = snap[1];

    if (m_path.IsEmpty() && m_interactTargetId == 0) {
        return false;
    }
    // The first click on a tile plans; a second one on the same tile commits. The click
    // is the input pass's, so it counts in the update it arrives in.
    const bool clicked = context.simulator != nullptr && context.simulator->GetInputPass().m_cursorClicked;
    if (snapChanged ? !confirm : !(clicked || confirm)) {
        return false;
    }
    // The cursor's own flag goes too: no later handler of this pass takes the click again.
    cursor.m_clicked = false;
    if (!cursor.m_atTarget) {
        return true;
    }

    Actor& actor = *context.actor;
    if (m_path.IsEmpty()) {
        // A use target next to the actor: used at once.
        UseTarget(context);
    } else {
        actor.m_path = m_path;
        m_path.Clear();
        StartWalking(context);
    }
    ActorMovementSimulator& movement = context.simulator->GetActorSimulator().GetMovement();
    context.simulator->GetTacticsCamera().FocusOn(&actor);
    movement.Invalidate();
    world.m_forcedMoveTarget.reset();
    return true;
}

void ActionWalk::StartWalking(ActionContext& context)
{
    context.done = true;
    Actor& actor = *context.actor;
    actor.m_moved = true;
    actor.m_aim.m_aimAngle = 0.0f;
    actor.m_aim.m_targetAimAngle = 0.0f;
    context.simulator->GetActorSimulator().SpendMovement(actor, actor.m_path.m_cost);
    // Stepping off a tile is a walk-over use too (pressure plates and the like).
    if (std::string_view(actor.m_faction.c_str()) == context.world->GetPlayerFaction()) {
        context.simulator->GetInteractionSimulator().TouchObjectsAt(actor, InteractionType::kAuto, false);
    }
}

void ActionWalk::Confirm(ActionContext& context)
{
    Actor& actor = *context.actor;
    context.simulator->GetActorSimulator().GetMovement().RequestPath(actor, actor.m_aiOrder.tile, 0, actor.m_path);
    // No way to the order's tile (or already there): nothing to walk.
    if (actor.m_path.IsEmpty()) {
        context.cancelled = true;
        return;
    }
    StartWalking(context);
}

void ActionWalk::Perform(const FrameTime& /*time*/, ActionContext& context)
{
    const Actor& actor = *context.actor;
    // Done once the path is walked and the actor has landed.
    if (!actor.m_path.IsEmpty() || actor.m_pathCursor.IsValid() || actor.m_airHeight > 0.0f) {
        return;
    }
    context.done = true;
    if (m_interactTargetId != 0) {
        // The walk was seen: the activated enemies know the actor now.
        context.simulator->GetActorSimulator().GetAI().ShareKnownTarget(actor.m_id);
        UseTarget(context);
    }
    // An enemy that walked its last move stands facing the fight, not the way it came.
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    if (actor.m_actionsLeft < 1 && !actors.IsPlayerActor(actor)) {
        actors.GetAI().FaceNearestTarget(*context.actor);
    }
}

void ActionWalk::OnEnd(ActionContext& context)
{
    Action::OnEnd(context);
    m_interactTargetId = 0;
    m_lastCursorTile = {-1, -1};
    m_lastSnap[0] = m_lastSnap[1] = {0, 0};
    m_path.Clear();
    m_coverClickTile = {-1, -1};
    m_coverClick = false;
    WorldState& world = *context.world;
    if (world.GetCurrentActor() == context.actor) {
        context.simulator->GetActorSimulator().GetMovement().StopMovement(*context.actor);
        world.m_tacticsCamera.m_cursor.Reset();
    }
}

bool ActionWalk::HasPlannedPath() const
{
    return !m_path.IsEmpty();
}

bool ActionWalk::IsReady() const
{
    return m_path.IsEmpty() && m_interactTargetId == 0;
}

void ActionWalk::WriteState(OutputArchive& archive) const
{
    Action::WriteState(archive);
    ArchiveWriteU32(archive, m_interactTargetId);
    ArchiveWriteBool(archive, m_coverClick);
    ArchiveWriteInt32(archive, m_coverClickTile.x);
    ArchiveWriteInt32(archive, m_coverClickTile.y);
}

void ActionWalk::ReadState(InputArchive& archive)
{
    Action::ReadState(archive);
    ArchiveReadU32(archive, m_interactTargetId);
    ArchiveReadBool(archive, m_coverClick);
    ArchiveReadInt32(archive, m_coverClickTile.x);
    ArchiveReadInt32(archive, m_coverClickTile.y);
    // The plan refers to the graph of the saving game: the next look at the cursor makes
    // it again.
    m_path.Clear();
    m_lastCursorTile = iVector2(-1, -1);
}

} // namespace zov
