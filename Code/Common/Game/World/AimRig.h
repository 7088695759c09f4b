#pragma once

#include "fpVector2.h"

#include <array>

namespace zov {

// One aim pose of a character: where the muzzle sits relative to the aim pivot, and
// the angle of the weapon in that pose.
struct AimPose
{
    fpVector2 offset;
    float angle = 0.0f;
};

// The aim geometry of one actor, filled by the character simulation from the aim
// poses of its character. Poses 0 to 8 are spread evenly over the sample range 0..1;
// a half-circle rig covers straight down (0) to straight up (8) facing right and is
// mirrored for aiming backwards. A rig never filled is all zeros, which puts the
// muzzle on the actor's position.
struct AimRig
{
    static constexpr int kPoseCount = 9;

    float height = 0.0f; // the aim pivot lies this far above the actor's position
    bool fullCircle = false;
    std::array<AimPose, kPoseCount> poses{};

    // position + the sampled offset for angle, minus (0, height).
    fpVector2 GetMuzzlePosition(const fpVector2& position, float angle) const;
    // The aim angle whose line of fire from the muzzle passes through target; it never
    // crosses a vertical away from the plain direction toward the target.
    float AngleToHit(const fpVector2& position, const fpVector2& target) const;
    // Draws the circle the muzzle travels on the game's debug drawing.
    void DebugDraw(const fpVector2& position) const;
};

// Reads the muzzle offset and pose angle for an aim angle from a rig.
struct AimOffsetTable
{
    // Any angle in radians; it is wrapped into [0, 2pi) first.
    static AimPose Sample(const AimRig& rig, float angle);
    // t in 0..1: interpolates the two neighbouring poses (the offsets spherically).
    static AimPose Blend(const AimRig& rig, float t);
};

// The aim pivot of a position: height above it.
fpVector2 OffsetUpward(const fpVector2& position, float height);

} // namespace zov
