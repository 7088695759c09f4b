#include "Actor.h"
#include "ActorDefinition.h"
#include "Angles.h"

#include <cmath>

namespace zov {

float Actor::NormalizeAimAngle(float angle) const
{
    // A mirrored character stores its aim as seen facing right.
    if (m_facing.x < 0.0f && GetActorDefinition().m_directionMode == DirectionMode::FlipX) {
        angle = kPi - angle;
    }
    return WrapAngle(angle);
}

float Actor::GetAimAngle() const
{
    return NormalizeAimAngle(m_aim.m_aimAngle);
}

fpVector2 Actor::GetMuzzlePosition() const
{
    return m_aimRig.GetMuzzlePosition(m_physics.GetPosition(), GetAimAngle());
}

} // namespace zov
