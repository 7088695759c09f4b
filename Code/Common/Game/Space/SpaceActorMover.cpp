/*
 * Advances ships in two layers: a route point that runs along the graph edges, and a drawn
 * position and tilt that ease after it. UpdateActor finds a node if needed, lets MoveStep advance
 * both positions and set the facing, then derives the tilt from that facing.
 */
#include "SpaceActorMover.h"

#include "Angles.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// An edge takes 1 / kEdgeRate seconds, however long it is.
constexpr float kEdgeRate = 4.0f;

} // namespace

SpaceActorMover::SpaceActorMover(SpaceWorld* world) : m_world(world)
{
    // A step of zero time finds the node and sets the route point without moving the drawn ship or
    // its tilt.
    m_connections.push_back(m_world->ActorAdded.Connect([this](SpaceActor& actor) { UpdateActor(0.0f, actor); }));
}

SpaceActorMover::~SpaceActorMover()
{
    // The world's event may outlive the mover.
    m_connections.clear();
}

void SpaceActorMover::UpdateAll(float dt)
{
    for (const auto& [id, actor] : m_world->GetActors()) {
        UpdateActor(dt, *actor);
    }
}

void SpaceActorMover::UpdateActor(float dt, SpaceActor& actor)
{
    if (actor.m_currentNode == nullptr) {
        actor.m_currentNode = m_world->NearestNode(actor.m_position);
        if (actor.m_currentNode != nullptr) {
            actor.m_routePoint = actor.m_currentNode->position;
        }
    }
    MoveStep(dt, actor);

    if (actor.m_facing == fpVector2(0.0f, 0.0f)) {
        return;
    }
    const SpaceActorDefinition& definition = actor.GetDefinition();
    // A ship facing (-1, 0) gets pi from atan2, less pi is 0, so it flies level just like one
    // facing (1, 0).
    float target = std::atan2(actor.m_facing.y, actor.m_facing.x);
    // The mirrored ship (facing left) tilts the same way as the unmirrored one.
    if (actor.m_facing.x < 0.0f) {
        target -= kPi;
    }
    // The definition's limit is in degrees, the angles here in radians. A limit of 180 or more
    // turns the clamp off.
    const float limit = definition.m_rotationMax * kPi / 180.0f;
    if (definition.m_rotationMax < 180.0f) {
        target = ClampAngle(AngleDelta(0.0f, target), 0.0f, limit);
    }
    target = WrapAngle(target);
    const float turn = AngleDelta(actor.m_angle, target);
    // Turns by a share of the remaining angle: speed 5 and a 0.1 second step close half of it. The
    // cap of 1 stops a long step from overshooting.
    actor.m_angle = WrapAngle(actor.m_angle + turn * std::min(definition.m_rotationSpeed * dt, 1.0f));
}

void SpaceActorMover::MoveStep(float dt, SpaceActor& actor)
{
    if (actor.m_moving) {
        // Arrival at the last node leaves the moving flag set; the following step finds the route
        // empty and ends the move here.
        if (actor.m_path.empty()) {
            actor.m_moving = false;
            actor.m_pathCost = 0.0f;
        } else {
            if (actor.m_nextNode == nullptr) {
                actor.m_nextNode = actor.m_path.back();
            }
            // Steps of 0.1 seconds take the progress to 0.4, 0.8 and then 1. The excess is
            // dropped, so one step finishes at most one edge, however long it is.
            actor.m_edgeProgress += std::min(kEdgeRate * dt, 1.0f - actor.m_edgeProgress);
            const fpVector2 from = actor.m_currentNode != nullptr ? actor.m_currentNode->position : actor.m_position;
            const fpVector2 to = actor.m_nextNode->position;
            actor.m_routePoint = from + (to - from) * actor.m_edgeProgress;
            const fpVector2 facing = fpVector2::Normalized(to - from);
            // Turning round mirrors the drawn ship: its tilt mirrors with it.
            if ((facing.x < 0.0f) != (actor.m_facing.x < 0.0f)) {
                actor.m_angle = WrapAngle(-actor.m_angle);
            }
            actor.m_facing = facing;
            if (actor.m_edgeProgress >= 1.0f) {
                actor.m_currentNode = actor.m_nextNode;
                actor.m_nextNode = nullptr;
                actor.m_edgeProgress = 0.0f;
                // The route is stored destination first, so the node just reached is the last
                // element.
                actor.m_path.pop_back();
            }
        }
    }
    // Runs whether or not the ship is moving, so the drawn ship still catches up after the route
    // has ended.
    if (actor.m_position != actor.m_routePoint) {
        const float speed = actor.GetDefinition().m_maxSpeed;
        actor.m_followRate = speed;
        actor.m_position += (actor.m_routePoint - actor.m_position) * std::min(speed * dt, 1.0f);
    }
}

} // namespace zov
