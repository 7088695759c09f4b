#pragma once

#include "CurveType.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

class InputArchive;
class OutputArchive;

// Eases a camera from one point to a target. The space map's camera controller drives it:
// on the first frame of an active pan it sets Started, From (the camera centre) and, with
// a speed, Duration = distance / Speed; then it advances Time by the frame time up to
// Duration and TimeAtTarget beyond it, and puts the camera at GetPosition.
class CameraPan
{
public:
    // A pan at speed world units per second; From is left for the driver.
    void Start(const fpVector2& target, CurveType curve, float speed);
    // A pan of a fixed duration in seconds.
    void StartTimed(const fpVector2& target, CurveType curve, float duration);

    // From while there is no duration, else From eased toward To at Time / Duration.
    fpVector2 GetPosition() const;

    // Version 0: the flags as bytes, the points and floats as their raw bytes, the curve
    // as one byte.
    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; after a failure the pan is half read.
    void Load(InputArchive& archive);

    bool m_active = false;
    // Set by the driver once it has taken the start point.
    bool m_started = false;
    fpVector2 m_from;
    fpVector2 m_to;
    float m_time = 0.0f;
    float m_duration = 0.0f;
    float m_speed = 0.0f;
    float m_timeAtTarget = 0.0f;
    // A CurveType; a value past the twelve curves eases by 0.
    int32_t m_easing = 0;
};

} // namespace zov
