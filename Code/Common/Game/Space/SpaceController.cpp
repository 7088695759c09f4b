/*
 * Turns taps, the activate action and directions into ship moves on the space map, and runs the
 * camera tour over the world's focus points. A move goes through MoveTo, which finds the route and
 * sets the campaign's node, and StartMove, which sets the ship going or interacts at once. While
 * focus points remain, input goes only to skipping the tour. Update steps the tour on timers and
 * pauses it for conversations, then clears the world's busy flag when it is over.
 */
#include "SpaceController.h"

#include "CurveType.h"
#include "GameContext.h"
#include "ISpaceStatusUI.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "SpaceActor.h"
#include "SpaceMapGraph.h"
#include "SpaceMapRules.h"
#include "SpacePathFinder.h"
#include "SpaceSimulator.h"
#include "SpaceWorld.h"
#include "TacticsCursor.h"
#include "UserInput.h"

#include <cmath>

namespace zov {

namespace {

constexpr const char* kTapPingEffect = "mouse_click_roam";
// World units around a tap within which a known node is picked.
constexpr float kPickRadius = 100.0f;
// A neighbour counts for a direction only from this dot product up.
constexpr float kMinDirectionDot = 0.3f;
// Closer than this to its route point, an idle ship turns to face straight left or right.
constexpr float kSettleDistance = 30.0f;
// Slide of the ship off its node at full travel fade, world units.
constexpr float kTravelSlide = 750.0f;

} // namespace

SpaceController::SpaceController(SpaceSimulator* simulator, SpaceWorld* world)
    : m_simulator(simulator)
    , m_world(world)
    , m_pathFinder(std::make_shared<SpacePathFinder>(&simulator->GetRules(), world))
{
}

SpaceController::~SpaceController() = default;

// This is the campaign's node, which MoveTo sets to the destination at once, so during a move it
// is ahead of the ship's own current node.
SpaceMapNode* SpaceController::CurrentNode() const
{
    GameContext* context = m_world->GetGameContext();
    return context->GetSpaceMap().FindNode(context->GetCampaign().GetCurrentNode());
}

bool SpaceController::IsTalking() const
{
    return m_world->GetGameContext()->m_conversationOnScreen;
}

// Input is left untaken while the ship moves or a travel is in progress, so a route cannot be
// changed half way. After that the order is tour, tap, activate, direction.
bool SpaceController::HandleInput(UserInput& input)
{
    SpaceActor* ship = m_world->GetPlayerShip();
    if ((ship != nullptr && ship->m_moving) || m_world->m_travelState != SpaceWorld::kTravelNone) {
        return false;
    }
    if (!m_world->m_focusPoints.empty()) {
        return HandleTourInput(input);
    }

    PointerState& pointer = input.GetPointerState();
    if (GetDefaultMenuDefinition().m_spaceMapMouseControl && pointer.IsTap()) {
        const fpVector2 point = m_world->ScreenToWorld(pointer.GetPosition());
        if (GetDefaultMenuDefinition().m_tapPingEffect) {
            if (ISpaceStatusUI* overlay = m_simulator->GetStatusUI()) {
                overlay->SpawnEffect(kTapPingEffect, point);
            }
        }
        // A tap near no node passes null, which MoveTo turns down; the tap is still taken.
        MoveTo(m_world->PickNode(point, kPickRadius));
        CancelTour();
        return true;
    }
    if (input.WasPressed("activate")) {
        if (SpaceMapNode* node = CurrentNode()) {
            // Moving to the node the campaign is already at makes MoveTo interact with it.
            MoveTo(node);
        }
        CancelTour();
        return true;
    }
    return HandleDirection(input);
}

bool SpaceController::HandleTourInput(UserInput& input)
{
    // Each query consumes its action: all four are asked.
    bool pressed = input.WasPressed("skip");
    pressed = input.WasPressed("cancel") || pressed;
    pressed = input.WasPressed("cancel_or_pause") || pressed;
    pressed = input.WasPressed("menu_cancel") || pressed;
    if (!pressed) {
        return false;
    }
    CameraPan& pan = m_world->m_cameraPan;
    if (pan.m_time < pan.m_duration) {
        // Dividing both values keeps their ratio, so the camera does not jump while the rest of
        // the pan gets shorter. With a factor of 4, 1 of 2 seconds becomes 0.25 of 0.5, still half
        // way.
        pan.m_time /= kSkipFactor;
        pan.m_duration /= kSkipFactor;
    } else if (pan.m_timeAtTarget < kTourDelay) {
        // Update compares with a strict greater-than, so the tour moves on as soon as the time at
        // the target grows past this value.
        pan.m_timeAtTarget = kTourDelay;
    }
    return true;
}

// Picks the neighbour whose direction best matches the input. Pressing right, a neighbour offset
// by (3, 4) has the unit vector (0.6, 0.8) and scores 0.6, enough to qualify; one straight above
// scores 0 and is ignored. Takes the input even when nothing was pressed.
bool SpaceController::HandleDirection(UserInput& input)
{
    const iVector2 step = GetMoveDirectionRepeat(input);
    const fpVector2 direction(static_cast<float>(step.x), static_cast<float>(step.y));
    SpaceActor* ship = m_world->GetPlayerShip();
    if (direction != fpVector2(0.0f, 0.0f)) {
        CancelTour();
        if (SpaceMapNode* current = CurrentNode()) {
            const SpaceMapGraph& graph = m_world->GetGameContext()->GetSpaceMap();
            SpaceMapNode* best = nullptr;
            float bestDot = kMinDirectionDot;
            for (const SpaceMapEdge& edge : graph.GetEdges(current->id)) {
                SpaceMapNode* other = graph.GetOtherEnd(*current, edge);
                // An edge between two locked nodes cannot be used; one locked end alone does not
                // bar it.
                if (other == nullptr || other == current || !other->reachable || (current->locked && other->locked)) {
                    continue;
                }
                const fpVector2 unit = fpVector2::Normalized(other->position - current->position);
                const float dot = direction.x * unit.x + direction.y * unit.y;
                // On equal products the later edge wins.
                if (dot >= bestDot) {
                    bestDot = dot;
                    best = other;
                }
            }
            if (best != nullptr) {
                MoveTo(best);
            }
        }
    } else if (ship != nullptr && (ship->m_position - ship->m_routePoint).Length() < kSettleDistance) {
        // A level facing makes the mover ease the tilt back to level; an x of zero counts as
        // right.
        ship->m_facing = ship->m_facing.x >= 0.0f ? fpVector2(1.0f, 0.0f) : fpVector2(-1.0f, 0.0f);
    }
    if (input.WasPressed("cancel")) {
        CancelTour();
    }
    return true;
}

// Returns false, with ship and campaign unchanged, when there is no node, no placed ship or no
// route.
bool SpaceController::MoveTo(SpaceMapNode* node)
{
    if (node == nullptr) {
        return false;
    }
    GameContext& context = *m_world->GetGameContext();
    if (node->id == context.GetCampaign().GetCurrentNode()) {
        m_simulator->InteractWithNode(node);
        return true;
    }
    SpaceActor* ship = m_world->GetPlayerShip();
    if (ship == nullptr || ship->m_currentNode == nullptr) {
        return false;
    }
    SpaceRoute route;
    // The ship may already stand on the node while the campaign is elsewhere. The route then stays
    // empty and StartMove interacts with the node directly.
    if (node != ship->m_currentNode && !m_pathFinder->FindPath(ship->m_currentNode, node, route)) {
        return false;
    }
    // Must be cleared before StartMove, which would take a ship still marked as moving as a reason
    // to interact instead of setting off.
    ship->m_moving = false;
    ship->m_path = route.nodes;
    ship->m_pathCost = route.cost;
    // The campaign is at the destination at once; the drawn ship follows.
    context.GetCampaign().SetCurrentNode(node->id);
    m_world->m_manualCamera = false;
    m_simulator->QueueSound(SpaceSimulator::kShipMoveSound);
    StartMove(node);
    return true;
}

void SpaceController::StartMove(SpaceMapNode* node)
{
    SpaceActor* ship = m_world->GetPlayerShip();
    if (ship == nullptr) {
        return;
    }
    if (ship->m_path.empty() || ship->m_moving) {
        m_simulator->InteractWithNode(node);
        return;
    }
    ship->m_moving = true;
    ship->m_pathCost = 0.0f;
    m_world->m_busy = false;
}

// Hands the camera back in each case, but drops the focus points only when a pan is active.
void SpaceController::CancelTour()
{
    m_world->m_manualCamera = false;
    if (m_world->m_cameraPan.m_active) {
        m_world->m_cameraPan.m_active = false;
        m_world->m_focusPoints.clear();
        m_tourDelay = 0.0f;
    }
}

// Leaves the moving flag to the mover, which clears it on finding the route empty. The campaign's
// current node is not touched.
void SpaceController::StopShip()
{
    if (SpaceActor* ship = m_world->GetPlayerShip()) {
        ship->m_path.clear();
        ship->m_pathCost = 0.0f;
    }
    m_world->m_manualCamera = false;
}

// Needs at least one focus point. The list is worked from its end, matching the pop in
// NextFocusPoint.
void SpaceController::StartPan()
{
    m_world->m_cameraPan.Start(m_world->m_focusPoints.back(), CurveType::SmoothStep, kTourPanSpeed);
}

void SpaceController::Update(float dt)
{
    if (SpaceActor* ship = m_world->GetPlayerShip()) {
        if (m_world->m_travelState != SpaceWorld::kTravelNone && ship->m_currentNode != nullptr) {
            // The ship backs off its node against its first edge while the screen fades
            // out, and comes back along it while the screen fades in.
            const fpVector2 facing = m_simulator->GetRules().GetInitialFacing(ship->m_currentNode);
            // At a fade of 0.5 the ship is drawn 375 units behind its node, against its facing.
            ship->m_displayOffset = facing * (-kTravelSlide * m_world->GetTravelFade());
        } else {
            ship->m_displayOffset = fpVector2(0.0f, 0.0f);
        }
    }

    // The timer keeps growing once past the delay, so the steps below run on each update until
    // something sets it back to zero.
    m_tourDelay += dt;
    if (m_tourDelay <= kTourDelay) {
        return;
    }
    if (!m_world->m_focusPoints.empty() && !m_world->m_cameraPan.m_active) {
        StartPan();
    }
    if (m_world->m_cameraPan.m_timeAtTarget > kTourDelay) {
        NextFocusPoint();
    }
    // With the tour over, the busy flag goes only when no conversation is on screen and none was
    // at the last check. One that has just ended restarts the delay first, which leaves time for
    // another to begin.
    if (m_world->m_focusPoints.empty() && m_world->m_busy) {
        const bool talking = IsTalking();
        if (m_wasTalking && !talking) {
            // The conversation just ended: the wait starts again.
            m_tourDelay = 0.0f;
        } else if (!m_wasTalking && !talking) {
            m_world->m_busy = false;
        }
        m_wasTalking = talking;
    }
}

// Called once the camera has rested on a point long enough. With no conversation it drops that
// point and pans to the next; during one it only remembers the fact and waits.
void SpaceController::NextFocusPoint()
{
    if (m_world->m_focusPoints.empty()) {
        return;
    }
    const bool talking = IsTalking();
    if (!m_wasTalking || talking) {
        m_wasTalking = talking;
        if (talking) {
            // The tour waits for the conversation.
            return;
        }
        // The point just shown is the last one, as StartPan aimed at it.
        m_world->m_focusPoints.pop_back();
        if (m_world->m_focusPoints.empty()) {
            m_world->m_cameraPan.m_active = false;
        } else {
            StartPan();
        }
        return;
    }
    // A conversation has just ended: the point stays for one more delay, and the next call drops
    // it.
    m_tourDelay = 0.0f;
    m_wasTalking = false;
}

// Clears only the controller's own tour state; focus points and camera pan belong to the world and
// stay as they are.
void SpaceController::Reset()
{
    m_tourDelay = 0.0f;
    m_wasTalking = false;
}

} // namespace zov
