#include "Actor.h"
#include "ActorDefinition.h"

#include <cmath>

namespace zov {

float Actor::NormalizeAimAngle(float angle) const
{
    constexpr float kTwoPi = 6.2831855f;
    // A mirrored character stores its aim as seen facing right.
    if (m_facing.x < 0.0f && GetActorDefinition().m_directionMode == DirectionMode::FlipX) {
        angle = 3.1415927f - angle;
    }
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    return angle;
}

float Actor::GetAimAngle() const
{
    return NormalizeAimAngle(m_aimAngle);
}

fpVector2 Actor::GetMuzzlePosition() const
{
    return m_aimRig.GetMuzzlePosition(m_physics.GetPosition(), GetAimAngle());
}

} // namespace zov
