#include "AutosaveSchedule.h"

#include <algorithm>
#include <limits>

namespace zov {

double AutosaveSchedule::GetInterval(SaveGameFrequency level)
{
    switch (level) {
    case 1:
        return 5.0;
    case 2:
        return 1.0;
    case 3:
        return 0.0;
    default:
        return std::numeric_limits<double>::infinity();
    }
}

void AutosaveSchedule::Request(SaveGameFrequency level)
{
    m_pendingLevel = std::max(m_pendingLevel, level);
}

void AutosaveSchedule::Update(double clock, bool settled, const std::function<bool()>& save)
{
    if (m_lastSaveTime == 0.0) {
        m_lastSaveTime = clock;
    }
    if (m_pendingLevel < 1 || !settled) {
        return;
    }
    if (clock < m_lastSaveTime + GetInterval(m_pendingLevel)) {
        // Too soon: dropped, unless the last write failed and the request is its retry.
        if (!m_retrying) {
            m_pendingLevel = 0;
        }
        return;
    }
    m_lastSaveTime = clock;
    // Keep the request after a failed write: the last good save is older than the
    // player thinks.
    m_retrying = !save();
    if (!m_retrying) {
        m_pendingLevel = 0;
    }
}

} // namespace zov
