#pragma once

#include "CurveType.h"

namespace zov {

class InputArchive;
class OutputArchive;

// A countdown that reports an easing curve at the fraction of time remaining:
// t runs from 1 when the countdown starts to 0 when it ends, so a Linear timer
// falls from 1 to 0 and an InvLinear one rises from 0 to 1. A plain value,
// part of several saved records.
class CurveTimer
{
public:
    // Not started, remaining = duration, Linear.
    explicit CurveTimer(float duration = 0.0f);

    // remaining = duration = the new duration; started and the curve are kept.
    void Reset(float duration);
    void SetCurveType(CurveType curveType) { m_curveType = curveType; }
    // Starts a timer not yet started, adding extra (a delay) to the remaining time.
    // A started timer ignores the call.
    void Start(float extra);
    // Starts the timer and lowers the remaining time to the duration when above it.
    void StartClamped();
    // Counts down by dt while started and time remains; remaining may end below 0.
    void Update(float dt);

    bool IsStarted() const { return m_started; }
    bool IsDone() const { return m_started && m_remaining <= 0.0f; }
    bool IsWithinDuration() const { return m_started && m_remaining <= m_duration; }
    // 1 for a duration not above 0; 0 for a curve outside the twelve; else the
    // curve at remaining / duration clamped to [0, 1].
    float GetValue() const;

    float GetRemaining() const { return m_remaining; }
    float GetDuration() const { return m_duration; }
    CurveType GetCurveType() const { return m_curveType; }

    // 11 bytes: version 0, started, remaining, duration, the curve's low byte.
    void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid version", "Invalid bool value",
    // "Unexpected end of stream"); fields read before a failure keep their new values.
    void Read(InputArchive& archive);

private:
    bool m_started = false;
    float m_remaining = 0.0f;
    float m_duration = 0.0f;
    CurveType m_curveType = CurveType::Linear;
};

} // namespace zov
