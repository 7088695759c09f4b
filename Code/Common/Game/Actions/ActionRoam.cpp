/*
 * Lets an actor wander by held keys, a held pointer or a click. HandleInput turns input into
 * either a direction for this frame or a planned route, and UpdateSelected turns the route into a
 * direction, appends one movement step and clears the direction again, so it has to be supplied
 * anew each frame. Routes are stored backwards: the front of m_path is the goal, the back is the
 * next node, and nodes are taken off the back as they are reached. A click may also leave a
 * pending action name or a door id, which HandleArrival acts on when the actor is close enough.
 * The context must carry a simulator and a world, as they are used without a test.
 */
#include "ActionRoam.h"

#include "ActionActivate.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "DebugToggles.h"
#include "Door.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "IDebugDraw.h"
#include "InteractionSimulator.h"
#include "IUserInterface.h"
#include "MenuDefinition.h"
#include "MissionKeywords.h"
#include "PointerState.h"
#include "ScreenTable.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TacticsCursor.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

namespace zov {

namespace {

// Any object the leader may use: talk, use and damage.
constexpr uint32_t kRoamInteractionMask = 7;
// Routes of a click are limited by reachability alone.
constexpr float kRoamRouteBudget = 10000000000.0f;
// The stand-tile lookup mask of the cursor, as the walk action plans with it.
constexpr uint32_t kRoamStandMask = 1;
// Tile bits that make a tile beside a door a side one can stand on, and the bit of a
// tile inside a ladder shaft.
constexpr uint32_t kRoamDoorSideBits = TileWord::kOutside | TileWord::kRevealed;
constexpr uint32_t kRoamShaftBit = TileWord::kLadder;
// Node kinds an actor can stand on.
constexpr uint32_t kRoamStandableKinds = 0x1c;
// How far ahead of the actor closed doors are opened: a climb looks further.
constexpr float kRoamDoorLookAheadX = 300.0f;
constexpr float kRoamDoorLookAheadY = 360.0f;
// Remaining route cost at which an arrival counts: a character is talked to from a
// little way off, anything else only from its own tile.
constexpr int32_t kRoamArrivalCostActor = 2;
constexpr int32_t kRoamArrivalCostObject = 0;

// The "game debug" toggle that outlines the roam's tiles and route; declared, never
// registered with a menu, so it stays off in play.
std::atomic<bool>& RoamDebugFlag()
{
    // Declared once and kept by reference. The constructor calls this function so that the toggle
    // exists as soon as a roam action does, not first when something is drawn.
    static std::atomic<bool>& flag = DeclareDebugToggle("showMouseRoam");
    return flag;
}

int32_t RoamSign(float value)
{
    // The two comparisons count as 1 or 0, so -35 gives 0 - 1 = -1 and 0 gives 0.
    return (value > 0.0f) - (value < 0.0f);
}

int32_t RoamSign(int32_t value)
{
    return (value > 0) - (value < 0);
}

fpRect RoamTileRect(const iVector2& tile, float inset)
{
    // The inset moves every edge inwards, so the size shrinks by twice its value: an inset of 4
    // takes 8 off the width and the height.
    return fpRect(static_cast<float>(tile.x) * kTileWidth + inset,
                  static_cast<float>(tile.y) * kTileHeight + inset,
                  kTileWidth - 2.0f * inset, kTileHeight - 2.0f * inset);
}

fpRect RoamWorldBounds(const GameObject& object)
{
    // The physics box is relative to the object's position, so adding the position puts it in
    // world coordinates; the size stays the same.
    const fpVector2 position = object.m_physics.GetPosition();
    const fpRect& bounds = object.m_physics.m_bounds;
    return fpRect(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h);
}

bool RoamIsClimbing(ActionContext& context)
{
    return context.simulator->GetActorSimulator().GetMovement().IsOnLadder(*context.actor);
}

// Nobody stops inside a ladder shaft: the vertical step that carries a climb on to the
// floor it was heading for, (0, 0) when the actor stands where it can stand.
iVector2 RoamClimbOnStep(const Actor& actor, bool climbing)
{
    if (climbing) {
        // Keeps the vertical direction of the edge being climbed, so that letting go of the
        // controls does not stop the climb halfway.
        return {0, actor.m_pathCursor.GetEdge().GetDirection().y};
    }
    const GraphNode* node = actor.m_currentNode;
    const GraphNode* came = actor.GetMovementRecord().m_previousNode;
    // Not climbing, but on a node one cannot stand on. The way on is known only if the actor came
    // straight up or down: from (5, 8) to (5, 7) the row got smaller, so the step is -1, further
    // up.
    if (node == nullptr || (node->m_kind & kRoamStandableKinds) != 0 || came == nullptr ||
        came->m_tile.x != node->m_tile.x || came->m_tile.y == node->m_tile.y) {
        return {0, 0};
    }
    return {0, node->m_tile.y > came->m_tile.y ? 1 : -1};
}

// On a drop or a jump: no route is planned from there and, without one, nothing moves.
bool RoamIsOnJumpOrDrop(const Actor& actor)
{
    // The edge may be read only from a valid cursor; without one the actor is on no edge at all.
    if (!actor.m_pathCursor.IsValid()) {
        return false;
    }
    const int32_t type = actor.m_pathCursor.GetEdge().m_type;
    return type == ActorMovementSimulator::kEdgeDrop || type == ActorMovementSimulator::kEdgeJump;
}

bool RoamNameIs(const Action& action, std::string_view name)
{
    return std::string_view(action.GetDefinition().GetName().c_str()) == name;
}

bool RoamMiniMapBusy(const IUserInterface& ui)
{
    // A mini map that is shown but not ready yet. HandleInput ignores clicks and holds during that
    // time.
    return ui.IsMiniMapShown() && !ui.IsMiniMapReady();
}

} // namespace

ActionRoam::ActionRoam(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition))
{
    (void)RoamDebugFlag();
}

ActionRoam::~ActionRoam() = default;

void ActionRoam::Reset()
{
    // Forgets the route and what was to happen at its end. m_moveDir is left alone on purpose of
    // the key path in HandleInput, which stores the new direction first and calls this afterwards.
    m_holdTime = 0.0f;
    m_path.Clear();
    m_pendingActionName.clear();
    m_doorId = 0;
    m_lastDir = {0, 0};
}

bool ActionRoam::HandleInput(UserInput& input, ActionContext& context)
{
    // While m_inputDone is false, the old route and pending action are dropped before new input is
    // read.
    if (!m_inputDone) {
        Reset();
    }
    Actor& actor = *context.actor;
    IUserInterface& ui = context.simulator->GetUserInterface();

    m_moveDir = GetHeldMoveSnapshot();
    if (m_moveDir != iVector2(0, 0)) {
        // The flag limits the camera focus to the first frame of a key press; later frames with
        // keys held do not ask for it again.
        if (!m_keysActive) {
            m_keysActive = true;
            if (!ui.IsMapViewOpen()) {
                context.simulator->GetTacticsCamera().FocusOn(&actor);
            }
        }
        // Keys take over from any click route at once.
        Reset();
        return false;
    }
    const MenuDefinition& menu = GetDefaultMenuDefinition();
    // Without mouse control, or with the pointer on another screen, arrivals are not handled
    // either.
    if (!menu.m_roamingMouseControl || GetPointerScreenIndex() != 0) {
        m_keysActive = false;
        return false;
    }
    m_keysActive = false;
    if (!RoamMiniMapBusy(ui)) {
        // A tap wins over a hold, so one frame's pointer input is never taken as both.
        if (input.GetPointerState().IsTap()) {
            HandleClick(input, context);
        } else if (menu.m_roamingHoldMouseToMove) {
            HandleHold(input, context);
        }
    }
    // Runs after the click in the same call, so a target already within reach can be used without
    // waiting a frame. It also runs while the mini map is busy, as an earlier route may end then.
    HandleArrival(context);
    return false;
}

void ActionRoam::PlanRoute(ActionContext& context, const iVector2& start, const iVector2& goal, Path& out) const
{
    // Emptied first, so no part of an earlier route can be taken for the result.
    out.Clear();
    const ActorDefinition& definition = context.actor->GetActorDefinition();
    PathRequest request;
    request.m_start = start;
    request.m_goal = goal;
    request.m_budget = kRoamRouteBudget;
    // What blocks the actor and how high it jumps come from its definition, so two actors may get
    // different routes between the same tiles.
    request.m_forbidden = definition.m_pathBlock;
    request.m_jumpHeight = definition.m_jumpHeight;
    context.simulator->GetActorSimulator().GetMovement().FindPath(*context.actor, request, out);
}

void ActionRoam::ChooseDoorSide(ActionContext& context, const GameObject& door, const iVector2& start,
                                iVector2& clickTile)
{
    WorldState& world = *context.world;
    // y grows downwards, so the tile above has the smaller y.
    const iVector2 above = clickTile + iVector2(0, -1);
    const iVector2 below = clickTile + iVector2(0, 1);
    const uint32_t upper = world.GetTileFlags(above, 0);
    const uint32_t lower = world.GetTileFlags(below, 0);
    const bool sideAbove = (upper & kRoamDoorSideBits) != 0;
    const bool sideBelow = (lower & kRoamDoorSideBits) != 0;
    const bool inShaft = ((upper | lower) & kRoamShaftBit) != 0;
    // Applies to doors in a ladder shaft, which are approached from above or below. For other
    // doors the clicked tile stays as it is and no door is remembered.
    if (!(sideAbove || sideBelow) || !inShaft) {
        return;
    }
    Path routeAbove;
    Path routeBelow;
    iVector2 standAbove = above;
    if (sideAbove) {
        // The upper side may have to be shifted to a tile one can stand on. If none is found, its
        // route stays empty and the plain tile above remains the fallback goal.
        if (const GraphNode* stand = world.m_tacticsCamera.m_cursor.FindStandTile(above, kRoamStandMask)) {
            standAbove = stand->m_tile;
            PlanRoute(context, start, standAbove, routeAbove);
        }
    }
    // The lower side is tried only when it is itself a ladder tile with a node, since the actor
    // would wait there on the ladder.
    if (sideBelow && (lower & kRoamShaftBit) != 0 &&
        context.simulator->GetTileMapSimulator().GetNode(below) != nullptr) {
        PlanRoute(context, start, below, routeBelow);
    }
    // The lower side only when it is strictly cheaper to reach; the upper one otherwise,
    // also when neither can be reached.
    const bool belowCheaper = !routeBelow.IsEmpty() && (routeAbove.IsEmpty() || routeBelow.m_cost < routeAbove.m_cost);
    // Costs of 6 above and 4 below choose the lower side; 5 and 5 choose the upper one.
    clickTile = belowCheaper ? below : standAbove;
    // Remembered for HandleArrival, which opens the door once the route has been walked.
    m_doorId = door.m_id;
}

void ActionRoam::HandleClick(UserInput& input, ActionContext& context)
{
    // A new click replaces the previous route, pending action and door, even if it leads nowhere
    // itself.
    Reset();
    WorldState& world = *context.world;
    Actor& actor = *context.actor;
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    const MenuDefinition& menu = GetDefaultMenuDefinition();

    const fpVector2 point = world.m_tacticsCamera.m_view.ScreenToWorld(input.GetPointerState().GetPosition());
    if (menu.m_tapPingEffect) {
        context.simulator->GetEntitySimulator().SpawnEffect(point, "mouse_click_roam", false, 0.0f, 0.0f);
    }
    const bool climbing = RoamIsClimbing(context);
    // While climbing the current node is the ladder node the actor left.
    const iVector2 start = actor.m_currentNode != nullptr ? actor.m_currentNode->m_tile : actor.GetTile();
    iVector2 clickTile = TileAt(point);

    // Clicked objects matter only to an actor that has the "activate" action; for others the click
    // is just a place to walk to.
    for (const ActionHandle& action : actor.m_actions) {
        if (!RoamNameIs(*action, "activate")) {
            continue;
        }
        const GameObject* target = actors.FindInteractionTarget(clickTile, actor.m_id, kRoamInteractionMask);
        // A target in another column, or a click outside the tile maps, does not count as clicking
        // the object. Leaving the loop here keeps the pending name empty, so the actor simply
        // walks.
        if (target == nullptr || world.GetTileMapAtTile(clickTile) == nullptr || target->GetTile().x != clickTile.x) {
            break;
        }
        // Set for every kind of target first; the cases below take it back where arriving should
        // not use the object.
        m_pendingActionName = action->GetDefinition().GetName().c_str();
        const GameObjectType type = target->GetDefinition().m_specialType;
        if (type == GameObjectType::Door) {
            // Doors are not activated on arrival: one in a shaft is opened through m_doorId
            // instead.
            m_pendingActionName.clear();
            ChooseDoorSide(context, *target, start, clickTile);
        } else if (type == GameObjectType::Shop && menu.m_shopMenuCanOpenOnlyWhenNear &&
                   actor.GetTile() != target->GetTile()) {
            // From afar a shop click only walks there.
            m_pendingActionName.clear();
        }
    }

    if (clickTile != start) {
        // Moves the goal to the tile the cursor lookup offers for standing. If it finds none, the
        // clicked tile stays, and the node test below decides whether a route is planned.
        if (const GraphNode* stand = world.m_tacticsCamera.m_cursor.FindStandTile(clickTile, kRoamStandMask)) {
            clickTile = stand->m_tile;
        }
    }
    // A climbing actor has already left its start node, so even a click on that same tile needs a
    // route back. Otherwise a click on the own tile plans nothing and leaves m_path empty.
    if ((clickTile != start || climbing) && !RoamIsOnJumpOrDrop(actor) &&
        context.simulator->GetTileMapSimulator().GetNode(clickTile) != nullptr) {
        PlanRoute(context, start, clickTile, m_path);
    }

    // Unless the menu setting asks for it, an actor outside the view does not pull the camera
    // along: the player may be looking elsewhere. Without a route the camera stays put in either
    // case.
    const bool follow = menu.m_roamingCameraActorFocusOnTap ||
                        fpRect::Overlaps(RoamWorldBounds(actor), world.m_tacticsCamera.m_view.m_visibleRect);
    if (follow && !m_path.IsEmpty()) {
        context.simulator->GetTacticsCamera().FocusOn(&actor);
    }
}

void ActionRoam::HandleHold(UserInput& input, ActionContext& context)
{
    const PointerState& pointer = input.GetPointerState();
    // A press starts the count from 0. UpdateSelected adds the frame time, and the hold begins to
    // steer once the count passes kHoldDelay, which keeps a short tap from moving the actor.
    if (pointer.WasPressed()) {
        m_holdActive = true;
        m_holdTime = 0.0f;
    }
    if (pointer.WasReleased() || !pointer.IsDown()) {
        m_holdActive = false;
    }
    WorldState& world = *context.world;
    if (!m_holdActive || m_holdTime <= kHoldDelay || world.m_tacticsCamera.m_panHold || m_keysActive) {
        return;
    }
    world.m_tacticsCamera.m_cursor.Reset();
    // Measured from the centre of the view, not from the actor.
    const fpVector2 offset =
        world.m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition()) - world.m_tacticsCamera.m_view.m_centre;
    // The dead zone applies to each axis by itself, so a pointer far to the right and barely above
    // the centre gives (1, 0), not a diagonal.
    m_moveDir = {std::abs(offset.x) > kHoldDeadZone ? RoamSign(offset.x) : 0,
                 std::abs(offset.y) > kHoldDeadZone ? RoamSign(offset.y) : 0};
    // Steering by hand gives up whatever the last click meant to do on arrival.
    m_pendingActionName.clear();
    m_doorId = 0;
}

void ActionRoam::HandleArrival(ActionContext& context)
{
    // Nothing is used or opened from a ladder; the pending name and door id wait until the climb
    // is over.
    if (RoamIsClimbing(context)) {
        return;
    }
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    if (m_pendingActionName.empty()) {
        // The door waits for the route to be used up. It is opened only if it is closed, enabled
        // and no docking door, and the id is cleared either way, so there is one attempt per
        // click.
        if (m_doorId != 0 && m_path.IsEmpty()) {
            Door* door = world.FindDoor(m_doorId);
            if (door != nullptr && !door->m_activation.active && door->m_activation.enabled && !door->m_dockingDoor) {
                context.simulator->GetInteractionSimulator().SetDoorOpen(*door, true, false, true);
            }
            m_doorId = 0;
        }
        return;
    }
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    // While a route remains, the object is looked up at its goal, the front node; with none left,
    // at the actor's own tile.
    const iVector2 lookup = m_path.IsEmpty() ? actor.GetTile() : m_path.m_nodes.front().m_node->m_tile;
    const int32_t remaining = m_path.IsEmpty() ? 0 : static_cast<int32_t>(m_path.m_cost);
    // A copy: selecting another action ends this one.
    const std::vector<ActionHandle> actions = actor.m_actions;
    for (const ActionHandle& action : actions) {
        if (!RoamNameIs(*action, "activate")) {
            continue;
        }
        auto* activate = dynamic_cast<ActionActivate*>(action.get());
        GameObject* target = actors.FindInteractionTarget(lookup, actor.m_id, kRoamInteractionMask);
        if (activate == nullptr || target == nullptr || target->GetTile().x != lookup.x) {
            continue;
        }
        const int32_t limit = target->IsActor() ? kRoamArrivalCostActor : kRoamArrivalCostObject;
        // With a remaining cost of 2 an actor is already spoken to, while at 3 the walk goes on.
        // Objects need the cost to be down to 0.
        if (remaining > limit) {
            continue;
        }
        // Set for the duration of the check and the selection only. It is cleared on both outcomes
        // below, so that a later use does not inherit this target.
        activate->SetTargetId(target->m_id);
        // The availability the action bar last saw was for the actor's own tile; the
        // selection must see the one for the target chosen here, or it would hold the
        // action back as unusable once the target id is gone.
        ActorContext availability(context.simulator, context.world, actor);
        activate->m_usable = activate->CanUse(availability);
        // Copied because selecting ends this action, and the member could change while the name is
        // still in use.
        const std::string name = m_pendingActionName;
        if (actors.GetActions().SelectActionByName(actor, name)) {
            activate->ClearTargetId();
            m_pendingActionName.clear();
            return;
        }
        // The selection was refused. The pending name stays, so the next HandleInput call tries
        // again.
        activate->ClearTargetId();
    }
}

void ActionRoam::FollowRoute(ActionContext& context)
{
    Actor& actor = *context.actor;
    const iVector2 actorTile = actor.GetTile();
    if (RoamIsClimbing(context)) {
        // Needs a route that is not empty, which the caller checks. The back edge leads to the
        // back node, the next one to reach.
        const PathEdge& next = m_path.m_edges.back().GetEdge();
        m_moveDir.y = next.GetDirection().y;
        // The next edge runs level although the actor is still on the ladder, so the row of the
        // next node decides: from row 6 to row 4 gives -1, up. In the same row the last direction
        // is kept, or down when there was none, so the actor does not stall between floors.
        if (m_moveDir.y == 0) {
            // y grows downwards.
            const int32_t nextRow = m_path.m_nodes.back().m_node->m_tile.y;
            if (nextRow != actorTile.y) {
                m_moveDir.y = nextRow > actorTile.y ? 1 : -1;
            } else {
                m_moveDir.y = m_lastDir.y != 0 ? m_lastDir.y : 1;
            }
            m_lastDir = m_moveDir;
        }
        return;
    }
    // Node and edge are removed as a pair to keep both lists in step. The cost is then updated, as
    // HandleArrival compares it with its arrival limits.
    if (actor.m_currentNode == m_path.m_nodes.back().m_node) {
        m_path.m_nodes.pop_back();
        m_path.m_edges.pop_back();
        m_path.UpdateCost();
        m_lastDir = {0, 0};
    }
    // The node just removed was the goal, so there is no next edge to read.
    if (m_path.IsEmpty()) {
        return;
    }
    m_moveDir = m_path.m_edges.back().GetEdge().GetDirection();
    const int32_t nextColumn = m_path.m_nodes.back().m_node->m_tile.x;
    // In column 3 with a ladder in column 5 the step becomes (1, 0) until the columns match; the
    // vertical step follows after that.
    if (m_moveDir.y != 0 && actorTile.x != nextColumn) {
        // Line up with a ladder or a drop first.
        m_moveDir = {RoamSign(nextColumn - actorTile.x), 0};
    }
}

void ActionRoam::UpdateSelected(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    // An encounter under way stops roaming, except one whose mission type is MissionType_Bar. A
    // running state without an encounter definition stops it as well.
    const bool encounterRunsElsewhere = world.GetEncounterRecord().m_encounterState != EncounterState::None &&
                                        (world.GetEncounterRecord().m_encounter == nullptr ||
                                         world.GetEncounterRecord().m_encounter->m_missionType != MissionType_Bar);
    // Returns before StopMovement, so a jump or drop in progress is not cut off.
    if ((RoamIsOnJumpOrDrop(actor) && m_path.IsEmpty()) || encounterRunsElsewhere) {
        return;
    }
    ActorMovementSimulator& movement = context.simulator->GetActorSimulator().GetMovement();
    // Earlier movement is dropped every frame and replaced by the single step appended below, so a
    // change of direction takes effect at once.
    movement.StopMovement(actor);

    // A count above 0 means that something is blocking roaming at the moment.
    if (world.m_blockingRequests.m_current <= 0) {
        if (m_path.IsEmpty()) {
            if (m_moveDir != iVector2(0, 0) && !RoamMiniMapBusy(context.simulator->GetUserInterface()) &&
                !world.m_tacticsCamera.m_panHold) {
                context.simulator->GetTacticsCamera().FocusOn(&actor);
            }
        } else {
            FollowRoute(context);
        }
        // Tested after FollowRoute, which may just have used up the last node: an actor with no
        // input left still finishes its climb.
        if (m_path.IsEmpty() && m_moveDir == iVector2(0, 0)) {
            m_moveDir = RoamClimbOnStep(actor, RoamIsClimbing(context));
        }
    } else {
        // A menu or a conversation took over: forget where we were going.
        m_moveDir = {0, 0};
        m_path.Clear();
        m_pendingActionName.clear();
        m_doorId = 0;
        m_lastDir = {0, 0};
    }

    if (RoamDebugFlag().load()) {
        DrawDebug(context);
    }
    // The hold time has to grow while the actor stands still too, or a held pointer would never
    // get past its delay.
    if (m_moveDir == iVector2(0, 0)) {
        m_holdTime += time.m_step;
        return;
    }

    const bool climbing = RoamIsClimbing(context);
    movement.AppendRoamStep(actor, m_moveDir);
    const fpVector2 centre = actor.m_physics.GetBoundsCentre();
    // Covers the way ahead as a thin box: from a centre of (1000, 500) and moving left it spans x
    // from 700 to 1000.5 and y from 499.5 to 500.5. The half unit to each side keeps it from
    // having no height, or no width on a climb.
    const fpVector2 ahead = climbing ? centre + fpVector2(0.0f, kRoamDoorLookAheadY * float(m_moveDir.y))
                                     : centre + fpVector2(kRoamDoorLookAheadX * float(m_moveDir.x), 0.0f);
    const fpVector2 low(std::min(centre.x - 0.5f, ahead.x), std::min(centre.y - 0.5f, ahead.y));
    const fpVector2 high(std::max(centre.x + 0.5f, ahead.x), std::max(centre.y + 0.5f, ahead.y));
    movement.OpenDoorsAhead(actor, fpRect(low.x, low.y, high.x - low.x, high.y - low.y));
    // Used up by this step. Without clearing it, the actor would walk on if no new input arrived.
    m_moveDir = {0, 0};
    actor.m_moved = true;
    m_holdTime += time.m_step;
}

void ActionRoam::DrawDebug(ActionContext& context) const
{
    // No debug drawer is available everywhere, so its absence just means nothing is drawn.
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    const Actor& actor = *context.actor;
    constexpr uint32_t kNodeColour = 0xff00ff00u;
    constexpr uint32_t kTileColour = 0xffffff00u;
    constexpr uint32_t kEndsColour = 0xff0000ffu;
    constexpr uint32_t kRouteColour = 0xffff00ffu;
    if (actor.m_currentNode != nullptr) {
        // The insets of 0, 4, 8 and 12 used from here on keep the outlines apart when several fall
        // on the same tile.
        draw->DrawRectOutline(RoamTileRect(actor.m_currentNode->m_tile, 0.0f), kNodeColour, 0.0f);
    }
    draw->DrawRectOutline(RoamTileRect(actor.GetTile(), 4.0f), kTileColour, 0.0f);
    if (!m_path.IsEmpty()) {
        // The back is the next node to reach and the front is the goal; on a route of one node
        // both outlines coincide.
        draw->DrawRectOutline(RoamTileRect(m_path.m_nodes.back().m_node->m_tile, 8.0f), kEndsColour, 0.0f);
        draw->DrawRectOutline(RoamTileRect(m_path.m_nodes.front().m_node->m_tile, 8.0f), kEndsColour, 0.0f);
        for (const PathNode& node : m_path.m_nodes) {
            draw->DrawRectOutline(RoamTileRect(node.m_node->m_tile, 12.0f), kRouteColour, 0.0f);
        }
    }
}

} // namespace zov
