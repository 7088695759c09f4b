/*
 * Holds the state of a camera pan and derives its eased position. Start and StartTimed only reset
 * that state; the start point and the clock are filled in from outside before GetPosition gives a
 * useful result. Save and Load must keep the same field order.
 */
#include "CameraPan.h"

#include "ArchiveIO.h"
#include "CurveEvaluation.h"

namespace zov {

void CameraPan::Start(const fpVector2& target, CurveType curve, float speed)
{
    m_active = true;
    // Cleared so that the driver takes a fresh start point, even when this call replaces a running
    // pan.
    m_started = false;
    m_to = target;
    m_time = 0.0f;
    m_duration = 0.0f;
    m_speed = speed;
    m_timeAtTarget = 0.0f;
    m_easing = static_cast<int32_t>(curve);
}

void CameraPan::StartTimed(const fpVector2& target, CurveType curve, float duration)
{
    // Start comes first because it zeroes m_duration.
    Start(target, curve, 0.0f);
    m_duration = duration;
}

fpVector2 CameraPan::GetPosition() const
{
    // Written as a negated test so that a NaN duration also returns m_from instead of reaching the
    // division.
    if (!(m_duration > 0.0f)) {
        return m_from;
    }
    const float eased = EvaluateCurve(static_cast<CurveType>(m_easing), m_time / m_duration);
    return m_from + (m_to - m_from) * eased;
}

void CameraPan::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, m_active);
    ArchiveWriteBool(archive, m_started);
    ArchiveWriteFixed64(archive, m_from);
    ArchiveWriteFixed64(archive, m_to);
    ArchiveWriteFloat(archive, m_time);
    ArchiveWriteFloat(archive, m_duration);
    ArchiveWriteFloat(archive, m_speed);
    ArchiveWriteFloat(archive, m_timeAtTarget);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_easing));
}

void CameraPan::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadBool(archive, m_active);
    ArchiveReadBool(archive, m_started);
    ArchiveReadFixed64(archive, m_from);
    ArchiveReadFixed64(archive, m_to);
    ArchiveReadFloat(archive, m_time);
    ArchiveReadFloat(archive, m_duration);
    ArchiveReadFloat(archive, m_speed);
    ArchiveReadFloat(archive, m_timeAtTarget);
    ArchiveReadByteAsInt(archive, m_easing);
}

} // namespace zov
