/*
 * Counts time down and turns the fraction left into an easing value. Update has no effect until
 * Start or StartClamped sets m_started, while GetValue works at any time from the remaining time
 * and duration. Write and Read must handle the fields in the same order.
 */
#include "CurveTimer.h"

#include <algorithm>

#include "ArchiveIO.h"
#include "CurveEvaluation.h"

namespace zov {

namespace {

constexpr uint8_t kCurveTimerVersion = 0;

} // namespace

CurveTimer::CurveTimer(float duration) : m_remaining(duration), m_duration(duration) {}

void CurveTimer::Reset(float duration)
{
    m_remaining = duration;
    m_duration = duration;
}

void CurveTimer::Start(float extra)
{
    if (m_started) {
        return;
    }
    m_started = true;
    // With duration 2 and extra 0.5, remaining is 2.5, so GetValue holds t at 1 for the first 0.5
    // seconds.
    m_remaining += extra;
}

void CurveTimer::StartClamped()
{
    m_started = true;
    m_remaining = std::min(m_remaining, m_duration);
}

void CurveTimer::Update(float dt)
{
    if (m_started && m_remaining > 0.0f) {
        m_remaining -= dt;
    }
}

float CurveTimer::GetValue() const
{
    // Guards the division below; written as a negation, it catches a NaN duration too.
    if (!(m_duration > 0.0f)) {
        return 1.0f;
    }
    const auto curve = static_cast<int32_t>(m_curveType);
    if (curve < 0 || curve >= kCurveTypeCount) {
        return 0.0f;
    }
    const float t = std::clamp(m_remaining / m_duration, 0.0f, 1.0f);
    return EvaluateCurve(m_curveType, t);
}

void CurveTimer::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kCurveTimerVersion);
    ArchiveWriteBool(archive, m_started);
    ArchiveWriteFloat(archive, m_remaining);
    ArchiveWriteFloat(archive, m_duration);
    // Only the low byte is stored, which is enough for the twelve curve values.
    ArchiveWriteByte(archive, static_cast<uint8_t>(static_cast<int32_t>(m_curveType) & 0xFF));
}

void CurveTimer::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kCurveTimerVersion);
    ArchiveReadBool(archive, m_started);
    ArchiveReadFloat(archive, m_remaining);
    ArchiveReadFloat(archive, m_duration);
    ArchiveReadByteAsInt(archive, m_curveType);
}

} // namespace zov
