/*
 * Turns an aim angle into a muzzle position, and a target into the angle that hits it. Sample maps
 * the angle to a place along the rig's poses, mirroring backward aims on half-circle rigs, and
 * Blend interpolates there; AngleToHit and GetMuzzlePosition both build on Sample. Angles are in
 * radians with y growing downward, so pi/2 points straight down.
 */
#include "AimRig.h"

#include "Angles.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "PackedColor.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr float kAimHalfPi = 1.5707964f;
constexpr float kAimThreeHalfPi = 4.712389f;

// Into (-pi, pi].
float AimWrapSigned(float angle)
{
    angle = WrapAngle(angle);
    // Values from pi up drop by a full turn: 3pi/2 becomes -pi/2, and pi itself becomes -pi.
    return angle < kPi ? angle : angle - kTwoPi;
}

float AimForwardParameter(float s)
{
    // Straight down (s = pi/2) gives 0, level gives 0.5 and straight up (s = -pi/2) gives 1.
    return std::clamp(1.0f - (s + kAimHalfPi) / kPi, 0.0f, 1.0f);
}

} // namespace

fpVector2 OffsetUpward(const fpVector2& position, float height)
{
    return fpVector2(position.x, position.y - height);
}

AimPose AimOffsetTable::Blend(const AimRig& rig, float t)
{
    const int last = AimRig::kPoseCount - 1;
    // For t = 0.3, 8t is 2.4, so poses 2 and 3 mix with f = 0.4; at t = 1 both indices are 8 and f
    // is 0.
    const int i = std::clamp(static_cast<int>(8.0f * t), 0, last);
    const int j = std::min(i + 1, last);
    const float f = (t - static_cast<float>(i) / 8.0f) * 8.0f;

    const AimPose& a = rig.poses[i];
    const AimPose& b = rig.poses[j];
    AimPose result;
    result.angle = a.angle + (b.angle - a.angle) * f;

    const fpVector2 linear(a.offset.x + (b.offset.x - a.offset.x) * f, a.offset.y + (b.offset.y - a.offset.y) * f);
    const float lengths = std::hypot(a.offset.x, a.offset.y) * std::hypot(b.offset.x, b.offset.y);
    if (lengths < 1e-5f) {
        result.offset = linear;
        return result;
    }
    const float c = std::clamp((a.offset.x * b.offset.x + a.offset.y * b.offset.y) / lengths, -1.0f, 1.0f);
    const float s = std::sqrt(1.0f - c * c);
    // Parallel or opposite offsets give a sine near zero, which the weights below would divide by.
    if (std::fabs(s) < 1e-5f) {
        result.offset = linear;
        return result;
    }
    const float theta = std::acos(c);
    const float wa = std::sin((1.0f - f) * theta) / s;
    const float wb = std::sin(f * theta) / s;
    result.offset = fpVector2(a.offset.x * wa + b.offset.x * wb, a.offset.y * wa + b.offset.y * wb);
    return result;
}

AimPose AimOffsetTable::Sample(const AimRig& rig, float angle)
{
    const float a = WrapAngle(angle);
    if (rig.fullCircle) {
        // Nothing blends from pose 8 back to pose 0, so the two must match for the muzzle to cross
        // angle 0 without a jump.
        return Blend(rig, std::clamp(a / kTwoPi, 0.0f, 1.0f));
    }
    const float s = a < kPi ? a : a - kTwoPi;
    if (std::fabs(s) <= kAimHalfPi) {
        return Blend(rig, AimForwardParameter(s));
    }
    // Aiming backwards: the forward pose of the mirrored angle, turned around.
    const float b = AimWrapSigned(-kPi - s);
    // Aiming at 135 degrees gives b = 45 and t = 0.25, which is pose 2; a pose angle of 45 then
    // turns back into 135.
    AimPose pose = Blend(rig, AimForwardParameter(b));
    pose.offset.x = -pose.offset.x;
    pose.angle = AimWrapSigned(-kPi - AimWrapSigned(pose.angle));
    return pose;
}

fpVector2 AimRig::GetMuzzlePosition(const fpVector2& position, float angle) const
{
    const AimPose pose = AimOffsetTable::Sample(*this, angle);
    return fpVector2(position.x + pose.offset.x, position.y + pose.offset.y - height);
}

float AimRig::AngleToHit(const fpVector2& position, const fpVector2& target) const
{
    const fpVector2 pivot = OffsetUpward(position, height);
    const fpVector2 v(target.x - pivot.x, target.y - pivot.y);
    const float d = std::hypot(v.x, v.y);
    const float h = std::atan2(v.y, v.x);
    if (d == 0.0f) {
        return h;
    }
    const fpVector2 u(v.x / d, v.y / d);
    const AimPose pose = AimOffsetTable::Sample(*this, h);
    const fpVector2 muzzle(position.x + pose.offset.x, position.y + pose.offset.y - height);
    // The cross product is the target's sideways distance from the line through the muzzle along
    // u. With the target 100 to the right of the pivot and the muzzle 10 above it, the correction
    // is atan(0.1), about 5.7 degrees downward.
    float angle = h + std::atan(((target.y - muzzle.y) * u.x - (target.x - muzzle.x) * u.y) / d);

    // The correction must not carry the aim over a vertical: that would flip the facing.
    if (h < kAimHalfPi && angle > kAimHalfPi) {
        angle = 1.5707864f;
    }
    if (h > kAimHalfPi && angle < kAimHalfPi) {
        angle = 1.5708064f;
    }
    if (h < kAimThreeHalfPi && angle > kAimThreeHalfPi) {
        angle = 4.712379f;
    }
    if (h > kAimThreeHalfPi && angle < kAimThreeHalfPi) {
        angle = 4.712399f;
    }
    return angle;
}

void AimRig::DebugDraw(const fpVector2& position) const
{
    constexpr int kSegments = 32;
    IDebugDraw& draw = GetGameDebugDraw();
    const fpVector2 first = GetMuzzlePosition(position, 0.0f);
    fpVector2 previous = first;
    for (int k = 1; k <= kSegments; ++k) {
        // The last segment reuses the first point, so the loop closes exactly.
        const fpVector2 next =
            k == kSegments ? first : GetMuzzlePosition(position, static_cast<float>(k) * kTwoPi / kSegments);
        draw.DrawLine(previous, next, GetRedColor(), 0.0f);
        previous = next;
    }
}

} // namespace zov
