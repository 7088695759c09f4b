/*
 * Plays one camera flight as a clock plus fixed end points. Start settles the end points and
 * duration, Advance moves the clock, and Position and Zoom work out the current view from those
 * fields without changing them. Write and Read list the fields in one shared order, which is the
 * saved format.
 */
#include "CameraMove.h"

#include "ArchiveIO.h"
#include "CurveEvaluation.h"

namespace zov {

namespace {

// The eased progress of a move, 0 for a curve value the game does not know.
float CameraMoveProgress(const CameraMove& move)
{
    // Read stores the curve byte unchecked, so the range is tested here before EvaluateCurve sees
    // the value.
    const int32_t curve = static_cast<int32_t>(move.m_curve);
    if (curve < 0 || curve >= kCurveTypeCount) {
        return 0.0f;
    }
    return EvaluateCurve(move.m_curve, move.m_elapsed / move.m_duration);
}

} // namespace

void CameraMove::Start(const fpVector2& position, float zoom, float targetZoom)
{
    m_started = true;
    m_from = position;
    m_zoomFrom = zoom;
    // The 1.0 marker is overwritten here, so a later Start keeps this zoom.
    if (m_zoomTo == 1.0f) {
        m_zoomTo = targetZoom;
    }
    m_elapsed = 0.0f;
    m_linger = 0.0f;
    // A speed overrides any preset duration: 300 units at speed 100 take 3 seconds.
    if (m_speed > 0.0f) {
        m_duration = m_from.DistanceTo(m_to) / m_speed;
    } else if (m_duration == 0.0f) {
        m_to = m_from;
        m_zoomTo = m_zoomFrom;
    }
}

void CameraMove::Advance(float dt)
{
    m_elapsed += dt;
    // The frame that arrives counts its whole dt as linger: elapsed 0.9 of 1.0 with dt 0.2 gives
    // elapsed 1.0 and linger 0.2.
    if (m_elapsed >= m_duration) {
        m_elapsed = m_duration;
        m_linger += dt;
    }
}

fpVector2 CameraMove::Position() const
{
    // Keeps CameraMoveProgress from dividing by zero.
    if (m_duration <= 0.0f) {
        return m_from;
    }
    const float f = CameraMoveProgress(*this);
    return fpVector2(m_from.x + (m_to.x - m_from.x) * f, m_from.y + (m_to.y - m_from.y) * f);
}

float CameraMove::Zoom() const
{
    if (m_duration <= 0.0f) {
        return m_zoomFrom;
    }
    return m_zoomFrom + (m_zoomTo - m_zoomFrom) * CameraMoveProgress(*this);
}

void CameraMove::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, m_started);
    ArchiveWriteBool(archive, m_blocking);
    ArchiveWriteFixed64(archive, m_from);
    ArchiveWriteFixed64(archive, m_to);
    ArchiveWriteFloat(archive, m_zoomFrom);
    ArchiveWriteFloat(archive, m_zoomTo);
    ArchiveWriteFloat(archive, m_elapsed);
    ArchiveWriteFloat(archive, m_duration);
    ArchiveWriteFloat(archive, m_speed);
    ArchiveWriteFloat(archive, m_linger);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_curve));
}

void CameraMove::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadBool(archive, m_started);
    ArchiveReadBool(archive, m_blocking);
    ArchiveReadFixed64(archive, m_from);
    ArchiveReadFixed64(archive, m_to);
    ArchiveReadFloat(archive, m_zoomFrom);
    ArchiveReadFloat(archive, m_zoomTo);
    ArchiveReadFloat(archive, m_elapsed);
    ArchiveReadFloat(archive, m_duration);
    ArchiveReadFloat(archive, m_speed);
    ArchiveReadFloat(archive, m_linger);
    ArchiveReadByteAsInt(archive, m_curve);
}

} // namespace zov
