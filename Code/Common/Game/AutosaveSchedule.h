#pragma once

#include "SaveGameEvent.h"

#include <functional>

namespace zov {

// The autosave rule of the Game: requests raise a pending level (the larger wins), and
// once the simulation has settled a save is made when the interval of the pending level
// has passed since the last one (5 s, 1 s, 0 s for levels 1, 2, 3); a request that
// comes sooner is dropped. A save whose write fails keeps its level pending, so the
// campaign is written at the next chance the interval allows.
class AutosaveSchedule
{
public:
    // Minimum seconds between two autosaves for a level; infinite for an unknown level.
    static double GetInterval(SaveGameFrequency level);

    void Request(SaveGameFrequency level);
    // The last step of the Game's update. save writes the world and reports success;
    // it is only called when a save is due.
    void Update(double clock, bool settled, const std::function<bool()>& save);

    SaveGameFrequency GetPendingLevel() const { return m_pendingLevel; }
    // Seconds of the frame clock; 0 until the first update.
    double GetLastSaveTime() const { return m_lastSaveTime; }

private:
    SaveGameFrequency m_pendingLevel = 0;
    double m_lastSaveTime = 0.0;
    // The last write failed; its request waits for the next interval.
    bool m_retrying = false;
};

} // namespace zov
