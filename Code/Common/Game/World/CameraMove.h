#pragma once

#include "CurveType.h"
#include "fpVector2.h"

namespace zov {

class InputArchive;
class OutputArchive;

// A camera flight carried by a queued step. The tactics camera plays the move of the
// first unfinished step: it fills from and zoomFrom when it starts, advances elapsed and
// then linger; the step's consumer decides when lingering has lasted long enough.
struct CameraMove
{
    // The camera's first play of the move: takes the camera's position and zoom as the
    // start, a zoomTo of exactly 1.0 as targetZoom, and works out the duration from the
    // speed; a move with neither speed nor duration holds the camera still.
    void Start(const fpVector2& position, float zoom, float targetZoom);
    // Advances elapsed up to duration, then counts linger.
    void Advance(float dt);

    // from + (to - from) * curve(elapsed / duration); from while duration <= 0. A curve
    // outside the twelve known ones never leaves the start.
    fpVector2 Position() const;
    // The same easing between zoomFrom and zoomTo.
    float Zoom() const;

    // 44 bytes: version 0, the flags, the points, the six floats, curve as one byte.
    void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData. The curve byte is taken as it is.
    void Read(InputArchive& archive);

    bool operator==(const CameraMove&) const = default;

    bool m_started = false;
    // While played, the camera reports the world as blocked.
    bool m_blocking = true;
    fpVector2 m_from;
    fpVector2 m_to;
    float m_zoomFrom = 1.0f;
    // Exactly 1.0 means: keep the camera's own target zoom (taken when the move starts).
    float m_zoomTo = 1.0f;
    // Never beyond duration.
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    // World units per second; above 0 the duration is computed from the distance at the start.
    float m_speed = 0.0f;
    // Seconds spent at the target since arrival.
    float m_linger = 0.0f;
    CurveType m_curve = CurveType::Linear;
};

} // namespace zov
