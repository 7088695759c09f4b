#pragma once

#include "PerkData.h"

#include <cstdint>

namespace zov {

// Turns on when its actor's hit points fall to half of the maximum or below and off
// when they rise above half again. Nothing of it is saved.
class PerkDataBerserker : public PerkData
{
public:
    static constexpr const char* kClassKey = "berserker";

    // Reports activate on a fall to half or below, deactivate on a rise above half.
    // The first update only records the hit points (0 before it), so an actor that
    // starts at half or below applies nothing until it rises and falls again.
    void Update(Actor& actor, bool& activate, bool& deactivate) override;
    void Reset() override;

    // Half of maxHitPoints, rounded half away from zero (7 gives 4).
    static int32_t HalfOf(int32_t maxHitPoints);

    int32_t m_lastHitPoints = 0;
};

} // namespace zov
