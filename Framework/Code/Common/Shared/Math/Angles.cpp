/*
 * Wraps, compares and clamps angles in radians, and rotates vectors by value. Comparisons go
 * through AngleDelta, which wraps both inputs first, so callers may pass angles that are whole
 * turns apart.
 */
#include "Angles.h"

#include <cmath>

namespace zov {

namespace {

constexpr float kAngleSlack = 0.00001f;

} // namespace

float WrapAngle(float a)
{
    // fmod keeps the sign of a, so -1 stays -1 here and becomes about 5.283 below.
    float r = std::fmod(a, kTwoPi);
    if (r < 0.0f) {
        r += kTwoPi;
    }
    return r;
}

fpVector2 RotateVector(const fpVector2& v, float angle)
{
    fpVector2 turned = v;
    turned.Rotate(angle);
    return turned;
}

fpVector2 RotateAround(const fpVector2& p, const fpVector2& c, float angle)
{
    return RotateVector(p - c, angle) + c;
}

float AngleDelta(float a, float b)
{
    const float d = WrapAngle(b) - WrapAngle(a);
    // The same turn taken the other way round: from 0.1 to 6.2, d is 6.1 and this is about -0.183,
    // which wins.
    const float alternative = d > 0.0f ? d - kTwoPi : d + kTwoPi;
    return std::fabs(d) <= std::fabs(alternative) ? d : alternative;
}

bool IsAngleWithin(float angle, float centre, float limit)
{
    return limit >= kPi || std::fabs(AngleDelta(angle, centre)) <= limit + kAngleSlack;
}

float ClampAngle(float angle, float centre, float limit)
{
    if (IsAngleWithin(angle, centre, limit)) {
        return angle;
    }
    const float low = centre - limit;
    const float high = centre + limit;
    return std::fabs(AngleDelta(angle, low)) < std::fabs(AngleDelta(angle, high)) ? low : high;
}

} // namespace zov
