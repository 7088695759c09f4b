/*
 * Stretches what lies beyond the dead zone to the range 0 to 1, then bends it by the exponent.
 */
#include "AnalogueResponse.h"

#include <algorithm>
#include <cmath>

namespace zov {

float AnalogueResponse::Apply(float m) const
{
    if (m_deadZone >= 1.0f) {
        return 0.0f;
    }
    const float c = std::min(m, 1.0f);
    if (m_deadZone > c) {
        return 0.0f;
    }
    // With dead zone 0.2 and m 0.6, t is 0.4 / 0.8 = 0.5; exponent 1 then gives 0.25.
    const float t = (c - m_deadZone) / (1.0f - m_deadZone);
    if (m_exponent > 0.0f) {
        return std::pow(t, m_exponent + 1.0f);
    }
    return t;
}

bool AnalogueResponse::IsInsideDeadZone(float m) const
{
    return m < m_deadZone;
}

} // namespace zov
