#pragma once

#include "PerkData.h"

#include <cstdint>

namespace zov {

// The extra damage of one attack split over its projectiles: each flanking hit takes
// m_bonusPerProjectile and, while a remainder lasts, one point more. The predicted
// hits (m_fireRemainder) and the applied ones (m_hitRemainder) count down apart.
// Cleared when the owner's turn ends; not saved.
class PerkDataFlanker : public PerkData
{
public:
    static constexpr const char* kClassKey = "flanker";

    void OnTurnEnd() override;
    void Reset() override;

    // Splits diff over projectileCount projectiles; a count of 0 (a melee blow before
    // the actor's first shot) counts as 1.
    void SplitBonus(int32_t diff, int32_t projectileCount);

    int32_t m_bonusPerProjectile = 0;
    int32_t m_hitRemainder = 0;
    int32_t m_fireRemainder = 0;
};

} // namespace zov
