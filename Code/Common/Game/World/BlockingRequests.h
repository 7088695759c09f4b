#pragma once

#include <cstdint>

namespace zov {

// Lets several game systems ask for the game to be blocked; the game reads Current.
// Current changes only in Update, two updates after the last change of any slot, so a
// request withdrawn and renewed within two frames never lowers the effective level.
class BlockingRequests
{
public:
    // One request slot per requesting system.
    enum Slot : int32_t
    {
        kRules = 0, // the rule simulators (conversation, crew, encounter, evacuation, interaction)
        kScripts = 1,
        kTacticsCamera = 2,
    };
    static constexpr int32_t kSlotCount = 3;

    // A changed level restarts the two-update countdown; an unchanged one does nothing.
    void Set(int32_t slot, int32_t level);
    // Once per frame, by the simulator.
    void Update();
    // Clears Current and the slots; a running countdown goes on.
    void Reset();

    // The effective level: 0 nothing blocked, 1 and 2 increasing degrees.
    int32_t GetCurrent() const { return m_current; }

    // Updates left before Current is recomputed.
    int32_t m_countdown = 0;
    // 0 nothing blocked; 1 and 2 are increasing degrees of blocking.
    int32_t m_current = 0;
    int32_t m_levels[kSlotCount] = {};
};

} // namespace zov
