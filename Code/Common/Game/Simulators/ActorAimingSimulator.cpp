#include "ActorAimingSimulator.h"

#include "Actor.h"

#include <algorithm>
#include <cmath>

namespace zov {

ActorAimingSimulator::ActorAimingSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorAimingSimulator::Update(const FrameTime& /*time*/) {}

void ActorAimingSimulator::UpdateIdleAim(Actor& /*actor*/) {}

void ActorAimingSimulator::SmoothAim(Actor& actor, float frameTime)
{
    const float step = kAimTurnSpeed * std::max(frameTime, 0.0f);
    const float difference = actor.m_targetAimAngle - actor.m_aimAngle;
    actor.m_aimAngle =
        std::fabs(difference) <= step ? actor.m_targetAimAngle : actor.m_aimAngle + std::copysign(step, difference);
}

void ActorAimingSimulator::AimAt(Actor& actor, const fpVector2& position)
{
    const fpVector2 from = actor.m_physics.GetPosition();
    actor.m_targetAimAngle = std::atan2(position.y - from.y, position.x - from.x);
    actor.m_aimLocked = true;
}

} // namespace zov
