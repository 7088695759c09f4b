#pragma once

namespace zov {

// How a binding context shapes the magnitude of an analogue reading: nothing
// inside the dead zone, then a curve from 0 to 1 that is linear for exponent 0
// and t^(exponent + 1) above it.
struct AnalogueResponse
{
    float m_deadZone = 0.0f;
    float m_exponent = 0.0f;

    // The shaped magnitude of a non-negative amount m; amounts above 1 count as 1.
    float Apply(float m) const;
    // m < dead zone (strictly).
    bool IsInsideDeadZone(float m) const;
};

} // namespace zov
